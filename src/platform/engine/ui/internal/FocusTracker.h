#pragma once
// The keyboard and gamepad focus behind EventSystem's focus calls: which scope is on top,
// which of its selectables has the focus, and what the frame's keys and buttons do to them
// (FocusScope.h describes the behaviour). One per process, main thread only.

#include "platform/engine/Object.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Rect.h"
#include "platform/engine/ui/Selectable.h"

#include <optional>
#include <vector>

namespace dv::ui {

struct SelectableItem;

namespace internal {

class FocusTracker {
public:
    static FocusTracker& Get();

    Selectable* selected() const { return selected_.get(); }
    void SetSelected(Selectable* s) { selected_ = s; }
    bool visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    FocusScope* top() const { return top_.get(); }
    bool directionsTaken() const { return directionsTaken_; }
    bool submitTaken() const { return submitTaken_; }
    bool backTaken() const { return backTaken_; }

    // A pointer press: the pressed selectable (or null) takes the focus, and the ring hides.
    void PointerPressed(Selectable* pressed);
    // The frame's keys and buttons, on the canvases' current lists (Canvas::Selectables and
    // OpenScopes). True when a press gave a text field the keyboard focus: that field must not
    // read this frame's keys, whose Enter was the press.
    bool Frame();
    void Reset() { *this = FocusTracker{}; }

private:
    enum class Action : uint8_t { Move, Submit, Back };
    struct Step {
        Action action;
        MoveDirection direction = MoveDirection::Up;
    };

    void FollowTop(FocusScope* top);
    void ReadKeys(std::vector<Step>& out, bool& anyInput);
    void ReadGamepad(std::vector<Step>& out, bool& anyInput, double now);
    const SelectableItem* Member(const Selectable* s) const;
    Selectable* Pick(FocusScope* scope) const;
    Selectable* Nearest(const Rect& to) const;
    Selectable* Neighbour(Selectable* from, MoveDirection d) const;

    Ref<Selectable> selected_;
    Ref<FocusScope> top_;
    uint64_t topOpening_ = 0;
    // Where the focused selectable was in the last layout, for when it goes away.
    Rect lastRect_;
    bool haveRect_ = false;
    bool visible_ = false;
    bool directionsTaken_ = false;
    bool submitTaken_ = false;
    bool backTaken_ = false;
    // The left stick as its events came in, and the direction held on the D-pad or stick.
    float stickX_ = 0.0f, stickY_ = 0.0f;
    bool stickArmed_ = true;
    std::optional<MoveDirection> held_;
    bool heldByStick_ = false;
    double repeatAt_ = 0.0;
};

}  // namespace internal
}  // namespace dv::ui
