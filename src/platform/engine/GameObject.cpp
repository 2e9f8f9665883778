#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace dv {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

GameObject::~GameObject() = default;

void GameObject::AttachComponent(std::unique_ptr<Component> c, uint8_t flags) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->hookFlags_ = flags;
    components_.push_back(std::move(c));
    Engine::Current().OnComponentAdded(*raw);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Engine::Current().OnActiveChanged(*this);
}

void GameObject::SetLayerRecursively(int newLayer) {
    layer = newLayer;
    for (Transform* child : transform_->children()) child->gameObject()->SetLayerRecursively(newLayer);
}

GameObject* GameObject::Find(std::string_view wanted) {
    for (const auto& go : Engine::Current().objects())
        if (!go->destroyRequested() && go->activeInHierarchy() && go->name == wanted) return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view wanted) {
    for (const auto& go : Engine::Current().objects())
        if (!go->destroyRequested() && go->activeInHierarchy() && go->tag == wanted) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view wanted) {
    std::vector<GameObject*> out;
    for (const auto& go : Engine::Current().objects())
        if (!go->destroyRequested() && go->activeInHierarchy() && go->tag == wanted) out.push_back(go.get());
    return out;
}

}  // namespace dv
