#include "track/CoinSpawner.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

void CoinSpawner::CoinsSpwaning() {
    const int r = dv::Random::Range(0, 101);
    if (r < activeChance) gameObject()->SetActive(false);
}

void CoinSpawner::OnDisable() { gameObject()->SetActive(false); }
