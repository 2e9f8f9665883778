#pragma once
// ParticleRenderer: how the particle system on the same object is drawn. Optional: a
// particle system without one is drawn alpha-blended.
//
//   auto* sparks = go->AddComponent<dv::ParticleSystem>();
//   go->AddComponent<dv::ParticleRenderer>()->blend = dv::ParticleBlend::Additive;

#include "platform/engine/Component.h"
#include "platform/render/Billboard.h"

namespace dv {

class ParticleRenderer final : public Component {
public:
    ParticleBlend blend = ParticleBlend::Alpha;
    float sizeScale = 1.0f;  // times each particle's size
};

}  // namespace dv
