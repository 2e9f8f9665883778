#pragma once
// ReviewPrompt: the system's prompt asking the player to review the game, on its own schedule.
// The game registers a delegate, which is asked whether the prompt may be shown and told just
// before it is (it may set the message then), and says when a good moment has come: a progress
// value above every one it reported before (for this game, a new best score seen in the menu).
//
//   dv::ReviewPrompt::Current().SetDelegate(this);      // a ReviewPromptDelegate
//   dv::ReviewPrompt::Current().ReportProgress(bestScore);
//
// The schedule, the title, the buttons and the page "Rate" opens are the prompt's settings
// (reviewPromptSettings(), filled once by the game). Implementations: DesktopReviewPrompt
// (ours, drawn by the engine's UI) and RecordingReviewPrompt (tests).

#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dv {

class ReviewPromptDelegate {
public:
    virtual ~ReviewPromptDelegate() = default;
    virtual bool CanShowRateMyAppDialog() = 0;
    virtual void OnBeforeShowingRateMyAppDialog() = 0;
};

struct ReviewPromptSettings {
    std::string title = "Enjoying the game?";
    std::string rateButton = "Rate";
    std::string laterButton = "Later";
    std::string neverButton = "No thanks";
    std::string pageUrl;  // what "Rate" opens; empty: no "Rate" button
    // Not before this many launches (a launch: a start of the game that registers a delegate).
    int minimumLaunches = 3;
    // At most once in this many days, and never again after a review or "No thanks".
    int daysBetweenPrompts = 30;
};
ReviewPromptSettings& reviewPromptSettings();

class ReviewPrompt {
public:
    virtual ~ReviewPrompt() = default;

    // Held weakly when it is an engine object: a destroyed one is never asked.
    virtual void SetDelegate(ReviewPromptDelegate* delegate) = 0;
    virtual void SetMessage(std::string message) = 0;
    virtual void ReportProgress(int64_t value) = 0;
    virtual bool isShowing() const = 0;

    // The prompt the game uses: DesktopReviewPrompt unless a test sets another (null puts it
    // back).
    static ReviewPrompt& Current();
    static void SetCurrent(std::shared_ptr<ReviewPrompt> prompt);

protected:
    // The delegate, or null once its engine object is gone.
    ReviewPromptDelegate* delegate() const;
    void StoreDelegate(ReviewPromptDelegate* delegate);

private:
    ReviewPromptDelegate* delegate_ = nullptr;
    Ref<Object> delegateObject_;
    bool delegateIsObject_ = false;
};

}  // namespace dv
