// The request path every call shares: the envelopes, the content type, and a corpus of hostile
// bodies sent to every call. Each gets the service's error envelope (or a success where the
// body is harmless), never a crash and never a 500.

#include "server/ServerTestSupport.h"

namespace dv::server {
namespace {

using nlohmann::json;
using testing::ApiHarness;

class RequestsTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, RequestsTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

constexpr const char* CALLS[] = {"LoginWithAndroidDeviceID",
                                 "LoginWithCustomID",
                                 "LoginWithEmailAddress",
                                 "LoginWithFacebook",
                                 "AddUsernamePassword",
                                 "LinkCustomID",
                                 "UnlinkAndroidDeviceID",
                                 "UpdateUserTitleDisplayName",
                                 "UpdateAvatarUrl",
                                 "GetPlayerStatistics",
                                 "ExecuteCloudScript",
                                 "GetLeaderboard",
                                 "GetLeaderboardAroundPlayer",
                                 "WritePlayerEvent",
                                 "AndroidDevicePushNotificationRegistration",
                                 "GetPushMessages"};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Bodies no client should send, as raw text.
std::vector<std::pair<std::string, std::string>> HostileBodies() {
    std::vector<std::pair<std::string, std::string>> out = {
        {"oversized", "{\"TitleId\":\"" + std::string(70 * 1024, 'a') + "\"}"},
        {"deep array", "{\"a\":" + Nested(5000) + "}"},
        {"deep object", std::string(200, '{') + std::string(200, '}')},
        {"long string", "{\"CustomId\":\"" + std::string(5000, 'x') + "\"}"},
        {"invalid utf-8", "{\"DisplayName\":\"\xff\xfe\xfd\"}"},
        {"overlong utf-8", "{\"DisplayName\":\"\xc0\xaf\xc0\xaf\xc0\xaf\"}"},
        {"lone surrogate escape", R"({"DisplayName":"\ud800abc"})"},
        {"not json", "TitleId=DRONVIK&CustomId=1"},
        {"truncated", R"({"TitleId":"DRONVIK","CustomId":)"},
        {"top-level array", R"([{"TitleId":"DRONVIK"}])"},
        {"top-level string", R"("hello")"},
        {"many values", "{\"a\":[" +
                            [] {
                                std::string s;
                                for (int i = 0; i < 20000; ++i) s += (i ? ",1" : "1");
                                return s;
                            }() +
                            "]}"},
        {"wrong types",
         R"({"TitleId":5,"CustomId":[],"CreateAccount":"yes","StartPosition":"0","DisplayName":{},"FunctionParameter":7,"ImageUrl":false,"EventName":1})"},
        {"huge numbers",
         R"({"StartPosition":1e400,"MaxResultsCount":99999999999999999999999,"FunctionParameter":{"playerBestScore":1e308}})"},
        {"negative position",
         R"({"StatisticName":"PlayerBestScore","StartPosition":-2147483648,"MaxResultsCount":-5})"},
        {"sql metacharacters",
         R"({"TitleId":"DRONVIK","CustomId":"x'); DROP TABLE players; --","AndroidDeviceId":"\" OR 1=1 --","DisplayName":"Robert'); DROP TABLE statistics;--","StatisticName":"PlayerBestScore' OR '1'='1","StartPosition":0,"Email":"a'--@b.cd","Password":"' OR ''='","Username":"admin'--","EventName":"x; DELETE FROM events"})"},
        {"nulls everywhere",
         R"({"TitleId":null,"CustomId":null,"StatisticName":null,"StartPosition":null,"FunctionName":null})"},
        {"duplicate keys", R"({"TitleId":"DRONVIK","TitleId":"OTHER","CustomId":"dup","CustomId":"dup2"})"},
        {"control characters", "{\"DisplayName\":\"a\\u0000b\\u001fc\",\"CustomId\":\"\\u0007\"}"},
        {"empty", ""},
    };
    return out;
}

void ExpectEnvelope(const ApiResponse& r, const std::string& what) {
    EXPECT_LT(r.status, 500) << what << ": " << r.body;
    const json j = json::parse(r.body, nullptr, false);
    ASSERT_TRUE(j.is_object()) << what << ": " << r.body;
    EXPECT_EQ(j.value("code", -1), r.status) << what;
    EXPECT_TRUE(j.contains("status")) << what;
    if (r.status == 200) {
        EXPECT_TRUE(j.contains("data")) << what;
    } else {
        EXPECT_TRUE(j["error"].is_string() && j["errorCode"].is_number_integer() && j["errorMessage"].is_string())
            << what << ": " << r.body;
        const auto code = ErrorCodeFromName(j["error"].get<std::string>());
        ASSERT_TRUE(code) << what << ": unknown error name " << j["error"];
        EXPECT_EQ(static_cast<int>(*code), j["errorCode"].get<int>()) << what;
    }
}

TEST_P(RequestsTest, EveryCallAnswersHostileBodiesWithTheEnvelope) {
    ApiHarness h(GetParam());
    const auto player = h.Guest("hostile");
    for (const char* call : CALLS) {
        for (const auto& [what, body] : HostileBodies()) {
            for (const std::string& ticket : {std::string(), player.ticket}) {
                const ApiResponse r = h.api().Handle({.call = call,
                                                      .body = body,
                                                      .authorization = ticket,
                                                      .contentType = "application/json",
                                                      .remoteAddress = "127.0.0.1"});
                ExpectEnvelope(r, std::string(call) + " / " + what);
            }
        }
    }
    // The SQL texts were plain data: the tables are all still there and the session still works.
    EXPECT_EQ(h.Call("GetPlayerStatistics", json::object(), player.ticket).status, 200);
    EXPECT_EQ(
        h.Call("GetLeaderboard", {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}}, player.ticket).status,
        200);
}

