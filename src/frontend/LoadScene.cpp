#include "frontend/LoadScene.h"

#include "platform/engine/SceneManager.h"
#include "run/GameManager.h"

void LoadScene::Start() {
    const GameManager* gm = GameManager::instance;
    tutorial_ = introLoading && gm && gm->firstTimeTutorial;
    if (tutorial_)
        StartCoroutine("LoadAsyncOperationTutorial", LoadAsyncOperationTutorial());
    else
        StartCoroutine("LoadAsyncOperation", LoadAsyncOperation());
}

dv::Routine LoadScene::LoadAsyncOperation() { return Load(scene); }

dv::Routine LoadScene::LoadAsyncOperationTutorial() { return Load(sceneTutorial); }

dv::Routine LoadScene::Load(std::string name) {
    loading_ = name;
    operation_ = dv::SceneManager::LoadSceneAsync(name);
    while (operation_.progress() < 1.0f) {
        if (operation_.failed()) co_return;
        co_await dv::WaitForEndOfFrame();
    }
}

void LoadScene::Retry() {
    if (!operation_.failed()) return;
    if (tutorial_)
        StartCoroutine("LoadAsyncOperationTutorial", LoadAsyncOperationTutorial());
    else
        StartCoroutine("LoadAsyncOperation", LoadAsyncOperation());
}
