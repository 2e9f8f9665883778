#pragma once
// PicturesFolder: where the player keeps pictures, as the desktop's user folders say
// (XDG user dirs: XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, else in the environment,
// else ~/Pictures), and saving a new file there without ever replacing one.
//
//   const std::string folder = dv::PicturesFolder::Resolve() + "/Dronvik";
//   std::string path, why;
//   if (dv::PicturesFolder::SaveNew(folder, "Dronvik 2026-12-24 10.30.00", ".png", bytes, path, why)) ...
//   // path: ".../Dronvik 2026-12-24 10.30.00.png", or "... (2).png" when that name was taken

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dv::PicturesFolder {

// The pictures folder; never empty (without any home folder: the system's temporary folder).
std::string Resolve();

// The folder a user-dirs.dirs text gives for `key` ("XDG_PICTURES_DIR"), as the desktop's own
// lookup reads it: a quoted "$HOME/..." or absolute path, backslash escapes taken literally.
// Nothing for a missing key, a relative path, or a value that is the home folder itself (which
// the format uses for "no such folder").
std::optional<std::string> FromUserDirs(std::string_view fileText, std::string_view key, std::string_view home);

// Writes bytes as a new file `stem` + `extension` in `folder` (made when missing), or
// `stem (2)` + `extension`, `stem (3)` ... when the name is taken: an existing file is never
// replaced, even by another program writing at the same moment. The file appears whole or not
// at all. False, with why, when it cannot be written.
[[nodiscard]] bool SaveNew(const std::string& folder, const std::string& stem, const std::string& extension,
                           std::span<const uint8_t> bytes, std::string& outPath, std::string& outError);

// The path for showing to the player: the home folder as "~".
std::string ForDisplay(const std::string& path);

}  // namespace dv::PicturesFolder
