#pragma once
// PooledCoins: the coins of a pooled track object (a segment or a piece). The runner hides a
// coin when it picks it up and `CoinSpawner` hides its coin when the object is taken down, so
// a copy handed out again must show its coins again before it is activated; the coins' own
// draws then apply afresh. Coins are the objects below the root that carry `Coin` or
// `CoinSpawner`, or are tagged "Coin" or "BigCoin".
//
//   coins.Record(*gameObject());          // once, when the copy is made
//   coins.Restore();                      // while the copy is still inactive
//   gameObject()->SetActive(true);

#include "platform/engine/Object.h"

#include <vector>

namespace dv {
class GameObject;
}

class PooledCoins {
public:
    void Record(dv::GameObject& root);
    void Restore() const;
    int count() const { return static_cast<int>(coins_.size()); }

private:
    std::vector<dv::Ref<dv::GameObject>> coins_;
};
