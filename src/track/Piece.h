#pragma once
// Piece: marks a piece template and every copy made of it with its kind and the position of
// its template in the Area's list for that kind. The Area's pool matches copies by these two
// fields only, so a template at position i of the list for kind T must carry T and i.
//
//   dv::Prefab ramp0("Ramp0", [](dv::GameObject& root) {
//       auto* p = root.AddComponent<Piece>();
//       p->type = PieceType::ramp;
//       p->visualIndex = 0;
//   });

#include "platform/engine/Component.h"
#include "track/PieceType.h"
#include "track/PooledCoins.h"

#include <cstdint>

class Piece : public dv::Component {
public:
    PieceType type = PieceType::none;
    std::int32_t visualIndex = 0;

    void Awake() override;

    // Activates the piece; a reused (idle) copy gets all its coins back first.
    void Show();

private:
    PooledCoins coins_;
};
