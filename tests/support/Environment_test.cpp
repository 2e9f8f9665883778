// The environment ctest gives each test program: every variable the build lists reaches the
// test process, with its value (a list passed the wrong way keeps only the first). Run through
// ctest; started by hand, the program sees only what the shell has set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

TEST(TestEnvironment, EveryListedVariableReachesTheTest) {
    std::istringstream listed(DRONVIK_TEST_ENVIRONMENT);
    std::string entry;
    int checked = 0;
    while (std::getline(listed, entry, '|')) {
        const size_t eq = entry.find('=');
        ASSERT_NE(eq, std::string::npos) << entry;
        const std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
        const char* seen = std::getenv(name.c_str());
        EXPECT_NE(seen, nullptr) << name << " is not set";
        if (seen) {
            EXPECT_EQ(seen, value) << name;
        }
        ++checked;
    }
    EXPECT_GE(checked, 3) << "the list itself: " << DRONVIK_TEST_ENVIRONMENT;
}

}  // namespace
