#pragma once
// StatePanels: shows parts of a screen by the state its animator is in, the way an animated
// screen would (the death screen's save-me panel in one state, the results in another; a
// banner while its "Shown" state plays). Each entry names the states in which its objects are
// shown; in every other state they are hidden. It also slides and fades a panel in as its
// state begins, so screens arrive rather than pop.
//
//   auto* panels = deathScreen->AddComponent<content::StatePanels>();
//   panels->animator = deathAnim;
//   panels->Show({"Death Screen SaveMe"}, saveMe);
//   panels->Show({"Death Screen GameOver"}, results);

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace dv {
class Animator;
class GameObject;
}  // namespace dv

namespace content {

class StatePanels : public dv::Component {
public:
    dv::Ref<dv::Animator> animator;
    // Where a panel slides in from (canvas units, added to its place) and how long it takes.
    dv::Vector2 slideFrom{0.0f, 0.0f};
    float slideSeconds = 0.25f;

    void Show(std::vector<std::string> states, dv::GameObject* panel);
    void LateUpdate() override;

private:
    struct Entry {
        std::vector<std::string> states;
        dv::Ref<dv::GameObject> panel;
        dv::Vector2 restPosition{0.0f};
        bool shown = false;
        float shownFor = 0.0f;
    };
    std::vector<Entry> entries_;
};

}  // namespace content
