// Request bodies within limits, UTF-8 checks, the service's time form, and the histogram that
// the latency figures come from.

#include "server/core/Clock.h"
#include "server/core/Histogram.h"
#include "server/core/JsonInput.h"
#include "server/core/JsonWriter.h"
#include "server/core/Utf8.h"

#include <gtest/gtest.h>

namespace dv::server {
namespace {

TEST(JsonInputTest, LimitsAreCheckedBeforeParsing) {
    InputLimits limits;
    limits.maxBodyBytes = 100;
    limits.maxDepth = 3;
    limits.maxStringBytes = 5;
    limits.maxValues = 6;
    struct Case {
        std::string text;
        InputProblem problem;
    };
    const Case cases[] = {
        {"", InputProblem::None},                     // empty reads as {}
        {R"({"a":[[1]]})", InputProblem::None},       // depth 3
        {R"({"a":[[[1]]]})", InputProblem::TooDeep},  // depth 4
        {R"({"abcde":"12345"})", InputProblem::None},
        {R"({"abcdef":1})", InputProblem::StringTooLong},    // keys count too
        {R"({"a":"\"\"\""})", InputProblem::StringTooLong},  // escapes count as written
        {R"({"a":"[[[[["})", InputProblem::None},            // brackets inside strings are text
        {R"({"a":1,"b":2,"c":3})", InputProblem::TooManyValues},
        {std::string(101, ' '), InputProblem::TooLarge},
        {"{\"a\":\"\xe2\x82\"}", InputProblem::NotUtf8},
        {R"({"a":1,})", InputProblem::NotJson},
        {R"([1])", InputProblem::NotAnObject},
        {R"({"a":1e999})", InputProblem::NotJson},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRequestBody(c.text, limits).problem, c.problem) << c.text;
    EXPECT_TRUE(ParseRequestBody("  ", limits).value.is_object());
}

TEST(Utf8Test, StrictValidityAndLength) {
    EXPECT_TRUE(utf8::IsValid("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x83"));
    for (const char* bad :
         {"\x80", "\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"})
        EXPECT_FALSE(utf8::IsValid(bad)) << bad;
    EXPECT_EQ(utf8::Length("a\xC3\xA9\xF0\x9F\x8F\x83"), 3u);
    EXPECT_TRUE(utf8::HasControl("a\tb"));
    EXPECT_TRUE(utf8::HasControl("a\xC2\x85"));  // NEL, a C1 control
    EXPECT_FALSE(utf8::HasControl("a \xC3\xA9"));
}

TEST(ClockTest, TimesRoundTripInTheServiceForm) {
    EXPECT_EQ(FormatTime(ManualClock::START), "2024-01-01T00:00:00.000Z");
    EXPECT_EQ(FormatTime(ManualClock::START + 1'234'567), "2024-01-01T00:00:01.234Z");
    int64_t t = 0;
    ASSERT_TRUE(ParseTime("2024-01-01T00:00:01.234Z", t));
    EXPECT_EQ(t, ManualClock::START + 1'234'000);
    ASSERT_TRUE(ParseTime("2024-01-01T02:00:00+02:00", t));
    EXPECT_EQ(t, ManualClock::START);
    ASSERT_TRUE(ParseTime("2024-02-29T00:00:00", t));
    for (const char* bad :
         {"", "2024-13-01T00:00:00Z", "2024-01-01", "2024-01-01T00:00:00.Z", "2024-01-01T00:00:00Zjunk"})
        EXPECT_FALSE(ParseTime(bad, t)) << bad;
}

TEST(HistogramTest, PercentilesAreWithinOneBucket) {
    Histogram h;
    for (uint64_t v = 1; v <= 10000; ++v) h.Add(v);
    EXPECT_EQ(h.Count(), 10000u);
    for (double q : {0.5, 0.9, 0.99}) {
        const double exact = q * 10000;
        const double got = static_cast<double>(h.Percentile(q));
        EXPECT_GE(got, exact * 0.99) << q;
        EXPECT_LE(got, exact * 1.04) << q;
    }
    for (int b = 1; b < Histogram::BUCKETS; ++b) ASSERT_EQ(Histogram::BucketOf(Histogram::UpperEdge(b)), b);
}

}  // namespace
}  // namespace dv::server

namespace dv::server {
namespace {

TEST(JsonWriterTest, WritesWhatTheParserReadsBack) {
    JsonWriter w;
    w.BeginObject();
    w.Member("plain", "a\"b\\c\n\x01 \xC3\xA9");
    w.Member("broken", "\xff\xfe");
    w.Key("list");
    w.BeginArray();
    w.Int(-5);
    w.BeginObject();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.Bool(true);
    w.EndArray();
    w.Member("n", INT64_MAX);
    w.EndObject();
    const std::string text = w.Take();
    const auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["plain"], "a\"b\\c\n\x01 \xC3\xA9");
    EXPECT_EQ(j["broken"], "\xEF\xBF\xBD");
    EXPECT_EQ(j["list"], nlohmann::json::parse(R"([-5,{},[],true])"));
    EXPECT_EQ(j["n"], INT64_MAX);
}

}  // namespace
}  // namespace dv::server
