#include "server/api/Rules.h"

#include "server/core/Utf8.h"

#include <fmt/format.h>

#include <algorithm>

namespace dv::server::rules {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool AsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

std::optional<std::string> CheckEmail(std::string_view email) {
    const std::string invalid = "Email address is not valid.";
    if (email.size() < 3 || email.size() > EMAIL_MAX || utf8::HasControl(email)) return invalid;
    if (std::any_of(email.begin(), email.end(), IsSpace)) return invalid;
    const size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) return invalid;
    const std::string_view local = email.substr(0, at);
    const std::string_view domain = email.substr(at + 1);
    if (local.size() > 64 || domain.size() < 3) return invalid;
    const size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size()) return invalid;
    if (domain.find("..") != std::string_view::npos || domain.front() == '-' || domain.front() == '.') return invalid;
    return std::nullopt;
}

std::optional<std::string> CheckUsername(std::string_view username) {
    const size_t n = utf8::Length(username);
    if (n < USERNAME_MIN || n > USERNAME_MAX)
        return fmt::format("Username must be between {} and {} characters.", USERNAME_MIN, USERNAME_MAX);
    if (!std::all_of(username.begin(), username.end(),
                     [](char c) { return AsciiAlnum(c) || c == '_' || c == '-' || c == '.'; }))
        return "Username may contain only letters, digits, '_', '-' and '.'.";
    return std::nullopt;
}

std::optional<std::string> CheckPassword(std::string_view password) {
    const size_t n = utf8::Length(password);
    if (n < PASSWORD_MIN || n > PASSWORD_MAX)
        return fmt::format(
            "The field Password must be a string with a minimum length of {} and a maximum length of {}.", PASSWORD_MIN,
            PASSWORD_MAX);
    return std::nullopt;
}

std::optional<std::string> CheckDisplayName(std::string_view name) {
    const size_t n = utf8::Length(name);
    if (n < DISPLAY_NAME_MIN || n > DISPLAY_NAME_MAX)
        return fmt::format("The display name must be between {} and {} characters.", DISPLAY_NAME_MIN,
                           DISPLAY_NAME_MAX);
    if (utf8::HasControl(name)) return "The display name may not contain control characters.";
    if (std::all_of(name.begin(), name.end(), IsSpace)) return "The display name may not be blank.";
    if (IsSpace(name.front()) || IsSpace(name.back())) return "The display name may not start or end with a space.";
    return std::nullopt;
}

std::optional<std::string> CheckAvatarUrl(std::string_view url) {
    if (url.empty()) return std::nullopt;
    if (url.size() > AVATAR_URL_MAX)
        return fmt::format("The image address may be at most {} characters.", AVATAR_URL_MAX);
    if (!url.starts_with("https://")) return "The image address must be an https:// address.";
    if (utf8::HasControl(url) || std::any_of(url.begin(), url.end(), IsSpace))
        return "The image address may not contain spaces or control characters.";
    const std::string_view rest = url.substr(8);
    const size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return "The image address must name a host (and no user name).";
    return std::nullopt;
}

std::optional<std::string> CheckClientId(std::string_view id, std::string_view what) {
    const size_t n = utf8::Length(id);
    if (n < 1 || n > CLIENT_ID_MAX) return fmt::format("The {} must be 1 to {} characters.", what, CLIENT_ID_MAX);
    if (utf8::HasControl(id)) return fmt::format("The {} may not contain control characters.", what);
    return std::nullopt;
}

std::optional<std::string> CheckEventName(std::string_view name) {
    if (name.empty() || name.size() > EVENT_NAME_MAX)
        return fmt::format("The event name must be 1 to {} characters.", EVENT_NAME_MAX);
    if (!std::all_of(name.begin(), name.end(), [](char c) { return AsciiAlnum(c) || c == '_'; }))
        return "The event name may contain only letters, digits and '_'.";
    return std::nullopt;
}

}  // namespace dv::server::rules
