// Writes the seed corpus of the NRBF fuzzer: the streams our writer produces for both save
// records, the hand-built streams of other conforming writers the tests read, and a few valid
// streams that reach the parts of the format the save records never use (system classes, every
// primitive type, BinaryArray shapes with offsets, object arrays). Every seed must decode; the
// decoder tests check that for the committed corpus.
//
//   fuzz_nrbf_seeds fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "persistence/PlayerData.h"
#include "persistence/StatsData.h"
#include "platform/nrbf/ConformingStreams.h"
#include "platform/nrbf/StreamBuilder.h"

namespace {

using namespace dv;
using namespace dv::test;

// A system class with one member of each primitive type, values inline.
std::vector<std::uint8_t> EveryPrimitive() {
    StreamBuilder s;
    s.Header(1).U8(RT_SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("System.Tuple").I32(15);
    for (const char* name :
         {"b", "u8", "c", "m", "d", "i16", "i32", "i64", "i8", "f", "ts", "dt", "u16", "u32", "u64"}) {
        s.Str(name);
    }
    for (int i = 0; i < 15; ++i) s.U8(BT_PRIMITIVE);
    for (int type : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) s.U8(static_cast<std::uint8_t>(type));
    s.U8(1).U8(200).Raw("\xC3\xA9").Str("-12.50");
    s.I64(0x400921FB54442D18);  // pi as a Double
    s.U8(0x34).U8(0x12).I32(-5).I64(-6).U8(0xF9).F32(2.5f).I64(10000000).I64(0x48D17D6D4E3E4000);
    s.U8(0xFF).U8(0xFF).I32(-1).I64(-1);
    return s.End().bytes;
}

// An object array holding a string, a boxed Int64, a null run, a class, a reference back to the
// string and a nested string array; then a two-by-three Int32 array with lower bounds and a
// jagged array whose rows are primitive arrays.
std::vector<std::uint8_t> ObjectGraph() {
    StreamBuilder s;
    s.Header(1).U8(RT_ARRAY_OBJECT).I32(1).I32(8);
    s.String(2, "shared").U8(RT_PRIMITIVE_TYPED).U8(PT_INT64).I64(42).U8(RT_NULL_MULTIPLE_256).U8(2);
    s.Library(3, "Game.Data");
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(4).Str("Game.Box").I32(2).Str("grid").Str("rows");
    s.U8(BT_OBJECT).U8(BT_OBJECT).I32(3).Ref(6).Ref(7);
    s.Ref(2).U8(RT_ARRAY_STRING).I32(5).I32(2).Ref(2).U8(RT_NULL);
    s.U8(RT_CLASS_WITH_ID).I32(8).I32(4).U8(RT_NULL).U8(RT_NULL);
    s.U8(RT_BINARY_ARRAY).I32(6).U8(5).I32(2).I32(2).I32(3).I32(1).I32(-1).U8(BT_PRIMITIVE).U8(PT_INT32);
    for (int i = 0; i < 6; ++i) s.I32(i * 7);
    s.U8(RT_BINARY_ARRAY).I32(7).U8(1).I32(1).I32(2).U8(BT_PRIMITIVE_ARRAY).U8(PT_SINGLE);
    s.U8(RT_ARRAY_PRIMITIVE).I32(9).I32(1).U8(PT_SINGLE).F32(0.25f).U8(RT_NULL);
    return s.End().bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_nrbf_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"ours-stats-zero", StatsData{}.Encode()},
        {"ours-stats-sample", StatsData{1234, 56, 7, 879, 234.5f}.Encode()},
        {"ours-stats-extreme",
         StatsData{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 0,
                   std::numeric_limits<float>::infinity()}
             .Encode()},
        {"ours-player-empty", PlayerData{}.Encode()},
        {"ours-player-six",
         PlayerData{{"Runner", "Ava", "Milo", "Zoë", "Kai", "Nia"}, {true, false, true, false, false, true}}.Encode()},
        {"ours-player-repeats",
         PlayerData{{"日本語", "", "Ava", "Ava", ""}, {false, true, true, false, true}}.Encode()},
        {"runtime-stats", RuntimeStats()},
        {"reordered-stats", ReorderedStats()},
        {"untyped-stats", UntypedStats()},
        {"class-with-id-stats", ClassWithIdStats()},
        {"runtime-player", RuntimePlayer()},
        {"binary-array-player", BinaryArrayPlayer()},
        {"null-arrays-player", NullArraysPlayer()},
        {"other-root", OtherRoot()},
        {"every-primitive", EveryPrimitive()},
        {"object-graph", ObjectGraph()},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
