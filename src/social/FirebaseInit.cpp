#include "social/FirebaseInit.h"

#include "platform/services/analytics/AnalyticsLibrary.h"

void FirebaseInit::Start() {
    dv::AnalyticsLibrary::CheckAndFixDependenciesAsync(
        [](dv::DependencyStatus) { dv::AnalyticsLibrary::DefaultInstance(); });
}
