#pragma once
// ParticleSystem: a particle effect on a game object. While playing it emits particles at a
// steady rate and in bursts at set moments of each cycle; each particle flies from the
// emitter shape at its start speed, falls by gravity, changes size and colour over its life
// and vanishes when its lifetime is over. The renderer draws particles() each frame.
//
//   auto* smoke = go->AddComponent<dv::ParticleSystem>();
//   smoke->rateOverTime = 20.0f;
//   smoke->startLifetime = {0.5f, 1.0f};
//   smoke->bursts = {{.time = 0.0f, .count = 30}};
//   smoke->colorOverLifetime = dv::Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
//   smoke->Play();  ...  smoke->Stop();   // emitted particles live out their lives
//
// It runs on game time (scaled, so it freezes while the time scale is 0) unless
// `useUnscaledTime` is set. A looping system emits until stopped; a one-shot system stops
// emitting after `duration` and stops playing once its last particle is gone. With
// `playOnAwake` it plays each time it becomes active; deactivating it stops and clears it.
// Play on an inactive system does nothing; Play while emitting changes nothing, and Play
// after emission has ended starts a new cycle. At most `maxParticles` live at once; emissions
// past that are dropped. The cone shape points along the object's local up axis. Random
// draws come from the system's own generator (seeded by `randomSeed`, or by the object's
// identity when 0), so effects never shift the game's seeded random sequence.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/particles/ParticleCurves.h"

#include <cstdint>
#include <vector>

namespace dv {

struct Particle {
    Vector3 position{0.0f};  // in the simulation space (see ParticleSystem::WorldPosition)
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float size = 1.0f;
    Color startColor;
    Color color;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 1;
};

enum class ParticleSimulationSpace { LOCAL, WORLD };
enum class ParticleShape { CONE, SPHERE };
enum class ParticleStopBehavior { STOP_EMITTING, STOP_EMITTING_AND_CLEAR };

class ParticleSystem final : public Component {
public:
    static constexpr int MAX_PARTICLES_LIMIT = 100000;
    static constexpr float GRAVITY = 9.81f;

    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{5.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    Color startColor;
    float gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::LOCAL;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    uint32_t randomSeed = 0;

    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;

    ParticleShape shape = ParticleShape::CONE;
    float shapeAngle = 25.0f;  // cone half-angle in degrees
    float shapeRadius = 1.0f;  // cone base or sphere radius

    Curve sizeOverLifetime;      // times the start size
    Gradient colorOverLifetime;  // times the start colour

    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::STOP_EMITTING);
    void Clear();
    // Emits count particles now, playing or not (still within maxParticles).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Vector3 WorldPosition(const Particle& p) const;
    // Seconds into the current emission cycle.
    float time() const { return cycleTime_; }

    // Moves the effect on by deltaTime seconds (before simulationSpeed); Update calls it.
    void Simulate(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitCycleSpan(float from, float to, float span);
    void Spawn(int count);
    float Uniform();  // 0 ... 1
    float Draw(const FloatRange& r) { return r.min + (r.max - r.min) * Uniform(); }
    float CycleLength() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    double rateCarry_ = 0.0;
    uint64_t rng_ = 0;
    bool seeded_ = false;
};

}  // namespace dv
