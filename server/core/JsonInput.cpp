#include "server/core/JsonInput.h"

#include "server/core/Utf8.h"

#include <fmt/format.h>

namespace dv::server {
namespace {

// One pass over the raw text: nesting depth, string lengths and the count of values. It does
// not judge the grammar (the parser does); it only bounds what the parser will be given.
InputProblem Scan(std::string_view text, const InputLimits& limits, std::string& detail) {
    size_t depth = 0;
    size_t values = 0;
    bool inString = false;
    bool escaped = false;
    size_t stringBytes = 0;
    bool inScalar = false;  // inside a number or literal
    for (char ch : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == '"') {
                inString = false;
                continue;
            }
            if (++stringBytes > limits.maxStringBytes) {
                detail = fmt::format("a string is longer than {} bytes", limits.maxStringBytes);
                return InputProblem::StringTooLong;
            }
            continue;
        }
        const bool scalarChar =
            (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || ch == '-' || ch == '+' || ch == '.' || ch == 'E';
        if (scalarChar) {
            if (!inScalar) {
                inScalar = true;
                ++values;
            }
        } else {
            inScalar = false;
        }
        switch (ch) {
            case '"':
                inString = true;
                stringBytes = 0;
                ++values;
                break;
            case '{':
            case '[':
                ++values;
                if (++depth > limits.maxDepth) {
                    detail = fmt::format("the body nests deeper than {} levels", limits.maxDepth);
                    return InputProblem::TooDeep;
                }
                break;
            case '}':
            case ']':
                if (depth > 0) --depth;
                break;
            default: break;
        }
        if (values > limits.maxValues) {
            detail = fmt::format("the body holds more than {} values", limits.maxValues);
            return InputProblem::TooManyValues;
        }
    }
    return InputProblem::None;
}

}  // namespace

ParsedBody ParseRequestBody(std::string_view text, const InputLimits& limits) {
    ParsedBody out;
    if (text.size() > limits.maxBodyBytes) {
        out.problem = InputProblem::TooLarge;
        out.detail = fmt::format("the body is larger than {} bytes", limits.maxBodyBytes);
        return out;
    }
    if (!utf8::IsValid(text)) {
        out.problem = InputProblem::NotUtf8;
        out.detail = "the body is not valid UTF-8";
        return out;
    }
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        out.value = nlohmann::json::object();
        return out;
    }
    out.problem = Scan(text, limits, out.detail);
    if (out.problem != InputProblem::None) return out;
    out.value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (out.value.is_discarded()) {
        out.problem = InputProblem::NotJson;
        out.detail = "the body is not valid JSON";
        out.value = nullptr;
        return out;
    }
    if (!out.value.is_object()) {
        out.problem = InputProblem::NotAnObject;
        out.detail = "the body must be a JSON object";
        out.value = nullptr;
    }
    return out;
}

}  // namespace dv::server
