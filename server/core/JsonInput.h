#pragma once
// JsonInput: turns a request body into a JSON value within fixed limits, before any call sees
// it. The text is checked in one pass first (size, UTF-8, nesting depth, length of every
// string, number of values), so a hostile body costs at most one linear scan and never a deep
// recursion or a huge allocation in the parser.
//
//   dv::server::ParsedBody body = dv::server::ParseRequestBody(text, limits);
//   if (body.problem != dv::server::InputProblem::None) -> error reply with body.detail

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace dv::server {

struct InputLimits {
    size_t maxBodyBytes = 64 * 1024;
    size_t maxDepth = 16;
    // Raw bytes between the quotes of any one key or string value (escapes count as written).
    size_t maxStringBytes = 4096;
    // Keys, strings, numbers, literals, arrays and objects together.
    size_t maxValues = 10000;
};

enum class InputProblem { None, TooLarge, NotUtf8, TooDeep, StringTooLong, TooManyValues, NotJson, NotAnObject };

struct ParsedBody {
    nlohmann::json value;  // an object when problem is None
    InputProblem problem = InputProblem::None;
    std::string detail;  // what was wrong, for the error message (never echoes the input)
};

// An empty body reads as the empty object, as the service's SDKs send "{}" for calls without
// fields.
ParsedBody ParseRequestBody(std::string_view text, const InputLimits& limits);

}  // namespace dv::server
