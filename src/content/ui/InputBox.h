#pragma once
// A text field in the game's look: a rounded box that brightens while it has the keyboard, the
// typed text (plain: never read as tags) and a grey placeholder while it is empty.
//
//   auto* email = content::ui::MakeInputField("EmailField", card, {0.5f, 1.0f}, {0, -150}, {820, 100},
//                                             "E-mail address", dv::ui::ContentType::EmailAddress);

#include "platform/engine/Math.h"
#include "platform/engine/ui/InputField.h"

#include <string>

namespace dv {
class Transform;
}

namespace content::ui {

dv::ui::InputField* MakeInputField(const std::string& name, dv::Transform* parent, dv::Vector2 anchor,
                                   dv::Vector2 position, dv::Vector2 size, const std::string& placeholder,
                                   dv::ui::ContentType type, int characterLimit = 100);

}  // namespace content::ui
