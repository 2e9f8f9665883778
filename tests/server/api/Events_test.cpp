// WritePlayerEvent: an event sent again with the same "uid" (its answer missed) is kept once and
// answered with the same id; events without one are all kept.

#include "server/ServerTestSupport.h"

namespace dv::server {
namespace {

using nlohmann::json;
using testing::ApiHarness;

class EventsTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, EventsTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

TEST_P(EventsTest, AnEventSentAgainWithItsUidIsKeptOnce) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("events");
    const auto other = h.Guest("events-other");
    const json event = {{"EventName", "died"},
                        {"Timestamp", "2026-12-25T03:00:00.123Z"},
                        {"Body", {{"type", "powerbar_empty"}, {"uid", "u-1"}}}};
    const std::string first = h.Ok("WritePlayerEvent", event, p.ticket)["EventId"];
    EXPECT_EQ(h.Ok("WritePlayerEvent", event, p.ticket)["EventId"], first) << "the same event again";
    json next = event;
    next["Body"]["uid"] = "u-2";
    EXPECT_NE(h.Ok("WritePlayerEvent", next, p.ticket)["EventId"], first);
    h.Ok("WritePlayerEvent", event, other.ticket);  // another player's is their own
    const json plain = {{"EventName", "died"}, {"Timestamp", "2026-12-25T03:00:00.123Z"}, {"Body", {{"type", "x"}}}};
    h.Ok("WritePlayerEvent", plain, p.ticket);
    h.Ok("WritePlayerEvent", plain, p.ticket);

    EXPECT_EQ(h.store().ExportPlayer(p.playerId)->events.size(), 4u);
    EXPECT_EQ(h.store().ExportPlayer(other.playerId)->events.size(), 1u);
}

}  // namespace
}  // namespace dv::server
