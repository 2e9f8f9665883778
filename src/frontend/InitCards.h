#pragma once
// InitCards: one card of the shop list. Its button plays the menu's click and hands the
// card's id and category to the shop list's choose-item operation (onCardClicked).
//
//   card->idCard = 3;  card->CategoryCard = 1;  card->BtnCard = button;
//   card->onCardClicked.AddListener(shop, &ShopList::ChooseItem);

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>

namespace dv {
class Sprite;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace dv

class InitCards : public dv::Component {
public:
    int32_t idCard = 0;
    int32_t CategoryCard = 0;
    dv::Ref<dv::ui::Button> BtnCard;
    dv::Ref<dv::ui::Text> titleCard, priceCard;
    dv::Ref<dv::ui::Image> imageCard;
    // The shop list's choose-item operation: (idCard, CategoryCard).
    dv::Event<int32_t, int32_t> onCardClicked;

    void Start() override;
    void CardClicked(int32_t id, int32_t category);
};
