#pragma once
// RecordingReviewPrompt: the review prompt double for the game's tests. It keeps what it was
// told and, on Ask(), does what the real prompt does when its time has come: asks the delegate
// whether it may show and, if so, tells it just before.
//
//   auto prompt = std::make_shared<dv::RecordingReviewPrompt>();
//   dv::ReviewPrompt::SetCurrent(prompt);
//   EXPECT_TRUE(prompt->Ask());
//   EXPECT_EQ(prompt->message(), "...");

#include "platform/services/review/ReviewPrompt.h"

#include <vector>

namespace dv {

class RecordingReviewPrompt final : public ReviewPrompt {
public:
    void SetDelegate(ReviewPromptDelegate* d) override { StoreDelegate(d); }
    void SetMessage(std::string message) override { message_ = std::move(message); }
    void ReportProgress(int64_t value) override { progress_.push_back(value); }
    bool isShowing() const override { return false; }

    bool hasDelegate() const { return delegate() != nullptr; }
    // True when the delegate let the prompt show.
    bool Ask() {
        ReviewPromptDelegate* d = delegate();
        if (!d || !d->CanShowRateMyAppDialog()) return false;
        d->OnBeforeShowingRateMyAppDialog();
        return true;
    }
    const std::string& message() const { return message_; }
    const std::vector<int64_t>& progress() const { return progress_; }

private:
    std::string message_;
    std::vector<int64_t> progress_;
};

}  // namespace dv
