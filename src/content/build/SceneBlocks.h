#pragma once
// Small building blocks for the scene builders: child objects, meshes, colliders and the
// jointed figures, so a template reads as a list of what it is made of.
//
//   dv::GameObject* top = content::Child("Roof", root, {0, 3, 0});
//   content::AddMesh(*top, content::Cached("roof", [] { return PropModels::RoadSlab(10); }));
//   content::AddTriggerBox(root, {0, 1, 0}, {2.6f, 2, 1});

#include "content/models/FigureModels.h"
#include "platform/engine/Math.h"
#include "platform/render/MeshRenderer.h"

#include <functional>
#include <string>

namespace dv {
class Animator;
class AnimatorController;
class BoxCollider;
class FigurePose;
class GameObject;
class SphereCollider;
class Transform;
}  // namespace dv

namespace content {

// A mesh built under a key and shared by every copy that shows it. It is kept while the scenes
// that ask for it are loaded (or a copy still shows it), and goes with the first scene that does
// not: a scene's models leave memory with it.
dv::SharedMesh Cached(const std::string& key, const std::function<dv::Mesh()>& build);
// Around each scene build: what the scenes before it held and this one does not ask for is let
// go at the end.
void BeginSceneAssets();
void EndSceneAssets();

dv::GameObject* Child(const std::string& name, dv::GameObject& parent, dv::Vector3 localPosition = dv::Vector3(0.0f));
dv::GameObject* Child(const std::string& name, dv::Transform* parent, dv::Vector3 localPosition = dv::Vector3(0.0f));
dv::MeshRenderer* AddMesh(dv::GameObject& go, dv::SharedMesh mesh);

dv::BoxCollider* AddTriggerBox(dv::GameObject& go, dv::Vector3 center, dv::Vector3 size);
dv::BoxCollider* AddSolidBox(dv::GameObject& go, dv::Vector3 center, dv::Vector3 size, int layer);
dv::SphereCollider* AddTriggerSphere(dv::GameObject& go, dv::Vector3 center, float radius);

struct Figure {
    dv::Animator* animator = nullptr;
    dv::FigurePose* pose = nullptr;
    dv::GameObject* model = nullptr;  // the figure's root below `parent`
};
// A jointed figure under parent (standing on its origin, facing +z), posed from an animator
// running the given controller, which sits on the model root. Without a controller the
// figure poses from the nearest animator above it (a runner's model follows the runner's).
Figure AddFigure(dv::GameObject& parent, const FigureLook& look, std::shared_ptr<dv::AnimatorController> controller,
                 const std::string& name = "Model");

}  // namespace content
