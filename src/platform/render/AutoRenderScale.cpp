#include "platform/render/AutoRenderScale.h"

#include <algorithm>
#include <cmath>

namespace dv {

AutoRenderScale::AutoRenderScale(AutoRenderScaleSettings settings)
    : settings_(settings), scale_(settings.maxScale), holdUp_(settings.holdSeconds), downWait_(settings.holdSeconds) {
    frames_.reserve(settings_.window);
}

float AutoRenderScale::Clamp(float scale) const { return std::clamp(scale, settings_.minScale, settings_.maxScale); }

float AutoRenderScale::Update(double frameSeconds) {
    if (!std::isfinite(frameSeconds) || frameSeconds <= 0.0 || frameSeconds > settings_.ignoreAboveSeconds)
        return scale_;
    frames_.push_back(frameSeconds);
    if (frames_.size() < std::max<size_t>(settings_.window, 1)) return scale_;
    double seconds = 0.0;
    for (double f : frames_) seconds += f;
    std::nth_element(frames_.begin(), frames_.begin() + long(frames_.size() / 2), frames_.end());
    const double median = frames_[frames_.size() / 2];
    frames_.clear();
    Judge(median, seconds);
    return scale_;
}

void AutoRenderScale::Judge(double median, double seconds) {
    const double budget = 1.0 / settings_.targetFps;
    const bool missed = median > budget * (1.0 + settings_.slack);
    holdDown_ = std::max(0.0, holdDown_ - seconds);

    if (trying_ == Trying::Down) {
        trying_ = Trying::Nothing;
        if (median > beforeMedian_ * (1.0 - settings_.minGain)) {
            // It did not pay: back, and leave the scale alone for a while (longer each time).
            scale_ = before_;
            holdDown_ = downWait_;
            downWait_ = std::min(downWait_ * 2.0, double(settings_.maxHoldSeconds));
            heldFor_ = 0.0;
            return;
        }
        downWait_ = settings_.holdSeconds;
    } else if (trying_ == Trying::Up) {
        trying_ = Trying::Nothing;
        if (missed) {
            scale_ = before_;
            holdUp_ = std::min(holdUp_ * 2.0, double(settings_.maxHoldSeconds));
            heldFor_ = 0.0;
            return;
        }
        holdUp_ = settings_.holdSeconds;
    }

    if (missed) {
        heldFor_ = 0.0;
        if (holdDown_ > 0.0 || scale_ <= settings_.minScale) return;
        trying_ = Trying::Down;
        before_ = scale_;
        beforeMedian_ = median;
        scale_ = Clamp(scale_ - settings_.step);
        return;
    }
    heldFor_ += seconds;
    if (scale_ < settings_.maxScale && heldFor_ >= holdUp_) {
        heldFor_ = 0.0;
        trying_ = Trying::Up;
        before_ = scale_;
        scale_ = Clamp(scale_ + settings_.step);
    }
}

}  // namespace dv
