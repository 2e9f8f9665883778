#include "achievements/AchievemntItemController.h"

void AchievemntItemController::RefreshView() {
    // Widgets are written once the UI widget types are in place.
}
