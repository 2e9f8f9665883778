#pragma once
// Vector maths for the engine and the game: glm types under the names game code uses,
// plus the few scalar helpers the game's rules are written in (blend, move towards, clamp).
//
//   Vector3 p = transform->position();
//   speed = Mathf::MoveTowards(speed, target, rate * Time::deltaTime());

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dv {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Mathf {

inline float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Blends a towards b by f, with f clamped to 0 ... 1.
inline float Lerp(float a, float b, float f) { return a + (b - a) * Clamp01(f); }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float f) { return a + (b - a) * Clamp01(f); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float f) { return a + (b - a) * Clamp01(f); }

// Changes current by at most maxDelta towards target, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }

// Whole numbers held at the ends of the int32 range instead of wrapping: a stored counter
// that reaches its limit stays there.
inline int32_t SaturateToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
inline int32_t SaturatingAdd(int32_t a, int32_t b) { return SaturateToInt32(int64_t{a} + int64_t{b}); }
// Whether a and b are equal up to rounding: within a millionth of the larger of their sizes (or of 1).
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace Mathf

inline Quaternion QuaternionIdentity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quaternion QuaternionFromEuler(const Vector3& degrees);
Vector3 EulerFromQuaternion(const Quaternion& q);

}  // namespace dv
