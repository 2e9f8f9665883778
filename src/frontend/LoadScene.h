#pragma once
// LoadScene: the behaviour of a loading screen. When its scene starts it loads the next scene
// in the background and the engine switches to it as soon as the load is complete. The
// intro loading screen sends a first launch (the run controller found no tutorial flag) to the
// tutorial scene instead. Scene names are settings of the screen.
//
//   auto* loader = go->AddComponent<LoadScene>();
//   loader->introLoading = true;  loader->scene = "Menu";  loader->sceneTutorial = "Tutorial";
//   float shown = loader->operation().progress();     // for a progress bar
//   if (loader->operation().failed()) ShowRetry(loader->operation().error());   // then Retry()
//
// A load that fails (a scene name that names no scene, a load step that fails) ends its
// routine instead of waiting for ever; the screen shows why and offers Retry.

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <string>

class LoadScene : public dv::Component {
public:
    bool introLoading = false;
    std::string scene;
    std::string sceneTutorial;

    void Start() override;

    dv::Routine LoadAsyncOperation();
    dv::Routine LoadAsyncOperationTutorial();

    // The load under way, or the last one.
    const dv::AsyncOperation& operation() const { return operation_; }
    // The scene that load is for.
    const std::string& loading() const { return loading_; }
    // Starts the last load again, when it has failed.
    void Retry();

private:
    dv::Routine Load(std::string name);

    dv::AsyncOperation operation_;
    std::string loading_;
    bool tutorial_ = false;
};
