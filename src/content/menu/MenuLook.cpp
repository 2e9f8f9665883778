#include "content/menu/MenuLook.h"

#include "achievements/AchievemntItemController.h"
#include "frontend/Character.h"
#include "frontend/MainMenu.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

#include <fmt/format.h>

namespace content {

namespace {
void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}
}  // namespace

void TabLook::Start() { rest_ = dv::ui::RectTransform::Of(gameObject())->anchoredPosition; }

void TabLook::LateUpdate() {
    const bool open = animator && animator->GetBool("open");
    if (dv::ui::Image* f = face) f->color = open ? openColor : closedColor;
    if (dv::ui::Text* l = label)
        l->color = open ? dv::Color{1.0f, 1.0f, 1.0f, 1.0f} : dv::Color{0.85f, 0.88f, 0.95f, 1.0f};
    dv::ui::RectTransform::Of(gameObject())->anchoredPosition = rest_ + dv::Vector2{0.0f, open ? lift : 0.0f};
}

void CharacterMarks::OnEnable() {
    // The selection changes only in the menu's start and when a character is chosen (which
    // leaves the menu), so reading it as the screen opens is enough.
    selectedName_ = dv::Prefs::GetString(dv::PREF_SELECTED_CHAR);
    shownFor_ = -2;
}

void CharacterMarks::LateUpdate() {
    const MainMenu* menu = MainMenu::instance;
    if (!menu) return;
    const int current = menu->currentChar;
    const bool unlocked = menu->IsUnlocked(current);
    const int state = current * 2 + (unlocked ? 1 : 0);
    if (state == shownFor_) return;
    shownFor_ = state;
    const bool inRange = current >= 0 && static_cast<size_t>(current) < menu->theChars.size();
    const dv::GameObject* model = inRange ? menu->theChars[static_cast<size_t>(current)].get() : nullptr;
    const bool isSelected = model && model->name == selectedName_;
    SetActive(owned, unlocked && !isSelected);
    SetActive(selected, isSelected);
    SetActive(locked, !unlocked);
}

void UnlockConfirm::Ask() {
    MainMenu* menu = MainMenu::instance;
    if (!menu) return;
    const Character* c = menu->CurrentCharacter();
    if (!c) return;
    if (menu->currentCoins < c->price) {
        menu->UnlockChar();  // the menu's not-enough windows
        return;
    }
    if (dv::ui::Text* m = message) m->SetText(fmt::format("Unlock {} for {} <sprite=0>?", c->CharName, c->price));
    askedFor_ = menu->currentChar;
    SetActive(window, true);
}

void UnlockConfirm::Confirm() {
    SetActive(window, false);
    MainMenu* menu = MainMenu::instance;
    if (menu && menu->currentChar == askedFor_) menu->UnlockChar();
    askedFor_ = -1;
}

void UnlockConfirm::LateUpdate() {
    const MainMenu* menu = MainMenu::instance;
    if (window && window->activeSelf() && (!menu || menu->currentChar != askedFor_)) Cancel();
}

void UnlockConfirm::Cancel() {
    SetActive(window, false);
    askedFor_ = -1;
}

void AchievementRowLook::LateUpdate() {
    const bool unlocked = item && item->unlocked;
    if (dv::ui::Image* b = background)
        b->color = unlocked ? dv::Color{0.62f, 0.46f, 0.12f, 0.75f} : dv::Color{0.05f, 0.07f, 0.18f, 0.45f};
    if (dv::ui::Text* t = title)
        t->color = unlocked ? dv::Color{1.0f, 0.9f, 0.55f, 1.0f} : dv::Color{0.8f, 0.83f, 0.92f, 1.0f};
}

void ToggleLook::LateUpdate() {
    if (dv::ui::Image* f = face) f->color = toggle && toggle->isOn() ? onColor : offColor;
}

void PressAgainHint::LateUpdate() { SetActive(hint, animator && animator->GetBool("Clicked")); }

}  // namespace content
