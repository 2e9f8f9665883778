#include "content/run/RunScene.h"

#include "content/run/RunSceneBuild.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/Physics.h"

namespace content {

namespace {
// The character a new player runs with (the first of the carousel).
const char* const DEFAULT_CHARACTER = "Runner";
}  // namespace

void BuildRunScene(const RunContentSettings& settings) {
    // The tutorial run has no stretch of its own yet, so the first launch starts an ordinary
    // run rather than a tutorial that could not be played (the flag would stop every
    // spawner and the runner's swipes).
    // The first launch also picks the default character, as the run controller would have.
    if (!dv::Prefs::HasKey(dv::PREF_IS_TUTORIAL)) {
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        if (!dv::Prefs::HasKey(dv::PREF_SELECTED_CHAR)) dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, DEFAULT_CHARACTER);
    }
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
}

}  // namespace content
