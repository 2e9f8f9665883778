#pragma once
// FigurePose: poses a jointed low-poly figure (body parts as child transforms) from its
// animator's current state, procedurally, every frame after the animator has moved on: a
// walk/run cycle, four jump variants, slide, falling and lying dead, idle breathing and the
// gestures "Win", "Wave", "Yes" and "Dance". Each joint turns about its own rest pose (the
// pose it had when the figure woke), so the model's proportions stay content's business.
//
//   auto* pose = model->AddComponent<dv::FigurePose>();
//   pose->body = torso;  pose->head = head;
//   pose->leftArm = armL;  pose->rightArm = armR;  pose->leftLeg = legL;  pose->rightLeg = legR;
//   pose->animator = anim;                        // or left empty: found on the figure
//
// Which motion a state shows comes from its motion name (AnimatorState::motion, the state's
// name unless set) through MotionOf, e.g. "Run", "Jump 3", "Slide", "Death", "Wave"; a name
// it does not know poses as idle. Limbs hang along -y from their joint; the figure faces +z.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace dv {

class Animator;
class Transform;

enum class FigureMotion : uint8_t {
    Idle,
    Walk,
    Run,
    Jump1,
    Jump2,
    Jump3,
    Jump4,
    Slide,
    Fall,
    Dead,
    Win,
    Wave,
    Yes,
    Dance,
};

// Joint turns (Euler degrees, engine order) and the body's lift for one moment of a motion.
struct FigureFrame {
    Vector3 body{0.0f}, head{0.0f}, leftArm{0.0f}, rightArm{0.0f}, leftLeg{0.0f}, rightLeg{0.0f};
    float lift = 0.0f;  // metres, added to the body's rest height
};

class FigurePose final : public Component {
public:
    Ref<Transform> body, head, leftArm, rightArm, leftLeg, rightLeg;
    Ref<Animator> animator;
    float stride = 1.0f;  // scales the limbs' swing

    static FigureMotion MotionOf(std::string_view motionName);
    // The pose of a motion at a normalised time (looping motions repeat every 1).
    static FigureFrame Evaluate(FigureMotion motion, float normalizedTime, float stride = 1.0f);

    FigureMotion currentMotion() const { return motion_; }

    void Awake() override;
    void LateUpdate() override;

private:
    void CaptureRest();
    void Apply(const FigureFrame& frame);

    struct Rest {
        Quaternion rotation = QuaternionIdentity();
        Vector3 position{0.0f};
    };
    std::array<Rest, 6> rest_{};
    bool restCaptured_ = false;
    FigureMotion motion_ = FigureMotion::Idle;
};

}  // namespace dv
