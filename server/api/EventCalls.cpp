// WritePlayerEvent: a client's analytics event, kept with the player (deleted and exported with
// them) for the title's own analysis. An event whose body carries a "uid" (the game's own mark
// of each event) is kept once: sent again, because the client missed the answer, it is
// answered with the id it already has.

#include "server/api/Calls.h"
#include "server/api/Fields.h"
#include "server/api/Rules.h"
#include "server/auth/Tickets.h"
#include "server/core/Clock.h"

namespace dv::server {
namespace {

constexpr size_t EVENT_BODY_MAX_BYTES = 16 * 1024;

CallResult WritePlayerEvent(CallContext& c) {
    Fields f(c.body);
    const auto name = f.String("EventName", Need::Required, rules::EVENT_NAME_MAX);
    const nlohmann::json* body = f.Object("Body");
    const auto timestamp = f.String("Timestamp", Need::Optional, 40);
    (void)f.Object("CustomTags");
    if (name)
        if (auto problem = rules::CheckEventName(*name)) f.Problem("EventName", *problem);
    int64_t at = c.nowUs;
    if (timestamp && !ParseTime(*timestamp, at)) f.Problem("Timestamp", "The field Timestamp must be a date and time.");
    if (!f.ok()) return f.Error();
    EventRecord event;
    event.id = NewEventId();
    event.name = *name;
    event.timestampUs = at;
    event.bodyJson = body ? body->dump() : "{}";
    if (event.bodyJson.size() > EVENT_BODY_MAX_BYTES)
        return ApiError::Make(ErrorCode::InvalidEventField, "The event body is larger than 16 KiB");
    if (body && body->contains("uid") && body->at("uid").is_string()) {
        event.id = c.service.store.WriteEventOnce(c.callerSeq, event, c.nowUs);
    } else {
        c.service.store.WriteEvent(c.callerSeq, event, c.nowUs);
    }
    return nlohmann::json{{"EventId", event.id}};
}

constexpr CallSpec CALLS[] = {
    {"WritePlayerEvent", true, WritePlayerEvent},
};

}  // namespace

std::span<const CallSpec> EventCalls() { return CALLS; }

}  // namespace dv::server
