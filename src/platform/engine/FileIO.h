#pragma once
// Whole-file reads and crash-safe replacement for the game's own files. A replacement writes a
// temporary file beside the target, flushes it to disk, renames it over the target and flushes
// the folder, so a kill or power cut at any moment leaves either the old or the new complete
// file. A file the game cannot decode is moved aside, never overwritten unseen.
//
//   if (FileStatus s = FileIO::WriteAtomic(path, bytes); !s) Log::Error(s.error);
//   std::vector<std::uint8_t> bytes;
//   FileStatus read = FileIO::ReadAll(path, bytes);
//   std::string kept;
//   FileStatus moved = FileIO::MoveAside(path, kept);   // kept == path + ".corrupt-20260101T120000Z"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace dv {

struct FileStatus {
    bool ok = true;
    std::string error;    // what failed and why, when not ok
    int errorNumber = 0;  // the system's errno behind the failure, when there was one

    explicit operator bool() const { return ok; }
    static FileStatus Failed(std::string why, int errorNumber = 0) { return {false, std::move(why), errorNumber}; }
};

class FileIO {
public:
    // Save files are tiny; anything larger is not one of ours and is refused before it is read.
    static constexpr std::size_t MAX_READ_BYTES = 16u << 20;

    static bool Exists(const std::string& path);
    [[nodiscard]] static FileStatus ReadAll(const std::string& path, std::vector<std::uint8_t>& outBytes,
                                            std::size_t maxBytes = MAX_READ_BYTES);
    [[nodiscard]] static FileStatus WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes);
    // Renames the file to "<path>.corrupt-<UTC time>" (with "-2", "-3", ... when that name is
    // taken) and flushes the folder; outNewPath receives the new name.
    [[nodiscard]] static FileStatus MoveAside(const std::string& path, std::string& outNewPath);
    static std::string CorruptName(const std::string& path, std::chrono::system_clock::time_point when);
};

// An advisory lock on a file (flock), held while the object lives. The system drops it when the
// process ends, however it ends, so a crash never leaves a stale lock behind. The holder writes
// its process id into the file, so the next one can say who holds it.
//
//   FileLock lock;
//   if (lock.Acquire(dir + "/dronvik.lock", why) == FileLock::Outcome::BUSY) { /* another copy runs */ }
class FileLock {
public:
    enum class Outcome {
        HELD,         // ours now
        BUSY,         // another process holds it; outWhy names it
        UNAVAILABLE,  // the file cannot be made or locked (a read-only folder, ...); outWhy says why
    };
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting.
    [[nodiscard]] Outcome Acquire(const std::string& path, std::string& outWhy);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace dv
