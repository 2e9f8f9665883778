#include "support/EngineFixture.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>

namespace dv::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    path_ = (base / ("dronvik-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void EngineFixture::StartEngine() { StartEngineIn(dataDir_.path()); }

void EngineFixture::StartEngineIn(const std::string& dataDir) {
    StopEngine();
    engine_ = std::make_unique<Engine>(EngineConfig{.dataDir = dataDir, .seed = seed});
}

void EngineFixture::StopEngine() { engine_.reset(); }

void EngineFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(frameTime);
}

void EngineFixture::Simulate(double seconds) {
    const int frames = static_cast<int>(seconds / frameTime + 0.5);
    Step(frames);
}

void EngineFixture::PointerDown(Vector2 position) {
    pointer_ = position;
    Input::FeedPrimary(true, position);
}

void EngineFixture::PointerHold(Vector2 position) {
    pointer_ = position;
    Input::FeedPrimary(true, position);
}

void EngineFixture::PointerUp() { Input::FeedPrimary(false, pointer_); }

}  // namespace dv::test
