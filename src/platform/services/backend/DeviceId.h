#pragma once
// DeviceId: the id the guest sign-in binds an account to on this platform: a hash of the
// machine id keyed with the game's own application id (HMAC-SHA256, 32 hexadecimal digits),
// so the game never sends the machine id itself and another program cannot match the two. It
// stays the same across runs. A machine without a machine id gets a random id, kept in the data
// folder.
//
//   request.AndroidDeviceId = dv::DeviceId::Get(dv::Application::persistentDataPath());

#include <string>
#include <string_view>
#include <vector>

namespace dv::DeviceId {

std::string Get(const std::string& dataDir);
// The same, reading the machine id from the first readable of `machineIdFiles`.
std::string Get(const std::string& dataDir, const std::vector<std::string>& machineIdFiles);
// The game's hash of a machine id.
std::string FromMachineId(std::string_view machineId);

}  // namespace dv::DeviceId
