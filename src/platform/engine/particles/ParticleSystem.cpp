#include "platform/engine/particles/ParticleSystem.h"

#include "platform/engine/Random.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

// Below this a cycle would loop many times per frame for no visible gain.
constexpr float MIN_DURATION = 0.05f;
// A frame spanning more cycles than this (a long stall) emits for the last ones only.
constexpr int MAX_CYCLES_PER_STEP = 64;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void ParticleSystem::Awake() {
    rng_ = randomSeed != 0 ? randomSeed : (uint64_t{slot()} << 32) ^ generation() ^ 0xD1B54A32D192ED03ull;
    seeded_ = true;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(ParticleStopBehavior::STOP_EMITTING_AND_CLEAR); }

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

float ParticleSystem::Uniform() {
    if (!seeded_) Awake();
    return static_cast<float>(Random::SplitMix64(rng_) >> 40) / static_cast<float>(1u << 24);
}

float ParticleSystem::CycleLength() const {
    return std::isfinite(duration) ? std::max(duration, MIN_DURATION) : MIN_DURATION;
}

void ParticleSystem::Play() {
    // While emitting, Play changes nothing; once emission is over (a one-shot whose cycle
    // ended, or a stopped effect) it starts a new cycle, so an effect played on every jump
    // shows on every jump, over the particles still alive from the last one.
    if (!isActiveAndEnabled() || emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleStopBehavior::STOP_EMITTING_AND_CLEAR) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) { Spawn(count); }

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::LOCAL ? transform()->TransformPoint(p.position) : p.position;
}

void ParticleSystem::Simulate(float deltaTime) {
    const float dt = std::isfinite(deltaTime) && deltaTime > 0.0f ? deltaTime * std::max(0.0f, simulationSpeed) : 0.0f;
    if (dt <= 0.0f) return;

    Vector3 gravity(0.0f, -GRAVITY * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSimulationSpace::LOCAL) gravity = glm::inverse(transform()->rotation()) * gravity;
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [dt](Particle& p) { return (p.age += dt) >= p.lifetime; }),
        particles_.end());
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = p.age / p.lifetime;
        p.size = p.startSize * sizeOverLifetime.Evaluate(life);
        p.color = Multiply(p.startColor, colorOverLifetime.Evaluate(life));
    }

    if (emitting_) {
        const float cycle = CycleLength();
        float left = dt;
        if (looping && dt > cycle * MAX_CYCLES_PER_STEP) {
            left = cycle * MAX_CYCLES_PER_STEP;
        }
        while (left > 0.0f && emitting_) {
            const float span = std::min(left, cycle - cycleTime_);
            EmitCycleSpan(cycleTime_, cycleTime_ + span, span);
            cycleTime_ += span;
            left -= span;
            if (cycleTime_ >= cycle) {
                if (looping) {
                    cycleTime_ = 0.0f;
                } else {
                    cycleTime_ = cycle;
                    emitting_ = false;
                }
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmitCycleSpan(float from, float to, float span) {
    int count = 0;
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) count += std::max(0, b.count);
    // The span is passed as it was measured: (to - from) loses bits once the cycle time has
    // grown, and a rate of 40 per second would then show 39. The carry is kept in double and a
    // hair of slack absorbs what rounding is left.
    const float rate = std::isfinite(rateOverTime) ? std::max(0.0f, rateOverTime) : 0.0f;
    rateCarry_ += static_cast<double>(rate) * span;
    const double whole = std::floor(rateCarry_ + 1e-6);
    rateCarry_ = std::max(0.0, rateCarry_ - whole);
    count += static_cast<int>(std::min(whole, static_cast<double>(MAX_PARTICLES_LIMIT)));
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    const int cap = std::clamp(maxParticles, 0, MAX_PARTICLES_LIMIT);
    count = std::min(count, cap - particleCount());
    if (count <= 0) return;
    const bool world = simulationSpace == ParticleSimulationSpace::WORLD;
    const Matrix4 toWorld = world ? transform()->localToWorldMatrix() : Matrix4(1.0f);
    const Quaternion turn = world ? transform()->rotation() : QuaternionIdentity();
    for (int n = 0; n < count; ++n) {
        Vector3 origin(0.0f);
        Vector3 direction(0.0f, 1.0f, 0.0f);
        if (shape == ParticleShape::CONE) {
            // A point on the base disc, and a direction tilted out from the axis by up to the half-angle.
            const float around = Uniform() * 6.2831853f;
            const float reach = std::sqrt(Uniform());
            origin = Vector3(std::cos(around), 0.0f, std::sin(around)) * (reach * shapeRadius);
            const float tilt = glm::radians(Mathf::Clamp(shapeAngle, 0.0f, 90.0f)) * reach;
            direction = Vector3(std::cos(around) * std::sin(tilt), std::cos(tilt), std::sin(around) * std::sin(tilt));
        } else {
            const float z = Uniform() * 2.0f - 1.0f;
            const float around = Uniform() * 6.2831853f;
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = Vector3(r * std::cos(around), z, r * std::sin(around));
            origin = direction * (std::cbrt(Uniform()) * shapeRadius);
        }
        Particle p;
        p.position = world ? Vector3(toWorld * Vector4(origin, 1.0f)) : origin;
        p.velocity = turn * direction * Draw(startSpeed);
        p.lifetime = Draw(startLifetime);
        if (!(p.lifetime > 0.0f)) continue;  // a particle that is dead at birth is never shown
        p.startSize = Draw(startSize);
        p.size = p.startSize * sizeOverLifetime.Evaluate(0.0f);
        p.startColor = startColor;
        p.color = Multiply(startColor, colorOverLifetime.Evaluate(0.0f));
        particles_.push_back(p);
    }
}

}  // namespace dv
