#include "track/PooledCoins.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "track/Coin.h"
#include "track/CoinSpawner.h"

namespace {

bool IsCoin(const dv::GameObject& go) {
    return go.CompareTag("Coin") || go.CompareTag("BigCoin") || go.GetComponent<Coin>() ||
           go.GetComponent<CoinSpawner>();
}

void Collect(dv::GameObject& go, std::vector<dv::Ref<dv::GameObject>>& out) {
    if (IsCoin(go)) out.emplace_back(&go);
    for (dv::Transform* child : go.transform()->children()) Collect(*child->gameObject(), out);
}

}  // namespace

void PooledCoins::Record(dv::GameObject& root) {
    coins_.clear();
    // The root itself is the pooled object, never one of its coins.
    for (dv::Transform* child : root.transform()->children()) Collect(*child->gameObject(), coins_);
}

void PooledCoins::Restore() const {
    for (const dv::Ref<dv::GameObject>& coin : coins_)
        if (dv::GameObject* go = coin.get()) go->SetActive(true);
}
