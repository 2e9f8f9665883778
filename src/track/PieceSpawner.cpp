#include "track/PieceSpawner.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "track/Area.h"
#include "track/MovingBlock.h"
#include "track/Piece.h"

void PieceSpawner::Spawn() {
    // The last piece may be someone else's by now: a failed placement must not leave it here
    // for the next DeSpawn to take down.
    currentPiece = nullptr;
    Area* owner = area.get();
    if (!owner) {
        dv::Log::Error("piece slot '{}' has no area to take pieces from", name());
        return;
    }
    const std::vector<dv::Prefab>* list = owner->TemplatesFor(type);
    if (!list || list->empty()) {
        dv::Log::Error("piece slot '{}' asks for kind {} but its area has no template of that kind", name(),
                       static_cast<int>(type));
        return;
    }
    const int index = dv::Random::Range(0, static_cast<int>(list->size()));
    currentPiece = owner->GetPiece(type, index);
    Piece* piece = currentPiece.get();
    if (!piece) return;
    piece->Show();
    // Local values stay as they are: a fresh copy's root offset becomes its offset from the slot.
    piece->transform()->SetParent(transform(), false);
    if (type == PieceType::movingblock)
        if (auto* block = piece->GetComponent<MovingBlock>()) block->SetLocation();
}

void PieceSpawner::DeSpawn() {
    Piece* piece = currentPiece.get();
    if (piece) piece->gameObject()->SetActive(false);
    if (type != PieceType::zombie) return;
    // A used zombie piece is never handed out again; left alone it would pile up. A piece
    // already gone (a bumped person removes itself) still leaves the pool here.
    if (Area* owner = area.get()) owner->DropPiece(piece);
    if (piece) dv::Destroy(piece->gameObject());
    currentPiece = nullptr;
}
