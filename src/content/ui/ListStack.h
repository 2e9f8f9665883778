#pragma once
// ListStack: lays the children of a scroll view's content out as a list, top to bottom, each
// at its own height plus `spacing`, and makes the content tall enough to hold them. It looks
// again whenever the number of children changes (a list rebuilt, a row added).
//
//   auto* list = content->gameObject()->AddComponent<content::ui::ListStack>();
//   list->spacing = 12.0f;

#include "platform/engine/Component.h"

namespace content::ui {

class ListStack : public dv::Component {
public:
    float spacing = 10.0f;
    float padding = 10.0f;  // above the first row and below the last

    void LateUpdate() override;
    // Lays the rows out now.
    void Relayout();

private:
    int laidOut_ = -1;
};

}  // namespace content::ui
