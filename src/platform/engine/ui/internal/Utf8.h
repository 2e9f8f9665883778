#pragma once
// UTF-8 to code points and back for text fields. Malformed bytes (bad lead or continuation
// bytes, overlong forms, surrogates, values past U+10FFFF) are dropped, never passed on.

#include <string>
#include <string_view>
#include <vector>

namespace dv::ui::internal {

inline std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xe0) == 0xc0) {
            c = b & 0x1f;
            extra = 1;
        } else if ((b & 0xf0) == 0xe0) {
            c = b & 0x0f;
            extra = 2;
        } else if ((b & 0xf8) == 0xf0) {
            c = b & 0x07;
            extra = 3;
        } else {
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text.
        if (i + static_cast<size_t>(extra) >= s.size()) break;
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3f);
        }
        if (!ok) {
            ++i;
            continue;
        }
        static const char32_t MIN_OF[4] = {0, 0x80, 0x800, 0x10000};
        i += static_cast<size_t>(extra) + 1;
        if (c < MIN_OF[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) continue;
        out.push_back(c);
    }
    return out;
}

inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

inline std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

}  // namespace dv::ui::internal
