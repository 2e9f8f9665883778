#include "frontend/ForceScroll.h"

#include "platform/engine/ui/ScrollRect.h"

void ForceScroll::OnEnable() {
    if (dv::ui::ScrollRect* s = scrollview) s->SetVerticalNormalizedPosition(1.0f);
}
