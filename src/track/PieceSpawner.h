#pragma once
// PieceSpawner: a slot inside a segment that receives one piece of its `type`, a variant
// drawn at random from its Area's list for that kind. Pieces are pooled by the Area; a
// `zombie` piece is the exception: it is used once and destroyed when its slot is emptied
// (kept, used copies would pile up over a long run).
//
//   auto* slot = dv::GameObject::Create("Slot", segmentRoot)->AddComponent<PieceSpawner>();
//   slot->type = PieceType::movingblock;
//   slot->transform()->SetLocalPosition({0, 0, 12});

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "track/PieceType.h"

class Area;
class Piece;

class PieceSpawner : public dv::Component {
public:
    PieceType type = PieceType::none;
    dv::Ref<Piece> currentPiece;
    dv::Ref<Area> area;

    void Spawn();
    void DeSpawn();
};
