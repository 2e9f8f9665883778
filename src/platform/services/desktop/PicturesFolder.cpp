#include "platform/services/desktop/PicturesFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dv::PicturesFolder {

namespace {

constexpr int MAX_NUMBERED = 9999;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return {};
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

std::string Why(const std::string& what, int error) { return what + ": " + std::strerror(error); }

}  // namespace

std::optional<std::string> FromUserDirs(std::string_view text, std::string_view key, std::string_view home) {
    std::istringstream lines{std::string(text)};
    std::string line;
    std::optional<std::string> found;
    while (std::getline(lines, line)) {
        std::string_view p = line;
        while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
        if (!p.starts_with(key)) continue;
        p.remove_prefix(key.size());
        while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
        if (!p.starts_with('=')) continue;
        p.remove_prefix(1);
        while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
        if (!p.starts_with('"')) continue;
        p.remove_prefix(1);
        std::string value;
        if (p.starts_with("$HOME")) {
            p.remove_prefix(5);
            if (!p.empty() && p.front() != '/' && p.front() != '"') continue;  // "$HOMEX" is no home
            value = std::string(home);
        } else if (!p.starts_with('/')) {
            continue;  // only absolute paths and paths under the home folder count
        }
        bool closed = false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i] == '"') {
                closed = true;
                break;
            }
            if (p[i] == '\\' && i + 1 < p.size()) ++i;
            value += p[i];
        }
        if (!closed) continue;
        // The last line naming the key wins, as when the file is read by a shell.
        found = StripTrailingSlashes(value);
    }
    if (found && (found->empty() || *found == StripTrailingSlashes(std::string(home)))) return std::nullopt;
    return found;
}

std::string Resolve() {
    const std::string home = HomeFolder();
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/')
        config = c;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            if (auto dir = FromUserDirs(text.str(), "XDG_PICTURES_DIR", home)) return *dir;
        }
    }
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && env[0] == '/') {
        const std::string dir = StripTrailingSlashes(env);
        if (dir != StripTrailingSlashes(home)) return dir;
    }
    if (!home.empty()) return StripTrailingSlashes(home) + "/Pictures";
    return std::filesystem::temp_directory_path().string();
}

bool SaveNew(const std::string& folder, const std::string& stem, const std::string& extension,
             std::span<const uint8_t> bytes, std::string& outPath, std::string& outError) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        outError = "cannot make " + ForDisplay(folder) + ": " + ec.message();
        return false;
    }
    // The picture goes to a hidden temporary file first and is then linked under its name: a
    // link never replaces an existing file, and the name appears only once the file is whole.
    std::string temp = folder + "/.dronvik-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        outError = Why("cannot write in " + ForDisplay(folder), errno);
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    const int writeError = errno;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        outError = Why("cannot write in " + ForDisplay(folder), writeError);
        return false;
    }
    for (int n = 1; n <= MAX_NUMBERED; ++n) {
        const std::string name = folder + "/" + stem + (n > 1 ? " (" + std::to_string(n) + ")" : "") + extension;
        if (::link(temp.c_str(), name.c_str()) == 0) {
            ::unlink(temp.c_str());
            outPath = name;
            return true;
        }
        if (errno == EEXIST) continue;
        const int linkError = errno;
        if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS) {
            ::unlink(temp.c_str());
            outError = Why("cannot save " + ForDisplay(name), linkError);
            return false;
        }
        // A file system without links (a FAT memory stick): a rename that refuses to replace.
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            outPath = name;
            return true;
        }
        if (errno == EEXIST) continue;
        const int renameError = errno;
        ::unlink(temp.c_str());
        outError = Why("cannot save " + ForDisplay(name), renameError);
        return false;
    }
    ::unlink(temp.c_str());
    outError = "every name for the picture is taken in " + ForDisplay(folder);
    return false;
}

std::string ForDisplay(const std::string& path) {
    const std::string home = StripTrailingSlashes(HomeFolder());
    if (home.size() > 1 && path.starts_with(home) && (path.size() == home.size() || path[home.size()] == '/'))
        return "~" + path.substr(home.size());
    return path;
}

}  // namespace dv::PicturesFolder
