#include "frontend/Character.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "run/GameManager.h"

void Character::Awake() {
    // A model without auras, or an aura index past the pool, simply shows no aura.
    if (testingAura < 0 || static_cast<size_t>(testingAura) >= auraPool.size()) return;
    const dv::Transform* t = transform();
    dv::GameObject* aura =
        dv::Instantiate(auraPool[static_cast<size_t>(testingAura)], t->position(), t->rotation(), transform());
    if (switchPage && aura) aura->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
}

void Character::Start() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isOnGamplay) return;
    if (dv::ui::Text* label = gm->saveCharacterText.get()) label->SetText("Save " + CharName + "!");
    if (dv::ui::Text* label = gm->deathScreenCharNameText.get()) label->SetText(CharName);
}
