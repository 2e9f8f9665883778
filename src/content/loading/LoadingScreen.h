#pragma once
// LoadingScreen: what the loading screen shows of its LoadScene: a bar and a percentage that
// follow the background load, and, when the load fails, a window that says why and offers to
// try again (Retry, also the keyboard's and gamepad's default button there).
//
//   auto* screen = root->AddComponent<content::LoadingScreen>();
//   screen->loader = loader;  screen->bar = slider;  screen->status = label;
//   screen->failure = window;  screen->failureText = reason;
//   retry->onClick.AddListener(screen, &content::LoadingScreen::Retry);

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class LoadScene;
namespace dv {
class GameObject;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace dv

namespace content {

class LoadingScreen : public dv::Component {
public:
    dv::Ref<LoadScene> loader;
    dv::Ref<dv::ui::Slider> bar;
    dv::Ref<dv::ui::Text> status;
    dv::Ref<dv::GameObject> failure;
    dv::Ref<dv::ui::Text> failureText;

    void Update() override;
    void Retry();
};

}  // namespace content
