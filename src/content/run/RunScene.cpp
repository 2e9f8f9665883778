#include "content/run/RunScene.h"

#include "content/run/RunSceneBuild.h"
#include "content/tutorial/TutorialScreens.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/Physics.h"
#include "run/GameManager.h"

namespace content {

void BuildRunScene(const RunContentSettings& settings) {
    if (settings.world.seed != 0) dv::Random::InitState(settings.world.seed);
    dv::Physics::SetGravity({0.0f, -settings.world.gravity, 0.0f});

    RunSceneBuild b{settings, RunTemplates::Build()};
    // The run controller comes first, so its frame step (which copies the world speed for
    // everything else) runs before the objects that read it.
    BuildRunController(b);
    BuildAudio(b);
    BuildRunner(b);
    BuildWorld(b);
    BuildHorde(b);
    BuildCameraAndLight(b);
    BuildScreens(b);
    BuildTutorialScreens();
    // The tutorial scene is a tutorial run unless the stored flag says otherwise.
    if (settings.tutorialScene) b.gm->isTutorial = true;
}

}  // namespace content
