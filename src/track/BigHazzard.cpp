#include "track/BigHazzard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void BigHazzard::Awake() {
    const dv::Vector3 own = transform()->position();
    for (dv::GameObject* other : dv::GameObject::FindGameObjectsWithTag("BigHazard")) {
        if (other == gameObject() || !other->activeInHierarchy()) continue;
        const dv::Vector3 at = other->transform()->position();
        if (glm::distance(own, at) <= MIN_SPACING) {
            transform()->SetPosition({at.x, 0.0f, MOVED_Z});
            return;
        }
    }
}
