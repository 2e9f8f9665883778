#pragma once
// The game's logo for pictures that leave the game (a shared screen): the infected face and
// "DRONVIK" in gold, filling a box of the given size. Made inactive: the share shows it in
// place of a screen's title while the picture is taken.
//
//   sharing->gameLogo = content::ui::MakeGameLogo("GameLogo", card, {0.5f, 1.0f}, {0, 60}, {520, 96});

#include "platform/engine/Math.h"

#include <string>

namespace dv {
class GameObject;
class Transform;
}  // namespace dv

namespace content::ui {

dv::GameObject* MakeGameLogo(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                             dv::Vector2 size);

}  // namespace content::ui
