#include "content/anim/Controllers.h"

#include "platform/engine/animation/AnimatorController.h"

#include <string>

namespace content::Controllers {

using dv::AnimatorConditionMode;
using dv::AnimatorController;

namespace {

constexpr AnimatorConditionMode IF = AnimatorConditionMode::IF;
constexpr AnimatorConditionMode IF_NOT = AnimatorConditionMode::IF_NOT;
constexpr AnimatorConditionMode GREATER = AnimatorConditionMode::GREATER;
constexpr AnimatorConditionMode LESS = AnimatorConditionMode::LESS;

std::string JumpState(int k) { return "Jump " + std::to_string(k); }
std::string JumpBool(int k) { return "jump" + std::to_string(k); }

ControllerPtr BuildRunner() {
    auto c = std::make_shared<AnimatorController>("Runner");
    c->AddBool("walking").AddBool("onGround", true).AddBool("isSliding");
    for (int k = 1; k <= 4; ++k) c->AddBool(JumpBool(k));

    c->AddState("Idle", 2.0f, true);
    c->AddState("Run", 0.6f, true);
    for (int k = 1; k <= 4; ++k) c->AddState(JumpState(k), 0.8f, false);
    c->AddState("Fall", 0.5f, true);
    c->AddState("Slide", 0.5f, false);

    // Sliding wins over everything; leaving it goes back to the ground or into the air.
    c->AddAnyStateTransition("Slide").When("isSliding");
    c->AddTransition("Slide", "Run").When("isSliding", IF_NOT).When("onGround").When("walking");
    c->AddTransition("Slide", "Idle").When("isSliding", IF_NOT).When("onGround").When("walking", IF_NOT);
    c->AddTransition("Idle", "Run").When("walking").When("onGround");
    c->AddTransition("Run", "Idle").When("walking", IF_NOT);
    for (const char* from : {"Run", "Idle", "Slide"}) {
        for (int k = 1; k <= 4; ++k) {
            auto& t = c->AddTransition(from, JumpState(k)).When("onGround", IF_NOT).When(JumpBool(k));
            if (std::string(from) == "Slide") t.When("isSliding", IF_NOT);
        }
    }
    // In the air without a jump (ran off an edge, knocked away): fall.
    auto& fall = c->AddTransition("Run", "Fall").When("onGround", IF_NOT);
    for (int k = 1; k <= 4; ++k) fall.When(JumpBool(k), IF_NOT);
    for (int k = 1; k <= 4; ++k) {
        c->AddTransition(JumpState(k), "Run").When("onGround").When("walking");
        c->AddTransition(JumpState(k), "Idle").When("onGround").When("walking", IF_NOT);
        // A second jump picks a new variant while still in the air.
        for (int j = 1; j <= 4; ++j)
            if (j != k) c->AddTransition(JumpState(k), JumpState(j)).When(JumpBool(j)).When("onGround", IF_NOT);
    }
    c->AddTransition("Fall", "Run").When("onGround").When("walking");
    c->AddTransition("Fall", "Idle").When("onGround").When("walking", IF_NOT);
    return c;
}

ControllerPtr BuildShowcase() {
    auto c = std::make_shared<AnimatorController>("Showcase");
    c->AddState("Idle", 2.0f, true);
    for (const char* gesture : {"Win", "Wave", "Yes", "Dance"}) {
        c->AddTrigger(gesture);
        c->AddState(gesture, gesture == std::string("Dance") ? 3.0f : 1.6f, false);
        c->AddAnyStateTransition(gesture).When(gesture);
        c->AddTransition(gesture, "Idle").ExitTime(1.0f);
    }
    return c;
}

ControllerPtr BuildInfected() {
    auto c = std::make_shared<AnimatorController>("Infected");
    c->AddBool("IsDead");
    c->AddState("Walk", 0.9f, true);
    c->AddState("Fall", 0.6f, false);
    c->AddState("Dead", 1.0f, false);
    c->AddTransition("Walk", "Fall").When("IsDead");
    c->AddTransition("Fall", "Dead").ExitTime(1.0f);
    return c;
}

ControllerPtr BuildZombie() {
    auto c = std::make_shared<AnimatorController>("Zombie");
    c->AddFloat("MoveHorizontal").AddFloat("MoveVertical").AddBool("Grounded", true);
    c->AddState("Idle", 2.0f, true);
    c->AddState("Walk", 0.9f, true);
    c->AddState("Run", 0.6f, true);
    c->AddState("Fall", 0.5f, true);
    c->AddTransition("Idle", "Walk").When("MoveVertical", GREATER, 0.1f).When("Grounded");
    c->AddTransition("Walk", "Run").When("MoveVertical", GREATER, 0.6f).When("Grounded");
    c->AddTransition("Run", "Walk").When("MoveVertical", LESS, 0.55f);
    c->AddTransition("Walk", "Idle").When("MoveVertical", LESS, 0.05f).When("MoveHorizontal", LESS, 0.05f);
    // Turning to the side (the runner is down) keeps the legs going.
    c->AddTransition("Idle", "Walk").When("MoveHorizontal", GREATER, 0.1f).When("Grounded");
    for (const char* s : {"Idle", "Walk", "Run"}) c->AddTransition(s, "Fall").When("Grounded", IF_NOT);
    c->AddTransition("Fall", "Idle").When("Grounded");
    return c;
}

ControllerPtr BuildFearBar() {
    auto c = std::make_shared<AnimatorController>("FearBar");
    c->AddBool("LowHealth").AddBool("LowHealthPartTwo");
    c->AddState("Calm", 1.0f, true);
    c->AddState("LowHealth", 0.8f, true);
    c->AddState("LowHealthPartTwo", 0.4f, true);
    c->AddTransition("Calm", "LowHealth").When("LowHealth");
    c->AddTransition("LowHealth", "LowHealthPartTwo").When("LowHealthPartTwo");
    c->AddTransition("LowHealthPartTwo", "LowHealth").When("LowHealthPartTwo", IF_NOT).When("LowHealth");
    c->AddTransition("LowHealth", "Calm").When("LowHealth", IF_NOT);
    c->AddTransition("LowHealthPartTwo", "Calm").When("LowHealth", IF_NOT).When("LowHealthPartTwo", IF_NOT);
    return c;
}

ControllerPtr BuildFearNotify() {
    auto c = std::make_shared<AnimatorController>("FearNotify");
    c->AddTrigger("Appear");
    c->AddState("Fear Notify idle", 1.0f, true);
    c->AddState("Fear Notify show", 2.5f, false);
    c->AddState("Fear Notify rest", 4.0f, false);
    // While the bar stays low the trigger comes every frame: show, rest hidden, show again.
    c->AddTransition("Fear Notify idle", "Fear Notify show").When("Appear");
    c->AddTransition("Fear Notify show", "Fear Notify rest").ExitTime(1.0f);
    c->AddTransition("Fear Notify rest", "Fear Notify idle").ExitTime(1.0f);
    return c;
}

ControllerPtr BuildBanner() {
    auto c = std::make_shared<AnimatorController>("Banner");
    c->AddTrigger("Appear");
    c->AddState("Hidden", 1.0f, true);
    c->AddState("Shown", 2.5f, false);
    c->AddTransition("Hidden", "Shown").When("Appear");
    c->AddTransition("Shown", "Shown").When("Appear");
    c->AddTransition("Shown", "Hidden").ExitTime(1.0f);
    return c;
}

ControllerPtr BuildDeathScreen() {
    auto c = std::make_shared<AnimatorController>("DeathScreen");
    c->AddBool("isPlaying").AddBool("noAds").AddBool("toGameOver");
    // The screen opens on the save-me offer; the run controller jumps straight to the
    // results when no revive is possible.
    c->AddState("Death Screen SaveMe", 1.0f, true);
    c->AddState("Death Screen GameOver", 1.0f, true);
    c->AddTransition("Death Screen SaveMe", "Death Screen GameOver").When("toGameOver");
    // A revive clears "toGameOver": the next death offers the save-me again.
    c->AddTransition("Death Screen GameOver", "Death Screen SaveMe").When("toGameOver", IF_NOT).When("noAds", IF_NOT);
    return c;
}

ControllerPtr BuildTabButton() {
    auto c = std::make_shared<AnimatorController>("TabButton");
    c->AddBool("open");
    c->AddState("Closed", 0.2f, false);
    c->AddState("Open", 0.2f, false);
    c->AddTransition("Closed", "Open").When("open");
    c->AddTransition("Open", "Closed").When("open", IF_NOT);
    return c;
}

ControllerPtr BuildTwoStepButton() {
    auto c = std::make_shared<AnimatorController>("TwoStepButton");
    c->AddBool("Clicked");
    c->AddState("Closed", 0.2f, false);
    c->AddState("Open", 0.2f, false);
    c->AddTransition("Closed", "Open").When("Clicked");
    c->AddTransition("Open", "Closed").When("Clicked", IF_NOT);
    return c;
}

ControllerPtr BuildTutorialWindow() {
    auto c = std::make_shared<AnimatorController>("TutorialWindow");
    c->AddTrigger("Down");
    c->AddState("Up", 1.0f, true);
    c->AddState("Down", 0.3f, false);
    c->AddTransition("Up", "Down").When("Down");
    return c;
}

template <ControllerPtr (*Build)()>
ControllerPtr Shared() {
    static ControllerPtr controller = Build();
    return controller;
}

}  // namespace

ControllerPtr Runner() { return Shared<BuildRunner>(); }
ControllerPtr Showcase() { return Shared<BuildShowcase>(); }
ControllerPtr Infected() { return Shared<BuildInfected>(); }
ControllerPtr Zombie() { return Shared<BuildZombie>(); }
ControllerPtr FearBar() { return Shared<BuildFearBar>(); }
ControllerPtr FearNotify() { return Shared<BuildFearNotify>(); }
ControllerPtr Banner() { return Shared<BuildBanner>(); }
ControllerPtr DeathScreen() { return Shared<BuildDeathScreen>(); }
ControllerPtr TabButton() { return Shared<BuildTabButton>(); }
ControllerPtr TwoStepButton() { return Shared<BuildTwoStepButton>(); }
ControllerPtr TutorialWindow() { return Shared<BuildTutorialWindow>(); }

}  // namespace content::Controllers
