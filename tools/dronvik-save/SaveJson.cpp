#include "SaveJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace dv::savetool {

namespace {

using Json = nlohmann::json;

// Halfway between FLT_MAX and 2^128: doubles at or beyond it have no float32 value.
constexpr double FLOAT_LIMIT = 0x1.ffffffp127;

std::string Quote(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::strict); }

// "wrong type" and what stands there instead of what belongs, so a reader never takes a value of
// the wrong kind for a missing one: "coinsCollected" has the wrong type: a string where an integer belongs.
std::string WrongType(const std::string& what, const Json& value, const char* expected) {
    std::string message = what;
    message += " has the wrong type: ";
    const std::string kind = value.type_name();
    if (value.is_number_float()) {
        message += "a number with a fraction";
    } else {
        message += kind.find_first_of("aeiou") == 0 ? "an " : "a ";
        message += kind;
    }
    message += " where ";
    message += expected;
    message += " belongs";
    return message;
}

std::string Member(const char* key) {
    std::string quoted = "\"";
    quoted += key;
    quoted += '"';
    return quoted;
}

bool CheckMembers(const Json& object, const std::set<std::string>& expected, std::string& outError) {
    for (const auto& [key, value] : object.items()) {
        if (!expected.count(key)) {
            outError = "unknown member \"" + key + "\"";
            return false;
        }
    }
    for (const std::string& key : expected) {
        if (!object.contains(key)) {
            outError = "member \"" + key + "\" is missing";
            return false;
        }
    }
    return true;
}

bool ReadInt32(const Json& object, const char* key, std::int32_t& out, std::string& outError) {
    const Json& value = object.at(key);
    bool fits = false;
    if (value.is_number_unsigned()) {
        fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    } else if (value.is_number_integer()) {
        const auto wide = value.get<std::int64_t>();
        fits = wide >= std::numeric_limits<std::int32_t>::min() && wide <= std::numeric_limits<std::int32_t>::max();
    } else {
        outError = WrongType(Member(key), value, "an integer");
        return false;
    }
    if (!fits) {
        outError = Member(key) + " is outside the 32-bit integer range";
        return false;
    }
    out = static_cast<std::int32_t>(value.get<std::int64_t>());
    return true;
}

bool ReadFloat(const Json& object, const char* key, float& out, std::string& outError) {
    const Json& value = object.at(key);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "NaN") {
            out = std::numeric_limits<float>::quiet_NaN();
        } else if (text == "Infinity") {
            out = std::numeric_limits<float>::infinity();
        } else if (text == "-Infinity") {
            out = -std::numeric_limits<float>::infinity();
        } else {
            outError = Member(key) + " is the text " + Quote(text) +
                       "; the only texts a number may be are \"NaN\", \"Infinity\" and \"-Infinity\"";
            return false;
        }
        return true;
    }
    if (!value.is_number()) {
        outError = WrongType(Member(key), value, "a number");
        return false;
    }
    const double wide = value.get<double>();
    if (!(std::fabs(wide) < FLOAT_LIMIT)) {
        outError = Member(key) + " is outside the 32-bit float range";
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

bool ReadStats(const Json& object, StatsData& out, std::string& outError) {
    return CheckMembers(object,
                        {"class", "coinsCollected", "totalInfectedCollected", "bestInfectedCollected", "bestScore",
                         "bestDistanceCovered"},
                        outError) &&
           ReadInt32(object, "coinsCollected", out.coinsCollected, outError) &&
           ReadInt32(object, "totalInfectedCollected", out.totalInfectedCollected, outError) &&
           ReadInt32(object, "bestInfectedCollected", out.bestInfectedCollected, outError) &&
           ReadInt32(object, "bestScore", out.bestScore, outError) &&
           ReadFloat(object, "bestDistanceCovered", out.bestDistanceCovered, outError);
}

bool ReadPlayer(const Json& object, PlayerData& out, std::string& outError) {
    if (!CheckMembers(object, {"class", "switchCharName", "switchCharUnlocked"}, outError)) {
        return false;
    }
    const Json& names = object.at("switchCharName");
    const Json& flags = object.at("switchCharUnlocked");
    for (const char* key : {"switchCharName", "switchCharUnlocked"}) {
        if (!object.at(key).is_array()) {
            outError = WrongType(Member(key), object.at(key), "an array");
            return false;
        }
    }
    if (names.size() != flags.size()) {
        outError = "\"switchCharName\" and \"switchCharUnlocked\" must have one entry per character each";
        return false;
    }
    if (names.size() > static_cast<std::size_t>(PlayerData::MAX_CHARACTERS)) {
        outError = "more than " + std::to_string(PlayerData::MAX_CHARACTERS) + " characters";
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].is_string()) {
            outError = WrongType("entry " + std::to_string(i) + " of \"switchCharName\"", names[i], "a text");
            return false;
        }
        out.switchCharName.push_back(names[i].get<std::string>());
    }
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i].is_boolean()) {
            outError =
                WrongType("entry " + std::to_string(i) + " of \"switchCharUnlocked\"", flags[i], "true or false");
            return false;
        }
        out.switchCharUnlocked.push_back(flags[i].get<bool>());
    }
    return true;
}

}  // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) {
        return "\"NaN\"";
    }
    if (std::isinf(value)) {
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string ToJson(const StatsData& stats) {
    return "{\"class\":\"StatsData\",\"coinsCollected\":" + std::to_string(stats.coinsCollected) +
           ",\"totalInfectedCollected\":" + std::to_string(stats.totalInfectedCollected) +
           ",\"bestInfectedCollected\":" + std::to_string(stats.bestInfectedCollected) +
           ",\"bestScore\":" + std::to_string(stats.bestScore) +
           ",\"bestDistanceCovered\":" + FormatFloat(stats.bestDistanceCovered) + "}";
}

std::string ToJson(const PlayerData& player) {
    std::string out = "{\"class\":\"PlayerData\",\"switchCharName\":[";
    for (std::size_t i = 0; i < player.switchCharName.size(); ++i) {
        if (i) {
            out += ',';
        }
        out += Quote(player.switchCharName[i]);
    }
    out += "],\"switchCharUnlocked\":[";
    for (std::size_t i = 0; i < player.switchCharUnlocked.size(); ++i) {
        if (i) {
            out += ',';
        }
        out += player.switchCharUnlocked[i] ? "true" : "false";
    }
    return out + "]}";
}

bool FromJson(std::string_view text, SaveRecord& outRecord, std::string& outError) {
    Json object;
    try {
        object = Json::parse(text);
    } catch (const Json::parse_error& error) {
        outError = std::string("not valid JSON: ") + error.what();
        return false;
    }
    if (!object.is_object()) {
        outError = WrongType("the JSON", object, "an object with a \"class\" text");
        return false;
    }
    if (!object.contains("class")) {
        outError = "member \"class\" is missing";
        return false;
    }
    if (!object.at("class").is_string()) {
        outError = WrongType(Member("class"), object.at("class"), "a text");
        return false;
    }
    const auto& className = object.at("class").get_ref<const std::string&>();
    if (className == StatsData::CLASS_NAME) {
        StatsData stats;
        if (!ReadStats(object, stats, outError)) {
            return false;
        }
        outRecord = stats;
        return true;
    }
    if (className == PlayerData::CLASS_NAME) {
        PlayerData player;
        if (!ReadPlayer(object, player, outError)) {
            return false;
        }
        outRecord = std::move(player);
        return true;
    }
    outError = "\"class\" must be \"StatsData\" or \"PlayerData\", not \"" + className + "\"";
    return false;
}

}  // namespace dv::savetool
