// The run scene's screens: HUD, pause, banners, death screen and results.
#include "content/run/RunSceneParts.h"

namespace content {

void BuildScreens(RunSceneBuild&) {}

}  // namespace content
