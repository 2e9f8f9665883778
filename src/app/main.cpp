// dronvik: the game. Until the run scene exists this starts a headless demo scene that
// shows the engine's frame loop at work and prints what it does.
#include "platform/engine/Core.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class DemoSpinner : public dv::Component {
public:
    float speed = 10.0f;
    void Start() override { dv::Log::Info("demo: '{}' starts moving at {} units/s", name(), speed); }
    void Update() override { transform()->Translate({0.0f, 0.0f, -speed * dv::Time::deltaTime()}); }
};

void PrintHelp() {
    std::puts("usage: dronvik [--data-dir DIR] [--seconds N] [--help]\n"
              "  --data-dir DIR  folder for saves, settings and the log (default: $XDG_DATA_HOME/dronvik)\n"
              "  --seconds N     how long the demo scene runs (default 3)");
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    double seconds = 3.0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) { PrintHelp(); return 0; }
        if (!std::strcmp(argv[i], "--data-dir") && i + 1 < argc) { dataDir = argv[++i]; continue; }
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) { seconds = std::atof(argv[++i]); continue; }
        std::fprintf(stderr, "dronvik: unknown argument '%s' (try --help)\n", argv[i]);
        return 2;
    }
    dv::Engine engine({.dataDir = dataDir});
    dv::SceneManager::Register("Demo", 0, [] {
        auto* go = dv::GameObject::Create("Cube");
        go->AddComponent<DemoSpinner>();
    });
    dv::SceneManager::LoadScene("Demo");
    const double dt = 1.0 / 60.0;
    for (double t = 0; t < seconds; t += dt) engine.Frame(dt);
    for (const auto& go : engine.objects())
        dv::Log::Info("demo: '{}' is at z = {:.2f} after {:.1f} s", go->name, go->transform()->position().z, seconds);
    engine.Quit();
    return 0;
}
