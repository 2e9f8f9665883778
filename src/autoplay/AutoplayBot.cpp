#include "autoplay/AutoplayBot.h"

#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/services/ads/LocalAdPlayer.h"
#include "platform/services/ads/LocalAdService.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace autoplay {

dv::GameObject* FindNamed(const std::string& name) {
    for (const auto& go : dv::Engine::Current().objects())
        if (go->name == name && !go->destroyRequested()) return go.get();
    return nullptr;
}

// A line per frame of what the bot saw near him and what it did (DRONVIK_AUTOPLAY_TRACE set).
void Trace(const View& view, Move move) {
    const RunnerView& r = view.runner;
    std::string line =
        fmt::format("autoplay t={:.2f} lane={} x={:.2f} feet={:.2f} ground={} slide={:.2f} v={:.1f} move={} |",
                    dv::Time::time(), r.lane, r.x, r.feet, r.onGround, r.slideLeft, r.speed, MoveName(move));
    static const char* kinds[] = {"H", "BIG", "SLIDE", "RAMP", "coin", "person"};
    for (const Thing& t : view.things) {
        if (t.kind == ThingKind::Coin || t.kind == ThingKind::Person) continue;
        if (t.zMin > r.speed * 1.5f || t.zMax < -1.0f) continue;
        line += fmt::format(" {}[x {:.1f}..{:.1f} y {:.1f}..{:.1f} z {:.1f}..{:.1f}{}]", kinds[int(t.kind)], t.xMin,
                            t.xMax, t.yMin, t.yMax, t.zMin, t.zMax, t.closing > 1 ? " car" : "");
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void AutoplayBot::Press(Move move) {
    dv::Key key = dv::Key::Unknown;
    switch (move) {
        case Move::Up: key = dv::Key::Up; break;
        case Move::Down: key = dv::Key::Down; break;
        case Move::Left: key = dv::Key::Left; break;
        case Move::Right: key = dv::Key::Right; break;
        case Move::None: return;
    }
    dv::Input::FeedKey(key, true);
    heldKey_ = static_cast<int>(key);
    lastMove_ = move;
}

void AutoplayBot::Update() {
    const float dt = dv::Time::unscaledDeltaTime();
    // A key goes down for one frame and up the next, as a quick press would.
    if (heldKey_ >= 0) {
        dv::Input::FeedKey(static_cast<dv::Key>(heldKey_), false);
        heldKey_ = -1;
        return;
    }
    if (CloseAd()) return;
    GameManager* gm = GameManager::instance.get();
    PlayerController* runner = PlayerController::instance.get();
    if (gm != seenGm_.get()) {
        seenGm_ = gm;
        lifeRecorded_ = false;
        startTapped_ = false;
        shownFor_ = 0.0f;
        taps_ = 0;
        sinceTap_ = 0.0f;
        laneCooldown_ = actionCooldown_ = 0.0f;
    }
    if (gm && !gm->isOnGamplay) {
        // The menu: the first launch's question about play statistics answered "No thanks" (a
        // bot's runs tell nothing about players), then play, as a player would.
        if (!restartAfterDeath || !playInMenu) return;
        if (dv::GameObject* no = FindNamed("ConsentDecline"); no && no->activeInHierarchy()) {
            if (TapWhenShown("ConsentDecline", menuDelay)) taps_ = 0;
            return;
        }
        if (TapWhenShown("PlayButton", menuDelay)) ++menuPlays_;
        return;
    }
    if (!gm || !runner) return;
    if (!gm->gameStarted) {
        // The run starts on the first touch; tap again now and then in case one was missed.
        sinceTap_ += dt;
        if (!startTapped_ || sinceTap_ > 0.5f) {
            dv::Input::FeedPrimaryTap({dv::Screen::width() * 0.5f, dv::Screen::height() * 0.5f});
            startTapped_ = true;
            sinceTap_ = 0.0f;
        }
        return;
    }
    if (runner->hazardColider) {
        if (!lifeRecorded_) {
            lives_.push_back({gm->distanceCovered, gm->runCoins, gm->infectedCollected, gm->runScore});
            lifeRecorded_ = true;
            if (std::getenv("DRONVIK_AUTOPLAY_TRACE"))
                std::fprintf(stderr, "autoplay DEAD at %.1f m, runner at (%.2f, %.2f, %.2f)\n", gm->distanceCovered,
                             runner->transform()->position().x, runner->transform()->position().y,
                             runner->transform()->position().z);
        }
        if (restartAfterDeath) HandleResults(*gm);
        return;
    }
    if (AnswerLesson()) return;
    if (keepAlive && !gm->isTutorial) KeepAlive(*runner);
    // In the tutorial the runner moves only by the lessons' answers.
    if (gm->canMove && !gm->isTutorial) Steer(*gm, *runner);
}

void AutoplayBot::KeepAlive(PlayerController& runner) {
    // Longer than any frame, so the invincibility never lapses between two of the bot's turns.
    runner.invincibleTimer = std::max(runner.invincibleTimer, 1.0f);
    FearSystem* fs = FearSystem::instance.get();
    dv::ui::Slider* bar = fs ? fs->fearBar.get() : nullptr;
    if (bar && bar->value() <= FearSystem::LOW_HEALTH) fs->SetFullBar();
}

bool AutoplayBot::CloseAd() {
    // The service knows its ad on screen; looking through every component each frame would
    // cost the bot more as a long life fills the scene's pools.
    const auto* local = dynamic_cast<const dv::LocalAdService*>(&dv::AdService::Current());
    const dv::LocalAdPlayer* ad = local ? local->player() : nullptr;
    if (!ad || !ad->isActiveAndEnabled()) {
        adTapAt_ = -1.0f;
        return false;
    }
    const dv::ui::Button* close = ad->closeButton;
    if (!ad->countdownOver() || !close) return true;
    // One tap, then time for it to land before another.
    const float now = static_cast<float>(dv::Time::unscaledTime());
    if (adTapAt_ >= 0.0f && now - adTapAt_ < 0.5f) return true;
    dv::Input::FeedPrimaryTap(dv::ui::RectTransform::Of(close->gameObject())->WorldRect().center());
    adTapAt_ = now;
    return true;
}

bool AutoplayBot::AnswerLesson() {
    const float dt = dv::Time::unscaledDeltaTime();
    TutorialManager* tutorial = TutorialManager::instance.get();
    dv::GameObject* window = tutorial && tutorial->isActiveAndEnabled() ? tutorial->OpenWindow() : nullptr;
    if (!window) {
        lessonShownFor_ = 0.0f;
        return false;
    }
    // A moment to read it, as a player would; the time stands still meanwhile.
    lessonShownFor_ += dt;
    sinceTap_ += dt;
    if (lessonShownFor_ < lessonReadDelay) return true;
    const Move answer = tutorial->swipeUp      ? Move::Up
                        : tutorial->swipeDown  ? Move::Down
                        : tutorial->swipeLeft  ? Move::Left
                        : tutorial->swipeRight ? Move::Right
                                               : Move::None;
    if (answer != Move::None) {
        Press(answer);
        lessonShownFor_ = 0.0f;
        return true;
    }
    // Answered by the window's control: a tap at its centre, once it is there to be hit.
    auto* button = window->GetComponentInChildren<dv::ui::Button>();
    if (!button || !button->interactable || sinceTap_ < 0.5f) return true;
    const dv::Vector2 centre = dv::ui::RectTransform::Of(button->gameObject())->WorldRect().center();
    const dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
    if (!hit || !(hit->gameObject() == button->gameObject() || hit->transform()->IsChildOf(button->transform())))
        return true;
    dv::Input::FeedPrimaryTap(centre);
    sinceTap_ = 0.0f;
    return true;
}

void AutoplayBot::Steer(GameManager&, PlayerController& runner) {
    const float dt = dv::Time::deltaTime();
    laneCooldown_ = std::max(0.0f, laneCooldown_ - dt);
    actionCooldown_ = std::max(0.0f, actionCooldown_ - dt);
    View view = Look(runner, GameManager::_worldSpeed, LookAhead(GameManager::_worldSpeed));
    float fear = 1.0f;
    if (FearSystem* fs = FearSystem::instance.get())
        if (dv::ui::Slider* bar = fs->fearBar.get(); bar && bar->maxValue() > bar->minValue())
            fear = (bar->value() - bar->minValue()) / (bar->maxValue() - bar->minValue());
    if (!runner.isSliding) slideLeft_ = 0.0f;
    slideLeft_ = std::max(0.0f, slideLeft_ - dt);
    view.runner.slideLeft = slideLeft_;
    const Move move = Decide(view, fear);
    static const bool trace = std::getenv("DRONVIK_AUTOPLAY_TRACE") != nullptr;
    if (trace) Trace(view, move);
    switch (move) {
        case Move::None: return;
        case Move::Left:
        case Move::Right:
            if (laneCooldown_ > 0.0f) return;
            laneCooldown_ = 0.12f;
            break;
        case Move::Up:
        case Move::Down:
            if (actionCooldown_ > 0.0f) return;
            actionCooldown_ = 0.15f;
            if (move == Move::Down) slideLeft_ = runner.slideDuration;
            break;
    }
    Press(move);
}

void AutoplayBot::HandleResults(GameManager&) {
    if (TapWhenShown(viaMenu ? "MenuButton" : "RestartButton", restartDelay)) ++restarts_;
}

bool AutoplayBot::TapWhenShown(const char* name, float delay) {
    const float dt = dv::Time::unscaledDeltaTime();
    dv::GameObject* go = FindNamed(name);
    auto* button = go ? go->GetComponent<dv::ui::Button>() : nullptr;
    if (!button || !go->activeInHierarchy() || !button->enabled() || !button->interactable) {
        shownFor_ = 0.0f;
        return false;
    }
    shownFor_ += dt;
    sinceTap_ += dt;
    if (shownFor_ < delay) return false;
    if (taps_ > 0 && sinceTap_ < 0.5f) return false;  // the last tap may still be loading the scene
    if (taps_ >= 3) {
        // Taps did not reach it (covered, or laid out off screen): press it from code.
        dv::Log::Warning("autoplay: taps on {} did nothing; pressing it directly", name);
        ++buttonFallbacks_;
        button->Press();
        taps_ = 0;
        sinceTap_ = 0.0f;
        return false;
    }
    const dv::Vector2 centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
    const dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
    const bool onButton = hit && (hit->gameObject() == go || hit->transform()->IsChildOf(go->transform()));
    if (!onButton && shownFor_ < delay + 3.0f) return false;  // still sliding in, or covered for now
    dv::Input::FeedPrimaryTap(centre);
    sinceTap_ = 0.0f;
    return taps_++ == 0;
}

RunTotals AutoplayBot::Totals(bool includeCurrent) const {
    RunTotals t;
    auto add = [&t](const LifeStats& life) {
        t.distance += life.distance;
        t.coins += life.coins;
        t.infected += life.infected;
        t.score += life.score;
        t.bestScore = std::max(t.bestScore, life.score);
        t.bestDistance = std::max(t.bestDistance, life.distance);
    };
    for (const LifeStats& life : lives_) add(life);
    t.deaths = static_cast<int>(lives_.size());
    if (includeCurrent && !lifeRecorded_)
        if (GameManager* gm = GameManager::instance.get(); gm && gm == seenGm_.get() && gm->gameStarted) {
            // The run in progress has no score yet (it is settled at its end): the same sum.
            LifeStats now{gm->distanceCovered, gm->runCoins, gm->infectedCollected, 0};
            const int32_t saved = gm->runScore;
            gm->ScoreCalculator();
            now.score = gm->runScore;
            gm->runScore = saved;
            add(now);
        }
    t.restarts = restarts_;
    t.menuPlays = menuPlays_;
    t.buttonFallbacks = buttonFallbacks_;
    return t;
}

}  // namespace autoplay
