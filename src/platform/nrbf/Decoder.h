#pragma once
// Decodes an MS-NRBF stream into a Document, treating every byte as hostile. It follows the
// published format, not our writer: any library name and ids, strings shared by reference,
// null runs, forward references, ClassWithId metadata reuse and untyped class records all read.
//
// What it refuses, each with a message naming the byte: unknown or misplaced record types, id 0,
// an id used twice, references that resolve to nothing, negative lengths and counts,
// counts the remaining bytes cannot hold (nothing is allocated on a count's word alone),
// length prefixes over five bytes, malformed UTF-8, a stream that ends before MessageEnd and
// bytes after it. It never recurses, so nesting depth cannot exhaust the stack.
//
//   nrbf::DecodeResult result = nrbf::Decoder::Decode(bytes);
//   if (!result) { Log::Error(result.error); return; }
//   const nrbf::Document& document = *result.document;

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/nrbf/Document.h"

namespace dv::nrbf {

struct DecodeResult {
    std::optional<Document> document;
    std::string error;  // "at byte N: ..." when there is no document

    explicit operator bool() const { return document.has_value(); }
};

class Decoder {
public:
    [[nodiscard]] static DecodeResult Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace dv::nrbf
