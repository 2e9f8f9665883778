#pragma once
// The two backgrounds of the results card, painted in code: the normal one (a deep blue card
// with a light rim) and the new-record one (the same card in a warmer blue with a gold edge
// and an inner glow). Both are 9-slice pictures in their own colours, so the image that shows
// them stays white and swapping the picture is all a new record needs.
//
//   gm->statsSprite = {content::ResultPanels::Normal(), content::ResultPanels::Record()};
//   statsBackGround->sprite = gm->statsSprite[0];

#include <memory>

namespace dv {
class Sprite;
}

namespace content::ResultPanels {

std::shared_ptr<dv::Sprite> Normal();
std::shared_ptr<dv::Sprite> Record();

}  // namespace content::ResultPanels
