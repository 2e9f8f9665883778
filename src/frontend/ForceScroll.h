#pragma once
// ForceScroll: a scroll view that opens at the top each time its object is shown.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class ScrollRect;
}

class ForceScroll : public dv::Component {
public:
    dv::Ref<dv::ui::ScrollRect> scrollview;

    void OnEnable() override;
};
