#pragma once
// UTF-8 checks for the texts of a stream. The format's texts are UTF-8 by definition; a reader
// that let malformed bytes through would hand every caller a string it cannot trust.
//
//   if (!nrbf::Utf8::IsValid(bytes)) { reject }
//   std::string safe = nrbf::Utf8::Sanitize(text);   // what a writer emits

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dv::nrbf {

class Utf8 {
public:
    // Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValid(std::string_view text);
    // The text with every malformed sequence replaced by U+FFFD, the way .NET's encoder does.
    static std::string Sanitize(std::string_view text);
    // Decodes the scalar at the start of `text`; returns its byte length, or 0 when malformed.
    static std::size_t DecodeOne(std::string_view text, char32_t& outScalar);
    static void Append(std::string& out, char32_t scalar);
};

}  // namespace dv::nrbf
