#include "content/anim/FigureMotions.h"

#include "platform/engine/Math.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace content {

namespace {

constexpr float TAU = 6.28318530718f;

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool Has(const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; }

// 0 ... 1 ... 0 over one pass: the arc of a jump.
float Arc(float t) { return std::sin(dv::Mathf::Clamp01(t) * TAU * 0.5f); }
float Ease(float t) {
    t = dv::Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

FigureMotion MotionOf(std::string_view motionName) {
    const std::string n = Lower(motionName);
    if (Has(n, "jump")) {
        // The digit after "jump" picks the variant ("jump1", "Jump 3"); a plain jump is the first.
        for (char c : n)
            if (c >= '1' && c <= '4')
                return static_cast<FigureMotion>(static_cast<int>(FigureMotion::Jump1) + (c - '1'));
        return FigureMotion::Jump1;
    }
    if (Has(n, "dead") || Has(n, "death") || Has(n, "die") || Has(n, "caught")) return FigureMotion::Dead;
    if (Has(n, "fall")) return FigureMotion::Fall;
    if (Has(n, "slide")) return FigureMotion::Slide;
    if (Has(n, "run")) return FigureMotion::Run;
    if (Has(n, "walk")) return FigureMotion::Walk;
    if (Has(n, "win")) return FigureMotion::Win;
    if (Has(n, "wave")) return FigureMotion::Wave;
    if (Has(n, "yes")) return FigureMotion::Yes;
    if (Has(n, "dance")) return FigureMotion::Dance;
    return FigureMotion::Idle;
}

dv::FigureFrame Evaluate(FigureMotion motion, float t) {
    dv::FigureFrame f;
    const float loop = t - std::floor(t);
    const float s = std::sin(loop * TAU);
    // Forward swing of a limb hanging along -y is a turn about -x.
    switch (motion) {
        case FigureMotion::Idle:
            f.lift = 0.01f * std::sin(loop * TAU);
            f.leftArm = {0, 0, -4.0f - 2.0f * s};
            f.rightArm = {0, 0, 4.0f + 2.0f * s};
            break;
        case FigureMotion::Walk:
        case FigureMotion::Run: {
            const bool run = motion == FigureMotion::Run;
            const float leg = run ? 45.0f : 25.0f, arm = run ? 50.0f : 20.0f;
            f.body = {run ? 10.0f : 3.0f, 0, 0};
            f.leftLeg = {-leg * s, 0, 0};
            f.rightLeg = {leg * s, 0, 0};
            f.leftArm = {arm * s, 0, -6.0f};
            f.rightArm = {-arm * s, 0, 6.0f};
            // Two steps per cycle: the body rises at each push-off.
            f.lift = (run ? 0.08f : 0.03f) * std::fabs(s);
            break;
        }
        case FigureMotion::Jump1: {  // tuck: knees up, arms forward
            const float a = Arc(t);
            f.leftLeg = f.rightLeg = {-70.0f * a, 0, 0};
            f.leftArm = {-60.0f * a, 0, -10.0f};
            f.rightArm = {-60.0f * a, 0, 10.0f};
            break;
        }
        case FigureMotion::Jump2: {  // star: arms and legs spread
            const float a = Arc(t);
            f.leftArm = {0, 0, -120.0f * a};
            f.rightArm = {0, 0, 120.0f * a};
            f.leftLeg = {0, 0, -25.0f * a};
            f.rightLeg = {0, 0, 25.0f * a};
            break;
        }
        case FigureMotion::Jump3: {  // front flip
            const float a = Arc(t);
            f.body = {360.0f * Ease(t), 0, 0};
            f.leftLeg = f.rightLeg = {-60.0f * a, 0, 0};
            f.leftArm = f.rightArm = {-40.0f * a, 0, 0};
            break;
        }
        case FigureMotion::Jump4: {  // stride: one leg ahead, one behind, an arm reaching up
            const float a = Arc(t);
            f.leftLeg = {-50.0f * a, 0, 0};
            f.rightLeg = {40.0f * a, 0, 0};
            f.rightArm = {-170.0f * a, 0, 0};
            f.leftArm = {30.0f * a, 0, -15.0f};
            f.body = {-8.0f * a, 0, 0};
            break;
        }
        case FigureMotion::Slide:
            f.body = {-55.0f, 0, 0};  // leaning back
            f.leftLeg = f.rightLeg = {-75.0f, 0, 0};
            f.leftArm = {35.0f, 0, -30.0f};
            f.rightArm = {35.0f, 0, 30.0f};
            f.lift = -0.35f;
            break;
        case FigureMotion::Fall: {
            f.leftArm = {0, 0, -100.0f - 25.0f * s};
            f.rightArm = {0, 0, 100.0f + 25.0f * s};
            f.leftLeg = {-20.0f * s, 0, 0};
            f.rightLeg = {20.0f * s, 0, 0};
            break;
        }
        case FigureMotion::Dead: {  // tips over backwards and lies still
            const float a = Ease(t);
            f.body = {-90.0f * a, 0, 0};
            f.leftArm = {0, 0, -70.0f * a};
            f.rightArm = {0, 0, 70.0f * a};
            f.lift = -0.5f * a;
            break;
        }
        case FigureMotion::Win: {  // both arms up, hopping
            const float up = 160.0f * Ease(std::min(t * 4.0f, 1.0f));
            f.leftArm = {0, 0, -up};
            f.rightArm = {0, 0, up};
            f.lift = 0.15f * std::fabs(std::sin(loop * TAU * 2.0f));
            break;
        }
        case FigureMotion::Wave: {  // right arm up, hand waving side to side
            const float raise = Ease(std::min(t * 4.0f, 1.0f));
            f.rightArm = {0, 0, (140.0f + 20.0f * std::sin(loop * TAU * 3.0f)) * raise};
            f.leftArm = {0, 0, -4.0f};
            f.head = {0, 0, -8.0f * raise};
            break;
        }
        case FigureMotion::Yes:  // nodding
            f.head = {20.0f * std::fabs(std::sin(loop * TAU * 3.0f)), 0, 0};
            f.body = {4.0f * std::fabs(std::sin(loop * TAU * 3.0f)), 0, 0};
            break;
        case FigureMotion::Dance: {
            const float beat = std::sin(loop * TAU * 2.0f);
            f.body = {0, 15.0f * beat, 8.0f * beat};
            f.leftArm = {0, 0, -90.0f - 60.0f * beat};
            f.rightArm = {0, 0, 90.0f - 60.0f * beat};
            f.leftLeg = {-20.0f * std::max(beat, 0.0f), 0, 0};
            f.rightLeg = {20.0f * std::min(beat, 0.0f), 0, 0};
            f.lift = 0.06f * std::fabs(beat);
            break;
        }
    }
    return f;
}

namespace {

class MotionTable final : public dv::FigureMotions {
public:
    dv::FigureFrame Pose(std::string_view motionName, float normalizedTime) const override {
        return Evaluate(MotionOf(motionName), normalizedTime);
    }
};

}  // namespace

std::shared_ptr<const dv::FigureMotions> FigureMotionTable() {
    static const auto table = std::make_shared<const MotionTable>();
    return table;
}

}  // namespace content
