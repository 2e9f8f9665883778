#pragma once
// TutorialManager: the guided first run. Boxes along the tutorial stretch (TutorialBoxIndex)
// name the next lesson; the manager shows that lesson's window and slows time to a
// standstill; the expected swipe (or, for the two fear-bar lessons, the window's control)
// closes the window, restores time and makes the move. Lesson 7 ends the tutorial and the run
// goes on as an ordinary run; the skip button restarts the scene as an ordinary run.
//
//   Lesson  0, 1, 2, 3, 5: stop and show the window; answered by the box's swipe
//           4: fill the fear bar, then stop and show the window; answered by OnClickFearBar
//           6: set the fear bar to 25, then stop and show; answered by OnClickFearBarPartTwo
//           7: finish
//
// Each lesson runs once, however many of the runner's colliders meet its box.
// While enabled it listens to the gesture source's four swipes. The runner's own swipe
// handling stays off (`canSwipe` false) except for the moment of an answer, so only the
// tutorial moves him. Answers are not taken while the game is paused: the pause keeps the
// time scale the lesson had and gives it back on resume.
//
//   auto* tutorial = go->AddComponent<TutorialManager>();
//   tutorial->windows = {swipeLeftWindow, ...};  tutorial->skipTutorial = skipButton;
//   skip->onClick.AddListener(tutorial, &TutorialManager::SkipTutorial);

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace dv {
class Animator;
class GameObject;
}  // namespace dv

class PlayerController;

class TutorialManager : public dv::Component {
public:
    // The newest wins; a destroyed one reads as absent.
    static dv::Ref<TutorialManager> instance;

    static constexpr int32_t FEAR_FULL_LESSON = 4;
    static constexpr int32_t FEAR_LOW_LESSON = 6;
    static constexpr int32_t LAST_LESSON = 7;
    // The lessons whose window a swipe answers (the others: the fear-bar windows' controls).
    static bool IsSwipeLesson(int32_t lesson);

    std::vector<dv::Ref<dv::GameObject>> windows;  // by lesson number 0 ... 6
    int32_t indexSwitch = 0;
    dv::Ref<dv::GameObject> skipTutorial;
    bool swipeUp = false;
    bool swipeDown = false;
    bool swipeLeft = false;
    bool swipeRight = false;
    dv::Ref<dv::Animator> fearBarAnim, fearBarAnimPart2;
    bool pressedWhileSlowingTime = false;
    dv::Coroutine co;

    ~TutorialManager() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void TutorialProcess();
    void SkipTutorial();
    void OnClickFearBar();
    void OnClickFearBarPartTwo();

    // The lesson window shown now, or null.
    dv::GameObject* OpenWindow() const;

private:
    void StopMoving();
    dv::Routine StopTime();
    void ContinuteMoving();
    void FinishTutorial();
    void CloseWindow();
    // Finished or skipped: no flag stays set and no swipe is taken any more.
    void StopListening();
    void Listen(bool on);
    bool Answerable() const;

    void OnSwipeUp();
    void OnSwipeDown();
    void OnSwipeLeft();
    void OnSwipeRight();
    void Answer(bool& flag, void (PlayerController::*move)());

    bool listening_ = false;
    bool done_ = false;
    std::bitset<LAST_LESSON + 1> ran_;  // lessons already run: each runs once
};
