#include "platform/services/ads/AdService.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/ads/LocalAdService.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace dv {

namespace {
std::shared_ptr<AdService>& Slot() {
    static std::shared_ptr<AdService> slot;
    return slot;
}

// Notifications reach listeners at the start of a frame of the running engine, never inside
// the call that caused them; each new engine gets its own hook.
void HookFrameLoop() {
    static uint64_t hookedEngine = 0;
    Engine::HookEachEngineOnce(hookedEngine, [] {
        if (const std::shared_ptr<AdService> service = Slot()) service->DeliverPending();
    });
}
}  // namespace

AdService& AdService::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<LocalAdService>();
    HookFrameLoop();
    return *slot;
}

void AdService::SetCurrent(std::shared_ptr<AdService> service) {
    Slot() = std::move(service);
    HookFrameLoop();
}

std::string AdSettings::GameId() {
    const char* value = std::getenv("DRONVIK_AD_GAME_ID");
    if (!value || !*value) return std::string(DEFAULT_GAME_ID);
    const std::string id(value);
    const bool sevenDigits =
        id.size() == 7 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!sevenDigits) {
        Log::Warning("ads: DRONVIK_AD_GAME_ID must be seven decimal digits; using the default");
        return std::string(DEFAULT_GAME_ID);
    }
    return id;
}

}  // namespace dv
