#pragma once
// Hand: marks a hand of a character rig, left or right.

#include "platform/engine/Component.h"

enum class HandSide { Left = 0, Right = 1 };

class Hand : public dv::Component {
public:
    HandSide GetHandSide() const { return m_side; }
    void SetHandSide(HandSide side) { m_side = side; }

private:
    HandSide m_side = HandSide::Left;
};
