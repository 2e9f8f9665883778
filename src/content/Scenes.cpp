#include "content/Scenes.h"

#include "content/build/SceneBlocks.h"
#include "content/build/SocialObjects.h"
#include "content/loading/LoadingScene.h"
#include "content/menu/MenuScene.h"
#include "content/models/FigureModels.h"
#include "content/run/RunScene.h"
#include "content/sound/SoundBank.h"
#include "content/ui/AdFace.h"
#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"

#include <functional>
#include <vector>

namespace content {

namespace {

// A settings store that cannot be kept forgets the tutorial flag with every start, so every
// start would look like the first launch and bring its tutorial again: on such a store a
// start without the flag is an ordinary one.
uint64_t launchOf = 0;  // the engine whose start was looked at
bool firstLaunch = false;

// Looked at once per start, as its first scene is made, before anything stores the flag.
void NoteLaunch() {
    const uint64_t engine = dv::Engine::Current().instanceId();
    if (launchOf == engine) return;
    launchOf = engine;
    firstLaunch = dv::Engine::Current().prefs().durable() && !dv::Prefs::HasKey(dv::PREF_IS_TUTORIAL);
}

void NoTutorialOnAForgetfulStore() {
    NoteLaunch();
    if (dv::Engine::Current().prefs().durable() || dv::Prefs::HasKey(dv::PREF_IS_TUTORIAL)) return;
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    // What the run controller would have stored on a first launch.
    if (!dv::Prefs::HasKey(dv::PREF_SELECTED_CHAR))
        dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, FigureModels::Runner(0).name);
}

// What a scene needs before its objects are made, made once per process: a background load
// (the loading screen's) prepares it a piece a frame.
std::vector<dv::SceneLoadStep> RunLoadSteps() {
    return {
        {"the pictures", [] { Icons::Get(); }},
        {"the sounds", [] { SoundBank::Get(); }},
        {"the music",
         [] {
             SoundBank::Get().LeaveMusicFor({SoundBank::Music::Run, SoundBank::Music::GameOver});
             SoundBank::Get().RunMusic();
         }},
        {"the game-over music", [] { SoundBank::Get().GameOverMusic(); }},
    };
}
std::vector<dv::SceneLoadStep> MenuLoadSteps() {
    return {
        {"the pictures", [] { Icons::Get(); }},
        {"the sounds", [] { SoundBank::Get(); }},
        {"the music",
         [] {
             SoundBank::Get().LeaveMusicFor({SoundBank::Music::Menu});
             SoundBank::Get().MenuMusic();
         }},
    };
}

// A scene's build, after which the models and music only the scenes before it used are let go.
std::function<void()> Built(std::function<void()> build) {
    return [build = std::move(build)] {
        BeginSceneAssets();
        build();
        EndSceneAssets();
        SoundBank::Get().ReleaseUnusedMusic();
    };
}

}  // namespace

void RegisterScenes() {
    ui::UseGameFocusRing();
    // The offline ad player wears the game's look, and so do the platform's windows.
    dv::LocalAdService::SetFace(ui::BuildAdFace);
    ui::UseGameDialogLook();
    UseGameReviewPrompt();
    dv::SceneManager::Register(RUN_SCENE, RUN_SCENE_INDEX, Built([] {
                                   NoTutorialOnAForgetfulStore();
                                   BuildRunScene(RunContentSettings{});
                               }),
                               RunLoadSteps());
    dv::SceneManager::Register(TUTORIAL_SCENE, TUTORIAL_SCENE_INDEX, Built([] {
                                   NoteLaunch();
                                   RunContentSettings settings;
                                   settings.tutorialScene = true;
                                   BuildRunScene(settings);
                               }),
                               RunLoadSteps());
    dv::SceneManager::Register(
        LOADING_SCENE, LOADING_SCENE_INDEX, Built([] {
            NoTutorialOnAForgetfulStore();
            BuildLoadingScene({.introLoading = true, .scene = MENU_SCENE, .sceneTutorial = TUTORIAL_SCENE});
        }));
    dv::SceneManager::Register(MENU_SCENE, MENU_SCENE_INDEX, Built([] {
                                   NoTutorialOnAForgetfulStore();
                                   BuildMenuScene(MenuContentSettings{});
                               }),
                               MenuLoadSteps());
}

bool IsFirstLaunch() {
    NoteLaunch();
    return firstLaunch;
}

void PendTutorial() { dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 1); }

}  // namespace content
