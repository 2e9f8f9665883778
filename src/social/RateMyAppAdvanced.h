#pragma once
// RateMyAppAdvanced: the game's side of the review prompt. It registers itself as the prompt's
// delegate when it is created, always lets the prompt show, and sets the game's message just
// before it does. When the prompt comes, its title and buttons are the prompt's own settings.

#include "platform/engine/Component.h"
#include "platform/services/review/ReviewPrompt.h"

class RateMyAppAdvanced : public dv::Component, public dv::ReviewPromptDelegate {
public:
    static constexpr char MESSAGE[] = "Are you enjoying Dronvik?\n Please give us a review";

    void Awake() override;
    bool CanShowRateMyAppDialog() override;
    void OnBeforeShowingRateMyAppDialog() override;
};
