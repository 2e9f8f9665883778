#pragma once
// Session tickets: 256 random bits, written as 64 hexadecimal digits. The service keeps only
// their SHA-256, so its database cannot be used to act as a player.

#include <string>
#include <string_view>

namespace dv::server {

std::string NewSessionTicket();
std::string HashTicket(std::string_view ticket);
// 32 random hexadecimal digits, for event ids.
std::string NewEventId();

}  // namespace dv::server
