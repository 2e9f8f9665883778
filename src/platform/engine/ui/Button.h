#pragma once
// ui::Button: raises onClick when pressed and released on it while interactable. Listeners
// are added and removed one by one (dv::Event); one removed during a click is not called
// again, one added during a click waits for the next.
//
//   button->onClick.AddListener(menu, &MainMenu::OpenShop);
//   button->onClick.RemoveListener(menu, &MainMenu::OpenShop);
//   button->Press();   // what a click does, from code

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

namespace dv::ui {

class Button : public Selectable {
public:
    Event<> onClick;

    // A click from code: raises onClick when active, enabled and interactable.
    void Press();
    void OnPointerClick(const PointerEvent&) override { Press(); }
};

}  // namespace dv::ui
