#pragma once
// PathDestrucion: marks the removal line behind the runner. Scrolling effects (ObjectMovement
// with `vfxEffect`) are destroyed once their depth is below `zPos`. The line belongs to the
// scene whose marker set it: it goes back to 0 when that marker goes (its scene ends), so a
// later scene without a marker gets the line at z = 0 instead of inheriting the old one.
//
//   auto* line = dv::GameObject::Create("RemovalLine")->AddComponent<PathDestrucion>();
//   line->transform()->SetPosition({0, 0, -20});   // zPos = -20 once the scene starts

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class PathDestrucion : public dv::Component {
public:
    static float zPos;

    void Start() override;
    void OnDestroy() override;

private:
    // The marker that set `zPos` last; only its end resets the line.
    static dv::Ref<PathDestrucion> setBy_;
};
