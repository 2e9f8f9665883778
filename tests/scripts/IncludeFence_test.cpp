// The include fence check (cmake/CheckFence.cmake) on small source trees of its own: a tree that
// keeps to its fence passes, and each way of breaking the fence fails with a line that names the
// fault. The real tree's check is the IncludeFence test; this shows that check can fail.
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct FenceCase {
    const char* name;
    const char* fence;                         // src/include-fence.txt
    std::map<std::string, std::string> files;  // path under src/ -> its text
    bool passes;
    const char* says;  // a piece of the output (the fault, or the pass line)
};

void PrintTo(const FenceCase& c, std::ostream* os) { *os << c.name; }

// A tree that keeps to "a: b": a includes b and the platform layer, b includes the platform.
std::map<std::string, std::string> Tree(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> files = {
        {"platform/engine/Core.h", "#pragma once\n#include <vector>\n#include <SDL2/SDL.h>\n"},
        {"a/A.cpp", "#include \"a/A.h\"\n#include \"b/B.h\"\n#include \"platform/engine/Core.h\"\n"},
        {"a/A.h", "#pragma once\n#include <string>\n"},
        {"b/B.h", "#pragma once\n#include \"platform/engine/Core.h\"\n#include \"Local.h\"\n"},
        {"b/Local.h", "#pragma once\n"},
    };
    for (auto& [path, text] : extra) files[path] = text;
    return files;
}

const FenceCase CASES[] = {
    {"KeptFence", "a: b\nb:\n", Tree(), true, "files of src/ keep to src/include-fence.txt"},
    {"NewEdge", "a: b\nb:\n", Tree({{"b/B.cpp", "#include \"a/A.h\"\n"}}), false, "the edge b -> a is new"},
    {"PlatformIncludesGame", "a: b\nb:\n", Tree({{"platform/engine/Core.cpp", "#include \"b/B.h\"\n"}}), false,
     "the platform layer never includes game code"},
    {"GameIncludesAPlatformLibrary", "a: b\nb:\n", Tree({{"a/Draw.cpp", "#include <GL/gl.h>\n"}}), false,
     "src/a/Draw.cpp includes <GL/gl.h>: only src/platform/ may include that library"},
    {"FolderWithoutALine", "a: b\nb:\n", Tree({{"c/C.cpp", "#include \"a/A.h\"\n"}}), false, "src/c/ has no line"},
    {"LineForAMissingFolder", "a: b\nb:\nd:\n", Tree(), false, "d, which is not a folder of src/"},
    {"EdgeToAFolderWithoutALine", "a: b e\nb:\n", Tree(), false, "a lists e, which has no line of its own"},
    {"UnnamedCycle", "a: b\nb: a\n", Tree({{"b/B.cpp", "#include \"a/A.h\"\n"}}), false,
     "a b reach one another round a cycle"},
    {"NamedCycle", "a: b\nb: a\ncycle ab: a b\n", Tree({{"b/B.cpp", "#include \"a/A.h\"\n"}}), true,
     "files of src/ keep to src/include-fence.txt"},
    {"CycleLineWithoutACycle", "a: b\nb:\ncycle ab: a b\n", Tree(), false, "names a, which is in no cycle"},
    {"UnreadableLine", "a: b\nb:\nthis is not a line\n", Tree(), false, "is neither"},
};

class IncludeFenceCheck : public ::testing::TestWithParam<FenceCase> {};

TEST_P(IncludeFenceCheck, PassesOrNamesTheFault) {
    const FenceCase& c = GetParam();
    dv::test::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    fs::create_directories(src);
    std::ofstream(src / "include-fence.txt") << c.fence;
    for (const auto& [path, text] : c.files) {
        fs::create_directories((src / path).parent_path());
        std::ofstream(src / path) << text;
    }
    const std::string command = std::string("'") + DRONVIK_CMAKE_COMMAND + "' -DSOURCE_DIR='" + dir.path() + "' -P '" +
                                DRONVIK_SOURCE_DIR + "/cmake/CheckFence.cmake' 2>&1";
    std::string output;
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status) == 0, c.passes) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Trees, IncludeFenceCheck, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
