#pragma once
// SocialVerifier: checks a social network's access token with that network before a sign-in
// accepts it; the token alone proves nothing. The network's token-inspection endpoint answers
// whether the token is valid, for which app, and for which user; a token issued to another app
// is refused.
//
// GraphTokenVerifier asks {baseUrl}/debug_token?input_token=TOKEN&access_token=APP|SECRET over
// HTTPS with certificate checks (plain HTTP only to a loopback address, for the tests' fake).

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace dv::server {

class SocialVerifier {
public:
    enum class Result { Verified, Rejected, Unreachable };
    struct Outcome {
        Result result = Result::Rejected;
        std::string userId;  // set when verified
        std::string detail;  // why not, for the log and the error message (never the token)
    };
    virtual ~SocialVerifier() = default;
    virtual Outcome Verify(std::string_view accessToken) = 0;
};

struct GraphVerifierSettings {
    std::string baseUrl;  // scheme, host, optional port and path prefix
    std::string appId;
    std::string appSecret;
    std::chrono::milliseconds timeout{5000};
    std::string caFile = "/etc/ssl/certs/ca-certificates.crt";
};

// Throws std::invalid_argument for a URL that is neither https nor http to loopback.
std::unique_ptr<SocialVerifier> MakeGraphTokenVerifier(const GraphVerifierSettings& settings);

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

}  // namespace dv::server
