#include "frontend/InitCards.h"

#include "frontend/UI.h"
#include "platform/engine/ui/Button.h"

void InitCards::Start() {
    dv::Ref<InitCards> self = this;
    if (dv::ui::Button* b = BtnCard)
        b->onClick.AddListener([self] {
            if (InitCards* card = self.get()) card->CardClicked(card->idCard, card->CategoryCard);
        });
}

void InitCards::CardClicked(int32_t id, int32_t category) {
    if (UI* ui = UI::instance) ui->PlayAudioEffects();
    onCardClicked.Invoke(id, category);
}
