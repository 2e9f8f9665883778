#pragma once
// The tutorial stretch: the prepared block of track that the first treeline carries in a
// tutorial run, with its eight lesson boxes and what each lesson is about (a bus to dodge, a
// barrier to jump, a bar to slide under, people to bump). In the stretch's own frame the
// track's middle is x = 0 (right lane +1.75, left lane -1.75), the ground y = 0, and it runs
// along +z for RunTemplates::AREA_LENGTH; the runner stands at z = TUTORIAL_RUNNER_Z when the
// run starts.
//
// The lessons come in the order below, each box far enough from the next for its answer to
// play out. Between lessons the runner cannot move (his own swipes are off), so each lesson's
// answer decides the lane he runs on until the next: the people after the fear-bar lessons
// stand in that lane, so the bar, set to 25 by lesson 6, fills again instead of running out.
//
//   content::BuildTutorialStretch(*stretchRoot);

#include "platform/engine/input/Gestures.h"

#include <optional>
#include <vector>

namespace dv {
class GameObject;
}

namespace content {

inline constexpr float TUTORIAL_RUNNER_Z = 15.0f;

struct TutorialLessonBox {
    int index;
    std::optional<dv::SwipeDirection> swipe;  // the answer (none: the window's control)
    float z;                                  // where along the stretch the runner meets it
};

// The boxes of the stretch, in the order the runner meets them.
const std::vector<TutorialLessonBox>& TutorialLessonBoxes();

// Builds the stretch's boxes, obstacles, coins, people and roadside under root.
void BuildTutorialStretch(dv::GameObject& root);

}  // namespace content
