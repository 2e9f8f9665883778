#pragma once
// AimPoint: marks the point of a character rig that the aiming camera looks through.

#include "platform/engine/Component.h"

class AimPoint : public dv::Component {};
