#include "online/Medals.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"

std::shared_ptr<dv::Sprite> MedalFor(const std::string& rankText, const MedalSprites& gold, const MedalSprites& silver,
                                     const MedalSprites& bronze) {
    for (int rank = 1; rank <= 15; ++rank) {
        if (rankText != "#" + std::to_string(rank)) continue;
        const MedalSprites& set = rank <= 5 ? gold : rank <= 10 ? silver : bronze;
        const size_t index = static_cast<size_t>((rank - 1) % 5);
        return index < set.size() ? set[index] : nullptr;
    }
    return nullptr;
}

bool ApplyMedal(const std::string& rankText, const dv::Ref<dv::ui::Image>& medal, const MedalSprites& gold,
                const MedalSprites& silver, const MedalSprites& bronze) {
    std::shared_ptr<dv::Sprite> sprite = MedalFor(rankText, gold, silver, bronze);
    dv::ui::Image* image = medal;
    if (!sprite || !image) return false;
    image->gameObject()->SetActive(true);
    image->sprite = std::move(sprite);
    return true;
}
