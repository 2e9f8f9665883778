#pragma once
// VerifMailBox: a gift list that shows its rows while it has any and its "no gifts" picture
// while it has none, checked every frame.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class GameObject;
class Transform;
}  // namespace dv

class VerifMailBox : public dv::Component {
public:
    dv::Ref<dv::Transform> Content;
    dv::Ref<dv::GameObject> EmptyGift;
    dv::Ref<dv::GameObject> ViewportMailbox;

    void Update() override;
};
