#include "online/InitStats.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

void InitStats::CheckMedal() {
    if (dv::ui::Image* medal = rankOneImg) medal->gameObject()->SetActive(false);
    if (dv::ui::Text* rank = Rank) ApplyMedal(rank->text(), rankOneImg, goldMedals, silverMedals, bronzeMedals);
}
