#pragma once
// MenuFocus: the menu screen as keyboard and gamepad players work it. One focus scope covers
// the panels and the tab row, so the arrows move between a screen's buttons and the tabs; as
// the open tab changes this sets the scope's default to that screen's main button (home: Play,
// characters: Choose or Unlock, whichever shows) and takes the focus there. On the characters
// screen the left and right keys browse the carousel instead (the scope leaves the directions
// to the game, whose swipes the menu reads). Escape or B go back to the home tab.
//
// ScrollToFocus keeps the focused row of a scrolling list in view, so the keys can walk a long
// list (the achievements).

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

namespace dv::ui {
class FocusScope;
class ScrollRect;
class Selectable;
}  // namespace dv::ui
class UI;

namespace content {

class MenuFocus : public dv::Component {
public:
    dv::Ref<dv::ui::FocusScope> scope;
    dv::Ref<UI> ui;
    // By tab index; the characters tab takes the first of `characterDefaults` that shows.
    std::vector<dv::Ref<dv::ui::Selectable>> defaults;
    std::vector<dv::Ref<dv::ui::Selectable>> characterDefaults;

    void Start() override;
    void LateUpdate() override;
    // Escape / B: back to the home tab.
    void Back();

private:
    int shownTab_ = -2;
    dv::Ref<dv::ui::Selectable> shownDefault_;
};

class ScrollToFocus : public dv::Component {
public:
    dv::Ref<dv::ui::ScrollRect> scroll;
    float margin = 16.0f;  // canvas units kept clear above and below the focused row

    void LateUpdate() override;
};

}  // namespace content
