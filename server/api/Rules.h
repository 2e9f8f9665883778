#pragma once
// The service's rules for what players type and what clients send: e-mail addresses, user
// names (3 to 20 characters), passwords (6 to 100), display names (3 to 25, unique per title),
// avatar addresses (https only, bounded), and the ids clients make up. Each check returns the
// problem in the service's words, or nothing when the value is fine.

#include <optional>
#include <string>
#include <string_view>

namespace dv::server::rules {

inline constexpr size_t EMAIL_MAX = 254;
inline constexpr size_t USERNAME_MIN = 3;
inline constexpr size_t USERNAME_MAX = 20;
inline constexpr size_t PASSWORD_MIN = 6;
inline constexpr size_t PASSWORD_MAX = 100;
inline constexpr size_t DISPLAY_NAME_MIN = 3;
inline constexpr size_t DISPLAY_NAME_MAX = 25;
inline constexpr size_t AVATAR_URL_MAX = 1024;
inline constexpr size_t CLIENT_ID_MAX = 100;  // custom ids, device ids
inline constexpr size_t SOCIAL_TOKEN_MAX = 2048;
inline constexpr size_t STATISTIC_NAME_MAX = 50;
inline constexpr size_t EVENT_NAME_MAX = 64;

std::optional<std::string> CheckEmail(std::string_view email);
std::optional<std::string> CheckUsername(std::string_view username);
std::optional<std::string> CheckPassword(std::string_view password);
std::optional<std::string> CheckDisplayName(std::string_view name);
// An empty address is allowed: it removes the avatar.
std::optional<std::string> CheckAvatarUrl(std::string_view url);
// Custom ids and device ids: 1 to 100 characters, no control characters.
std::optional<std::string> CheckClientId(std::string_view id, std::string_view what);
std::optional<std::string> CheckEventName(std::string_view name);

}  // namespace dv::server::rules
