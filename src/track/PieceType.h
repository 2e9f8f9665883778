#pragma once
// PieceType: the kind of piece a track slot asks for. Each kind has its own template list
// in an Area (ramps, longblocks, ...); `none` has no list and is never asked for.
//
//   if (spawner->type == PieceType::movingblock) piece->GetComponent<MovingBlock>()->SetLocation();

#include <cstdint>

enum class PieceType : std::int32_t {
    none = -1,
    ramp = 0,
    longblock = 1,
    jump = 2,
    slide = 3,
    bigblock = 4,
    zombie = 5,
    movingblock = 6,
};
