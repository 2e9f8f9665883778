#include "online/RankingListing.h"

#include "online/MainPlayerListing.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace {
void Copy(const dv::Ref<dv::ui::Text>& from, const dv::Ref<dv::ui::Text>& to) {
    if (dv::ui::Text* t = to) t->SetText(from ? from->text() : std::string());
}
}  // namespace

void RankingListing::Start() {
    if (dv::ui::Text* rank = playerRank) ApplyMedal(rank->text(), rankOneImg, goldMedals, silverMedals, bronzeMedals);
}

void RankingListing::SetMainPlayerStats() {
    if (MainPlayerListing* own = mainPlayer) {
        Copy(playerRank, own->playerRank);
        if (dv::ui::Text* name = own->playerNameText) name->richText = false;
        Copy(playerNameText, own->playerNameText);
        Copy(playerScoreText, own->playerScoreText);
        own->CheckMedal();
    }
    if (dv::ui::Image* background = normalbackground) background->sprite = mainPlayerBakcground;
}
