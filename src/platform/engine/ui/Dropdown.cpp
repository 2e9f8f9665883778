#include "platform/engine/ui/Dropdown.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>

namespace dv::ui {
namespace {

// One entry of the opened list: choosing it sets the dropdown's value and closes the list.
class DropdownItem : public Selectable {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerClick(const PointerEvent&) override {
        Dropdown* d = owner.get();
        if (!d) return;
        d->Hide();
        d->SetValue(index);
    }
};

// The see-through layer behind the opened list: a press outside the list closes it and
// does nothing else.
class DropdownBlocker : public PointerHandler {
public:
    Ref<Dropdown> owner;
    bool HandlesPress() const override { return true; }
    void OnPointerClick(const PointerEvent&) override {
        if (Dropdown* d = owner.get()) d->Hide();
    }
};

Transform* TopCanvasOf(Transform* t) {
    Transform* top = nullptr;
    for (Transform* p = t; p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) top = p;
    return top ? top : t->root();
}

void Remove(Ref<GameObject>& go) {
    if (GameObject* g = go.get()) {
        g->SetActive(false);
        Destroy(g);
    }
    go = nullptr;
}

}  // namespace

void Dropdown::SetValue(int v) { Apply(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Apply(v, false); }

void Dropdown::Apply(int v, bool notify) {
    const int last = static_cast<int>(options_.size()) - 1;
    const int fitted = last < 0 ? 0 : std::clamp(v, 0, last);
    const bool changed = fitted != value_;
    value_ = fitted;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(std::initializer_list<const char*> texts) {
    for (const char* t : texts) options_.push_back({t ? t : "", nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& items) {
    options_.insert(options_.end(), items.begin(), items.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown =
        value_ < static_cast<int>(options_.size()) ? &options_[static_cast<size_t>(value_)] : nullptr;
    if (Text* t = captionText.get()) t->SetText(shown ? shown->text : std::string());
    if (Image* img = captionImage.get()) {
        img->sprite = shown ? shown->image : nullptr;
        img->SetEnabled(img->sprite != nullptr);
    }
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !interactable) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled() || options_.empty()) return;
    Transform* root = TopCanvasOf(transform());
    auto* rootCanvas = root->gameObject()->GetComponent<Canvas>();
    const float s = rootCanvas ? rootCanvas->scaleFactor() : 1.0f;
    const Rect mine = PlacementOf(transform()).rect;

    // Last children of the canvas, so they draw over everything else on it.
    RectTransform* blocker = RectTransform::Create("Dropdown Blocker", root);
    blocker->StretchToParent();
    auto* shade = blocker->gameObject()->AddComponent<Image>();
    shade->color = {0.0f, 0.0f, 0.0f, 0.0f};
    blocker->gameObject()->AddComponent<DropdownBlocker>()->owner = this;
    blocker_ = blocker->gameObject();

    const float listHeight = itemHeight * static_cast<float>(options_.size());
    RectTransform* list = RectTransform::Create("Dropdown List", root);
    list->anchorMin = list->anchorMax = {0.0f, 0.0f};
    // Opens downwards, or upwards when there is no room below.
    const bool below = mine.y - listHeight * s >= 0.0f;
    list->pivot = below ? Vector2{0.0f, 1.0f} : Vector2{0.0f, 0.0f};
    list->anchoredPosition = {mine.x / s, (below ? mine.y : mine.yMax()) / s};
    list->sizeDelta = {mine.width / s, listHeight};
    list->gameObject()->AddComponent<Image>()->color = listColor;
    list_ = list->gameObject();
    // The list is a window of its own for the keys: it opens on the chosen item and backs out
    // to the dropdown.
    auto* scope = list->gameObject()->AddComponent<FocusScope>();
    dv::Ref<Dropdown> self = this;
    scope->onBack.AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });

    for (size_t i = 0; i < options_.size(); ++i) {
        RectTransform* item = RectTransform::Create("Item " + std::to_string(i), list->transform());
        item->anchorMin = {0.0f, 1.0f};
        item->anchorMax = {1.0f, 1.0f};
        item->pivot = {0.5f, 1.0f};
        item->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        item->sizeDelta = {0.0f, itemHeight};
        auto* background = item->gameObject()->AddComponent<Image>();
        background->color = listColor;
        auto* entry = item->gameObject()->AddComponent<DropdownItem>();
        entry->owner = this;
        entry->index = static_cast<int>(i);
        entry->targetGraphic = background;
        if (static_cast<int>(i) == value_) scope->defaultSelectable = entry;

        RectTransform* label = RectTransform::Create("Item Label", item->transform());
        label->StretchToParent();
        label->sizeDelta = {-20.0f, 0.0f};
        auto* text = label->gameObject()->AddComponent<Text>();
        text->SetText(options_[i].text);
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAlignment::MiddleLeft;
        text->wordWrap = false;
        text->richText = false;
    }
}

void Dropdown::Hide() {
    Remove(list_);
    Remove(blocker_);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace dv::ui
