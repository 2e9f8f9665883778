#pragma once
// JsonWriter: writes JSON text straight into a string, for the replies that are large and hot
// (a leaderboard page), where building a JSON value first and printing it after costs several
// times the work. Strings are escaped as JSON requires; text that is not valid UTF-8 is written as
// U+FFFD rather than passed on.
//
//   JsonWriter w;
//   w.BeginObject();
//   w.Key("Leaderboard"); w.BeginArray(); ... w.EndArray();
//   w.Key("Version"); w.Int(0);
//   w.EndObject();
//   std::string text = w.Take();

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv::server {

class JsonWriter {
public:
    explicit JsonWriter(size_t reserve = 4096) { out_.reserve(reserve); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key);
    void String(std::string_view text);
    void Int(int64_t n);
    void Bool(bool b);
    // A member at once: Key then value.
    void Member(std::string_view key, std::string_view text) {
        Key(key);
        String(text);
    }
    void Member(std::string_view key, int64_t n) {
        Key(key);
        Int(n);
    }

    std::string Take() { return std::move(out_); }

private:
    void Open(char c);
    void Close(char c);
    void Separate();
    void Quote(std::string_view text);

    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace dv::server
