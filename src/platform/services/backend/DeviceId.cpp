#include "platform/services/backend/DeviceId.h"

#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"

#include <sodium.h>

#include <fstream>
#include <sstream>

namespace dv::DeviceId {

namespace {
// The application's own key: every program that derives an id from the machine id should use
// its own, so the ids of two programs cannot be linked.
constexpr char APPLICATION_KEY[] = "dronvik.device-id.v1:8f1c2e9a7b6d4053a1e0c9b8d7f6e5a4";
constexpr char FALLBACK_FILE[] = "device-id";

std::string Hex(const unsigned char* bytes, size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

std::string ReadTrimmed(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

bool IsHexId(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

std::string FromMachineId(std::string_view machineId) {
    if (sodium_init() < 0) return {};
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(APPLICATION_KEY),
                                sizeof APPLICATION_KEY - 1);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return Hex(mac, 16);
}

std::string Get(const std::string& dataDir, const std::vector<std::string>& machineIdFiles) {
    for (const std::string& file : machineIdFiles) {
        const std::string machineId = ReadTrimmed(file);
        if (!machineId.empty()) return FromMachineId(machineId);
    }
    const std::string path = dataDir + "/" + FALLBACK_FILE;
    const std::string kept = ReadTrimmed(path);
    if (IsHexId(kept)) return kept;
    if (sodium_init() < 0) return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    const std::string id = Hex(bytes, sizeof bytes);
    const std::string text = id + "\n";
    const FileStatus written =
        FileIO::WriteAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written)
        Log::Warning("device id: there is no machine id and {} cannot be kept ({}); this id lasts for this run only",
                     path, written.error);
    return id;
}

std::string Get(const std::string& dataDir) { return Get(dataDir, {"/etc/machine-id", "/var/lib/dbus/machine-id"}); }

}  // namespace dv::DeviceId
