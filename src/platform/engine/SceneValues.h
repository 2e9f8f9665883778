#pragma once
// SceneValues<T>: the scene-configured values of a component, named by the component's own
// fields, gathered by a scene builder (or a test) and written into the component before it
// wakes. Each value is written once, where it is chosen; the component keeps its fields (and
// their initial values) as the class declares them, and a field not set keeps its own.
//
//   dv::SceneValues<GameManager> tuning;
//   tuning.Set(&GameManager::worldSpeed, 11.0f).Set(&GameManager::mainMenuName, std::string("Menu"));
//   tuning.ApplyTo(*gm);                  // inside the construction batch, before Awake
//
// A field set twice takes the later value.

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace dv {

template <class T>
class SceneValues {
public:
    template <class Field, class Value>
    SceneValues& Set(Field T::*field, Value&& value) {
        static_assert(std::is_constructible_v<Field, Value&&>, "the value does not fit the field");
        writers_.push_back([field, stored = Field(std::forward<Value>(value))](T& target) { target.*field = stored; });
        return *this;
    }

    void ApplyTo(T& target) const {
        for (const auto& write : writers_) write(target);
    }

    bool empty() const { return writers_.empty(); }

private:
    std::vector<std::function<void(T&)>> writers_;
};

}  // namespace dv
