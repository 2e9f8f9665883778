#pragma once
// The menu's small presentation behaviours, which make its state visible:
//
// TabLook shows a tab button open or closed from its animator's boolean "open" (brighter and
// raised while open), the way an animated tab would.
//
// CharacterMarks labels the character in front of the carousel: "Owned" once it is the
// player's, "Selected" when it is the one the run will use, a lock while it is locked.
//
// UnlockConfirm stands between the unlock button and the coins: when the player can afford
// the character it asks first ("Unlock Ava for 500 coins?"); when not, the menu's own
// not-enough windows answer at once. The question is about the character in front when it
// was asked; the carousel moving on closes it unanswered.
//
// AchievementRowLook marks a row of the achievements list as unlocked (a warm, bright row)
// or locked (a dim one), following its item's flag.
//
// ToggleLook colours a switch's face by whether it is on.
//
// PressAgainHint shows a line under a two-press button while its first press waits for the
// second (the animator's boolean "Clicked").
//
//   auto* confirm = window->AddComponent<content::UnlockConfirm>();
//   unlockButton->onClick.AddListener(confirm, &content::UnlockConfirm::Ask);

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <string>

namespace dv {
class Animator;
class GameObject;
namespace ui {
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace ui
}  // namespace dv
class AchievemntItemController;

namespace content {

class TabLook : public dv::Component {
public:
    dv::Ref<dv::Animator> animator;
    dv::Ref<dv::ui::Image> face;
    dv::Ref<dv::ui::Text> label;
    dv::Color openColor{1.0f, 1.0f, 1.0f, 1.0f};
    dv::Color closedColor{0.5f, 0.5f, 0.5f, 1.0f};
    float lift = 14.0f;  // canvas units an open tab rises

    void Start() override;
    void LateUpdate() override;

private:
    dv::Vector2 rest_{0.0f};
};

class CharacterMarks : public dv::Component {
public:
    dv::Ref<dv::GameObject> owned, selected, locked;

    void OnEnable() override;
    void LateUpdate() override;

private:
    int shownFor_ = -2;
    std::string selectedName_;
};

class UnlockConfirm : public dv::Component {
public:
    dv::Ref<dv::GameObject> window;
    dv::Ref<dv::ui::Text> message;

    // The unlock button's press.
    void Ask();
    void Confirm();
    void Cancel();
    // The question belongs to one character: browsing on closes it unanswered.
    void LateUpdate() override;

private:
    int askedFor_ = -1;
};

class AchievementRowLook : public dv::Component {
public:
    dv::Ref<AchievemntItemController> item;
    dv::Ref<dv::ui::Image> background;
    dv::Ref<dv::ui::Text> title;

    void LateUpdate() override;
};

class ToggleLook : public dv::Component {
public:
    dv::Ref<dv::ui::Toggle> toggle;
    dv::Ref<dv::ui::Image> face;
    dv::Color onColor, offColor;

    void LateUpdate() override;
};

class PressAgainHint : public dv::Component {
public:
    dv::Ref<dv::Animator> animator;
    dv::Ref<dv::GameObject> hint;

    void LateUpdate() override;
};

}  // namespace content
