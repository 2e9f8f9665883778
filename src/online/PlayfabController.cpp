#include "online/PlayfabController.h"

#include "online/LoginWindowView.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/services/backend/BackendClient.h"
#include "platform/services/web/ImageDownloader.h"
#include "run/GameManager.h"

#include <cmath>
#include <map>

dv::Ref<PlayfabController> PlayfabController::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics playfabControllerStatics([] { PlayfabController::instance = nullptr; });

constexpr double PICTURE_DELAY = 0.1;
}  // namespace

void PlayfabController::Awake() {
    PlayfabController* live = instance;
    if (live && live != this) {
        dv::Destroy(gameObject());
        return;
    }
    instance = this;
    dv::DontDestroyOnLoad(gameObject());
}

bool PlayfabController::Plausible(const std::string& statistic, int64_t value) {
    int64_t most = -1;
    if (statistic == STAT_BEST_SCORE)
        most = MAX_BEST_SCORE;
    else if (statistic == STAT_TOTAL_INFECTED)
        most = MAX_TOTAL_INFECTED;
    else if (statistic == STAT_BEST_RUN)
        most = MAX_BEST_RUN;
    else if (statistic == STAT_BEST_INFECTIOUS)
        most = MAX_BEST_INFECTIOUS;
    return value >= 0 && value <= most;
}

void PlayfabController::GetStats() {
    dv::Ref<PlayfabController> self = this;
    dv::BackendClient::Current().GetPlayerStatistics(
        {},
        [self](const dv::backend::GetPlayerStatisticsResult& result) {
            PlayfabController* me = self;
            if (!me) return;
            for (const dv::backend::StatisticValue& s : result.Statistics) {
                if (!Plausible(s.StatisticName, s.Value)) continue;
                if (s.StatisticName == STAT_BEST_SCORE)
                    me->bestScore = s.Value;
                else if (s.StatisticName == STAT_TOTAL_INFECTED)
                    me->totalInfectedCollected = s.Value;
                else if (s.StatisticName == STAT_BEST_RUN)
                    me->bestRun = static_cast<float>(s.Value);
                else if (s.StatisticName == STAT_BEST_INFECTIOUS)
                    me->bestInfectious = s.Value;
            }
        },
        [](const dv::backend::BackendError& error) {
            dv::Log::Error("statistics sync: {}", error.GenerateErrorReport());
        });
}

void PlayfabController::CheckWitchStatToUpdate() {
    if (!LoginWindowView::loggedIn) return;
    dv::Ref<PlayfabController> self = this;
    dv::BackendClient::Current().GetPlayerStatistics(
        {},
        [self](const dv::backend::GetPlayerStatisticsResult& result) {
            if (PlayfabController* me = self) me->OnCheckWitchStatToUpdate(result);
        },
        [](const dv::backend::BackendError& error) {
            dv::Log::Error("statistics sync: {}", error.GenerateErrorReport());
        });
}

void PlayfabController::OnCheckWitchStatToUpdate(const dv::backend::GetPlayerStatisticsResult& result) {
    GameManager* gm = GameManager::instance;
    if (!gm) {
        dv::Log::Warning("statistics sync: no run controller in this scene holds the records; nothing is uploaded");
        return;
    }
    // The larger side wins; a value taken from the service changes the records in memory only
    // (the save files get it at the next save).
    auto takeLarger = [](int32_t& field, int32_t& record, int32_t service) {
        if (record > service) {
            field = record;
        } else {
            field = service;
            record = service;
        }
    };
    // What the service holds of each record; a statistic it lacks (a new account) holds nothing,
    // which any record of this computer beats.
    std::map<std::string, int32_t> service = {
        {STAT_BEST_SCORE, 0}, {STAT_TOTAL_INFECTED, 0}, {STAT_BEST_RUN, 0}, {STAT_BEST_INFECTIOUS, 0}};
    for (const dv::backend::StatisticValue& s : result.Statistics) {
        auto it = service.find(s.StatisticName);
        if (it == service.end()) continue;
        if (!Plausible(s.StatisticName, s.Value)) {
            dv::Log::Warning("statistics sync: the service's {} of {} is not a value a run can give; it is left out",
                             s.StatisticName, s.Value);
            continue;
        }
        it->second = s.Value;
    }
    takeLarger(bestScore, gm->bestScore, service[STAT_BEST_SCORE]);
    takeLarger(totalInfectedCollected, gm->totalInfectedCollected, service[STAT_TOTAL_INFECTED]);
    takeLarger(bestInfectious, gm->bestInfectedCollected, service[STAT_BEST_INFECTIOUS]);
    const float run = static_cast<float>(service[STAT_BEST_RUN]);
    if (gm->bestDistanceCovered > run) {
        bestRun = std::floor(gm->bestDistanceCovered);
    } else {
        bestRun = run;
        gm->bestDistanceCovered = run;
    }
    StartCloudUpdatePlayerStats();
}

void PlayfabController::StartCloudUpdatePlayerStats() {
    dv::backend::ExecuteCloudScriptRequest request;
    request.FunctionName = FUNCTION_UPDATE_STATS;
    request.FunctionParameter = {{"playerBestScore", bestScore},
                                 {"playerTotalInfectedCollected", totalInfectedCollected},
                                 {"playerBestRun", bestRun},
                                 {"playerBestInfectious", bestInfectious}};
    request.GeneratePlayStreamEvent = true;
    dv::Ref<PlayfabController> self = this;
    dv::BackendClient::Current().ExecuteCloudScript(
        request,
        [self](const dv::backend::ExecuteCloudScriptResult& result) {
            if (PlayfabController* me = self) me->OnCloudUpdateStats(result);
        },
        [self](const dv::backend::BackendError& error) {
            if (PlayfabController* me = self) me->OnErrorShared(error);
        });
}

void PlayfabController::OnCloudUpdateStats(const dv::backend::ExecuteCloudScriptResult& result) {
    // The service answers a function's own failure inside a success reply.
    if (result.Error) {
        dv::Log::Error("statistics sync: {} failed on the service: {}: {}", FUNCTION_UPDATE_STATS, result.Error->Error,
                       result.Error->Message);
        return;
    }
    if (!result.FunctionResult.is_object()) {
        dv::Log::Error("statistics sync: {} answered without a result; the upload is not confirmed",
                       FUNCTION_UPDATE_STATS);
        return;
    }
    const auto message = result.FunctionResult.find("messageValue");
    dv::Log::Info("statistics sync: uploaded ({})", message != result.FunctionResult.end() && message->is_string()
                                                        ? message->get<std::string>()
                                                        : std::string("no message"));
}

void PlayfabController::OnErrorShared(const dv::backend::BackendError& error) {
    dv::Log::Info("statistics sync: the upload failed: {}", error.GenerateErrorReport());
}

void PlayfabController::OnGetProfile(const std::string& url) {
    pictureUrl = url;
    Invoke(&PlayfabController::StartProfilePicture, PICTURE_DELAY);
}

void PlayfabController::StartProfilePicture() { StartCoroutine("SetProfilePicture", SetProfilePicture(pictureUrl)); }

dv::Routine PlayfabController::SetProfilePicture(std::string url) {
    dv::ImageRequest request = dv::ImageDownloader::Current().GetTexture(url);
    co_await request.operation();
    if (request.failed()) {
        dv::Log::Error("profile picture: {}", request.error());
        co_return;
    }
    if (LoginWindowView* window = LoginWindowView::instance)
        if (dv::ui::Image* icon = window->playerIcon) icon->sprite = dv::Sprite::Create(request.texture());
}
