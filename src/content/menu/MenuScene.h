#pragma once
// BuildMenuScene: the menu scene, built in code: the selected character on a lit stand and
// the carousel of characters in a small park, the menu's run controller, sounds and ads, and
// the screens (the coin balance and the tab row; home with play and training; the character
// selection with its unlock, confirmation and free-coins windows; ranking and friends; the
// statistics with the achievements list; the options). Registered as the menu scene by
// content::RegisterScenes.
//
// Controls are found by name by tools that drive the game from outside (the autoplay bot,
// the tests): "PlayButton", "TrainingButton" (with "TrainingHint" after its first press), "FreeCoinsButton",
// "OptionsButton", "TabCharacters", "TabHome", "TabRanking", "TabStats", "PrevCharacter", "NextCharacter",
// "ChooseButton", "UnlockButton", "ConfirmUnlockButton", "CancelUnlockButton",
// "WatchAdButton", "CloseGetCoinsButton", "CloseNotEnoughButton", "ReceivedCoinsOk",
// "TabRecords", "TabAchievements", "MusicToggle", "EffectsToggle", "OptionsBackButton".

#include "content/menu/MenuContent.h"

namespace content {

void BuildMenuScene(const MenuContentSettings& settings);

}  // namespace content
