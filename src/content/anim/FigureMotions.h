#pragma once
// The motions of the game's jointed figures, by the motion names of their animator states: a
// walk/run cycle, four jump variants, slide, falling and lying dead, idle breathing and the
// gestures "Win", "Wave", "Yes" and "Dance". A name is read loosely ("Run", "Jump 3", "jump2",
// "IsDead", "Falling"); one it does not know, and the empty name of a figure without a state,
// pose as idle. The renderer's FigurePose applies them to the joints.
//
//   figure.pose->motions = content::FigureMotionTable();
//   dv::FigureFrame f = content::Evaluate(content::MotionOf("Jump 3"), 0.5f);   // mid flip

#include "platform/render/FigurePose.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace content {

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

FigureMotion MotionOf(std::string_view motionName);
// The pose of a motion at a normalised time (looping motions repeat every 1).
dv::FigureFrame Evaluate(FigureMotion motion, float normalizedTime);

// The table every figure of the game poses from (one, shared).
std::shared_ptr<const dv::FigureMotions> FigureMotionTable();

}  // namespace content
