#include "content/ui/StorageWarning.h"

#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>

namespace content::ui {

namespace {
// The engine whose trouble has been shown: once per start of the game, not once per scene.
uint64_t g_shownForEngine = 0;
constexpr float ONE_LINE = 80.0f, TWO_LINES = 124.0f, TEXT_INSET = 8.0f;
}  // namespace

void StorageWarning::Update() {
    dv::ui::RectTransform* box = card.get();
    if (!box) return;
    if (shownFor_ <= 0.0f) {
        if (g_shownForEngine == dv::Engine::Current().instanceId()) return;
        const std::string problem = dv::Application::storageProblem();
        if (problem.empty()) return;
        g_shownForEngine = dv::Engine::Current().instanceId();
        if (dv::ui::Text* text = label.get()) text->SetText(PREFIX + problem);
        box->gameObject()->SetActive(true);
    }
    shownFor_ += dv::Time::unscaledDeltaTime();
    if (shownFor_ >= showSeconds) {
        box->gameObject()->SetActive(false);
        return;
    }
    if (const dv::ui::RectTransform* whole = area.get())
        box->sizeDelta.x = std::min(maxWidth, whole->rect().width - 2.0f * margin);
    // A narrow screen wraps the line: the card grows a second line rather than clip it (an
    // average glyph of the bold face is a little over half the font size wide).
    if (const dv::ui::Text* text = label.get()) {
        const float lineWidth = 0.58f * text->fontSize * static_cast<float>(text->text().size());
        box->sizeDelta.y = lineWidth > box->sizeDelta.x - 2.0f * TEXT_INSET ? TWO_LINES : ONE_LINE;
    }
}

StorageWarning* AddStorageWarning(int sortingOrder) {
    dv::ui::Canvas* canvas = MakeCanvas("Storage warning", sortingOrder);
    auto* area = FillBox("StorageWarning", canvas->transform());
    auto* card = Box("Card", area->transform(), {0.5f, 0.0f}, {0.0f, 20.0f}, {960.0f, ONE_LINE});
    Picture(card, Icons::Get().pill, Shade(Palette::RED, 0.75f), true);
    dv::ui::Text* text = Label(FillBox("Text", card->transform(), TEXT_INSET), "", 34.0f, Palette::WHITE,
                               dv::ui::TextAlignment::MiddleCenter, true);
    card->gameObject()->SetActive(false);
    auto* warning = area->gameObject()->AddComponent<StorageWarning>();
    warning->area = area;
    warning->card = card;
    warning->label = text;
    return warning;
}

}  // namespace content::ui
