#pragma once
// The face of the offline ad player in the game's look: the house ad for the game itself on a
// card of the HUD's kit, its title and line in the screens' bold face, a bar that fills with
// the countdown and the chunky close button, grey while it skips and green once the reward is
// earned. The content hands it to the service once (RegisterScenes); the service keeps the
// player's workings and knows nothing of the game.
//
//   dv::LocalAdService::SetFace(content::ui::BuildAdFace);

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/services/ads/LocalAdService.h"

#include <string>

namespace dv::ui {
class Image;
}

namespace content::ui {

dv::LocalAdFace BuildAdFace(dv::ui::Canvas& canvas, dv::ui::RectTransform& screen, const std::string& placementId);

// Follows the ad player above it: fills its bar with the countdown and turns the close
// button's face from the skip colour to the close colour when the countdown ends.
class AdCountdownLook : public dv::Component {
public:
    dv::Ref<dv::ui::RectTransform> fill;  // stretched across its parent by the progress
    dv::Ref<dv::ui::Image> buttonFace;
    dv::Color skipColor;
    dv::Color closeColor;

    void LateUpdate() override;
};

}  // namespace content::ui
