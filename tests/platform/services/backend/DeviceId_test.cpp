// The device id: the game's hash of the machine id, never the id itself, the same every run;
// a random id kept in the data folder where there is no machine id.

#include "platform/services/backend/DeviceId.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace dv {
namespace {

TEST(DeviceIdTest, AStableHashOfTheMachineId) {
    test::TempDir dir;
    const std::string machineIdFile = dir.path() + "/machine-id";
    std::ofstream(machineIdFile) << "4f1c7a2b9e3d4c5b8a6f0e1d2c3b4a59\n";
    const std::string id = DeviceId::Get(dir.path(), {machineIdFile});
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, "4f1c7a2b9e3d4c5b8a6f0e1d2c3b4a59");
    EXPECT_EQ(id, DeviceId::Get(dir.path(), {machineIdFile}));
    EXPECT_EQ(id, DeviceId::FromMachineId("4f1c7a2b9e3d4c5b8a6f0e1d2c3b4a59"));
    EXPECT_NE(id, DeviceId::FromMachineId("4f1c7a2b9e3d4c5b8a6f0e1d2c3b4a5a"));
    // This machine's own id, read the usual way, is stable too.
    EXPECT_EQ(DeviceId::Get(dir.path()), DeviceId::Get(dir.path()));
}

TEST(DeviceIdTest, WithoutAMachineIdARandomIdIsKept) {
    test::TempDir dir;
    const std::string id = DeviceId::Get(dir.path(), {dir.path() + "/none"});
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(DeviceId::Get(dir.path(), {dir.path() + "/none"}), id);
    test::TempDir other;
    EXPECT_NE(DeviceId::Get(other.path(), {other.path() + "/none"}), id);
}

}  // namespace
}  // namespace dv
