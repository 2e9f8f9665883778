#include "platform/engine/ui/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/internal/UiRoles.h"

#include <algorithm>
#include <cmath>

namespace dv::ui {
namespace {

struct CanvasRegistry {
    std::vector<Canvas*> live;
    std::vector<DrawItem> drawList;
    std::vector<SelectableItem> selectables;
    std::vector<FocusScope*> scopes;
    uint64_t serial = 0;
};

CanvasRegistry& Registry() {
    static CanvasRegistry r;
    return r;
}

// Pointer dispatch lives with the canvas so that any program with a canvas has it, and it
// registers before any frame runs (the processor list must not grow during a frame).
[[maybe_unused]] const bool REGISTERED =
    (Input::AddFrameProcessor({.order = -50, .process = EventSystem::Process, .reset = EventSystem::Reset}), true);

bool HasCanvasAbove(const Transform* t) {
    for (const Transform* p = t->parent(); p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

struct WalkLists {
    std::vector<DrawItem>& draw;
    std::vector<SelectableItem>& selectables;
    std::vector<FocusScope*>& scopes;
};

void Walk(const Transform* t, RectTransform::Placement place, Rect clip, bool clipped, int order, bool isRoot,
          FocusScope* scope, WalkLists& out) {
    using namespace internal;
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    const auto& comps = go->components();
    const RectTransform* rect = nullptr;
    FocusScope* ownScope = nullptr;
    for (const auto& c : comps) {
        if (c->destroyRequested()) continue;
        const uint8_t roles = RolesOf(c.get());
        if ((roles & ROLE_RECT) && !rect) rect = static_cast<const RectTransform*>(c.get());
        if ((roles & ROLE_SCOPE) && !ownScope && c->enabled()) ownScope = static_cast<FocusScope*>(c.get());
    }
    if (rect && !isRoot) place = rect->PlaceIn(place);
    // A scope covers the selectables on its own object too.
    if (ownScope) {
        scope = ownScope;
        out.scopes.push_back(scope);
    }
    const size_t drawIndex = out.draw.size();
    bool masked = false;
    for (const auto& c : comps) {
        Component* comp = c.get();
        const uint8_t roles = RolesOf(comp);
        if (roles & ROLE_SELECTABLE) {
            auto* s = static_cast<Selectable*>(comp);
            s->RefreshTint();
            if (s->isActiveAndEnabled())
                out.selectables.push_back({s, place.rect, place.scale, clip, clipped, scope, drawIndex});
        } else if (roles & ROLE_GRAPHIC) {
            if (comp->isActiveAndEnabled())
                out.draw.push_back({static_cast<Graphic*>(comp), place.rect, clip, clipped, place.scale, order});
        } else if ((roles & ROLE_MASK) && comp->isActiveAndEnabled()) {
            masked = true;
        }
    }
    if (masked) {
        clip = clipped ? clip.Intersect(place.rect) : place.rect;
        clipped = true;
    }
    for (const Transform* child : t->children()) Walk(child, place, clip, clipped, order, false, scope, out);
}

}  // namespace

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float rw = referenceResolution.x > 0.0f ? referenceResolution.x : w;
    const float rh = referenceResolution.y > 0.0f ? referenceResolution.y : h;
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a half-and-half match symmetric between growing and shrinking.
    const float logScale = std::log2(w / rw) * (1.0f - m) + std::log2(h / rh) * m;
    const float scale = std::exp2(logScale);
    return minimumWidth > 0.0f && w > 0.0f ? std::min(scale, w / minimumWidth) : scale;
}

Rect Canvas::WorldRect() const {
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::OnEnable() {
    auto& r = Registry();
    enableSerial_ = ++r.serial;
    if (std::find(r.live.begin(), r.live.end(), this) == r.live.end()) r.live.push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.live.erase(std::remove(r.live.begin(), r.live.end(), this), r.live.end());
    // The lists may still point at this canvas's widgets; they are rebuilt before their next use.
    r.drawList.clear();
    r.selectables.clear();
    r.scopes.clear();
}

// A canvas freed without being disabled first must not stay listed.
void Canvas::OnDestroy() { OnDisable(); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> list;
    for (Canvas* c : Registry().live)
        if (c->isActiveAndEnabled() && !HasCanvasAbove(c->transform())) list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return list;
}

const std::vector<DrawItem>& Canvas::BuildDrawList() {
    CanvasRegistry& r = Registry();
    r.drawList.clear();
    r.selectables.clear();
    r.scopes.clear();
    WalkLists out{r.drawList, r.selectables, r.scopes};
    for (Canvas* c : ActiveCanvases()) {
        const float s = c->scaleFactor();
        Walk(c->transform(), {c->WorldRect(), {s, s}}, {}, false, c->sortingOrder, true, nullptr, out);
    }
    return r.drawList;
}

const std::vector<SelectableItem>& Canvas::Selectables() { return Registry().selectables; }
const std::vector<FocusScope*>& Canvas::OpenScopes() { return Registry().scopes; }

}  // namespace dv::ui
