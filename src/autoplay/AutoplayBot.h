#pragma once
// AutoplayBot: plays the run scene like a player would, through the same keys a player
// presses (the gesture source turns them into swipes) and the same pointer taps on the
// screens' buttons. Each frame it looks at what is coming in both lanes, jumps low hazards,
// slides under gates, changes lane away from what it cannot jump, takes ramps onto trains,
// and leans towards the lane with coins and people (a bumped person refills the fear bar).
// In the tutorial it answers each lesson once it has shown for a moment: the lesson's swipe,
// or a tap on the window's button. After a death it waits for the results and taps their
// "MenuButton" (or "RestartButton" with viaMenu off); in the menu it taps "PlayButton", so a
// soak goes through the menu and every scene change. An ad over the game it closes once its
// countdown is over, by its close button, as a player does. It lives on an object that survives
// scene loads, so one bot plays every run of a soak, and it keeps each life's numbers.
//
//   auto* holder = dv::GameObject::Create("Autoplay");
//   dv::Engine::Current().DontDestroyOnLoad(holder);
//   auto* bot = holder->AddComponent<autoplay::AutoplayBot>();
//   ... frames ...
//   autoplay::RunTotals t = bot->Totals();       // distance, coins, ... over all lives
//
// The decision itself is a pure function of what the bot sees (Sight.h, Decision.h), so it
// can be checked on hand-built situations. With DRONVIK_AUTOPLAY_TRACE set it writes a line per frame
// to stderr (what it saw near the runner and what it did) and one at each death: where a
// soak's lives end and why.

#include "autoplay/Decision.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class GameManager;
class PlayerController;

namespace dv {
class GameObject;
}

namespace autoplay {

// One life's numbers, as the run controller holds them when it ends.
struct LifeStats {
    float distance = 0.0f;
    int32_t coins = 0;
    int32_t infected = 0;
    int32_t score = 0;
};

struct RunTotals {
    double distance = 0.0;
    int64_t coins = 0, infected = 0, score = 0;
    int32_t bestScore = 0;
    float bestDistance = 0.0f;
    int deaths = 0;
    int restarts = 0;         // lives left by the results' button (to the menu or straight to a new run)
    int menuPlays = 0;        // runs started with the menu's play button
    int buttonFallbacks = 0;  // presses that needed Button::Press after taps found no button
};

class AutoplayBot : public dv::Component {
public:
    // Seconds of unscaled time the results must show before the restart is tapped.
    float restartDelay = 0.4f;
    // Off: the bot only steers; deaths are left to whoever watches.
    bool restartAfterDeath = true;
    // After a death: back to the menu and play from there (on), or restart at once (off).
    bool viaMenu = true;
    // Seconds of unscaled time the menu shows before play is tapped.
    float menuDelay = 0.5f;
    // Off: the bot leaves the menu alone (a picture of the menu).
    bool playInMenu = true;
    // Seconds of unscaled time a tutorial lesson shows before the bot answers it.
    float lessonReadDelay = 0.5f;
    // On: the life never ends. The runner stays invincible to hazards (as after a revive) and
    // the fear bar is topped up before the horde can catch him, so one life can run for as
    // long as a soak lasts (what a look at the cost of a long life needs).
    bool keepAlive = false;

    void Update() override;

    const std::vector<LifeStats>& lives() const { return lives_; }
    // Every finished life, plus the one in progress when includeCurrent is set.
    RunTotals Totals(bool includeCurrent = true) const;
    Move lastMove() const { return lastMove_; }

private:
    void Steer(GameManager& gm, PlayerController& runner);
    void HandleResults(GameManager& gm);
    void KeepAlive(PlayerController& runner);
    // Taps the named control at its centre once it has shown for `delay` seconds of unscaled
    // time (and is not covered, or 3 s later anyway); after three taps that found nothing it
    // presses the button from code. True on the frame it tapped or pressed for the first time.
    bool TapWhenShown(const char* name, float delay);
    void Press(Move move);
    // True while an ad covers the game (the bot closes it when it may and does nothing else).
    bool CloseAd();
    // True while a tutorial lesson waits (the bot answers it and does nothing else).
    bool AnswerLesson();

    dv::Ref<GameManager> seenGm_;
    bool lifeRecorded_ = false;
    bool startTapped_ = false;
    int heldKey_ = -1;  // a key pressed last frame, released this frame
    Move lastMove_ = Move::None;
    float laneCooldown_ = 0.0f;
    float slideLeft_ = 0.0f;
    float actionCooldown_ = 0.0f;
    float shownFor_ = 0.0f;  // the control TapWhenShown waits for
    float lessonShownFor_ = 0.0f;
    int taps_ = 0;
    float sinceTap_ = 0.0f;
    float adTapAt_ = -1.0f;  // unscaled time of the last tap on an ad's close button
    std::vector<LifeStats> lives_;
    int restarts_ = 0;
    int menuPlays_ = 0;
    int buttonFallbacks_ = 0;
};

// Finds a control of the scene by object name (active or not), or null.
dv::GameObject* FindNamed(const std::string& name);

}  // namespace autoplay
