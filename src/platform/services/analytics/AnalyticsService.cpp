#include "platform/services/analytics/AnalyticsService.h"

#include "platform/services/analytics/AnalyticsLibrary.h"

namespace dv {

namespace {
std::shared_ptr<AnalyticsService>& Slot() {
    static std::shared_ptr<AnalyticsService> slot;
    return slot;
}
}  // namespace

AnalyticsService& AnalyticsService::Current() {
    auto& slot = Slot();
    if (!slot) slot = AnalyticsLibrary::Instance();
    return *slot;
}

void AnalyticsService::SetCurrent(std::shared_ptr<AnalyticsService> service) { Slot() = std::move(service); }

}  // namespace dv
