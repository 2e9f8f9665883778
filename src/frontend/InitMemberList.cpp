#include "frontend/InitMemberList.h"

#include "frontend/ListMembers.h"
#include "frontend/UI.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

#include <fmt/format.h>

namespace {
void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

void InitMemberList::Fill(const std::string& login, std::shared_ptr<dv::Sprite> avatar) {
    SetLabel(loginLabel, login);
    if (dv::ui::Image* image = avatarImage) image->sprite = std::move(avatar);
}

void InitMemberList::Challenge(const std::string& login, int32_t level, std::shared_ptr<dv::Sprite> avatar) {
    Fill(login, std::move(avatar));
    SetLabel(levelLabel, std::to_string(level));
}

void InitMemberList::SendGift(const std::string& login, const std::string& text, std::shared_ptr<dv::Sprite> avatar) {
    Fill(login, std::move(avatar));
    SetLabel(messageLabel, text);
}

void InitMemberList::AcceptGift(const std::string& login, const std::string& text, std::shared_ptr<dv::Sprite> avatar) {
    Fill(login, std::move(avatar));
    SetLabel(messageLabel, text);
}

void InitMemberList::Ranking(ListMembers* list, int32_t id, const std::string& login, int32_t level,
                             const std::string& gain, int32_t rank, std::shared_ptr<dv::Sprite> avatar) {
    Fill(login, std::move(avatar));
    SetLabel(levelLabel, std::to_string(level));
    SetLabel(gainLabel, gain);
    SetLabel(rankLabel, fmt::format("#{}", rank));
    if (dv::ui::Button* b = button) {
        dv::Ref<ListMembers> target = list;
        b->onClick.AddListener([target, id] {
            if (ListMembers* l = target.get())
                if (UI* ui = UI::instance) ui->ShowStatsRank(*l, id);
        });
    }
}
