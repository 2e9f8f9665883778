#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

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

std::string Absolute(const char* value) { return value && value[0] == '/' ? std::string(value) : std::string(); }

// The user's home folder from the user database, or empty.
std::string HomeFromUserDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return Absolute(found->pw_dir);
}

// A folder of our own in the temporary folder, for a run that has no home to keep data in.
std::string PrivateTemporaryFolder() {
    std::string base = Absolute(std::getenv("TMPDIR"));
    if (base.empty()) base = "/tmp";
    std::string pattern = base + "/dronvik-XXXXXX";
    if (::mkdtemp(pattern.data())) return pattern;
    return {};
}

}  // namespace

std::string ResolveDataDir(const std::string& commandLineValue) {
    namespace fs = std::filesystem;
    auto absolute = [](const std::string& dir) {
        std::error_code ec;
        const fs::path path = fs::absolute(dir, ec);
        return ec ? dir : path.lexically_normal().string();
    };
    if (!commandLineValue.empty()) return absolute(commandLineValue);
    if (const char* env = std::getenv("DRONVIK_DATA_DIR"); env && *env) return absolute(env);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (const std::string dataHome = Absolute(xdg); !dataHome.empty()) return dataHome + "/dronvik";
    const char* home = std::getenv("HOME");
    std::string homeDir = Absolute(home);
    std::string why;
    if (xdg && *xdg) why = fmt::format("XDG_DATA_HOME ({}) is not an absolute path, so it is ignored", xdg);
    if (homeDir.empty()) {
        homeDir = HomeFromUserDatabase();
        const std::string homeWhy =
            home && *home ? fmt::format("HOME ({}) is not an absolute path", home) : std::string("HOME is not set");
        why += (why.empty() ? "" : "; ") + homeWhy;
        if (homeDir.empty()) {
            const std::string temporary = PrivateTemporaryFolder();
            Log::Warning(
                "{} and the user database has no home folder for this user, so saves and settings go to {} "
                "for this run only; give --data-dir or DRONVIK_DATA_DIR to keep them",
                why, temporary.empty() ? "nowhere" : temporary);
            return temporary;
        }
        why += fmt::format("; using the home folder {} from the user database", homeDir);
    }
    const std::string chosen = homeDir + "/.local/share/dronvik";
    if (!why.empty()) Log::Warning("{}: the data folder is {}", why, chosen);
    return chosen;
}

void SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("cannot create the data folder {}: {}", path, ec.message());
    DataPath() = std::move(path);
}

DataDirState PrepareDataDir(const std::string& path, std::string& outWhy) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return DataDirState::READY;
        outWhy = path + " is a file, not a folder";
        return DataDirState::NOT_A_FOLDER;
    }
    const int statErrno = errno;
    // A file part-way along the path ("saves/x" where "saves" is a file) is the same mistake.
    if (statErrno == ENOTDIR || ec == std::errc::not_a_directory || ec == std::errc::file_exists) {
        outWhy = "a file stands on the way to " + path;
        return DataDirState::NOT_A_FOLDER;
    }
    outWhy = "cannot make " + path + ": " + (ec ? ec.message() : std::string(std::strerror(statErrno)));
    return DataDirState::UNWRITABLE;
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

namespace {
std::atomic<bool> focused{true};
}  // namespace
bool isFocused() { return focused.load(); }
void SetFocused(bool value) { focused.store(value); }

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
