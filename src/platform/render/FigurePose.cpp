#include "platform/render/FigurePose.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"

namespace dv {

namespace {
// Without a state to follow, a figure's motion runs on game time slowed by this much.
constexpr float STATELESS_SLOWDOWN = 3.0f;
}  // namespace

void FigurePose::Awake() {
    if (!animator) animator = GetComponentInChildren<Animator>(true);
    if (!animator) animator = GetComponentInParent<Animator>(true);
    CaptureRest();
}

void FigurePose::CaptureRest() {
    const Ref<Transform>* joints[] = {&body, &head, &leftArm, &rightArm, &leftLeg, &rightLeg};
    for (size_t i = 0; i < rest_.size(); ++i)
        if (Transform* t = joints[i]->get()) rest_[i] = {t->localRotation(), t->localPosition()};
    restCaptured_ = true;
}

void FigurePose::Apply(const FigureFrame& f) {
    const Ref<Transform>* joints[] = {&body, &head, &leftArm, &rightArm, &leftLeg, &rightLeg};
    const Vector3 turns[] = {f.body, f.head, f.leftArm, f.rightArm, f.leftLeg, f.rightLeg};
    for (size_t i = 0; i < rest_.size(); ++i) {
        Transform* t = joints[i]->get();
        if (!t) continue;
        t->SetLocalRotation(rest_[i].rotation * QuaternionFromEuler(turns[i]));
        if (i == 0) t->SetLocalPosition(rest_[i].position + Vector3(0.0f, f.lift, 0.0f));
    }
}

void FigurePose::LateUpdate() {
    if (!restCaptured_) CaptureRest();
    const Animator* a = animator.get();
    float normalizedTime = 0.0f;
    if (!a || !a->currentState()) {
        motion_.clear();
        normalizedTime = static_cast<float>(Time::time()) / STATELESS_SLOWDOWN;
    } else {
        const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
        motion_ = info.motion.empty() ? info.name : info.motion;
        normalizedTime = info.normalizedTime;
    }
    Apply(motions ? motions->Pose(motion_, normalizedTime) : FigureFrame{});
}

}  // namespace dv
