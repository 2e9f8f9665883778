#pragma once
// ListMembers: one list of the friends panels (challenges, gifts to send, gifts received, a
// ranking). When its scene starts it makes one row under `Content` per entry of
// `membersList` and fills the row by the entry's type; a ranking row opens the member's
// stats window when pressed. The entries are scene data: nothing is exchanged with a server.
//
//   auto* list = panel->AddComponent<ListMembers>();
//   list->NormalPrefab = rowTemplate;   // carries an InitMemberList
//   list->Content = rows->transform();
//   list->membersList.push_back({.Login = "Ava", .Level = 7, .type = ListMembers::Selection::Challenge});

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dv {
class GameObject;
class Sprite;
class Transform;
}  // namespace dv

class ListMembers : public dv::Component {
public:
    enum class Selection : int32_t { Challenge = 0, SendGift = 1, ReceiveGift = 2, Ranking = 3 };

    struct MembersList {
        int32_t id = 0;
        std::string Login{};
        std::shared_ptr<dv::Sprite> avatar{};
        int32_t Level = 0;
        Selection type = Selection::Challenge;
        int32_t rank = 0;
        int32_t totalWins = 0;
        std::string Gain{};
        dv::Ref<dv::GameObject> Prefab{};
    };

    static constexpr char SEND_GIFT_TEXT[] = "send free coins to your friend!";
    static constexpr char RECEIVE_GIFT_TEXT[] = "Send you 150<sprite=1>!";

    std::vector<MembersList> membersList;
    dv::Prefab NormalPrefab;
    dv::Ref<dv::Transform> Content;

    void Start() override;
};
