#pragma once
// GameObject: a named thing in a scene with a tag, a layer, an active flag, a Transform and
// a list of components. Objects are owned by the engine; game code holds raw pointers for
// the length of a call and Ref<> for anything longer.
//
//   GameObject* coin = GameObject::Create("Coin", parent);
//   coin->tag = "Coin";
//   coin->AddComponent<Coin>();
//   coin->SetActive(false);            // disables its components, stops their routines

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Transform;
struct PrefabDef;

class GameObject final : public Object {
public:
    // Creates an active object (inside a scene build or prefab, Awake waits for the build to finish).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* Find(std::string_view name);  // active objects only
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The template this object was made from (its root only), or null.
    const PrefabDef* sourcePrefab() const { return sourcePrefab_; }
    // Sets the layer of this object and every object below it.
    void SetLayerRecursively(int newLayer);

private:
    friend class Engine;
    friend class Transform;
    GameObject() = default;
    void AttachComponent(std::unique_ptr<Component> c, uint8_t flags);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoad_ = false;
    bool dead_ = false;
    const PrefabDef* sourcePrefab_ = nullptr;
};

}  // namespace dv

#include "platform/engine/GameObject.inl"
