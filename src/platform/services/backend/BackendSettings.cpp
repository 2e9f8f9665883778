#include "platform/services/backend/BackendSettings.h"

#include "platform/engine/Log.h"
#include "server/auth/SocialVerifier.h"

#include <fmt/format.h>

#include <cstdlib>

namespace dv {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

BackendSettings BackendSettings::FromEnvironment() {
    BackendSettings s;
    s.baseUrl = Env("DRONVIK_BACKEND_URL");
    while (!s.baseUrl.empty() && s.baseUrl.back() == '/') s.baseUrl.pop_back();
    if (const std::string title = Env("DRONVIK_BACKEND_TITLE_ID"); !title.empty()) s.titleId = title;
    s.caFile = Env("DRONVIK_BACKEND_CA_FILE");
    return s;
}

std::string BackendSettings::CheckBaseUrl(std::string_view url) {
    bool https;
    size_t rest;
    if (url.starts_with("https://")) {
        https = true;
        rest = 8;
    } else if (url.starts_with("http://")) {
        https = false;
        rest = 7;
    } else {
        return fmt::format("the backend address '{}' must start with https://", url);
    }
    const std::string_view authority = url.substr(rest, url.find('/', rest) - rest);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return fmt::format("the backend address '{}' must name a host (and no user)", url);
    std::string_view host = authority;
    if (host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (!https && !server::IsLoopbackHost(host))
        return fmt::format("the backend address '{}' must use https:// (plain http only to this machine)", url);
    return {};
}

}  // namespace dv
