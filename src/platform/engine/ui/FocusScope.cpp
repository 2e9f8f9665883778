#include "platform/engine/ui/FocusScope.h"

#include "platform/engine/ui/Button.h"

namespace dv::ui {
namespace {

bool Pressable(const Button* b) { return b && b->isActiveAndEnabled() && b->interactable; }

}  // namespace

bool FocusScope::HasBackAction() const { return Pressable(backButton.get()) || onBack.listenerCount() > 0; }

void FocusScope::Back() {
    // The button's listeners may close this scope or destroy it; onBack is the scope's own.
    Ref<FocusScope> self = this;
    if (Button* b = backButton.get(); Pressable(b)) b->Press();
    if (self) onBack.Invoke();
}

void FocusScope::OnDisable() { remembered_ = nullptr; }

FocusRing& focusRing() {
    static FocusRing ring;
    return ring;
}

}  // namespace dv::ui
