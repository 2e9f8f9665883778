#pragma once
// The notice a player gets when progress cannot reach the disk (a read-only or full data
// folder, a settings file that cannot be opened, a save that failed): "Progress can't be
// saved: <reason>", along the bottom edge of the screen for a few seconds, once per start of
// the game, whichever scene is up when the trouble is first known. It reads the reason from
// dv::Application::storageProblem() every frame, so trouble that starts mid-run shows too.
// Any scene adds it with one call; it brings its own canvas above the scene's screens and lets
// every press through.
//
//   content::ui::AddStorageWarning();   // in a scene builder

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace dv::ui {
class RectTransform;
class Text;
}  // namespace dv::ui

namespace content::ui {

class StorageWarning : public dv::Component {
public:
    static constexpr const char* PREFIX = "Progress can't be saved: ";
    float showSeconds = 8.0f;  // real time: a paused run still counts it down
    float maxWidth = 960.0f;   // canvas units; narrower screens get their width less a margin
    float margin = 32.0f;

    dv::Ref<dv::ui::RectTransform> area;  // fills the canvas
    dv::Ref<dv::ui::RectTransform> card;
    dv::Ref<dv::ui::Text> label;

    bool showing() const { return shownFor_ > 0.0f && shownFor_ < showSeconds; }

    void Update() override;

private:
    float shownFor_ = 0.0f;
};

// A canvas with the notice on it, hidden until there is something to say.
StorageWarning* AddStorageWarning(int sortingOrder = 40);

}  // namespace content::ui
