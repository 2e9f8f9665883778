// The two save records in the format: the exact bytes we write, the streams other conforming
// writers produce, round trips of awkward values, and records that are not ours or are broken.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "persistence/PlayerData.h"
#include "persistence/StatsData.h"
#include "platform/nrbf/ConformingStreams.h"
#include "platform/nrbf/StreamBuilder.h"

namespace dv::test {
namespace {

constexpr char OUR_LIBRARY[] = "Dronvik, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

TEST(SaveRecords, StatsDataLayoutIsExact) {
    StreamBuilder expected;
    expected.U8(0).I32(1).I32(-1).I32(1).I32(0);    // header: root 1, no headers, version 1.0
    expected.U8(12).I32(2).Str(OUR_LIBRARY);        // BinaryLibrary 2
    expected.U8(5).I32(1).Str("StatsData").I32(5);  // ClassWithMembersAndTypes, object 1
    for (const char* name :
         {"coinsCollected", "totalInfectedCollected", "bestInfectedCollected", "bestScore", "bestDistanceCovered"}) {
        expected.Str(name);
    }
    expected.U8(0).U8(0).U8(0).U8(0).U8(0);                                                   // all Primitive
    expected.U8(8).U8(8).U8(8).U8(8).U8(11);                                                  // Int32 x4, Single
    expected.I32(2);                                                                          // library id
    expected.I32(1234).I32(56).I32(7).I32(879).Raw(std::string_view("\x00\x80\x6A\x43", 4));  // 234.5f
    expected.U8(11);                                                                          // MessageEnd

    const StatsData stats{1234, 56, 7, 879, 234.5f};
    EXPECT_EQ(stats.Encode(), expected.bytes);
}

TEST(SaveRecords, PlayerDataLayoutIsExact) {
    StreamBuilder expected;
    expected.U8(0).I32(1).I32(-1).I32(1).I32(0);
    expected.U8(12).I32(2).Str(OUR_LIBRARY);
    expected.U8(5).I32(1).Str("PlayerData").I32(2).Str("switchCharName").Str("switchCharUnlocked");
    expected.U8(6).U8(7).U8(1).I32(2);                                         // StringArray, PrimitiveArray of Boolean
    expected.U8(9).I32(3).U8(9).I32(4);                                        // MemberReference to each array
    expected.U8(17).I32(3).I32(3);                                             // ArraySingleString 3, three entries
    expected.U8(6).I32(5).Str("Runner").U8(6).I32(6).Str("Zoë").U8(9).I32(5);  // a repeat is a reference
    expected.U8(15).I32(4).I32(3).U8(1).U8(1).U8(0).U8(1);                     // ArraySinglePrimitive 4 of Boolean
    expected.U8(11);

    const PlayerData player{{"Runner", "Zoë", "Runner"}, {true, false, true}};
    EXPECT_EQ(player.Encode(), expected.bytes);
}

TEST(SaveRecords, ReadsStatsFromOtherConformingWriters) {
    const StatsValues values{-7, 2147483647, 0, -2147483647 - 1, 1.0e-3f};
    const StatsData expected{-7, 2147483647, 0, -2147483647 - 1, 1.0e-3f};
    const std::pair<const char*, std::vector<std::uint8_t>> streams[] = {
        {"runtime formatter", RuntimeStats(values)},
        {"other ids, order and extra members", ReorderedStats(values)},
        {"untyped members", UntypedStats(values)},
        {"ClassWithId root", ClassWithIdStats(values)},
    };
    for (const auto& [name, bytes] : streams) {
        const RecordResult<StatsData> result = StatsData::Decode(bytes);
        ASSERT_TRUE(result.Ok()) << name << ": " << result.message;
        EXPECT_EQ(result.record, expected) << name;
    }
}

TEST(SaveRecords, ReadsPlayersFromOtherConformingWriters) {
    const RecordResult<PlayerData> runtime = PlayerData::Decode(RuntimePlayer());
    ASSERT_TRUE(runtime.Ok()) << runtime.message;
    EXPECT_EQ(runtime.record.switchCharName, RUNTIME_PLAYER_NAMES);
    EXPECT_EQ(runtime.record.switchCharUnlocked, RUNTIME_PLAYER_FLAGS);

    const RecordResult<PlayerData> binaryArrays = PlayerData::Decode(BinaryArrayPlayer());
    ASSERT_TRUE(binaryArrays.Ok()) << binaryArrays.message;
    EXPECT_EQ(binaryArrays.record, (PlayerData{{"Runner", "Ava"}, {true, false}}));

    const RecordResult<PlayerData> nulls = PlayerData::Decode(NullArraysPlayer());
    ASSERT_TRUE(nulls.Ok()) << nulls.message;
    EXPECT_TRUE(nulls.record.switchCharName.empty());
    EXPECT_TRUE(nulls.record.switchCharUnlocked.empty());
}

TEST(SaveRecords, StatsRoundTripKeepsEveryBit) {
    const float floats[] = {234.5f,
                            -0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float distance : floats) {
        const StatsData stats{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 0,
                              distance};
        const RecordResult<StatsData> back = StatsData::Decode(stats.Encode());
        ASSERT_TRUE(back.Ok()) << back.message;
        EXPECT_EQ(back.record.coinsCollected, stats.coinsCollected);
        EXPECT_EQ(back.record.totalInfectedCollected, stats.totalInfectedCollected);
        EXPECT_EQ(back.record.bestInfectedCollected, -1);
        EXPECT_EQ(std::memcmp(&back.record.bestDistanceCovered, &distance, sizeof distance), 0) << distance;
    }
}

TEST(SaveRecords, PlayerRoundTrips) {
    const std::string longName(300, 'x');  // needs a two-byte length prefix
    const PlayerData players[] = {
        {{}, {}},
        {{"Runner", "Ava", "Milo", "Zoë", "Kai", "Nia"}, {true, false, true, false, false, true}},
        {{"日本語", "🏃‍♀️", "", longName, "Ava", "Ava"}, {false, true, true, false, true, true}},
    };
    for (const PlayerData& player : players) {
        const RecordResult<PlayerData> back = PlayerData::Decode(player.Encode());
        ASSERT_TRUE(back.Ok()) << back.message;
        EXPECT_EQ(back.record, player);
    }
}

TEST(SaveRecords, NamesThatAreNotUtf8AreWrittenReadable) {
    const PlayerData player{{"Bad\xFF"}, {true}};
    const RecordResult<PlayerData> back = PlayerData::Decode(player.Encode());
    ASSERT_TRUE(back.Ok()) << back.message;
    EXPECT_EQ(back.record.switchCharName[0], "Bad\xEF\xBF\xBD");
}

TEST(SaveRecords, ARootOfAnotherClassIsNotOurs) {
    EXPECT_EQ(StatsData::Decode(OtherRoot()).status, RecordStatus::OtherClass);
    EXPECT_EQ(PlayerData::Decode(OtherRoot()).status, RecordStatus::OtherClass);
    EXPECT_EQ(PlayerData::Decode(RuntimeStats()).status, RecordStatus::OtherClass);
    EXPECT_EQ(StatsData::Decode(RuntimePlayer()).status, RecordStatus::OtherClass);
}

TEST(SaveRecords, BrokenRecordsAreInvalid) {
    StreamBuilder missing;  // a StatsData without bestScore
    missing.Header(1).Library(2, "L").U8(RT_CLASS_WITH_MEMBERS).I32(1).Str("StatsData").I32(1).Str("coinsCollected");
    missing.I32(2).U8(RT_PRIMITIVE_TYPED).U8(PT_INT32).I32(1).End();

    StreamBuilder wrongType;  // bestScore as Int64
    wrongType.Header(1).Library(2, "L").U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("StatsData").I32(5);
    for (const char* name :
         {"coinsCollected", "totalInfectedCollected", "bestInfectedCollected", "bestScore", "bestDistanceCovered"}) {
        wrongType.Str(name);
    }
    wrongType.U8(0).U8(0).U8(0).U8(0).U8(0).U8(PT_INT32).U8(PT_INT32).U8(PT_INT32).U8(PT_INT64).U8(PT_SINGLE).I32(2);
    wrongType.I32(1).I32(2).I32(3).I64(4).F32(5.0f).End();

    StreamBuilder hugeNames;  // 2^31 - 1 null names in a few bytes
    hugeNames.Header(1).Library(2, "L");
    PlayerClassHeader(hugeNames, 1, 2);
    hugeNames.Ref(3).Ref(4).U8(RT_ARRAY_STRING).I32(3).I32(0x7FFFFFFF).U8(RT_NULL_MULTIPLE).I32(0x7FFFFFFF);
    hugeNames.U8(RT_ARRAY_PRIMITIVE).I32(4).I32(0).U8(PT_BOOLEAN).End();

    StreamBuilder intFlags;  // flags as Int32
    intFlags.Header(1).Library(2, "L");
    PlayerClassHeader(intFlags, 1, 2);
    intFlags.U8(RT_NULL).Ref(4).U8(RT_ARRAY_PRIMITIVE).I32(4).I32(1).U8(PT_INT32).I32(1).End();

    StreamBuilder nameIsAnArray;  // a "name" that refers to the flags array
    nameIsAnArray.Header(1).Library(2, "L");
    PlayerClassHeader(nameIsAnArray, 1, 2);
    nameIsAnArray.Ref(3).Ref(4).U8(RT_ARRAY_STRING).I32(3).I32(1).Ref(4);
    nameIsAnArray.U8(RT_ARRAY_PRIMITIVE).I32(4).I32(1).U8(PT_BOOLEAN).U8(1).End();

    const RecordResult<StatsData> stats[] = {StatsData::Decode(missing.bytes), StatsData::Decode(wrongType.bytes)};
    EXPECT_EQ(stats[0].status, RecordStatus::Invalid);
    EXPECT_NE(stats[0].message.find("no member 'totalInfectedCollected'"), std::string::npos) << stats[0].message;
    EXPECT_EQ(stats[1].status, RecordStatus::Invalid);
    EXPECT_NE(stats[1].message.find("'bestScore' of StatsData is not an Int32"), std::string::npos) << stats[1].message;

    const std::pair<StreamBuilder*, const char*> players[] = {
        {&hugeNames, "2147483647 entries"}, {&intFlags, "not an array of Boolean"}, {&nameIsAnArray, "not a text"}};
    for (const auto& [stream, fragment] : players) {
        const RecordResult<PlayerData> result = PlayerData::Decode(stream->bytes);
        EXPECT_EQ(result.status, RecordStatus::Invalid) << fragment;
        EXPECT_NE(result.message.find(fragment), std::string::npos) << result.message;
    }
}

}  // namespace
}  // namespace dv::test
