#include "server/auth/SocialVerifier.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <stdexcept>

namespace dv::server {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

namespace {

std::string PercentEncode(std::string_view s) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

struct SplitUrl {
    std::string schemeHostPort;  // what the HTTP client is made from
    std::string host;
    std::string pathPrefix;
    bool https = false;
};

SplitUrl Split(const std::string& url) {
    SplitUrl out;
    size_t rest;
    if (url.starts_with("https://")) {
        out.https = true;
        rest = 8;
    } else if (url.starts_with("http://")) {
        rest = 7;
    } else {
        throw std::invalid_argument("the token verifier URL must start with https://");
    }
    const size_t slash = url.find('/', rest);
    const std::string authority = url.substr(rest, slash == std::string::npos ? std::string::npos : slash - rest);
    out.pathPrefix = slash == std::string::npos ? "" : url.substr(slash);
    while (!out.pathPrefix.empty() && out.pathPrefix.back() == '/') out.pathPrefix.pop_back();
    out.host = authority;
    if (!authority.empty() && authority.front() == '[') {
        out.host = authority.substr(0, authority.find(']') + 1);
    } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
        out.host = authority.substr(0, colon);
    }
    if (out.host.empty()) throw std::invalid_argument("the token verifier URL has no host");
    if (!out.https && !IsLoopbackHost(out.host))
        throw std::invalid_argument("the token verifier must be reached over https (plain http only on loopback)");
    out.schemeHostPort = url.substr(0, slash == std::string::npos ? url.size() : slash);
    return out;
}

class GraphTokenVerifier : public SocialVerifier {
public:
    explicit GraphTokenVerifier(const GraphVerifierSettings& s) : settings_(s), url_(Split(s.baseUrl)) {
        if (settings_.appId.empty() || settings_.appSecret.empty())
            throw std::invalid_argument("the token verifier needs an app id and an app secret");
    }

    Outcome Verify(std::string_view accessToken) override {
        Outcome out;
        httplib::Client client(url_.schemeHostPort);
        const auto timeout = settings_.timeout;
        client.set_connection_timeout(std::chrono::duration_cast<std::chrono::seconds>(timeout).count(),
                                      (timeout.count() % 1000) * 1000);
        client.set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(timeout).count(),
                                (timeout.count() % 1000) * 1000);
        client.set_follow_location(false);
        if (url_.https) {
            client.enable_server_certificate_verification(true);
            client.set_ca_cert_path(settings_.caFile.c_str());
        }
        const std::string path =
            fmt::format("{}/debug_token?input_token={}&access_token={}", url_.pathPrefix, PercentEncode(accessToken),
                        PercentEncode(settings_.appId + "|" + settings_.appSecret));
        auto res = client.Get(path.c_str());
        if (!res) {
            out.result = Result::Unreachable;
            out.detail = fmt::format("the social network could not be reached ({})", httplib::to_string(res.error()));
            return out;
        }
        if (res->status >= 500) {
            out.result = Result::Unreachable;
            out.detail = fmt::format("the social network answered HTTP {}", res->status);
            return out;
        }
        const auto body = nlohmann::json::parse(res->body, nullptr, false);
        const auto* data =
            body.is_object() && body.contains("data") && body["data"].is_object() ? &body["data"] : nullptr;
        if (!data) {
            out.detail = fmt::format("the social network's answer (HTTP {}) holds no token data", res->status);
            return out;
        }
        auto text = [&](const char* key) -> std::string {
            auto it = data->find(key);
            if (it == data->end()) return {};
            if (it->is_string()) return it->get<std::string>();
            if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
            return {};
        };
        const auto isValid = data->find("is_valid");
        const bool valid = isValid != data->end() && isValid->is_boolean() && isValid->get<bool>();
        if (!valid) {
            out.detail = "the social network says the token is not valid";
            return out;
        }
        if (text("app_id") != settings_.appId) {
            out.detail = "the token was issued to another app";
            return out;
        }
        out.userId = text("user_id");
        if (out.userId.empty()) {
            out.detail = "the social network named no user for the token";
            return out;
        }
        out.result = Result::Verified;
        return out;
    }

private:
    GraphVerifierSettings settings_;
    SplitUrl url_;
};

}  // namespace

std::unique_ptr<SocialVerifier> MakeGraphTokenVerifier(const GraphVerifierSettings& settings) {
    return std::make_unique<GraphTokenVerifier>(settings);
}

}  // namespace dv::server
