#pragma once
// ObjectMovement: the plain scroller. While the world moves, the object slides towards the
// runner along -z at the world speed; an effect object (`vfxEffect`) is destroyed once it is
// behind the removal line (PathDestrucion), whether the world moves or not. A moving-block
// segment (`movingBlockSegment`) does not scroll by itself.
//
//   auto* m = tile->AddComponent<ObjectMovement>();
//   m->vfxEffect = true;

#include "platform/engine/Component.h"

class ObjectMovement : public dv::Component {
public:
    bool movingBlockSegment = false;
    bool vfxEffect = false;

    void Update() override;
};
