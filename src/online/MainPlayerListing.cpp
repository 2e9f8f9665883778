#include "online/MainPlayerListing.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

// The scene's picture, before any download replaces it (a panel may be emptied before it was
// ever shown).
void MainPlayerListing::KeepDefaultIcon() {
    if (defaultKept_) return;
    defaultKept_ = true;
    if (dv::ui::Image* icon = playerIcon) defaultIcon_ = icon->sprite;
}

void MainPlayerListing::Awake() {
    KeepDefaultIcon();
    if (dv::ui::Text* name = playerNameText) name->richText = false;
}

void MainPlayerListing::CheckMedal() {
    // A player who falls out of the top fifteen loses the medal shown before.
    if (dv::ui::Image* medal = rankOneImg) medal->gameObject()->SetActive(false);
    if (dv::ui::Text* rank = playerRank) ApplyMedal(rank->text(), rankOneImg, goldMedals, silverMedals, bronzeMedals);
}

void MainPlayerListing::Clear() {
    KeepDefaultIcon();
    for (const auto& label : {playerRank, playerNameText, playerScoreText})
        if (dv::ui::Text* t = label) t->SetText({});
    if (dv::ui::Image* medal = rankOneImg) medal->gameObject()->SetActive(false);
    if (dv::ui::Image* icon = playerIcon) icon->sprite = defaultIcon_;
}
