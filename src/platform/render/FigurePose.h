#pragma once
// FigurePose: poses a jointed low-poly figure (body parts as child transforms) from its
// animator's current state, every frame after the animator has moved on. What each state looks
// like is the game's: a FigureMotions table turns the state's motion name (AnimatorState::motion,
// the state's name unless set) and its normalised time into turns of the joints. Each joint turns
// about its own rest pose (the pose it had when the figure woke), so the model's proportions
// stay the model's business.
//
//   auto* pose = model->AddComponent<dv::FigurePose>();
//   pose->body = torso;  pose->head = head;
//   pose->leftArm = armL;  pose->rightArm = armR;  pose->leftLeg = legL;  pose->rightLeg = legR;
//   pose->motions = content::FigureMotionTable();   // the game's motions
//   pose->animator = anim;                           // or left empty: found on the figure
//
// A figure without an animator (or whose animator has no state) is asked for the motion "" at a
// slow clock of game time, so it can still breathe. Limbs hang along -y; the figure faces +z.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace dv {

class Animator;
class Transform;

// Joint turns (Euler degrees, engine order) and the body's lift for one moment of a motion.
struct FigureFrame {
    Vector3 body{0.0f}, head{0.0f}, leftArm{0.0f}, rightArm{0.0f}, leftLeg{0.0f}, rightLeg{0.0f};
    float lift = 0.0f;  // metres, added to the body's rest height
};

// The motions a figure can show, by name. Called every frame for every posed figure: keep it cheap.
class FigureMotions {
public:
    virtual ~FigureMotions() = default;
    // The pose of the named motion at a normalised time (looping motions repeat every 1).
    virtual FigureFrame Pose(std::string_view motionName, float normalizedTime) const = 0;
};

class FigurePose final : public Component {
public:
    Ref<Transform> body, head, leftArm, rightArm, leftLeg, rightLeg;
    Ref<Animator> animator;
    // Unset: the figure keeps its rest pose.
    std::shared_ptr<const FigureMotions> motions;

    // The motion name posed last frame ("" without an animator state).
    const std::string& currentMotion() const { return motion_; }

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
    std::string motion_;
};

}  // namespace dv
