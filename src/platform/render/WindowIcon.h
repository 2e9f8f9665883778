#pragma once
// WindowIcon: the game's icon, drawn in code so nothing has to ship as a file: a rounded
// square of evening sky over a curved green horizon, with a white chevron (the runner's
// forward dash) in the middle.
//
//   dv::Bitmap icon = dv::WindowIcon::Generate(64);

#include "platform/render/Bitmap.h"

namespace dv {

class WindowIcon {
public:
    static Bitmap Generate(int size);
};

}  // namespace dv
