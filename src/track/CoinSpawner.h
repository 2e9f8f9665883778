#pragma once
// CoinSpawner: hides its coin at random each time it is shown, and hides it for good when it
// is taken down, so a coin shows again only when something activates it (a reused segment
// or piece does, see PooledCoins). `activeChance` is out of 101: 0 never hides the coin,
// 101 or more always does.
//
//   coinObject->AddComponent<CoinSpawner>()->activeChance = 50;

#include "platform/engine/Component.h"

#include <cstdint>

class CoinSpawner : public dv::Component {
public:
    std::int32_t activeChance = 0;

    void OnEnable() override { CoinsSpwaning(); }
    void OnDisable() override;

    void CoinsSpwaning();
};
