#pragma once
// TutorialBoxIndex: one trigger box of the tutorial stretch (tagged "Tutorial"). When the
// runner enters it, the box tells the tutorial which lesson comes next and which swipe
// answers it; the runner's contact handling then asks the tutorial to run the lesson.
//
//   auto* box = go->AddComponent<TutorialBoxIndex>();
//   box->index = 2;  box->swipeUp = true;        // lesson 2: swipe up to jump
//   box->SetTutorialWindows();  TutorialManager::instance->TutorialProcess();
//
// Only the first of the four swipes set counts (up, down, left, right), and only for a
// lesson that is answered by a swipe: a flag set for any other lesson would stay set and be
// taken as the answer to a later swipe of the ordinary run.

#include "platform/engine/Component.h"

#include <cstdint>

class TutorialBoxIndex : public dv::Component {
public:
    int32_t index = 0;
    bool swipeUp = false;
    bool swipeDown = false;
    bool swipeLeft = false;
    bool swipeRight = false;

    void SetTutorialWindows();
};
