// The player's say over the play statistics sent to the game's server: a switch in the options
// and a question in the menu the first time it shows on the first launch (after the tutorial
// that launch plays). Either answer is kept by the analytics
// library; the question never comes again once answered, Escape counting as "No thanks".

#include "content/Scenes.h"
#include "content/menu/MenuLook.h"
#include "content/menu/MenuSceneBuild.h"
#include "content/menu/MenuWidgets.h"
#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/analytics/AnalyticsLibrary.h"

namespace content {

namespace {

using namespace content::ui;

bool Granted() { return dv::AnalyticsLibrary::Instance()->consent() == dv::AnalyticsConsent::Choice::Granted; }

// The options' switch shows the answer kept, whenever the options open.
class ConsentSwitch : public dv::Component {
public:
    dv::Ref<dv::ui::Toggle> toggle;
    dv::Ref<dv::ui::Image> picture;
    dv::Ref<dv::ui::Text> state;

    void OnEnable() override { Show(Granted()); }
    void Show(bool on) {
        const Icons& icons = Icons::Get();
        if (dv::ui::Toggle* t = toggle) t->SetIsOnWithoutNotify(on);
        if (dv::ui::Image* i = picture) i->sprite = on ? icons.check : icons.close;
        if (dv::ui::Text* t = state) t->SetText(on ? "On" : "Off");
    }
};

// Opens the question at the menu's start on the first launch, unless it was answered.
class ConsentQuestion : public dv::Component {
public:
    dv::Ref<dv::GameObject> window;

    void Start() override {
        if (!IsFirstLaunch()) return;
        if (dv::AnalyticsLibrary::Instance()->consent() != dv::AnalyticsConsent::Choice::NotAsked) return;
        if (dv::GameObject* w = window) w->SetActive(true);
    }
};

}  // namespace

void BuildConsentRow(dv::ui::RectTransform& card, float y) {
    const SwitchRow row = MakeSwitchRow(card, "StatisticsToggle", "Play statistics", Icons::Get().chart, y);
    auto* sw = row.toggle->gameObject()->AddComponent<ConsentSwitch>();
    sw->toggle = row.toggle;
    sw->picture = row.picture;
    sw->state = row.state;
    sw->Show(Granted());
    dv::Ref<ConsentSwitch> target = sw;
    row.toggle->onValueChanged.AddListener([target](bool on) {
        dv::AnalyticsLibrary::Instance()->SetConsent(on);
        if (ConsentSwitch* s = target.get()) s->Show(on);
    });
}

void BuildConsentWindow(MenuSceneBuild& b) {
    const Icons& icons = Icons::Get();
    MenuWindow w = MakeWindow("ConsentWindow", b.windows, "Play statistics",
                              "May Dronvik send what happens in your runs (scores, deaths, shares) to the "
                              "game's server? Nothing about you goes with it. You can change this in Options.",
                              {1000.0f, 660.0f});
    auto allow = WindowButton(w, "ConsentAllow", "Allow", Palette::GREEN, 1, icons.check);
    auto decline = WindowButton(w, "ConsentDecline", "No thanks", Palette::BLUE, -1);
    dv::Ref<dv::GameObject> root = w.root;
    const auto answer = [root](bool granted) {
        dv::AnalyticsLibrary::Instance()->SetConsent(granted);
        if (dv::GameObject* window = root.get()) window->SetActive(false);
    };
    allow.button->onClick.AddListener([answer] { answer(true); });
    decline.button->onClick.AddListener([answer] { answer(false); });
    WindowKeys(w, allow.button, decline.button);
    // On the windows' layer, which is live from the start (the window itself is not).
    b.windows->gameObject()->AddComponent<ConsentQuestion>()->window = w.root;
}

}  // namespace content
