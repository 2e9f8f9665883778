#pragma once
// Authtypes: how the player signs in to the game backend, kept between runs as its integer
// value (the preference "PlayFabAuthType"). The next start signs in the same way without
// asking; `None` asks the player. 2, 5 and 7 have no way in on this platform: a stored one
// does nothing, and so does any value outside 0 ... 7.

#include <cstdint>

enum class Authtypes : int32_t {
    None = 0,
    Silent = 1,
    UsernameAndPassword = 2,
    EmailAndPassword = 3,
    RegisterPlayFabAccount = 4,
    Steam = 5,
    Facebook = 6,
    Google = 7,
};
