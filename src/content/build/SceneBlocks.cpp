#include "content/build/SceneBlocks.h"

#include "content/anim/FigureMotions.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/render/FigurePose.h"

#include <map>
#include <memory>
#include <vector>

namespace content {

namespace {

// What the scene being built, and the one before it, hold on to: a mesh or look stays from the
// scene build that first asks for it until the build of a scene that does not, even while no
// copy of it is out (a template spawned now and then is not rebuilt each time).
struct SceneHold {
    uint64_t scene = 1;
    std::vector<std::shared_ptr<const void>> current, previous;

    // Once per scene for each thing held.
    void Keep(uint64_t& heldIn, std::shared_ptr<const void> thing) {
        if (heldIn == scene) return;
        heldIn = scene;
        current.push_back(std::move(thing));
    }
};

SceneHold& Hold() {
    static SceneHold hold;
    return hold;
}

}  // namespace

void BeginSceneAssets() {
    SceneHold& h = Hold();
    ++h.scene;
    h.previous = std::move(h.current);
    h.current.clear();
}

void EndSceneAssets() { Hold().previous.clear(); }

dv::SharedMesh Cached(const std::string& key, const std::function<dv::Mesh()>& build) {
    struct Entry {
        std::weak_ptr<const dv::Mesh> mesh;
        uint64_t heldIn = 0;
    };
    static std::map<std::string, Entry> cache;
    Entry& entry = cache[key];
    dv::SharedMesh mesh = entry.mesh.lock();
    if (!mesh) {
        mesh = dv::MakeSharedMesh(build());
        entry.mesh = mesh;
        entry.heldIn = 0;
    }
    Hold().Keep(entry.heldIn, mesh);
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
    // Each look is built once and held like the meshes above; a part handed out keeps the whole
    // look (its meshes and joint placements) alive.
    struct SharedFigure {
        FigureMeshes sizes;
    };
    struct Entry {
        std::weak_ptr<const SharedFigure> figure;
        uint64_t heldIn = 0;
    };
    static std::map<std::string, Entry> figures;
    Entry& cached = figures[key];
    std::shared_ptr<const SharedFigure> entry = cached.figure.lock();
    if (!entry) {
        auto built = std::make_shared<SharedFigure>();
        built->sizes = FigureModels::Build(look);
        entry = built;
        cached.figure = entry;
        cached.heldIn = 0;
    }
    Hold().Keep(cached.heldIn, entry);
    const FigureMeshes& f = entry->sizes;
    struct Parts {
        dv::SharedMesh torso, head, armLeft, armRight, legLeft, legRight;
    };
    // Aliasing pointers: each shares the look's ownership.
    const Parts parts{{entry, &f.torso},    {entry, &f.head},    {entry, &f.armLeft},
                      {entry, &f.armRight}, {entry, &f.legLeft}, {entry, &f.legRight}};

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
