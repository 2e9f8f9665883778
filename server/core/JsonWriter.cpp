#include "server/core/JsonWriter.h"

#include "server/core/Utf8.h"

#include <charconv>

namespace dv::server {

void JsonWriter::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

void JsonWriter::Open(char c) {
    Separate();
    out_ += c;
    first_.push_back(true);
}

void JsonWriter::Close(char c) {
    out_ += c;
    first_.pop_back();
}

void JsonWriter::Key(std::string_view key) {
    Separate();
    Quote(key);
    out_ += ':';
    afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
    Separate();
    Quote(text);
}

void JsonWriter::Quote(std::string_view text) {
    if (!utf8::IsValid(text)) text = "\xEF\xBF\xBD";
    out_ += '"';
    static constexpr char HEX[] = "0123456789abcdef";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += ch;
        } else if (c < 0x20) {
            out_ += "\\u00";
            out_ += HEX[c >> 4];
            out_ += HEX[c & 15];
        } else {
            out_ += ch;
        }
    }
    out_ += '"';
}

void JsonWriter::Int(int64_t n) {
    Separate();
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    (void)ec;
    out_.append(buf, end);
}

void JsonWriter::Bool(bool b) {
    Separate();
    out_ += b ? "true" : "false";
}

}  // namespace dv::server
