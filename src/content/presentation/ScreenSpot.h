#pragma once
// ScreenSpot: moves its box between two places by whether a given screen is up, for a notice
// that shows both over the run and over another screen (the achievement notice: beside the
// road during the run, in the corner the death screen leaves free while that is up).
//
//   auto* spot = banner->AddComponent<content::ScreenSpot>();
//   spot->screen = deathScreen;
//   spot->whenUp = {.anchor = {0, 1}, .pivot = {0, 1}, .position = {36, -14}};
//   spot->otherwise = {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-36, -356}};

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace dv {
class GameObject;
}

namespace content {

class ScreenSpot : public dv::Component {
public:
    struct Spot {
        dv::Vector2 anchor{0.5f, 0.5f};
        dv::Vector2 pivot{0.5f, 0.5f};
        dv::Vector2 position{0.0f, 0.0f};
    };
    dv::Ref<dv::GameObject> screen;
    Spot whenUp;
    Spot otherwise;

    void LateUpdate() override;
};

}  // namespace content
