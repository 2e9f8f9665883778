#include "platform/engine/Prefab.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <cassert>

namespace dv {

const std::string& Prefab::name() const {
    static const std::string empty;
    return def_ ? def_->name : empty;
}

bool Prefab::IsSourceOf(const GameObject* go) const { return go && def_ && go->sourcePrefab() == def_.get(); }

namespace {

GameObject* Build(const Prefab& prefab, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    assert(prefab.valid() && "Instantiate of an empty template");
    Engine& engine = Engine::Current();
    engine.BeginBatch();
    GameObject* root = GameObject::Create(prefab.name(), nullptr);
    prefab.def()->build(*root);
    engine.MarkPrefabRoot(*root, prefab.def());
    if (parent) root->transform()->SetParent(parent, position != nullptr);
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    engine.EndBatch();
    return root;
}

}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return Build(prefab, parent, nullptr, nullptr); }

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Build(prefab, parent, &position, &rotation);
}

}  // namespace dv
