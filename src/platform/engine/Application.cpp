#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace dv::Application {
namespace {

std::string& DataPath() {
    static std::string path;
    return path;
}
int& TargetFps() {
    static int fps = -1;
    return fps;
}

}  // namespace

std::string ResolveDataDir(const std::string& commandLineValue) {
    if (!commandLineValue.empty()) return commandLineValue;
    if (const char* env = std::getenv("DRONVIK_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dronvik";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/dronvik";
}

void SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("cannot create the data folder {}: {}", path, ec.message());
    DataPath() = std::move(path);
}

std::string storageProblem() { return Engine::Exists() ? Engine::Current().storageProblem() : std::string(); }

void ReportStorageProblem(std::string reason) {
    if (Engine::Exists()) Engine::Current().ReportStorageProblem(std::move(reason));
}

const std::string& persistentDataPath() {
    if (DataPath().empty()) SetPersistentDataPath(ResolveDataDir(""));
    return DataPath();
}

void Quit() {
    if (Engine::Exists()) Engine::Current().Quit();
}

bool isQuitting() { return Engine::Exists() && Engine::Current().quitRequested(); }

int targetFrameRate() { return TargetFps(); }
void SetTargetFrameRate(int fps) { TargetFps() = fps; }

std::string deviceModel() {
    std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    if (product && std::getline(product, name) && !name.empty()) return name;
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}

std::string operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace dv::Application
