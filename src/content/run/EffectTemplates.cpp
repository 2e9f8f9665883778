// The contact effects: short particle bursts that scroll away with the world and remove
// themselves when done.
#include "content/run/RunTemplateBuilders.h"
#include "content/run/RunTemplates.h"

#include "platform/engine/Core.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/render/ParticleRenderer.h"
#include "track/DestroyOverTime.h"
#include "track/ObjectMovement.h"

namespace content {

using dv::Color;
using dv::GameObject;
using dv::ParticleSystem;
using dv::Prefab;

namespace {

struct Burst {
    int count = 20;
    dv::FloatRange speed{2.0f, 5.0f};
    dv::FloatRange size{0.15f, 0.3f};
    dv::FloatRange lifetime{0.4f, 0.8f};
    Color from, to;
    float gravity = 1.0f;
    float angle = 35.0f;
    bool additive = false;
    bool scrolls = true;  // false: the effect rides on its parent (a big coin's sparkle on the runner)
};

Prefab Effect(const std::string& name, Burst b) {
    return Prefab(name, [b](GameObject& root) {
        if (b.scrolls) root.AddComponent<ObjectMovement>()->vfxEffect = true;
        root.AddComponent<DestroyOverTime>()->lifeTime = b.lifetime.max + 0.2f;
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 0.1f;
        ps->rateOverTime = 0.0f;
        ps->bursts = {{.time = 0.0f, .count = b.count}};
        ps->startSpeed = b.speed;
        ps->startSize = b.size;
        ps->startLifetime = b.lifetime;
        ps->startColor = b.from;
        ps->colorOverLifetime =
            dv::Gradient::Linear({1, 1, 1, 1}, {b.to.r / std::max(b.from.r, 0.01f), b.to.g / std::max(b.from.g, 0.01f),
                                                b.to.b / std::max(b.from.b, 0.01f), 0.0f});
        ps->sizeOverLifetime = dv::Curve::Linear(1.0f, 0.3f);
        ps->gravityModifier = b.gravity;
        ps->shapeAngle = b.angle;
        ps->shapeRadius = 0.3f;
        ps->simulationSpace = dv::ParticleSimulationSpace::LOCAL;
        ps->maxParticles = b.count;
        if (b.additive) root.AddComponent<dv::ParticleRenderer>()->blend = dv::ParticleBlend::Additive;
    });
}

}  // namespace

void BuildEffectTemplates(RunTemplates& t) {
    const Color gold{1.0f, 0.85f, 0.2f, 1}, white{1, 1, 0.9f, 1}, red{0.75f, 0.05f, 0.05f, 1},
        green{0.45f, 0.8f, 0.3f, 1};
    t.coinVFX = Effect("Coin sparkle", {.count = 14,
                                        .speed = {1.5f, 3.5f},
                                        .size = {0.12f, 0.22f},
                                        .lifetime = {0.3f, 0.5f},
                                        .from = gold,
                                        .to = white,
                                        .gravity = 0.2f,
                                        .angle = 60.0f,
                                        .additive = true});
    t.bigCoinVFX = Effect("Big coin sparkle", {.count = 40,
                                               .speed = {2.0f, 5.0f},
                                               .size = {0.15f, 0.3f},
                                               .lifetime = {0.5f, 0.9f},
                                               .from = {1.0f, 0.6f, 0.2f, 1},
                                               .to = white,
                                               .gravity = 0.1f,
                                               .angle = 80.0f,
                                               .additive = true,
                                               .scrolls = false});
    t.infectedVFX = Effect("Infection puff", {.count = 24,
                                              .speed = {1.0f, 3.0f},
                                              .size = {0.25f, 0.45f},
                                              .lifetime = {0.5f, 0.9f},
                                              .from = green,
                                              .to = {0.7f, 0.9f, 0.5f, 1},
                                              .gravity = -0.2f,
                                              .angle = 50.0f});
    t.bloodVFX = Effect("Blood", {.count = 30,
                                  .speed = {2.0f, 6.0f},
                                  .size = {0.1f, 0.22f},
                                  .lifetime = {0.4f, 0.8f},
                                  .from = red,
                                  .to = {0.4f, 0.0f, 0.0f, 1},
                                  .gravity = 1.5f,
                                  .angle = 45.0f});
    t.spillBloodVFX = Effect("Blood spill", {.count = 16,
                                             .speed = {0.5f, 1.5f},
                                             .size = {0.3f, 0.5f},
                                             .lifetime = {0.8f, 1.2f},
                                             .from = red,
                                             .to = {0.3f, 0.0f, 0.0f, 1},
                                             .gravity = 0.5f,
                                             .angle = 80.0f});
    t.zombieSpillVFX = Effect("Zombie spill", {.count = 16,
                                               .speed = {0.5f, 1.5f},
                                               .size = {0.3f, 0.5f},
                                               .lifetime = {0.8f, 1.2f},
                                               .from = {0.3f, 0.55f, 0.2f, 1},
                                               .to = {0.15f, 0.3f, 0.1f, 1},
                                               .gravity = 0.5f,
                                               .angle = 80.0f});
    t.zombieBloodVFX = Effect("Zombie blood", {.count = 24,
                                               .speed = {2.0f, 5.0f},
                                               .size = {0.1f, 0.2f},
                                               .lifetime = {0.4f, 0.7f},
                                               .from = {0.35f, 0.6f, 0.2f, 1},
                                               .to = {0.2f, 0.35f, 0.1f, 1},
                                               .gravity = 1.5f,
                                               .angle = 45.0f});
}

}  // namespace content
