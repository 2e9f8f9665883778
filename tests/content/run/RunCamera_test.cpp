// The run's camera as a player sees it: at every height the run reaches (the track, a lane
// change, a train roof, the top of a jump from it, the drop-in after a revive) the runner
// stands inside the picture and clear of the HUD's counters, and the track ahead of him is in
// view, on a tall phone-shaped window, a 16:9 one and a 21:9 one.
#include "content/Scenes.h"
#include "content/run/RunTemplates.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Camera.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using dv::Vector3;

struct Window {
    int width, height;
};

class RunCameraTest : public dv::test::EngineFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AdService::SetCurrent(std::make_shared<dv::ScriptedAdService>());
        dv::Screen::SetSize(GetParam().width, GetParam().height);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Step(3);
        gm = GameManager::instance.get();
        runner = PlayerController::instance.get();
        ASSERT_TRUE(gm && runner);
        // Nothing ends this life unless the test does, and the world stands still so a train
        // placed under the runner stays there.
        runner->invincibleTimer = 1e6f;
        PointerDown({float(GetParam().width) / 2, float(GetParam().height) / 2});
        Step();
        PointerUp();
        Step();
        ASSERT_TRUE(gm->gameStarted);
        gm->worldSpeed = 0.0f;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        dv::AdService::SetCurrent(nullptr);
    }

    void Press(dv::Key key) {
        dv::Input::FeedKey(key, true);
        Step();
        dv::Input::FeedKey(key, false);
        Step();
    }

    // The runner's box (1.85 m tall, 0.7 m across) on the screen, pixels from the top left.
    dv::ui::Rect RunnerOnScreen() const {
        const dv::CameraView view = dv::Camera::main()->View();
        const Vector3 feet = runner->transform()->position();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float dx : {-0.35f, 0.35f})
            for (float dy : {0.0f, 1.85f})
                for (float dz : {-0.35f, 0.35f}) {
                    const Vector3 s = view.WorldToScreen(feet + Vector3(dx, dy, dz), W(), H());
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
                }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // A HUD box by name (other objects of the scene share names with HUD boxes).
    static const dv::ui::RectTransform* HudBox(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && go->activeInHierarchy())
                if (const auto* rt = go->GetComponent<dv::ui::RectTransform>()) return rt;
        return nullptr;
    }
    int W() const { return GetParam().width; }
    int H() const { return GetParam().height; }

    // Where this frame puts the runner and the road ahead of him, checked against the window
    // and the HUD's counters along the top.
    void ExpectFramed(const std::string& moment) {
        SCOPED_TRACE(moment + " at " + std::to_string(W()) + "x" + std::to_string(H()));
        const dv::ui::Rect r = RunnerOnScreen();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= W() && r.y + r.height <= H())
            << "runner at (" << r.x << ", " << r.y << ") " << r.width << "x" << r.height << ", feet at y "
            << runner->transform()->position().y;
        for (const char* name : {"Coins", "Infected", "Distance", "FearBar", "Horde", "PauseButton", "FearWarning"}) {
            const dv::ui::RectTransform* box = HudBox(name);
            ASSERT_TRUE(box) << name;
            // UI rectangles have their origin at the bottom left.
            const dv::ui::Rect hud = box->WorldRect().FlippedY(float(H()));
            const dv::ui::Rect both = r.Intersect(hud);
            EXPECT_FALSE(both.width > 0.5f && both.height > 0.5f) << "runner drawn over " << name;
        }
        const dv::CameraView view = dv::Camera::main()->View();
        const Vector3 ahead = view.WorldToScreen({runner->transform()->position().x, 0.0f, 30.0f}, W(), H());
        EXPECT_TRUE(ahead.z > 0 && ahead.x > 0 && ahead.x < W() && ahead.y > 0 && ahead.y < H())
            << "the road 30 m ahead at (" << ahead.x << ", " << ahead.y << ")";
    }

    GameManager* gm = nullptr;
    PlayerController* runner = nullptr;
};

TEST_P(RunCameraTest, RunnerAndTrackAheadInViewAtEveryHeight) {
    Simulate(1.5);
    ExpectFramed("running on the track");

    Press(dv::Key::Left);
    Simulate(0.4);
    ExpectFramed("just after a change to the left lane");
    Simulate(1.0);
    ExpectFramed("on the left lane");

    // A train under him: he lands on its roof and runs along it.
    const content::RunTemplates templates = content::RunTemplates::Build();
    ASSERT_FALSE(templates.longblocks.empty());
    dv::Instantiate(templates.longblocks[0], {runner->transform()->position().x, 0.0f, -8.0f},
                    dv::QuaternionIdentity());
    runner->transform()->SetPosition(runner->transform()->position() + Vector3(0.0f, 3.4f, 0.0f));
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        if (frame % 10 == 0) ExpectFramed("climbing onto the roof, frame " + std::to_string(frame));
    }
    ASSERT_GT(runner->transform()->position().y, 2.9f) << "standing on the roof";
    ExpectFramed("on a train roof");

    // A jump from the roof: framed all the way up and down again.
    Press(dv::Key::Up);
    float top = 0.0f;
    for (int frame = 0; frame < 50; ++frame) {
        Step();
        top = std::max(top, runner->transform()->position().y);
        ExpectFramed("jumping from the roof, frame " + std::to_string(frame));
    }
    EXPECT_GT(top, 4.5f) << "the jump rose above the roof";

    // A revive drops him in from high above the track.
    runner->invincibleTimer = 0.0f;
    runner->PlayerCought();
    Simulate(gm->deathScreenDelay + 1.0);
    gm->ContinuteGame();
    gm->worldSpeed = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        ExpectFramed("dropping in after a revive, frame " + std::to_string(frame));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RunCameraTest,
                         ::testing::Values(Window{405, 720}, Window{1280, 720}, Window{1680, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
