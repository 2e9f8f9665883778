#pragma once
// The fixed parts of the streams this game writes for its save records: the library name that
// stands for the game's code and the ids. Readers never depend on them; any library name and
// any ids a conforming writer chose read the same.

#include <cstdint>
#include <string_view>

namespace dv {

inline constexpr std::string_view SAVE_LIBRARY_NAME = "Dronvik, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::int32_t SAVE_ROOT_ID = 1;
inline constexpr std::int32_t SAVE_LIBRARY_ID = 2;
// The records behind the root's references take the ids after the library, in writing order.
inline constexpr std::int32_t SAVE_FIRST_OBJECT_ID = 3;

}  // namespace dv
