#include "tutorial/TutorialManager.h"

#include "achievements/AchievementUnlock.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/input/Gestures.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "social/AnalyticsEvents.h"

dv::Ref<TutorialManager> TutorialManager::instance;

namespace {

// The slow-down to a standstill: each step holds for this long in game time.
constexpr float SLOW_STEPS[] = {0.75f, 0.5f, 0.25f};
constexpr double SLOW_STEP_SECONDS = 0.05;

void SetCanSwipe(bool value) {
    if (PlayerController* runner = PlayerController::instance) runner->canSwipe = value;
}

}  // namespace

TutorialManager::~TutorialManager() = default;

bool TutorialManager::IsSwipeLesson(int32_t lesson) {
    return lesson >= 0 && lesson < LAST_LESSON && lesson != FEAR_FULL_LESSON && lesson != FEAR_LOW_LESSON;
}

// ---------------------------------------------------------------- lifecycle

void TutorialManager::Awake() { instance = this; }

void TutorialManager::OnEnable() { Listen(true); }

void TutorialManager::OnDisable() { Listen(false); }

void TutorialManager::Listen(bool on) {
    if (on && done_) return;
    if (on == listening_) return;
    listening_ = on;
    if (on) {
        dv::Gestures::onSwipeUp.AddListener(this, &TutorialManager::OnSwipeUp);
        dv::Gestures::onSwipeDown.AddListener(this, &TutorialManager::OnSwipeDown);
        dv::Gestures::onSwipeLeft.AddListener(this, &TutorialManager::OnSwipeLeft);
        dv::Gestures::onSwipeRight.AddListener(this, &TutorialManager::OnSwipeRight);
    } else {
        dv::Gestures::onSwipeUp.RemoveListener(this, &TutorialManager::OnSwipeUp);
        dv::Gestures::onSwipeDown.RemoveListener(this, &TutorialManager::OnSwipeDown);
        dv::Gestures::onSwipeLeft.RemoveListener(this, &TutorialManager::OnSwipeLeft);
        dv::Gestures::onSwipeRight.RemoveListener(this, &TutorialManager::OnSwipeRight);
    }
}

void TutorialManager::Start() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->isTutorial) {
        AnalyticsEvents::TutorialBegin();
    } else {
        if (dv::GameObject* skip = skipTutorial) skip->SetActive(false);
        gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- lessons

void TutorialManager::TutorialProcess() {
    // The runner meets a box with each of his colliders; the lesson runs at the first.
    if (indexSwitch >= 0 && indexSwitch <= LAST_LESSON) {
        if (ran_[static_cast<size_t>(indexSwitch)]) return;
        ran_[static_cast<size_t>(indexSwitch)] = true;
    }
    FearSystem* fear = FearSystem::instance;
    switch (indexSwitch) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 5: StopMoving(); break;
        case FEAR_FULL_LESSON:
            if (fear) fear->SetFullBar();
            StopMoving();
            break;
        case FEAR_LOW_LESSON:
            if (fear) fear->SetEmptyBar();
            StopMoving();
            break;
        case LAST_LESSON: FinishTutorial(); break;
        default: break;
    }
}

dv::GameObject* TutorialManager::OpenWindow() const {
    if (indexSwitch < 0 || static_cast<size_t>(indexSwitch) >= windows.size()) return nullptr;
    dv::GameObject* window = windows[static_cast<size_t>(indexSwitch)];
    return window && window->activeSelf() ? window : nullptr;
}

void TutorialManager::CloseWindow() {
    if (indexSwitch < 0 || static_cast<size_t>(indexSwitch) >= windows.size()) return;
    if (dv::GameObject* window = windows[static_cast<size_t>(indexSwitch)]) window->SetActive(false);
}

void TutorialManager::StopMoving() {
    pressedWhileSlowingTime = false;
    if (indexSwitch >= 0 && static_cast<size_t>(indexSwitch) < windows.size())
        if (dv::GameObject* window = windows[static_cast<size_t>(indexSwitch)]) window->SetActive(true);
    StopCoroutine(co);  // a slow-down still under way would fight this one over the time scale
    co = StartCoroutine(StopTime());
}

dv::Routine TutorialManager::StopTime() {
    for (float scale : SLOW_STEPS) {
        dv::Time::SetTimeScale(scale);
        co_await dv::WaitForSeconds(SLOW_STEP_SECONDS);
    }
    dv::Time::SetTimeScale(0.0f);
}

void TutorialManager::ContinuteMoving() {
    pressedWhileSlowingTime = true;
    StopCoroutine(co);
    dv::Time::SetTimeScale(1.0f);
    SetCanSwipe(true);
    if (GameManager* gm = GameManager::instance) gm->canMove = true;
    CloseWindow();
}

bool TutorialManager::Answerable() const {
    // Under the pause screen the lesson waits: answering there would start time again
    // behind the pause, and the resume would then stop it for good.
    const GameManager* gm = GameManager::instance;
    return !(gm && gm->IsPaused());
}

void TutorialManager::Answer(bool& flag, void (PlayerController::*move)()) {
    if (!flag || !Answerable()) return;
    ContinuteMoving();
    flag = false;
    PlayerController* runner = PlayerController::instance;
    if (runner) (runner->*move)();
    SetCanSwipe(false);
}

void TutorialManager::OnSwipeUp() { Answer(swipeUp, &PlayerController::OnSwipeUp); }
void TutorialManager::OnSwipeDown() { Answer(swipeDown, &PlayerController::OnSwipeDown); }
void TutorialManager::OnSwipeLeft() { Answer(swipeLeft, &PlayerController::OnSwipeLeft); }
void TutorialManager::OnSwipeRight() { Answer(swipeRight, &PlayerController::OnSwipeRight); }

void TutorialManager::OnClickFearBar() {
    if (!Answerable()) return;
    pressedWhileSlowingTime = true;
    StopCoroutine(co);
    dv::Time::SetTimeScale(1.0f);
    if (dv::Animator* anim = fearBarAnim) anim->SetTrigger("Down");
    CloseWindow();
    SetCanSwipe(false);
}

void TutorialManager::OnClickFearBarPartTwo() {
    if (!Answerable()) return;
    pressedWhileSlowingTime = true;
    StopCoroutine(co);
    dv::Time::SetTimeScale(1.0f);
    if (dv::Animator* anim = fearBarAnimPart2) anim->SetTrigger("Down");
    CloseWindow();
    SetCanSwipe(false);
    if (GameManager* gm = GameManager::instance) gm->canMove = true;
}

// ---------------------------------------------------------------- the end of the tutorial

void TutorialManager::StopListening() {
    swipeUp = swipeDown = swipeLeft = swipeRight = false;
    done_ = true;
    Listen(false);
}

void TutorialManager::FinishTutorial() {
    if (GameManager* gm = GameManager::instance) gm->isTutorial = false;
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    if (dv::GameObject* skip = skipTutorial) skip->SetActive(false);
    if (AchievementUnlock* unlocker = AchievementUnlock::instance) unlocker->UnlockTutorial();
    SetCanSwipe(true);
    if (FearSystem* fear = FearSystem::instance) fear->SetFullBar();
    AnalyticsEvents::TutorialComplete();
    StopListening();
}

void TutorialManager::SkipTutorial() {
    GameManager* gm = GameManager::instance;
    if (gm) gm->isTutorial = false;
    SetCanSwipe(true);
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    if (dv::GameObject* skip = skipTutorial) skip->SetActive(false);
    StopListening();
    if (gm) gm->Restart();
}
