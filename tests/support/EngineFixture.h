#pragma once
// The headless harness every test stands on: an engine with a fresh temporary data folder,
// a fixed frame time and a seeded random generator, driven frame by frame. Scenes are
// built in code; the primary pointer is injected by hand.
//
//   class MyTest : public dv::test::EngineFixture {};
//   TEST_F(MyTest, Moves) {
//       auto* go = dv::GameObject::Create("Thing");
//       go->AddComponent<Mover>();
//       Simulate(1.0);                   // 60 frames of 1/60 s
//       EXPECT_NEAR(go->transform()->position().z, -10.0f, 1e-3f);
//   }

#include "platform/engine/Core.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace dv::test {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() = default;
    void SetUp() override { StartEngine(); }
    void TearDown() override { StopEngine(); }

    // (Re)starts the engine on the same data folder, as a restart of the game would.
    void StartEngine();
    // Starts it on another folder instead (the game on a second computer); StartEngine goes
    // back to the fixture's own.
    void StartEngineIn(const std::string& dataDir);
    void StopEngine();

    Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_.path(); }

    void Step(int frames = 1);
    // Runs frames of frameTime until seconds of wall-clock time have passed.
    void Simulate(double seconds);
    // Builds a scene now: the builder runs in a construction batch, as a scene load does.
    template <class F>
    void Build(F&& builder) {
        engine_->BeginBatch();
        builder();
        engine_->EndBatch();
    }

    void PointerDown(Vector2 position = {640, 360});
    void PointerHold(Vector2 position);
    void PointerUp();
    // A key or gamepad button pressed and let go, seen by the next frame, which runs. (Inline:
    // the devices live in the UI library, which engine-only tests do not link.)
    void PressKey(Key key) {
        Input::FeedKey(key, true);
        Input::FeedKey(key, false);
        Step();
    }
    void PressPad(GamepadButton button) {
        Input::FeedGamepadButton(button, true);
        Input::FeedGamepadButton(button, false);
        Step();
    }

    double frameTime = 1.0 / 60.0;
    uint32_t seed = 12345;

private:
    TempDir dataDir_;
    std::unique_ptr<Engine> engine_;
    Vector2 pointer_{640, 360};
};

}  // namespace dv::test
