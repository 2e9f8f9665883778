#include "tutorial/TutorialBoxIndex.h"

#include "tutorial/TutorialManager.h"

void TutorialBoxIndex::SetTutorialWindows() {
    TutorialManager* manager = TutorialManager::instance;
    if (!manager) return;
    manager->indexSwitch = index;
    if (!TutorialManager::IsSwipeLesson(index)) return;
    if (swipeUp)
        manager->swipeUp = true;
    else if (swipeDown)
        manager->swipeDown = true;
    else if (swipeLeft)
        manager->swipeLeft = true;
    else if (swipeRight)
        manager->swipeRight = true;
}
