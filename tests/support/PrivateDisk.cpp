#include "support/PrivateDisk.h"

#include "support/EngineFixture.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace dv::test {
namespace {

const char* const FILLER = "/.filler";

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// The child's own mount namespace; a normal user gets one inside a user namespace of its own.
std::string EnterPrivateNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return "cannot map the user into its namespace";
    }
    // Nothing mounted here may reach the machine's namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making mounts private: ") + std::strerror(errno);
    return {};
}

int FailedParts() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ::testing::TestResult* result = test ? test->result() : nullptr;
    int failed = 0;
    for (int i = 0; result && i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
    return failed;
}

}  // namespace

void PrivateDisk::Fill() {
    const std::string path = folder_ + FILLER;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block, byte by byte.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

void PrivateDisk::Free() { ::unlink((folder_ + FILLER).c_str()); }

void PrivateDisk::SetReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    ASSERT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr), 0) << std::strerror(errno);
}

std::string RunOnPrivateDisk(std::size_t bytes, const std::function<void(PrivateDisk&)>& body) {
    TempDir dir;
    int report[2];
    if (::pipe(report) != 0) return "no pipe";
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(report[0]);
        std::string why = EnterPrivateNamespace();
        if (why.empty() && ::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                   ("size=" + std::to_string(bytes)).c_str()) != 0)
            why = std::string("mounting a tmpfs: ") + std::strerror(errno);
        if (!why.empty()) {
            (void)!::write(report[1], why.data(), why.size());
            ::_exit(0);
        }
        ::close(report[1]);
        // The parent's earlier failures come along with the fork: count only the child's own.
        const int failedBefore = FailedParts();
        {
            PrivateDisk disk(dir.path());
            body(disk);
        }
        std::fflush(stdout);
        ::_exit(FailedParts() > failedBefore ? 1 : 0);
    }
    ::close(report[1]);
    std::string skipped;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) skipped.append(buffer, size_t(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!skipped.empty()) return "no private disk here (" + skipped + ")";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the part on the private disk failed (above)";
    return {};
}

}  // namespace dv::test
