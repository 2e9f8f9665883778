#include "social/AnalyticsEvents.h"

#include "platform/services/analytics/AnalyticsService.h"

#include <string>

namespace AnalyticsEvents {

namespace {
dv::AnalyticsService& Service() { return dv::AnalyticsService::Current(); }
void Plain(const char* name) { Service().LogEvent(name); }
void OneText(const char* name, const char* param, std::string_view value) {
    Service().LogEvent(name, {dv::AnalyticsParameter(param, std::string(value))});
}
void Level(const char* name, int32_t level, std::string_view levelName) {
    Service().LogEvent(name, {dv::AnalyticsParameter(dv::analytics::PARAMETER_LEVEL, level),
                              dv::AnalyticsParameter(dv::analytics::PARAMETER_LEVEL_NAME, std::string(levelName))});
}
}  // namespace

void LevelStart(int32_t level, std::string_view levelName) {
    Level(dv::analytics::EVENT_LEVEL_START, level, levelName);
}
void LevelEnd(int32_t level, std::string_view levelName) { Level(dv::analytics::EVENT_LEVEL_END, level, levelName); }
void TutorialBegin() { Plain(dv::analytics::EVENT_TUTORIAL_BEGIN); }
void TutorialComplete() { Plain(dv::analytics::EVENT_TUTORIAL_COMPLETE); }

void Highscore(int32_t scoreAmount, std::string_view character) {
    Service().LogEvent(EVENT_HIGHSCORE, {dv::AnalyticsParameter(PARAM_SCOREAMOUNT, scoreAmount),
                                         dv::AnalyticsParameter(PARAM_CHARACTER, std::string(character))});
}
void Died(std::string_view type) { OneText(EVENT_DIED, PARAM_TYPE, type); }
void DeathscreenRestartButton() { Plain(EVENT_DEATHSCREEN_RESTART); }
void DeathscreenMenuButton() { Plain(EVENT_DEATHSCREEN_MENU); }
void PausescreenMenuButton() { Plain(EVENT_PAUSESCREEN_MENU); }
void MenuPlayedButton(std::string_view character) { OneText(EVENT_MENU_PLAYED, PARAM_CHARACTER, character); }
void TutorialButton() { Plain(EVENT_TUTORIAL_BUTTON); }
void BoughtCharacter(std::string_view character) { OneText(EVENT_BOUGHT_CHARACTER, PARAM_CHARACTER, character); }
void RewardedVideo(std::string_view location) { OneText(EVENT_REWARDED_VIDEO, PARAM_AD_LOCATION, location); }
void ShareGame(std::string_view location) { OneText(EVENT_SHARE_GAME, PARAM_SHARE_LOCATION, location); }
void SetVersionHandler(std::string_view value) { Service().SetUserProperty(USER_PROPERTY_VERSION_HANDLER, value); }

std::string ObjectText(std::string_view objectName) { return std::string(objectName) + " (GameObject)"; }

}  // namespace AnalyticsEvents
