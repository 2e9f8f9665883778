#pragma once
// The application as game code sees it: the persistent data folder, quitting, the target
// frame rate, the device strings analytics report, and whether progress reaches the disk.
//
//   std::string path = dv::Application::persistentDataPath() + "/stats.tarnix";
//   if (!dv::Application::storageProblem().empty()) ShowWarning();

#include <string>

namespace dv::Application {

// $XDG_DATA_HOME/dronvik (default ~/.local/share/dronvik); --data-dir or DRONVIK_DATA_DIR
// override it. Created on first use; no trailing slash.
const std::string& persistentDataPath();
// Chooses the folder from the command-line value (may be empty), the environment and XDG.
std::string ResolveDataDir(const std::string& commandLineValue);
void SetPersistentDataPath(std::string path);

// Why progress cannot be kept on disk right now, in a few words for the player ("no space left
// on device"); empty while it can. Saves that fail report here; so does the preference store.
std::string storageProblem();
void ReportStorageProblem(std::string reason);

void Quit();
bool isQuitting();
int targetFrameRate();
void SetTargetFrameRate(int fps);
std::string deviceModel();
std::string operatingSystem();

}  // namespace dv::Application