TEST_P(RequestsTest, LimitsAndShapesGetTheirOwnErrors) {
    ApiHarness h(GetParam());
    auto raw = [&](const std::string& body, const char* type = "application/json") {
        return h.api().Handle(
            {.call = "LoginWithCustomID", .body = body, .contentType = type, .remoteAddress = "127.0.0.1"});
    };
    const ApiResponse big = raw(HostileBodies()[0].second);
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(json::parse(big.body)["error"], "InvalidRequest");
    EXPECT_EQ(json::parse(raw("{\"a\":" + Nested(100) + "}").body)["error"], "InvalidRequest");
    EXPECT_EQ(json::parse(raw("{}", "text/plain").body)["error"], "InvalidContentType");
    EXPECT_EQ(
        raw(R"({"TitleId":"DRONVIK","CustomId":"ok","CreateAccount":true})", "application/json; charset=utf-8").status,
        200);
    const ApiResponse unknown =
        h.api().Handle({.call = "DeleteEverything", .body = "{}", .contentType = "application/json"});
    EXPECT_EQ(unknown.status, 404);
    // Wrong types are InvalidParams, with the field named.
    const json types = json::parse(raw(R"({"TitleId":5,"CustomId":"x"})").body);
    EXPECT_EQ(types["error"], "InvalidParams");
    EXPECT_TRUE(types["errorDetails"].contains("TitleId"));
    // Success and error envelopes as the service writes them.
    const json ok = json::parse(raw(R"({"TitleId":"DRONVIK","CustomId":"ok","CreateAccount":true})").body);
    EXPECT_EQ(ok["code"], 200);
    EXPECT_EQ(ok["status"], "OK");
    EXPECT_TRUE(ok["data"].is_object());
    const json e = json::parse(raw(R"({"TitleId":"DRONVIK","CustomId":"missing"})").body);
    EXPECT_EQ(e, json({{"code", 400},
                       {"status", "BadRequest"},
                       {"error", "AccountNotFound"},
                       {"errorCode", 1001},
                       {"errorMessage", "User not found"}}));
}

}  // namespace
}  // namespace dv::server
