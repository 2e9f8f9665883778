#pragma once
// The application as game code sees it: the persistent data folder, quitting, the target
// frame rate, and the device strings analytics report.
//
//   std::string path = dv::Application::persistentDataPath() + "/stats.tarnix";

#include <string>

namespace dv::Application {

// $XDG_DATA_HOME/dronvik (default ~/.local/share/dronvik); --data-dir or DRONVIK_DATA_DIR
// override it. Created on first use; no trailing slash.
const std::string& persistentDataPath();
// Chooses the folder from the command-line value (may be empty), the environment and XDG.
std::string ResolveDataDir(const std::string& commandLineValue);
void SetPersistentDataPath(std::string path);

void Quit();
bool isQuitting();
int targetFrameRate();
void SetTargetFrameRate(int fps);
std::string deviceModel();
std::string operatingSystem();

}  // namespace dv::Application
