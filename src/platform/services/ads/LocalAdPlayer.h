#pragma once
// LocalAdPlayer: the full-screen house ad of LocalAdService, a component on its own canvas
// that survives scene loads. It counts down in real time and tells its service how it was
// closed. Tests press closeButton like a player would.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace dv::ui {
class Button;
class Text;
}  // namespace dv::ui

namespace dv {

class LocalAdService;

class LocalAdPlayer : public Component {
public:
    std::string placementId;
    float duration = 0.0f;   // seconds the countdown runs
    float remaining = 0.0f;  // seconds of the countdown left
    Ref<ui::Text> countdownLabel;
    Ref<ui::Text> closeLabel;
    Ref<ui::Button> closeButton;

    void Update() override;
    void Close();
    bool countdownOver() const { return remaining <= 0.0f; }
    // How much of the countdown has run, 0 ... 1.
    float progress() const { return duration > 0.0f ? 1.0f - remaining / duration : 1.0f; }

private:
    friend class LocalAdService;
    void RefreshLabels();
    LocalAdService* service_ = nullptr;  // cleared when the service goes first
    bool closed_ = false;
};

}  // namespace dv
