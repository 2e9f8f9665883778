#pragma once
// Game time as the game reads it. deltaTime is scaled frame time (0 while timeScale is 0,
// one frame's step capped); inside FixedUpdate it is the fixed step. time is scaled game
// time; the unscaled values follow the wall clock.
//
//   position += speed * dv::Time::deltaTime();
//   dv::Time::SetTimeScale(0.0f);   // pause

#include "platform/engine/Engine.h"

namespace dv::Time {

inline float deltaTime() { return Engine::Current().deltaTime(); }
inline double time() { return Engine::Current().time(); }
inline float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
inline double unscaledTime() { return Engine::Current().unscaledTime(); }
inline double realtimeSinceStartup() { return Engine::Current().unscaledTime(); }
inline float timeScale() { return Engine::Current().timeScale(); }
inline void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
inline float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
inline uint64_t frameCount() { return Engine::Current().frameCount(); }

}  // namespace dv::Time
