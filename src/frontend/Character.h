#pragma once
// Character: the behaviour on each character model, in the menu's row and in the run scene.
// It carries the character's display name and price, puts the character's aura on the model
// when it is created, and in the run scene labels the death screen with the runner's name
// ("Save <name>!").
//
//   auto* c = model->AddComponent<Character>();
//   c->CharName = "Ava";  c->price = 500;  c->auraPool = {sparkles};

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

#include <cstdint>
#include <string>
#include <vector>

class Character : public dv::Component {
public:
    std::string CharName;
    bool coinsOrPaid = true;
    int32_t price = 0;
    std::vector<dv::Prefab> auraPool;
    bool switchPage = false;
    int32_t testingAura = 0;

    void Awake() override;
    void Start() override;
};
