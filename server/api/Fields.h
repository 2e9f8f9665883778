#pragma once
// Fields: reads the members of a request body by name and type, collecting every problem by
// field name, as the service's "Invalid input parameters" error lists them. A member that is
// absent or null counts as not given; a member of the wrong type is a problem, never a crash.
//
//   Fields f(body);
//   auto name = f.String("DisplayName", Need::Required, 25);
//   auto start = f.Int32("StartPosition", Need::Required, 0, INT32_MAX);
//   if (!f.ok()) return f.Error();

#include "server/api/ApiError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dv::server {

enum class Need { Optional, Required };

class Fields {
public:
    explicit Fields(const nlohmann::json& body) : body_(body) {}

    // Strings are limited in characters (the service's rules count characters, not bytes).
    std::optional<std::string> String(const char* name, Need need, size_t maxChars);
    std::optional<bool> Bool(const char* name);
    std::optional<int32_t> Int32(const char* name, Need need, int64_t min, int64_t max);
    // An object member, or null when absent; a non-object is a problem.
    const nlohmann::json* Object(const char* name);
    // A member of any JSON type, or null when absent.
    const nlohmann::json* Any(const char* name) const;
    std::optional<std::vector<std::string>> StringArray(const char* name, size_t maxItems, size_t maxChars);

    void Problem(const std::string& field, const std::string& text);
    bool ok() const { return problems_.empty(); }
    ApiError Error() const;

private:
    const nlohmann::json* Member(const char* name, Need need);
    const nlohmann::json& body_;
    nlohmann::json problems_ = nlohmann::json::object();
};

}  // namespace dv::server
