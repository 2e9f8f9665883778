#pragma once
// UTF-8 checks for text that arrives from outside: strict validity (no overlong forms, no
// surrogates, nothing above U+10FFFF) and length in characters, which is what the service's
// length rules count.

#include <cstddef>
#include <string_view>

namespace dv::server::utf8 {

bool IsValid(std::string_view text);
// Number of code points; only meaningful for valid text.
size_t Length(std::string_view text);
// True when the text holds a C0 or C1 control character or DEL.
bool HasControl(std::string_view text);

}  // namespace dv::server::utf8
