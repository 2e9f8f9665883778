// The reader against hand-built streams: the graph it builds, and every kind of damage it must
// refuse with a message instead of crashing, hanging or allocating on a lie.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/nrbf/ConformingStreams.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/StreamBuilder.h"

namespace dv::test {
namespace {

using nrbf::Decoder;

TEST(NrbfDecoder, BuildsTheGraphWithResolvedReferences) {
    const nrbf::DecodeResult result = Decoder::Decode(RuntimePlayer());
    ASSERT_TRUE(result) << result.error;
    const nrbf::Document& doc = *result.document;
    EXPECT_EQ(doc.rootId, 1);
    ASSERT_EQ(doc.libraries.size(), 1u);
    EXPECT_EQ(doc.libraries[0].second, RUNTIME_LIBRARY);

    const nrbf::ClassRecord* root = doc.RootClass();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->info->name, "PlayerData");
    EXPECT_EQ(root->info->library, RUNTIME_LIBRARY);
    const auto* names = doc.Follow<nrbf::ArrayRecord>(*root->Member("switchCharName"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->length, 9);
    // Nulls and null runs take no room: only the five non-null entries are kept.
    EXPECT_EQ(names->items.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<nrbf::Null>(names->At(4)));
    // Entry 2 refers back to entry 0's string, entry 8 forward to a string after the arrays.
    EXPECT_EQ(doc.Follow<nrbf::StringRecord>(names->At(2))->value, "Runner");
    EXPECT_EQ(doc.Follow<nrbf::StringRecord>(names->At(8))->value, "Kai");
    const auto* flags = doc.Follow<nrbf::ArrayRecord>(*root->Member("switchCharUnlocked"));
    ASSERT_NE(flags, nullptr);
    ASSERT_TRUE(flags->HoldsPrimitives());
    EXPECT_EQ(flags->primitives.size(), 9u);
}

TEST(NrbfDecoder, RejectsEveryTruncation) {
    for (const auto& stream : {RuntimeStats(), RuntimePlayer(), ReorderedStats(), BinaryArrayPlayer()}) {
        for (std::size_t size = 0; size < stream.size(); ++size) {
            const nrbf::DecodeResult result = Decoder::Decode(std::span(stream.data(), size));
            ASSERT_FALSE(result) << "a stream cut to " << size << " of " << stream.size() << " bytes was accepted";
            EXPECT_NE(result.error.find("ends"), std::string::npos) << result.error;
        }
    }
}

struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* fragment;  // expected in the message
};

// A typed class of one Int32 member "v" and the library 2, id `id`.
StreamBuilder& OneIntClass(StreamBuilder& s, std::int32_t id) {
    return s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(id).Str("C").I32(1).Str("v").U8(BT_PRIMITIVE).U8(PT_INT32).I32(2);
}

// A class "C" with one Object member, whose value the caller writes next.
StreamBuilder ObjectSlot() {
    StreamBuilder s;
    s.Header(1).Library(2, "L");
    s.U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("C").I32(1).Str("o").U8(BT_OBJECT).I32(2);
    return s;
}

std::vector<Malformed> MalformedStreams() {
    std::vector<Malformed> cases;
    auto add = [&](const char* name, StreamBuilder s, const char* fragment) {
        cases.push_back({name, std::move(s.bytes), fragment});
    };
    StreamBuilder s;

    add("no header", StreamBuilder().Library(2, "L").End(), "does not start with a SerializedStreamHeader");
    add("version 2.0", StreamBuilder().U8(RT_HEADER).I32(1).I32(-1).I32(2).I32(0).End(), "version 2.0");
    add("root id 0", StreamBuilder().Header(0).End(), "root id is 0");
    add("unknown record type", StreamBuilder().Header(1).U8(99), "record type 99");
    add("method call", StreamBuilder().Header(1).U8(RT_METHOD_CALL), "MethodCall record cannot stand");
    add("reference at top level", StreamBuilder().Header(1).Ref(1), "MemberReference record cannot stand between");
    add("second header", StreamBuilder().Header(1).Header(1), "SerializedStreamHeader record cannot stand");
    add("no MessageEnd", StreamBuilder().Header(1).Library(2, "L"), "ends before MessageEnd");
    add("bytes after MessageEnd", OneIntClass(StreamBuilder().Header(1).Library(2, "L"), 1).I32(5).End().U8(0),
        "1 bytes follow MessageEnd");
    add("root names nothing", OneIntClass(StreamBuilder().Header(7).Library(2, "L"), 1).I32(5).End(),
        "root id 7 names no object");
    add("object id 0", OneIntClass(StreamBuilder().Header(1).Library(2, "L"), 0).I32(5).End(), "is 0");
    add("library id 0", StreamBuilder().Header(1).Library(0, "L").End(), "is 0");
    add("string id 0", StreamBuilder().Header(1).String(0, "x").End(), "is 0");
    add("duplicate id", StreamBuilder().Header(1).String(1, "a").String(1, "b").End(), "id 1 is carried by two");
    add("duplicate negative id",
        OneIntClass(OneIntClass(StreamBuilder().Header(1).Library(2, "L").U8(RT_ARRAY_OBJECT).I32(1).I32(2), -3).I32(5),
                    -3)
            .I32(6)
            .End(),
        "id -3 is carried by two");
    add("library shares an object's id", OneIntClass(StreamBuilder().Header(1).Library(1, "L"), 1).I32(5).End(),
        "id 1 is carried by two");
    add("dangling reference", ObjectSlot().Ref(99).End(), "names id 99, which no record");
    add("reference to a library", ObjectSlot().Ref(2).End(), "which is a library");
    add("reference to id 0", ObjectSlot().Ref(0).End(), "names id 0");
    add("reference to a negative id", ObjectSlot().Ref(-4).End(), "names id -4");
    add("class names a missing library", OneIntClass(StreamBuilder().Header(1), 1).I32(5).End(),
        "names library id 2, which no BinaryLibrary");
    add("ClassWithId without metadata", StreamBuilder().Header(1).U8(RT_CLASS_WITH_ID).I32(1).I32(8).End(),
        "metadata of id 8");
    add("negative member count", StreamBuilder().Header(1).U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("C").I32(-1),
        "is negative");
    add("member count beyond the stream",
        StreamBuilder().Header(1).U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("C").I32(0x7FFFFFFF).Str("v"),
        "cannot fit");
    add("duplicate member name",
        StreamBuilder().Header(1).U8(RT_CLASS_WITH_MEMBERS).I32(1).Str("C").I32(2).Str("v").Str("v").I32(2),
        "names member 'v' twice");
    add("bad member kind",
        StreamBuilder().Header(1).U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("C").I32(1).Str("v").U8(8),
        "not a member kind");
    add("primitive type String as member",
        StreamBuilder().Header(1).U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("C").I32(1).Str("v").U8(0).U8(18),
        "not a primitive type of data");
    add("primitive array beyond the stream",
        StreamBuilder().Header(1).U8(RT_ARRAY_PRIMITIVE).I32(1).I32(0x7FFFFFFF).U8(PT_INT32).I32(0), "cannot fit");
    add("negative array length", StreamBuilder().Header(1).U8(RT_ARRAY_STRING).I32(1).I32(-2), "is negative");
    add("string longer than the stream", StreamBuilder().Header(1).U8(RT_STRING).I32(1).U8(0x90).U8(0x4E).Raw("ab"),
        "claims 10000 bytes");
    add("six-byte length prefix", StreamBuilder().Header(1).U8(RT_STRING).I32(1).Raw("\x80\x80\x80\x80\x80\x01"),
        "longer than five bytes");
    add("length over 2^31 - 1", StreamBuilder().Header(1).U8(RT_STRING).I32(1).Raw("\xFF\xFF\xFF\xFF\x0F"),
        "exceeds 2^31 - 1");
    add("overlong UTF-8", StreamBuilder().Header(1).String(1, "\xC0\x80").End(), "not valid UTF-8");
    add("stray UTF-8 byte", StreamBuilder().Header(1).String(1, "ok\xFF").End(), "not valid UTF-8");
    add("UTF-8 surrogate", StreamBuilder().Header(1).String(1, "\xED\xA0\x80").End(), "not valid UTF-8");
    add("truncated UTF-8", StreamBuilder().Header(1).String(1, "\xE2\x82").End(), "not valid UTF-8");
    add("invalid UTF-8 in a class name",
        StreamBuilder().Header(1).U8(RT_CLASS_WITH_MEMBERS).I32(1).Str("St\xE9").I32(0).I32(2), "not valid UTF-8");
    add("null run longer than the array",
        StreamBuilder().Header(1).U8(RT_ARRAY_STRING).I32(1).I32(3).U8(RT_NULL_MULTIPLE_256).U8(4).End(),
        "run of 4 nulls does not fit the 3");
    add("empty null run", StreamBuilder().Header(1).U8(RT_ARRAY_STRING).I32(1).I32(3).U8(RT_NULL_MULTIPLE).I32(0).End(),
        "run of 0 nulls");
    add("null run as a class member", ObjectSlot().U8(RT_NULL_MULTIPLE_256).U8(1).End(),
        "ObjectNullMultiple256 record cannot stand for member 'o'");
    add("class record in a string array",
        OneIntClass(StreamBuilder().Header(1).Library(2, "L").U8(RT_ARRAY_STRING).I32(1).I32(1), 5).I32(1).End(),
        "cannot stand for element 0 of an array of kind String");
    add("string where a primitive array belongs",
        StreamBuilder()
            .Header(1)
            .Library(2, "L")
            .U8(RT_CLASS_WITH_MEMBERS_AND_TYPES)
            .I32(1)
            .Str("C")
            .I32(1)
            .Str("a")
            .U8(BT_PRIMITIVE_ARRAY)
            .U8(PT_BOOLEAN)
            .I32(2)
            .String(3, "x")
            .End(),
        "BinaryObjectString record cannot stand for member 'a'");
    add("BinaryArray of rank 0", StreamBuilder().Header(1).U8(RT_BINARY_ARRAY).I32(1).U8(2).I32(0), "rank 0");
    add("BinaryArray of rank 40", StreamBuilder().Header(1).U8(RT_BINARY_ARRAY).I32(1).U8(2).I32(40), "rank 40");
    add("BinaryArray of 2^31 elements",
        StreamBuilder().Header(1).U8(RT_BINARY_ARRAY).I32(1).U8(2).I32(2).I32(0x10000).I32(0x10000), "more than 2^31");
    add("Char that is not UTF-8", ObjectSlot().U8(RT_PRIMITIVE_TYPED).U8(3).U8(0xFF).End(), "Char is not valid UTF-8");
    return cases;
}

TEST(NrbfDecoder, RejectsMalformedStreamsWithAMessage) {
    for (const Malformed& c : MalformedStreams()) {
        const nrbf::DecodeResult result = Decoder::Decode(c.bytes);
        ASSERT_FALSE(result) << c.name << " was accepted";
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST(NrbfDecoder, NullRunsCostNothingAndNestingCostsNoStack) {
    // 2^31 - 1 nulls in five bytes: the array keeps its length and no elements.
    StreamBuilder runs;
    runs.Header(1).U8(RT_ARRAY_STRING).I32(1).I32(0x7FFFFFFF).U8(RT_NULL_MULTIPLE).I32(0x7FFFFFFF).End();
    const nrbf::DecodeResult big = Decoder::Decode(runs.bytes);
    ASSERT_TRUE(big) << big.error;
    const auto& array = std::get<nrbf::ArrayRecord>(big.document->Root());
    EXPECT_EQ(array.length, 0x7FFFFFFF);
    EXPECT_TRUE(array.items.empty());

    // 200 000 arrays each holding the next: a recursive reader would overflow its stack here.
    constexpr int DEPTH = 200000;
    StreamBuilder deep;
    deep.Header(1);
    for (int i = 1; i <= DEPTH; ++i) {
        deep.U8(RT_ARRAY_OBJECT).I32(i).I32(1);
    }
    deep.U8(RT_NULL).End();
    const nrbf::DecodeResult nested = Decoder::Decode(deep.bytes);
    ASSERT_TRUE(nested) << nested.error;
    EXPECT_EQ(nested.document->records.size(), static_cast<std::size_t>(DEPTH));
}

// The seeds reach records the save files never use; each reads whole and is refused when cut.
TEST(NrbfDecoder, ReadsEverySeedOfTheFuzzCorpusAndRefusesItsTruncations) {
    const auto corpus = std::filesystem::path(__FILE__).parent_path() / "../../../fuzz/corpus";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const nrbf::DecodeResult result = Decoder::Decode(bytes);
        EXPECT_TRUE(result) << entry.path() << ": " << result.error;
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const nrbf::DecodeResult cut = Decoder::Decode(std::span(bytes.data(), size));
            ASSERT_FALSE(cut) << entry.path() << " cut to " << size << " bytes was accepted";
            EXPECT_NE(cut.error.find("ends"), std::string::npos) << cut.error;
        }
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace dv::test
