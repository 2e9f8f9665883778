#pragma once
// InfectedPerson: a person standing on the track. Bumped by the runner or by a moving block,
// the person turns: the dying animation starts, a zombie sound plays, the body is thrown
// into the air and the object is removed 3 s later. A turned person stays turned for as long
// as the object exists (`notKilled` false), so a second bump counts nothing.
//
//   person->anim = animator;  person->theRB = body;  person->pointerImg = marker;
//   if (person->notKilled) person->ChangeToCorona();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace dv

class InfectedPerson : public dv::Component {
public:
    // Seconds from the bump until the person's object is removed.
    static constexpr float DISAPPEAR_DELAY = 3.0f;

    dv::Ref<dv::Animator> anim;
    dv::Ref<dv::Rigidbody> theRB;
    bool toAddInfect = true;
    bool notKilled = true;
    dv::Ref<dv::GameObject> pointerImg;

    void ChangeToCorona();
    void DestroyObj();
};
