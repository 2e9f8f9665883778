#include "platform/services/review/internal/ReviewPromptView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/services/desktop/internal/DialogKit.h"
#include "platform/services/review/ReviewPrompt.h"

namespace dv::internal {

namespace {
constexpr Vector2 CARD_SIZE{1040.0f, 600.0f};
}

ReviewPromptView* ReviewPromptView::Open(const std::string& title, const std::string& message,
                                         std::function<void(Answer)> answered) {
    const DialogLook& look = dialogLook();
    const ReviewPromptSettings& s = reviewPromptSettings();
    dialog::Window w = dialog::MakeWindow("ReviewPrompt", CARD_SIZE);
    auto* view = w.root->AddComponent<ReviewPromptView>();
    view->answered_ = std::move(answered);
    Transform* c = w.card->transform();
    dialog::Picture(dialog::Box("Star", c, {0.5f, 1.0f}, {0.0f, -36.0f}, {96.0f, 96.0f}), look.Icon(DialogIcon::Star),
                    {1, 1, 1, 1}, false);
    dialog::Label(dialog::Box("Title", c, {0.5f, 1.0f}, {0.0f, -140.0f}, {CARD_SIZE.x - 80.0f, 80.0f}), title, 56.0f,
                  look.title, ui::TextAlignment::MiddleCenter, true);
    dialog::Label(dialog::Box("Message", c, {0.5f, 1.0f}, {0.0f, -236.0f}, {CARD_SIZE.x - 120.0f, 150.0f}), message,
                  40.0f, look.text);

    Ref<ReviewPromptView> self = view;
    auto answer = [self](Answer a) {
        return [self, a] {
            if (ReviewPromptView* v = self.get()) v->Respond(a);
        };
    };
    const bool canRate = !s.pageUrl.empty();
    dialog::ButtonParts later = dialog::MakeButton("ReviewLater", c, {0.5f, 0.0f}, {canRate ? 0.0f : -170.0f, 50.0f},
                                                   {300.0f, 110.0f}, look.button, s.laterButton);
    dialog::ButtonParts never = dialog::MakeButton("ReviewNever", c, {0.5f, 0.0f}, {canRate ? 330.0f : 170.0f, 50.0f},
                                                   {300.0f, 110.0f}, look.quietButton, s.neverButton);
    later.button->onClick.AddListener(answer(Answer::Later));
    never.button->onClick.AddListener(answer(Answer::Never));
    w.backdrop->onClick.AddListener(answer(Answer::Later));
    auto* scope = w.root->AddComponent<ui::FocusScope>();
    scope->defaultSelectable = later.button;
    scope->backButton = later.button;
    if (canRate) {
        dialog::ButtonParts rate = dialog::MakeButton("ReviewRate", c, {0.5f, 0.0f}, {-330.0f, 50.0f}, {300.0f, 110.0f},
                                                      look.primaryButton, s.rateButton, DialogIcon::Star);
        rate.button->onClick.AddListener(answer(Answer::Rate));
        scope->defaultSelectable = rate.button;
    }
    return view;
}

void ReviewPromptView::Respond(Answer answer) {
    auto answered = std::move(answered_);
    answered_ = nullptr;
    if (answered) answered(answer);
    Destroy(gameObject());
}

// A window gone unanswered (its scene ended) is a "later".
void ReviewPromptView::OnDestroy() {
    auto answered = std::move(answered_);
    answered_ = nullptr;
    if (answered) answered(Answer::Later);
}

}  // namespace dv::internal
