#pragma once
// The application as game code sees it: the persistent data folder, quitting, the window's
// focus, the target frame rate, the device strings analytics report, and whether progress reaches the disk.
//
//   std::string path = dv::Application::persistentDataPath() + "/stats.tarnix";
//   if (!dv::Application::storageProblem().empty()) ShowWarning();

#include <string>

namespace dv::Application {

// The data folder; no trailing slash. Created on first use.
const std::string& persistentDataPath();
// Chooses the folder, absolute: the command-line value (may be empty), else $DRONVIK_DATA_DIR,
// else $XDG_DATA_HOME/dronvik, else $HOME/.local/share/dronvik. As the XDG rule asks, a relative
// XDG_DATA_HOME is ignored; a HOME that is unset or relative gives way to the user's home folder
// in the user database, and without any home folder a fresh private folder in the temporary
// folder is used for this run only. Every such fallback is logged as a warning that names the
// folder chosen.
std::string ResolveDataDir(const std::string& commandLineValue);
void SetPersistentDataPath(std::string path);

enum class DataDirState {
    READY,         // a folder (made if it was missing)
    NOT_A_FOLDER,  // a file (or something else) stands at the path or on the way to it
    UNWRITABLE,    // it could not be made (no permission, a read-only or full disk)
};
// Makes the folder and its parents; outWhy says what went wrong when it is not READY.
[[nodiscard]] DataDirState PrepareDataDir(const std::string& path, std::string& outWhy);

// Why progress cannot be kept on disk right now, in a few words for the player ("no space left
// on device"); empty while it can. Saves that fail report here; so does the preference store.
std::string storageProblem();
void ReportStorageProblem(std::string reason);

void Quit();
bool isQuitting();
// Whether the game's window has the keyboard focus (true without a window, until told).
bool isFocused();
void SetFocused(bool focused);
int targetFrameRate();
void SetTargetFrameRate(int fps);
std::string deviceModel();
std::string operatingSystem();

}  // namespace dv::Application
