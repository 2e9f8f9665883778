#include "frontend/VerifMailBox.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void VerifMailBox::Update() {
    const dv::Transform* rows = Content;
    const bool any = rows && rows->childCount() > 0;
    dv::GameObject* shown = any ? ViewportMailbox.get() : EmptyGift.get();
    dv::GameObject* hidden = any ? EmptyGift.get() : ViewportMailbox.get();
    if (shown && !shown->activeSelf()) {
        shown->SetActive(true);
        if (hidden) hidden->SetActive(false);
    }
}
