// Push messages, for a device that has no push channel of its own (the desktop): the device
// registers its token with the public call for it, then asks for what arrived since the last
// message it has ("GetPushMessages", this service's own call: the player's messages and
// everyone's sent since the token was registered).

#include "server/api/Calls.h"
#include "server/api/Fields.h"
#include "server/core/Clock.h"

namespace dv::server {
namespace {

constexpr size_t TOKEN_MAX = 200;
constexpr int MESSAGES_PER_ANSWER = 50;

CallResult AndroidDevicePushNotificationRegistration(CallContext& c) {
    Fields f(c.body);
    const auto token = f.String("DeviceToken", Need::Required, TOKEN_MAX);
    (void)f.String("ConfirmationMessage", Need::Optional, 1000);
    (void)f.Bool("SendPushNotificationConfirmation");
    if (token && token->empty()) f.Problem("DeviceToken", "The field DeviceToken must not be empty.");
    if (!f.ok()) return f.Error();
    c.service.store.RegisterPushToken(c.callerSeq, *token, c.nowUs);
    return nlohmann::json::object();
}

CallResult GetPushMessages(CallContext& c) {
    Fields f(c.body);
    const auto token = f.String("DeviceToken", Need::Required, TOKEN_MAX);
    const auto after = f.Int32("After", Need::Optional, 0, INT32_MAX);
    if (!f.ok()) return f.Error();
    nlohmann::json list = nlohmann::json::array();
    for (const PushMessage& m :
         c.service.store.PushMessagesFor(c.callerSeq, *token, after.value_or(0), MESSAGES_PER_ANSWER))
        list.push_back(
            {{"Id", m.id}, {"Sender", m.sender}, {"Title", m.title}, {"Body", m.body}, {"Sent", FormatTime(m.sentUs)}});
    return nlohmann::json{{"Messages", std::move(list)}};
}

constexpr CallSpec CALLS[] = {
    {"AndroidDevicePushNotificationRegistration", true, AndroidDevicePushNotificationRegistration},
    {"GetPushMessages", true, GetPushMessages},
};

}  // namespace

std::span<const CallSpec> MessageCalls() { return CALLS; }

}  // namespace dv::server
