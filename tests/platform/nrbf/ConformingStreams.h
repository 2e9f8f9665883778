#pragma once
// Streams that other conforming writers produce for the two save records, each built by hand:
// the .NET runtime's formatter (its library is the game's code assembly), other ids and member
// orders, untyped class records, metadata reuse, strings shared by reference, null runs,
// forward references and BinaryArray. Every one must read as the record it carries.

#include <string>
#include <vector>

#include "platform/nrbf/StreamBuilder.h"

namespace dv::test {

inline constexpr char RUNTIME_LIBRARY[] = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

struct StatsValues {
    std::int32_t coins = 1234, total = 56, bestInfected = 7, bestScore = 879;
    float distance = 234.5f;
};

// What the runtime's formatter writes for the stats record: root 1, library 2, typed members.
inline std::vector<std::uint8_t> RuntimeStats(const StatsValues& v = {}) {
    StreamBuilder s;
    s.Header(1).Library(2, RUNTIME_LIBRARY);
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("StatsData").I32(5);
    s.Str("coinsCollected").Str("totalInfectedCollected").Str("bestInfectedCollected").Str("bestScore");
    s.Str("bestDistanceCovered");
    s.U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE);
    s.U8(PT_INT32).U8(PT_INT32).U8(PT_INT32).U8(PT_INT32).U8(PT_SINGLE).I32(2);
    s.I32(v.coins).I32(v.total).I32(v.bestInfected).I32(v.bestScore).F32(v.distance);
    return s.End().bytes;
}

// Other ids, members in another order, and members a later version of the class added: an
// Int64, a string, and a struct (an inline class record with a negative id and its own library).
inline std::vector<std::uint8_t> ReorderedStats(const StatsValues& v = {}) {
    StreamBuilder s;
    s.Header(9).Library(40, "Game.Data, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null");
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(9).Str("StatsData").I32(8);
    s.Str("bestDistanceCovered").Str("legacyTotal").Str("bestScore").Str("note").Str("bestInfectedCollected");
    s.Str("where").Str("totalInfectedCollected").Str("coinsCollected");
    s.U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_STRING).U8(BT_PRIMITIVE).U8(BT_CLASS);
    s.U8(BT_PRIMITIVE).U8(BT_PRIMITIVE);
    s.U8(PT_SINGLE).U8(PT_INT64).U8(PT_INT32).U8(PT_INT32).Str("Game.Spot").I32(41).U8(PT_INT32).U8(PT_INT32);
    s.I32(40);
    s.F32(v.distance).I64(-5).I32(v.bestScore).String(12, "kept by a newer build").I32(v.bestInfected);
    s.Library(41, "Game.Types");
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(-3).Str("Game.Spot").I32(1).Str("lane").U8(BT_PRIMITIVE).U8(PT_INT32);
    s.I32(41).I32(2);
    s.I32(v.total).I32(v.coins);
    return s.End().bytes;
}

// ClassWithMembers: no member types, so every value is a record (MemberPrimitiveTyped).
inline std::vector<std::uint8_t> UntypedStats(const StatsValues& v = {}) {
    StreamBuilder s;
    s.Header(1).Library(2, RUNTIME_LIBRARY);
    s.U8(RT_CLASS_WITH_MEMBERS).I32(1).Str("StatsData").I32(5);
    s.Str("coinsCollected").Str("totalInfectedCollected").Str("bestInfectedCollected").Str("bestScore");
    s.Str("bestDistanceCovered").I32(2);
    s.U8(RT_PRIMITIVE_TYPED).U8(PT_INT32).I32(v.coins).U8(RT_PRIMITIVE_TYPED).U8(PT_INT32).I32(v.total);
    s.U8(RT_PRIMITIVE_TYPED).U8(PT_INT32).I32(v.bestInfected).U8(RT_PRIMITIVE_TYPED).U8(PT_INT32).I32(v.bestScore);
    s.U8(RT_PRIMITIVE_TYPED).U8(PT_SINGLE).F32(v.distance);
    return s.End().bytes;
}

