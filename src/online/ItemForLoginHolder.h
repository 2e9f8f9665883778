#pragma once
// ItemForLoginHolder: holds the menu's options-screen sign-in button and its label (and the
// row's caption) for the menu's login window, which takes them when its scene starts.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Button;
class Text;
}  // namespace dv::ui

class ItemForLoginHolder : public dv::Component {
public:
    // The first live holder wins; a destroyed one reads as absent.
    static dv::Ref<ItemForLoginHolder> instance;

    dv::Ref<dv::ui::Button> optionsLoginWithFacebook;
    dv::Ref<dv::ui::Text> optionsLoginWithFacebookText;
    // "Signed in as ..." / "Not signed in" beside the button.
    dv::Ref<dv::ui::Text> optionsAccountText;

    void Awake() override;
};
