// WritePlayerEvent: an event is kept with the player as sent, a bad one is refused, and one sent
// again with the same "uid" (its answer missed) is kept once and answered with the same id;
// events without one are all kept.

#include "server/ServerTestSupport.h"
#include "server/core/Clock.h"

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

// A client's own event is kept with the player, with its time; a bad name, time or body is refused.
TEST_P(EventsTest, EventsAreKeptWithThePlayerAndBadOnesRefused) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("events");
    const auto written = h.Ok("WritePlayerEvent",
                              {{"EventName", "run_ended"},
                               {"Timestamp", "2026-03-01T12:00:00.000Z"},
                               {"Body", {{"score", 1200}, {"lane", "left"}}}},
                              p.ticket);
    ASSERT_TRUE(written.contains("EventId"));
    const auto data = h.store().ExportPlayer(p.playerId);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->events.size(), 1u);
    EXPECT_EQ(data->events[0].event.id, written["EventId"]);
    EXPECT_EQ(data->events[0].event.name, "run_ended");
    EXPECT_EQ(json::parse(data->events[0].event.bodyJson), json({{"score", 1200}, {"lane", "left"}}));
    EXPECT_EQ(FormatTime(data->events[0].event.timestampUs), "2026-03-01T12:00:00.000Z");

    const std::string big(4000, 'x');
    const std::pair<json, std::string> refused[] = {
        {{{"EventName", "has space"}}, "InvalidParams"},
        {{{"EventName", std::string(200, 'a')}}, "InvalidParams"},
        {{{"EventName", "ok"}, {"Timestamp", "yesterday"}}, "InvalidParams"},
        {{{"EventName", "ok"}, {"Body", {{"a", big}, {"b", big}, {"c", big}, {"d", big}, {"e", big}}}},
         "InvalidEventField"},  // 20 KB of strings each within the input's limits
        {json::object(), "InvalidParams"},
    };
    for (const auto& [body, error] : refused) EXPECT_EQ(h.ErrorOf("WritePlayerEvent", body, p.ticket), error) << body;
    EXPECT_EQ(h.ErrorOf("WritePlayerEvent", {{"EventName", "ok"}}), "NotAuthenticated");
    EXPECT_EQ(h.store().ExportPlayer(p.playerId)->events.size(), 1u);
}

}  // namespace
}  // namespace dv::server
