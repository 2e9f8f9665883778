#pragma once
// FirebaseInit: brings the analytics library up when its scene starts. It asks the library to
// check and fix what it depends on and, when that is done, whatever came of it, obtains the
// library's default instance, which brings it up. Nothing waits for it.

#include "platform/engine/Component.h"

class FirebaseInit : public dv::Component {
public:
    void Start() override;
};
