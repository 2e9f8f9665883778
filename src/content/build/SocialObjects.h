#pragma once
// The sharing of every scene: the texts and the game's link its shares carry, and the Sharing
// object that sends them to the share sheet; and the menu's review prompt. The link is the
// game's page (DRONVIK_GAME_PAGE overrides it), which the review prompt's "Rate" opens too.
//
//   ShareSettings share;
//   share.excludedOptions = {dv::ShareOption::OpenPicturesFolder};
//   Sharing* sharing = content::AddSharing(share);
//   sharing->shareScoreButton = button;

#include "platform/services/share/ShareSheet.h"

#include <string>
#include <vector>

class Sharing;

namespace content {

struct ShareSettings {
    std::string message = "Zombies are after me in Dronvik. Can you outrun the horde?";
    std::string scoreMessage = "Look how far I got ahead of the horde in Dronvik! Can you beat my score?";
    std::string achievementMessage = "My achievements in Dronvik so far. How many can you unlock?";
    std::vector<dv::ShareOption> excludedOptions;
};

// The game's page: DRONVIK_GAME_PAGE when it is an https address, else the built-in one.
std::string GamePageUrl();

Sharing* AddSharing(const ShareSettings& settings);

// What every scene carries for the analytics and messaging library: its start-up, the scene
// reported as a level (its start, and its end when the scene ends) and the push messages' listener.
void AddAnalyticsObjects();

// The review prompt's delegate, and the menu's good moments for it: once the menu has settled,
// the best score is reported, and one above every score reported before is a good moment.
// Only the menu has them: the prompt never comes during a run.
void AddReviewPrompt();
// The prompt's title, buttons and the page "Rate" opens; set once, when the scenes are registered.
void UseGameReviewPrompt();

}  // namespace content
