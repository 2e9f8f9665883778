#include "track/Area.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "track/Piece.h"
#include "track/Segment.h"

#include <algorithm>

void Area::OnEnable() {
    for (std::int32_t i = 0; i < numberOfSegments; ++i) {
        if (i < INITIAL_TRANSITION_SEGMENTS)
            SpawnTransition();
        else
            SpawnSegment();
    }
}

void Area::OnDisable() {
    // While the scene unloads (or the carrier is destroyed) the copies go with this object;
    // taking them down one by one would only touch objects on their way out.
    // Takes down what is placed and never more, so an Area that lost a copy (or was never
    // filled) cannot index before the front of `segments`.
    if (!gameObject()->destroyRequested()) {
        while (amountOfActiveSegments > 0) DeSpawnSegment();
    }
    currentSpawnZ = 0;
}

void Area::SpawnSegment() { PlaceSegment(availableSegments, false); }

void Area::SpawnTransition() { PlaceSegment(availableTransitions, true); }

void Area::PlaceSegment(const std::vector<dv::Prefab>& list, bool transition) {
    if (list.empty()) {
        dv::Log::Error("area '{}' has no {} templates to place", name(), transition ? "transition" : "segment");
        return;
    }
    int count = 0;
    for (const dv::Prefab& t : list) {
        const StartLevels& l = LevelsOf(t);
        if (l.hasSegment && (l.beginY1 == y1 || l.beginY2 == y2)) ++count;
    }
    const int id = dv::Random::Range(0, count);
    Segment* segment = GetSegment(id, transition);
    if (!segment) return;
    y1 = segment->endY1;
    y2 = segment->endY2;
    segment->transform()->SetParent(transform(), true);
    segment->transform()->SetLocalPosition({1.8f, -0.47f, static_cast<float>(currentSpawnZ)});
    segment->area = this;
    currentSpawnZ += segment->lenght;
    ++amountOfActiveSegments;
    segment->Spwan();
}

Segment* Area::GetSegment(std::int32_t id, bool transition) {
    for (auto it = segments.begin(); it != segments.end(); ++it) {
        Segment* s = it->get();
        if (s && s->SegId == id && s->transition == transition && !s->gameObject()->activeSelf()) {
            segments.erase(it);
            segments.insert(segments.begin(), dv::Ref<Segment>(s));
            return s;
        }
    }
    const std::vector<dv::Prefab>& list = transition ? availableTransitions : availableSegments;
    if (id < 0 || id >= static_cast<std::int32_t>(list.size())) {
        dv::Log::Error("area '{}' has no {} template {}", name(), transition ? "transition" : "segment", id);
        return nullptr;
    }
    const dv::Prefab& t = list[static_cast<size_t>(id)];
    if (!t) {
        dv::Log::Error("area '{}' has an empty {} template at {}", name(), transition ? "transition" : "segment", id);
        return nullptr;
    }
    dv::GameObject* copy = dv::Instantiate(t);
    Segment* s = copy->GetComponent<Segment>();
    if (!s) {
        dv::Log::Error("segment template '{}' carries no Segment", t.name());
        dv::Destroy(copy);
        return nullptr;
    }
    s->SegId = id;
    s->transition = transition;
    segments.insert(segments.begin(), dv::Ref<Segment>(s));
    return s;
}

Piece* Area::GetPiece(PieceType pt, std::int32_t visualIndex) {
    for (const dv::Ref<Piece>& ref : pieces) {
        Piece* p = ref.get();
        if (p && p->type == pt && p->visualIndex == visualIndex && !p->gameObject()->activeSelf()) return p;
    }
    const std::vector<dv::Prefab>* list = TemplatesFor(pt);
    if (!list || visualIndex < 0 || visualIndex >= static_cast<std::int32_t>(list->size())) {
        dv::Log::Error("area '{}' has no template {} of piece kind {}", name(), visualIndex, static_cast<int>(pt));
        return nullptr;
    }
    const dv::Prefab& t = (*list)[static_cast<size_t>(visualIndex)];
    if (!t) {
        dv::Log::Error("area '{}' has an empty template {} of piece kind {}", name(), visualIndex,
                       static_cast<int>(pt));
        return nullptr;
    }
    dv::GameObject* copy = dv::Instantiate(t);
    Piece* p = copy->GetComponent<Piece>();
    if (!p) {
        dv::Log::Error("piece template '{}' carries no Piece", t.name());
        dv::Destroy(copy);
        return nullptr;
    }
    pieces.emplace_back(p);
    return p;
}

void Area::DeSpawnSegment() {
    const std::int32_t index = amountOfActiveSegments - 1;
    if (index < 0) return;
    if (index < static_cast<std::int32_t>(segments.size()))
        if (Segment* s = segments[static_cast<size_t>(index)].get()) s->DeSpwan();
    --amountOfActiveSegments;
}

const std::vector<dv::Prefab>* Area::TemplatesFor(PieceType pt) const {
    switch (pt) {
        case PieceType::ramp: return &ramps;
        case PieceType::longblock: return &longblocks;
        case PieceType::jump: return &jumps;
        case PieceType::slide: return &slides;
        case PieceType::bigblock: return &bigblock;
        case PieceType::zombie: return &zombie;
        case PieceType::movingblock: return &movingblock;
        case PieceType::none: break;
    }
    return nullptr;
}

void Area::DropPiece(const Piece* piece) {
    // Copies that are gone (destroyed with their object) go too; the live ones keep their order.
    pieces.erase(
        std::remove_if(pieces.begin(), pieces.end(), [&](const dv::Ref<Piece>& r) { return !r || r.get() == piece; }),
        pieces.end());
}

const Area::StartLevels& Area::LevelsOf(const dv::Prefab& segmentTemplate) {
    for (const StartLevels& l : levels_)
        if (l.def == segmentTemplate.def()) return l;
    // A template is a factory, so its start levels are read from a throw-away build that
    // never wakes (built under an inactive root and freed before its batch ends).
    StartLevels l;
    l.def = segmentTemplate.def();
    if (segmentTemplate.valid()) {
        dv::Engine& engine = dv::Engine::Current();
        engine.BeginBatch();
        dv::GameObject* probe = dv::GameObject::Create(segmentTemplate.name());
        probe->SetActive(false);
        segmentTemplate.def()->build(*probe);
        if (const Segment* s = probe->GetComponent<Segment>()) {
            l.beginY1 = s->beginY1;
            l.beginY2 = s->beginY2;
            l.hasSegment = true;
        }
        engine.DestroyImmediate(probe);
        engine.EndBatch();
    }
    levels_.push_back(l);
    return levels_.back();
}
