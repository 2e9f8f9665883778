#pragma once
// ui::Dropdown: a choice of one option among a list. value is the chosen index, always a valid
// index (0 when there are no options); SetValue raises onValueChanged when it changes,
// SetValueWithoutNotify does not. ClearOptions empties the list and sets value to 0 without
// notifying; AddOptions appends. captionText shows the chosen option's text. A click opens the
// list: child objects named "Dropdown List" (with `listColor` background) and one button-like
// "Item N" per option, drawn over everything of the canvas; choosing an item sets value and
// closes the list, a click anywhere else closes it. With the keys, Enter / A opens the list
// with the focus on the chosen item, the arrows move along it, Enter chooses, Escape / B close.
//
//   dropdown->ClearOptions();
//   dropdown->AddOptions({"Tutorial", "First meter", "First coin"});
//   dropdown->onValueChanged.AddListener(controller, &AchievementDropdownController::HandleDropdownValueChanged);

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Sprite.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace dv {
class GameObject;
}

namespace dv::ui {

class Text;
class Image;

struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
};

class Dropdown : public Selectable {
public:
    Event<int> onValueChanged;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    // The opened list's look: background colour, item height in canvas units, label size.
    Color listColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color itemTextColor{0.2f, 0.2f, 0.2f, 1.0f};
    float itemHeight = 60.0f;
    float itemFontSize = 32.0f;

    const std::vector<OptionData>& options() const { return options_; }
    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(std::initializer_list<const char*> texts);
    void AddOptions(const std::vector<OptionData>& items);
    // Shows the chosen option in captionText and captionImage.
    void RefreshShownValue();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply(int v, bool notify);
    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace dv::ui
