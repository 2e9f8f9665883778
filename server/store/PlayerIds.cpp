#include "server/store/PlayerIds.h"

#include "server/store/Store.h"

#include <sodium.h>

#include <fmt/format.h>

namespace dv::server {

std::string NewPlayerId() {
    uint64_t bits = 0;
    randombytes_buf(&bits, sizeof bits);
    return fmt::format("{:016X}", bits);
}

bool PlayerIdNumber(std::string_view playerId, uint64_t& out) {
    if (playerId.size() != 16) return false;
    uint64_t v = 0;
    for (char c : playerId) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

std::string_view IdentityKindName(IdentityKind kind) {
    switch (kind) {
        case IdentityKind::AndroidDevice: return "AndroidDevice";
        case IdentityKind::CustomId: return "CustomId";
        case IdentityKind::Facebook: return "Facebook";
    }
    return "Unknown";
}

std::string FoldKey(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<IdentityKind> IdentityKindFromName(std::string_view name) {
    for (IdentityKind k : {IdentityKind::AndroidDevice, IdentityKind::CustomId, IdentityKind::Facebook})
        if (IdentityKindName(k) == name) return k;
    return std::nullopt;
}

}  // namespace dv::server
