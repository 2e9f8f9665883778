#include "server/api/Fields.h"

#include "server/core/Utf8.h"

#include <fmt/format.h>

namespace dv::server {

void Fields::Problem(const std::string& field, const std::string& text) {
    if (!problems_.contains(field)) problems_[field] = nlohmann::json::array();
    problems_[field].push_back(text);
}

ApiError Fields::Error() const {
    ApiError e = ApiError::Make(ErrorCode::InvalidParams, "Invalid input parameters");
    e.details = problems_;
    return e;
}

const nlohmann::json* Fields::Any(const char* name) const {
    auto it = body_.find(name);
    if (it == body_.end() || it->is_null()) return nullptr;
    return &*it;
}

const nlohmann::json* Fields::Member(const char* name, Need need) {
    const nlohmann::json* v = Any(name);
    if (!v && need == Need::Required) Problem(name, fmt::format("The {} field is required.", name));
    return v;
}

std::optional<std::string> Fields::String(const char* name, Need need, size_t maxChars) {
    const nlohmann::json* v = Member(name, need);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        Problem(name, fmt::format("The field {} must be a string.", name));
        return std::nullopt;
    }
    const auto& s = v->get_ref<const std::string&>();
    if (utf8::Length(s) > maxChars) {
        Problem(name, fmt::format("The field {} must be a string with a maximum length of {}.", name, maxChars));
        return std::nullopt;
    }
    return s;
}

std::optional<bool> Fields::Bool(const char* name) {
    const nlohmann::json* v = Member(name, Need::Optional);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        Problem(name, fmt::format("The field {} must be true or false.", name));
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<int32_t> Fields::Int32(const char* name, Need need, int64_t min, int64_t max) {
    const nlohmann::json* v = Member(name, need);
    if (!v) return std::nullopt;
    int64_t value = 0;
    if (v->is_number_integer()) {
        if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            value = INT64_MAX;
        } else {
            value = v->get<int64_t>();
        }
    } else {
        Problem(name, fmt::format("The field {} must be a whole number.", name));
        return std::nullopt;
    }
    if (value < min || value > max) {
        Problem(name, fmt::format("The field {} must be between {} and {}.", name, min, max));
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

const nlohmann::json* Fields::Object(const char* name) {
    const nlohmann::json* v = Member(name, Need::Optional);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Problem(name, fmt::format("The field {} must be an object.", name));
        return nullptr;
    }
    return v;
}

std::optional<std::vector<std::string>> Fields::StringArray(const char* name, size_t maxItems, size_t maxChars) {
    const nlohmann::json* v = Member(name, Need::Optional);
    if (!v) return std::nullopt;
    if (!v->is_array()) {
        Problem(name, fmt::format("The field {} must be a list of strings.", name));
        return std::nullopt;
    }
    if (v->size() > maxItems) {
        Problem(name, fmt::format("The field {} may hold at most {} entries.", name, maxItems));
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (const auto& item : *v) {
        if (!item.is_string() || utf8::Length(item.get_ref<const std::string&>()) > maxChars) {
            Problem(name, fmt::format("Every entry of {} must be a string of at most {} characters.", name, maxChars));
            return std::nullopt;
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

}  // namespace dv::server
