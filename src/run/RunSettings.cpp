#include "run/RunSettings.h"

#include "platform/engine/ui/Slider.h"
#include "run/FearSystem.h"

void ApplyFearSettings(FearSystem& fear, const RunSettings& s) {
    s.fear.ApplyTo(fear);
    if (fear.fearBar) {
        fear.fearBar->SetRange(fear.minValue, fear.maxValue);
        fear.fearBar->SetValue(s.fearStartValue);
    }
}
