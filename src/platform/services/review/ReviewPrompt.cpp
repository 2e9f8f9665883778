#include "platform/services/review/ReviewPrompt.h"

#include "platform/services/review/DesktopReviewPrompt.h"

namespace dv {

namespace {
std::shared_ptr<ReviewPrompt>& Slot() {
    static std::shared_ptr<ReviewPrompt> slot;
    return slot;
}
}  // namespace

ReviewPromptSettings& reviewPromptSettings() {
    static ReviewPromptSettings settings;
    return settings;
}

ReviewPrompt& ReviewPrompt::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<DesktopReviewPrompt>();
    return *slot;
}

void ReviewPrompt::SetCurrent(std::shared_ptr<ReviewPrompt> prompt) { Slot() = std::move(prompt); }

void ReviewPrompt::StoreDelegate(ReviewPromptDelegate* delegate) {
    delegate_ = delegate;
    auto* object = dynamic_cast<Object*>(delegate);
    delegateIsObject_ = object != nullptr;
    delegateObject_ = object;
}

ReviewPromptDelegate* ReviewPrompt::delegate() const {
    if (delegateIsObject_ && !delegateObject_) return nullptr;
    return delegate_;
}

}  // namespace dv
