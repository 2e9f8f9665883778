#pragma once
// The review prompt's window while it shows (DesktopReviewPrompt.h says what it does).

#include "platform/engine/Component.h"

#include <functional>
#include <string>

namespace dv::internal {

class ReviewPromptView : public Component {
public:
    enum class Answer { Rate, Later, Never };
    // Shows the window; `answered` runs once, when the player answers or the window goes.
    static ReviewPromptView* Open(const std::string& title, const std::string& message,
                                  std::function<void(Answer)> answered);

    void Respond(Answer answer);
    void OnDestroy() override;

private:
    std::function<void(Answer)> answered_;
};

}  // namespace dv::internal
