#pragma once
// WeaponAim: what a character rig with weapon animations offers the aiming camera: the
// direction it aims in. A rig implements it as a component; the runner's characters have none.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class WeaponAim : public dv::Component {
public:
    virtual dv::Vector3 AimDirection() const = 0;
};
