#include "platform/engine/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace dv {

namespace {

std::string Why(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

FileStatus FailedWithErrno(const std::string& what, const std::string& path) {
    const int number = errno;
    return FileStatus::Failed(Why(what, path), number);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once the folder that holds the names is flushed too.
FileStatus SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return FailedWithErrno("cannot open folder", folder);
    }
    const int rc = ::fsync(fd);
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return rc == 0 ? FileStatus{} : FailedWithErrno("cannot flush folder", folder);
}

bool WriteFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool FileIO::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileStatus FileIO::ReadAll(const std::string& path, std::vector<std::uint8_t>& outBytes, std::size_t maxBytes) {
    outBytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FailedWithErrno("cannot open", path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileStatus::Failed("cannot read " + path + ": not a regular file");
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return FileStatus::Failed("cannot read " + path + ": " + std::to_string(info.st_size) +
                                  " bytes is more than the " + std::to_string(maxBytes) + " a save file may hold");
    }
    // Read to the end rather than trusting the size: the file may change under us.
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            FileStatus failed = FailedWithErrno("cannot read", path);
            ::close(fd);
            return failed;
        }
        if (n == 0) {
            break;
        }
        if (outBytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            outBytes.clear();
            return FileStatus::Failed("cannot read " + path + ": it grew past " + std::to_string(maxBytes) + " bytes");
        }
        outBytes.insert(outBytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return {};
}

FileStatus FileIO::WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
    // One temporary name per process, so a second writer (the save tool) never shares it.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return FailedWithErrno("cannot create", temp);
    }
    if (!WriteFully(fd, bytes) || ::fsync(fd) != 0) {
        FileStatus failed = FailedWithErrno("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return failed;
    }
    if (::close(fd) != 0) {
        FileStatus failed = FailedWithErrno("cannot write", temp);
        ::unlink(temp.c_str());
        return failed;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        FileStatus failed = FailedWithErrno("cannot replace", path);
        ::unlink(temp.c_str());
        return failed;
    }
    return SyncFolder(FolderOf(path));
}

std::string FileIO::CorruptName(const std::string& path, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return path + ".corrupt-" + stamp;
}

FileStatus FileIO::MoveAside(const std::string& path, std::string& outNewPath) {
    const std::string base = CorruptName(path, std::chrono::system_clock::now());
    std::string target = base;
    // Never replace an earlier copy that was moved aside in the same second.
    for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        return FailedWithErrno("cannot move aside", path);
    }
    outNewPath = target;
    return SyncFolder(FolderOf(path));
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

FileLock::Outcome FileLock::Acquire(const std::string& path, std::string& outWhy) {
    if (fd_ >= 0) return Outcome::HELD;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outWhy = Why("cannot open", path);
        return Outcome::UNAVAILABLE;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int number = errno;
        if (number != EWOULDBLOCK) {
            outWhy = Why("cannot lock", path);
            ::close(fd);
            return Outcome::UNAVAILABLE;
        }
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
        outWhy = pid > 0 ? "process " + std::to_string(pid) + " holds " + path : "another process holds " + path;
        ::close(fd);
        return Outcome::BUSY;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only a courtesy for the next reader: the lock itself is what counts.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    fd_ = fd;
    return Outcome::HELD;
}

}  // namespace dv
