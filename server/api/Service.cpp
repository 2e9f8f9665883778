#include "server/api/Service.h"

#include "server/auth/Tickets.h"

namespace dv::server {

Service::Service(ServiceConfig cfg, Store& s, std::shared_ptr<const Clock> clock,
                 std::unique_ptr<SocialVerifier> socialVerifier)
    : config(std::move(cfg)),
      store(s),
      passwords(config.passwords),
      signInsByAddress(config.signInsPerAddress),
      failuresByAccount(config.failedSignInsPerAccount),
      verifier(std::move(socialVerifier)),
      boards(s, config.statistics),
      clock_(std::move(clock)) {}

SessionGrant Service::NewSession(std::string& outTicket) const {
    outTicket = NewSessionTicket();
    SessionGrant grant;
    grant.ticketHash = HashTicket(outTicket);
    grant.expiresUs = Now() + std::chrono::duration_cast<std::chrono::microseconds>(config.sessionLifetime).count();
    return grant;
}

}  // namespace dv::server
