#pragma once
// Public player ids: 16 upper-case hexadecimal digits from 64 random bits, the form the
// service's clients expect. Their numeric value orders players with equal board values.

#include <string>

namespace dv::server {

std::string NewPlayerId();

}  // namespace dv::server
