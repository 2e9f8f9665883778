#include "track/Segment.h"

#include "platform/engine/GameObject.h"
#include "track/PieceSpawner.h"

void Segment::Awake() {
    pieces.clear();
    for (PieceSpawner* spawner : gameObject()->GetComponentsInChildren<PieceSpawner>(false))
        pieces.emplace_back(spawner);
    coins_.Record(*gameObject());
}

void Segment::Spwan() {
    // A reused copy is still inactive here: its coins come back before it shows.
    if (!gameObject()->activeSelf()) coins_.Restore();
    gameObject()->SetActive(true);
    for (const dv::Ref<PieceSpawner>& ref : pieces) {
        PieceSpawner* spawner = ref.get();
        if (!spawner) continue;
        spawner->area = area;
        spawner->Spawn();
    }
}

void Segment::DeSpwan() {
    gameObject()->SetActive(false);
    for (const dv::Ref<PieceSpawner>& ref : pieces)
        if (PieceSpawner* spawner = ref.get()) spawner->DeSpawn();
}
