#pragma once
// Prefab: a named template, i.e. a factory that builds a fresh object tree. Instantiate
// runs the factory inside a construction batch, places the copy, and only then wakes it
// (Awake/OnEnable), so fields set by the factory are in place when Awake runs.
//
//   dv::Prefab coin("Coin", [](dv::GameObject& root) {
//       root.tag = "Coin";
//       root.AddComponent<Coin>();
//   });
//   dv::GameObject* copy = dv::Instantiate(coin, {0, 1, 20}, dv::QuaternionIdentity(), parent);

#include "platform/engine/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace dv {

class GameObject;
class Transform;

struct PrefabDef {
    std::string name;
    std::function<void(GameObject& root)> build;
};

class Prefab {
public:
    Prefab() = default;
    Prefab(std::string name, std::function<void(GameObject& root)> build)
        : def_(std::make_shared<PrefabDef>(PrefabDef{std::move(name), std::move(build)})) {}

    const std::string& name() const;
    bool valid() const { return def_ != nullptr; }
    explicit operator bool() const { return valid(); }
    const PrefabDef* def() const { return def_.get(); }
    // True when go is the root of a copy of this template.
    bool IsSourceOf(const GameObject* go) const;

    friend bool operator==(const Prefab& a, const Prefab& b) { return a.def_ == b.def_; }

private:
    std::shared_ptr<const PrefabDef> def_;
};

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace dv
