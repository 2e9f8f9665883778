#pragma once
// The game's analytics events: every event, parameter and user property the game sends, by
// its exact name, with one function per event so that each caller sends the same names and
// parameters in the same order. All go through dv::AnalyticsService::Current().
//
//   AnalyticsEvents::Highscore(gm->bestScore, dv::Prefs::GetString(dv::PREF_SELECTED_CHAR));
//   AnalyticsEvents::Died(AnalyticsEvents::DIED_POWERBAR_EMPTY);

#include <cstdint>
#include <string>
#include <string_view>

namespace AnalyticsEvents {

inline constexpr char EVENT_HIGHSCORE[] = "highscore";
inline constexpr char EVENT_DIED[] = "died";
inline constexpr char EVENT_DEATHSCREEN_RESTART[] = "deathscreen_restartbutton";
inline constexpr char EVENT_DEATHSCREEN_MENU[] = "deathscreen_menubutton";
inline constexpr char EVENT_PAUSESCREEN_MENU[] = "pausescreen_menubutton";
inline constexpr char EVENT_MENU_PLAYED[] = "menu_played_button";
inline constexpr char EVENT_TUTORIAL_BUTTON[] = "tutorial_button";
inline constexpr char EVENT_BOUGHT_CHARACTER[] = "bought_character";
inline constexpr char EVENT_REWARDED_VIDEO[] = "rewarded_video";
inline constexpr char EVENT_SHARE_GAME[] = "share_game";

inline constexpr char PARAM_SCOREAMOUNT[] = "scoreamount";
inline constexpr char PARAM_CHARACTER[] = "character";
inline constexpr char PARAM_TYPE[] = "type";
inline constexpr char PARAM_AD_LOCATION[] = "ad_location";
inline constexpr char PARAM_SHARE_LOCATION[] = "share_location";

inline constexpr char DIED_POWERBAR_EMPTY[] = "powerbar_empty";
inline constexpr char AD_LOCATION_DOUBLE_COIN[] = "double_coin";
inline constexpr char AD_LOCATION_REVIVE[] = "revive";
inline constexpr char AD_LOCATION_MENU_AD[] = "menu_ad";
inline constexpr char SHARE_MAIN_MENU[] = "main_menu";
inline constexpr char SHARE_MENU_SCORE[] = "menu_score";
inline constexpr char SHARE_GAMPLAY_SCORE[] = "gamplay_score";
inline constexpr char SHARE_MENU_ACHIEVEMENT[] = "menu_achievement";

inline constexpr char USER_PROPERTY_VERSION_HANDLER[] = "version_handler";
inline constexpr char VERSION_GOOGLE_PLAY[] = "google_play";
inline constexpr char VERSION_BRISK_LANE[] = "brisk_lane";

// Predefined events of the library (names come from the service layer).
void LevelStart(int32_t level, std::string_view levelName);
void LevelEnd(int32_t level, std::string_view levelName);
void TutorialBegin();
void TutorialComplete();

// A run ended with a new best score; character is the stored "SelectedChar".
void Highscore(int32_t scoreAmount, std::string_view character);
// type: DIED_POWERBAR_EMPTY, or the hit hazard's object as text (ObjectText).
void Died(std::string_view type);
void DeathscreenRestartButton();
void DeathscreenMenuButton();
void PausescreenMenuButton();
void MenuPlayedButton(std::string_view character);
void TutorialButton();
void BoughtCharacter(std::string_view character);
// location: one of the AD_LOCATION_ values.
void RewardedVideo(std::string_view location);
// location: one of the SHARE_ values.
void ShareGame(std::string_view location);
void SetVersionHandler(std::string_view value);

// The text form of a scene object in the "died" event: its name followed by the engine's
// type, "Name (GameObject)".
std::string ObjectText(std::string_view objectName);

}  // namespace AnalyticsEvents
