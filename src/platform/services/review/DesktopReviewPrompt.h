#pragma once
// DesktopReviewPrompt: the review prompt on the desktop, a window of ours over the game drawn by
// the engine's UI: the settings' title, the message the delegate sets, and "Rate" (opens the
// game's page with the desktop's handler), "Later" and "No thanks". Escape, B or a press outside
// the card mean later.
//
// Its schedule, kept in "review-prompt.json" in the data folder (a damaged file is moved aside and
// the schedule starts over): it counts the game's launches; at a good moment (a progress value
// above every one reported before) it shows, provided the game has been launched at least
// minimumLaunches times, daysBetweenPrompts have passed since it last showed, the player has not
// rated or declined, and the delegate agrees. A good moment that comes too early is not kept for
// later: the next one is waited for.

#include "platform/services/review/ReviewPrompt.h"

#include <ctime>
#include <functional>

namespace dv {

namespace internal {
class ReviewPromptView;
}

class DesktopReviewPrompt final : public ReviewPrompt {
public:
    static constexpr char FILE_NAME[] = "review-prompt.json";

    DesktopReviewPrompt();
    ~DesktopReviewPrompt() override;

    void SetDelegate(ReviewPromptDelegate* delegate) override;
    void SetMessage(std::string message) override { message_ = std::move(message); }
    void ReportProgress(int64_t value) override;
    bool isShowing() const override;

    // The time the schedule reads (seconds since 1970).
    std::function<std::time_t()> now;

    struct State {
        int launches = 0;
        int64_t lastShown = 0;  // 0: never
        bool done = false;      // rated, or "No thanks"
        bool hasProgress = false;
        int64_t bestProgress = 0;
    };
    // As stored (read from the data folder on first use).
    const State& state();

private:
    void Load();
    void Save();
    void Show();
    void Answered(bool done);

    bool loaded_ = false;
    std::string loadedFrom_;
    uint64_t countedEngine_ = 0;
    State state_;
    std::string message_;
    Ref<internal::ReviewPromptView> view_;
};

}  // namespace dv
