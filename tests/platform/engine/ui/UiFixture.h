#pragma once
// A headless UI scene: a 1280 x 720 window and a canvas whose reference resolution is the same,
// so canvas units are screen pixels until a test resizes the window.

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Ui.h"
#include "support/EngineFixture.h"

namespace dv::test {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        EngineFixture::SetUp();
        canvas = GameObject::Create("Canvas")->AddComponent<ui::Canvas>();
        canvas->referenceResolution = {1280, 720};
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Screen::SetSize(1280, 720);
    }

    // A fixed-size rectangle whose lower-left corner is at (x, y) of its parent, in canvas units.
    ui::RectTransform* Box(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
        ui::RectTransform* rt = ui::RectTransform::Create(name, parent ? parent : canvas->transform());
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return rt;
    }

    template <class W>
    W* Widget(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
        ui::RectTransform* rt = Box(name, x, y, w, h, parent);
        rt->gameObject()->AddComponent<ui::Image>();
        return rt->gameObject()->AddComponent<W>();
    }

    void Click(Vector2 at) {
        PointerDown(at);
        Step();
        PointerUp();
        Step();
    }

    ui::Canvas* canvas = nullptr;
};

}  // namespace dv::test
