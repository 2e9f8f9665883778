// The run scene's actors: the runner, the horde, the camera and light, the sounds.
#include "content/run/RunSceneParts.h"

namespace content {

void BuildRunner(RunSceneBuild&) {}
void BuildHorde(RunSceneBuild&) {}
void BuildCameraAndLight(RunSceneBuild&) {}
void BuildAudio(RunSceneBuild&) {}

}  // namespace content
