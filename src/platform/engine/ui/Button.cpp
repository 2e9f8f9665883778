#include "platform/engine/ui/Button.h"

namespace dv::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !interactable) return;
    onClick.Invoke();
}

}  // namespace dv::ui
