#include "platform/engine/Input.h"

#include <algorithm>
#include <vector>

namespace dv {
namespace {

struct PointerState {
    bool fedHeld = false;
    bool fedTap = false;
    Vector2 fedPosition{0.0f};
    bool held = false;
    bool down = false;
    bool up = false;
    bool tapPending = false;
    Vector2 position{0.0f};
};

PointerState& Pointer() {
    static PointerState p;
    return p;
}

struct ScreenSize {
    int width = 1280;
    int height = 720;
};

ScreenSize& Size() {
    static ScreenSize s;
    return s;
}

// A function-local list: processors register from other libraries' static initialisers.
std::vector<Input::FrameProcessor>& Processors() {
    static std::vector<Input::FrameProcessor> list;
    return list;
}

}  // namespace

bool Input::GetPrimaryHeld() { return Pointer().held; }
bool Input::GetPrimaryDown() { return Pointer().down; }
bool Input::GetPrimaryUp() { return Pointer().up; }
Vector2 Input::primaryPosition() { return Pointer().position; }

void Input::FeedPrimary(bool held, Vector2 position) {
    Pointer().fedHeld = held;
    Pointer().fedPosition = position;
}

void Input::FeedPrimaryTap(Vector2 position) {
    Pointer().fedTap = true;
    Pointer().fedPosition = position;
}

void Input::BeginFrame() {
    PointerState& p = Pointer();
    const bool wasHeld = p.held;
    p.position = p.fedPosition;
    if (p.tapPending) {
        // Second half of a tap fed between frames: release now.
        p.tapPending = false;
        p.held = p.fedHeld;
        p.down = false;
        p.up = !p.held;
        return;
    }
    if (p.fedTap && !wasHeld) {
        p.fedTap = false;
        p.held = true;
        p.down = true;
        p.up = false;
        p.tapPending = true;
        return;
    }
    p.fedTap = false;
    p.held = p.fedHeld;
    p.down = p.held && !wasHeld;
    p.up = !p.held && wasHeld;
}

void Input::Reset() {
    Pointer() = PointerState{};
    for (const FrameProcessor& p : Processors())
        if (p.reset) p.reset();
}

void Input::AddFrameProcessor(FrameProcessor processor) {
    auto& list = Processors();
    // Stable by order, so processors of equal order keep their registration order.
    auto at = std::upper_bound(list.begin(), list.end(), processor.order,
                               [](int order, const FrameProcessor& p) { return order < p.order; });
    list.insert(at, processor);
}

void Input::RunFrameProcessors() {
    for (const FrameProcessor& p : Processors())
        if (p.process) p.process();
}

int Screen::width() { return Size().width; }
int Screen::height() { return Size().height; }
void Screen::SetSize(int width, int height) {
    Size().width = width > 0 ? width : 1;
    Size().height = height > 0 ? height : 1;
}

}  // namespace dv
