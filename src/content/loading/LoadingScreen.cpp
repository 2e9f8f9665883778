#include "content/loading/LoadingScreen.h"

#include "frontend/LoadScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace content {

void LoadingScreen::Update() {
    const LoadScene* l = loader.get();
    if (!l) return;
    const dv::AsyncOperation& op = l->operation();
    dv::GameObject* window = failure.get();
    const bool failed = op.failed();
    if (window && window->activeSelf() != failed) {
        window->SetActive(failed);
        if (failed && failureText)
            failureText->SetText(fmt::format("Could not load {}: {}.", l->loading(), op.error()));
    }
    if (dv::ui::Slider* b = bar.get()) b->SetValue(failed ? 0.0f : op.progress());
    if (dv::ui::Text* s = status.get())
        s->SetText(failed ? std::string("Loading stopped")
                          : fmt::format("Loading {}%", static_cast<int>(std::lround(op.progress() * 100.0f))));
}

void LoadingScreen::Retry() {
    if (dv::GameObject* window = failure.get()) window->SetActive(false);
    if (LoadScene* l = loader.get()) l->Retry();
}

}  // namespace content
