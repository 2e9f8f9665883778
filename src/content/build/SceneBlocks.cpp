#include "content/build/SceneBlocks.h"

#include "content/anim/FigureMotions.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/render/FigurePose.h"

#include <map>

namespace content {

dv::SharedMesh Cached(const std::string& key, const std::function<dv::Mesh()>& build) {
    static std::map<std::string, dv::SharedMesh> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    dv::SharedMesh mesh = dv::MakeSharedMesh(build());
    cache.emplace(key, mesh);
    return mesh;
}

dv::GameObject* Child(const std::string& name, dv::GameObject& parent, dv::Vector3 localPosition) {
    return Child(name, parent.transform(), localPosition);
}

dv::GameObject* Child(const std::string& name, dv::Transform* parent, dv::Vector3 localPosition) {
    dv::GameObject* go = dv::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

dv::MeshRenderer* AddMesh(dv::GameObject& go, dv::SharedMesh mesh) {
    auto* r = go.AddComponent<dv::MeshRenderer>();
    r->mesh = std::move(mesh);
    return r;
}

dv::BoxCollider* AddTriggerBox(dv::GameObject& go, dv::Vector3 center, dv::Vector3 size) {
    auto* box = go.AddComponent<dv::BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    box->SetTrigger(true);
    return box;
}

dv::BoxCollider* AddSolidBox(dv::GameObject& go, dv::Vector3 center, dv::Vector3 size, int layer) {
    dv::GameObject* holder = &go;
    if (go.layer != layer) holder = Child("Solid", go);
    holder->layer = layer;
    auto* box = holder->AddComponent<dv::BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    return box;
}

dv::SphereCollider* AddTriggerSphere(dv::GameObject& go, dv::Vector3 center, float radius) {
    auto* s = go.AddComponent<dv::SphereCollider>();
    s->SetCenter(center);
    s->SetRadius(radius);
    s->SetTrigger(true);
    return s;
}

Figure AddFigure(dv::GameObject& parent, const FigureLook& look, std::shared_ptr<dv::AnimatorController> controller,
                 const std::string& name) {
    const std::string key = "figure:" + look.name + ":" + std::to_string(look.height) + ":" +
                            std::to_string(look.bulk) + ":" + std::to_string(int(look.hairStyle)) + ":" +
                            std::to_string(look.shirt.r) + std::to_string(look.shirt.g);
    // Each look is built once; its parts are kept only as the shared meshes the copies draw.
    struct SharedFigure {
        FigureMeshes sizes;  // joint placements (the meshes in it are moved out)
        dv::SharedMesh torso, head, armLeft, armRight, legLeft, legRight;
    };
    static std::map<std::string, std::shared_ptr<const SharedFigure>> figures;
    auto& entry = figures[key];
    if (!entry) {
        auto built = std::make_shared<SharedFigure>();
        built->sizes = FigureModels::Build(look);
        FigureMeshes& m = built->sizes;
        built->torso = dv::MakeSharedMesh(std::move(m.torso));
        built->head = dv::MakeSharedMesh(std::move(m.head));
        built->armLeft = dv::MakeSharedMesh(std::move(m.armLeft));
        built->armRight = dv::MakeSharedMesh(std::move(m.armRight));
        built->legLeft = dv::MakeSharedMesh(std::move(m.legLeft));
        built->legRight = dv::MakeSharedMesh(std::move(m.legRight));
        entry = std::move(built);
    }
    const SharedFigure& parts = *entry;
    const FigureMeshes& f = parts.sizes;

    Figure figure;
    figure.model = Child(name, parent);
    dv::GameObject* body = Child("Body", *figure.model, {0, f.hipHeight, 0});
    if (look.hunched) body->transform()->SetLocalEulerAngles({14, 0, 0});
    AddMesh(*body, parts.torso);
    dv::GameObject* head = Child("Head", *body, {0, f.neckHeight, look.hunched ? 0.06f : 0.0f});
    AddMesh(*head, parts.head);
    dv::GameObject* armL = Child("ArmL", *body, {-f.shoulderX, f.shoulderHeight, 0});
    AddMesh(*armL, parts.armLeft);
    dv::GameObject* armR = Child("ArmR", *body, {f.shoulderX, f.shoulderHeight, 0});
    AddMesh(*armR, parts.armRight);
    if (look.hunched) {
        armL->transform()->SetLocalEulerAngles({-80, 0, 0});
        armR->transform()->SetLocalEulerAngles({-80, 0, 0});
    }
    // Legs hang from the hips, which ride with the body.
    dv::GameObject* legL = Child("LegL", *body, {-f.hipX, 0, 0});
    AddMesh(*legL, parts.legLeft);
    dv::GameObject* legR = Child("LegR", *body, {f.hipX, 0, 0});
    AddMesh(*legR, parts.legRight);

    if (controller) {
        figure.animator = figure.model->AddComponent<dv::Animator>();
        figure.animator->SetController(std::move(controller));
    }
    figure.pose = figure.model->AddComponent<dv::FigurePose>();
    figure.pose->body = body->transform();
    figure.pose->head = head->transform();
    figure.pose->leftArm = armL->transform();
    figure.pose->rightArm = armR->transform();
    figure.pose->leftLeg = legL->transform();
    figure.pose->rightLeg = legR->transform();
    figure.pose->motions = FigureMotionTable();
    if (figure.animator) figure.pose->animator = figure.animator;
    return figure;
}

}  // namespace content