// The root is a ClassWithId that reuses the metadata of an earlier, unreferenced StatsData.
inline std::vector<std::uint8_t> ClassWithIdStats(const StatsValues& v = {}) {
    StreamBuilder s;
    s.Header(1).Library(2, RUNTIME_LIBRARY);
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(5).Str("StatsData").I32(5);
    s.Str("coinsCollected").Str("totalInfectedCollected").Str("bestInfectedCollected").Str("bestScore");
    s.Str("bestDistanceCovered");
    s.U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE).U8(BT_PRIMITIVE);
    s.U8(PT_INT32).U8(PT_INT32).U8(PT_INT32).U8(PT_INT32).U8(PT_SINGLE).I32(2);
    s.I32(-1).I32(-1).I32(-1).I32(-1).F32(-1.0f);
    s.U8(RT_CLASS_WITH_ID).I32(1).I32(5);
    s.I32(v.coins).I32(v.total).I32(v.bestInfected).I32(v.bestScore).F32(v.distance);
    return s.End().bytes;
}

inline void PlayerClassHeader(StreamBuilder& s, std::int32_t rootId, std::int32_t libraryId) {
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(rootId).Str("PlayerData").I32(2);
    s.Str("switchCharName").Str("switchCharUnlocked").U8(BT_STRING_ARRAY).U8(BT_PRIMITIVE_ARRAY).U8(PT_BOOLEAN);
    s.I32(libraryId);
}

// Names shared by reference, a null, null runs of both kinds, and a reference forward to a
// string that follows the arrays. Reads as RUNTIME_PLAYER_NAMES / RUNTIME_PLAYER_FLAGS.
inline std::vector<std::uint8_t> RuntimePlayer() {
    StreamBuilder s;
    s.Header(1).Library(2, RUNTIME_LIBRARY);
    PlayerClassHeader(s, 1, 2);
    s.Ref(3).Ref(4);
    s.U8(RT_ARRAY_STRING).I32(3).I32(9);
    s.String(5, "Runner").String(6, "Ava").Ref(5).U8(RT_NULL).U8(RT_NULL_MULTIPLE_256).U8(2);
    s.String(7, "Zoë").U8(RT_NULL_MULTIPLE).I32(1).Ref(30);
    s.U8(RT_ARRAY_PRIMITIVE).I32(4).I32(9).U8(PT_BOOLEAN);
    for (int flag : {1, 0, 1, 0, 0, 0, 1, 0, 1}) s.U8(static_cast<std::uint8_t>(flag));
    s.String(30, "Kai");
    return s.End().bytes;
}
inline const std::vector<std::string> RUNTIME_PLAYER_NAMES{"Runner", "Ava", "Runner", "", "", "", "Zoë", "", "Kai"};
inline const std::vector<bool> RUNTIME_PLAYER_FLAGS{true, false, true, false, false, false, true, false, true};

// Both arrays as BinaryArray records (single, rank 1) with other ids.
inline std::vector<std::uint8_t> BinaryArrayPlayer() {
    StreamBuilder s;
    s.Header(100).Library(7, "Dronvik");
    PlayerClassHeader(s, 100, 7);
    s.Ref(200).Ref(201);
    s.U8(RT_BINARY_ARRAY).I32(200).U8(0).I32(1).I32(2).U8(BT_STRING);
    s.String(300, "Runner").String(301, "Ava");
    s.U8(RT_BINARY_ARRAY).I32(201).U8(0).I32(1).I32(2).U8(BT_PRIMITIVE).U8(PT_BOOLEAN).U8(1).U8(0);
    return s.End().bytes;
}

// Both members null: a player record with no characters.
inline std::vector<std::uint8_t> NullArraysPlayer() {
    StreamBuilder s;
    s.Header(1).Library(2, RUNTIME_LIBRARY);
    PlayerClassHeader(s, 1, 2);
    s.U8(RT_NULL).U8(RT_NULL);
    return s.End().bytes;
}

// A well-formed stream whose root is some other class.
inline std::vector<std::uint8_t> OtherRoot() {
    StreamBuilder s;
    s.Header(1).Library(2, RUNTIME_LIBRARY);
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("Settings").I32(1).Str("volume").U8(BT_PRIMITIVE);
    s.U8(PT_SINGLE).I32(2).F32(-80.0f);
    return s.End().bytes;
}

}  // namespace dv::test
