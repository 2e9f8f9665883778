#pragma once
// InitMemberList: the row behaviour of the friends lists (ListMembers). A row shows a
// member's name and picture with what the row is for: a challenge (the member's level), a
// gift to send or to accept (a line of text), or a place in a ranking (rank, level and gain;
// pressing the row opens the member's stats window through the menu's UI).

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dv {
class Sprite;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace dv
class ListMembers;

class InitMemberList : public dv::Component {
public:
    dv::Ref<dv::ui::Text> loginLabel, levelLabel, messageLabel, gainLabel, rankLabel;
    dv::Ref<dv::ui::Image> avatarImage;
    dv::Ref<dv::ui::Button> button;

    void Challenge(const std::string& login, int32_t level, std::shared_ptr<dv::Sprite> avatar);
    void SendGift(const std::string& login, const std::string& text, std::shared_ptr<dv::Sprite> avatar);
    void AcceptGift(const std::string& login, const std::string& text, std::shared_ptr<dv::Sprite> avatar);
    void Ranking(ListMembers* list, int32_t id, const std::string& login, int32_t level, const std::string& gain,
                 int32_t rank, std::shared_ptr<dv::Sprite> avatar);

private:
    void Fill(const std::string& login, std::shared_ptr<dv::Sprite> avatar);
};
