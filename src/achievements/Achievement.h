#pragma once
// Achievement: one catalogue entry. `id` is the preference key of its unlocked flag, so it
// must be unique and non-empty; `score` is the points it is worth.

#include <cstdint>
#include <string>

struct Achievement {
    std::string id;
    std::string title;
    std::string description;
    int32_t score = 0;
};
