#pragma once
// A small disk of a test's own, for full disks and read-only folders without touching the
// machine's: a tmpfs mounted in a private mount namespace of a child process, so the mount
// vanishes with the child whatever happens. Root ignores file modes, so a read-only folder
// has to be a read-only mount; a full disk has to be a small one.
//
//   const std::string skipped = RunOnPrivateDisk(256 << 10, [](PrivateDisk& disk) {
//       disk.Fill();
//       EXPECT_FALSE(WriteSomething(disk.folder()));    // counts in the parent as usual
//   });
//   if (!skipped.empty()) GTEST_SKIP() << skipped;

#include <cstddef>
#include <functional>
#include <string>

namespace dv::test {

class PrivateDisk {
public:
    explicit PrivateDisk(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }
    // Takes every free byte with a filler file (Free gives them back).
    void Fill();
    void Free();
    // Remounts the disk read-only, or writable again.
    void SetReadOnly(bool readOnly);

private:
    std::string folder_;
};

// Runs body in a child process on a fresh tmpfs of `bytes`. Returns empty when it ran (the
// child's failed expectations fail the test), or why such a disk cannot be had here.
std::string RunOnPrivateDisk(std::size_t bytes, const std::function<void(PrivateDisk&)>& body);

}  // namespace dv::test
