#include "frontend/ListMembers.h"

#include "frontend/InitMemberList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void ListMembers::Start() {
    if (!NormalPrefab) return;
    for (size_t k = 0; k < membersList.size(); ++k) {
        MembersList& m = membersList[k];
        dv::GameObject* row = dv::Instantiate(NormalPrefab, Content.get());
        row->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        m.id = static_cast<int32_t>(k);
        m.Prefab = row;
        InitMemberList* filler = row->GetComponent<InitMemberList>();
        if (!filler) continue;
        switch (m.type) {
            case Selection::Challenge: filler->Challenge(m.Login, m.Level, m.avatar); break;
            case Selection::SendGift: filler->SendGift(m.Login, SEND_GIFT_TEXT, m.avatar); break;
            case Selection::ReceiveGift: filler->AcceptGift(m.Login, RECEIVE_GIFT_TEXT, m.avatar); break;
            case Selection::Ranking: filler->Ranking(this, m.id, m.Login, m.Level, m.Gain, m.rank, m.avatar); break;
        }
    }
}
