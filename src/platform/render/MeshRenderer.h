#pragma once
// MeshRenderer: draws a low-poly mesh at its object's world transform. Content builds a mesh
// once per template with MeshBuilder, wraps it with MakeSharedMesh and hands the same
// pointer to every copy; the scene drawer uploads each distinct mesh once and draws all its
// visible copies in one instanced call.
//
//   static const dv::SharedMesh crate = dv::MakeSharedMesh(dv::MeshBuilder::Box({1, 1, 1}, palette::CRATE));
//   auto* r = go->AddComponent<dv::MeshRenderer>();
//   r->mesh = crate;
//   r->color = {1, 0.8f, 0.8f, 1};      // tint: multiplies the vertex colours
//   r->visible = false;                 // hidden, object and its behaviours still live
//
// A copy is drawn while the component is enabled, `visible` is set, its object is active
// in the hierarchy and `mesh` is not empty. A tint alpha below 1 draws it see-through.
// Replacing `mesh` with another pointer takes effect the next frame; a mesh is never
// changed in place (it is shared and const).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace dv {

using SharedMesh = std::shared_ptr<const Mesh>;

inline SharedMesh MakeSharedMesh(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

class MeshRenderer final : public Component {
public:
    SharedMesh mesh;
    Color color;  // tint; the palette colours live in the vertices
    bool visible = true;

    bool ShouldDraw() const { return visible && isActiveAndEnabled() && mesh && !mesh->empty(); }
};

}  // namespace dv
