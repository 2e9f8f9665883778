#include "content/ui/AdFace.h"

#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/services/ads/AdService.h"
#include "platform/services/ads/LocalAdPlayer.h"

#include <algorithm>

namespace content::ui {

namespace {
constexpr dv::Vector2 TOP{0.5f, 1.0f}, BOTTOM{0.5f, 0.0f}, CENTER{0.5f, 0.5f};
constexpr dv::Color SKY{0.42f, 0.70f, 0.96f, 1.0f};
}  // namespace

dv::LocalAdFace BuildAdFace(dv::ui::Canvas& canvas, dv::ui::RectTransform& screen, const std::string& placementId) {
    const Icons& icons = Icons::Get();
    // The same scaling as the game's screens, so the card fits every window they fit.
    canvas.referenceResolution = {1920.0f, 1080.0f};
    canvas.matchWidthOrHeight = 1.0f;
    canvas.minimumWidth = LAYOUT_MIN_WIDTH;
    Picture(&screen, nullptr, Palette::BACKDROP);

    auto* card = Box("AdCard", screen.transform(), CENTER, {0.0f, 0.0f}, {1080.0f, 800.0f});
    Picture(card, icons.panel, Palette::CARD, true);
    // The house ad: the game's own poster.
    auto* poster = Box("Poster", card->transform(), TOP, {0.0f, -40.0f}, {1000.0f, 440.0f});
    Picture(poster, icons.panel, SKY, true);
    Label(Box("Title", poster->transform(), TOP, {0.0f, -36.0f}, {940.0f, 150.0f}), "DRONVIK", 132.0f, Palette::WHITE);
    Label(Box("Line", poster->transform(), TOP, {0.0f, -190.0f}, {940.0f, 64.0f}), "Outrun the horde. Bump the crowd.",
          44.0f, Palette::INK, dv::ui::TextAlignment::MiddleCenter, false);
    const std::shared_ptr<dv::Sprite> row[] = {icons.skull, icons.infected, icons.coin, icons.trophy};
    for (size_t i = 0; i < std::size(row); ++i) {
        auto* badge = Box("Picture" + std::to_string(i), poster->transform(), BOTTOM,
                          {-240.0f + 160.0f * float(i), 36.0f}, {128.0f, 128.0f});
        Picture(badge, icons.pill, Palette::SHADE, true);
        Picture(FillBox("Icon", badge->transform(), 16.0f), row[i], Palette::WHITE);
    }
    // The "ad" tag on the card's corner, as on the buttons that start one.
    auto* tag = Box("AdTag", card->transform(), {1.0f, 1.0f}, {16.0f, 22.0f}, {112.0f, 72.0f});
    Picture(tag, icons.pill, Palette::RED, true);
    Picture(FillBox("Play", tag->transform(), 12.0f), icons.play, Palette::WHITE);

    // The countdown: a bar filling up and its line.
    auto* bar = Box("AdBar", card->transform(), TOP, {0.0f, -512.0f}, {900.0f, 40.0f});
    Picture(bar, icons.bar, {0.05f, 0.07f, 0.16f, 0.75f}, true);
    auto* fill = FillBox("Fill", FillBox("Fill Area", bar->transform(), 6.0f)->transform());
    Picture(fill, icons.bar, Palette::GOLD, true);
    dv::LocalAdFace face;
    face.countdownLabel =
        Label(Box("Countdown", card->transform(), TOP, {0.0f, -560.0f}, {900.0f, 56.0f}), "", 42.0f, Palette::MUTED);

    const bool rewarded = placementId == dv::AdSettings::REWARDED_PLACEMENT;
    // The player writes the button's label ("Skip", then "Close").
    auto close =
        MakeButton("AdCloseButton", card->transform(), BOTTOM, {0.0f, 40.0f}, {440.0f, 120.0f}, Palette::CARD_LIGHT,
                   dv::LocalAdService::SKIP_LABEL, rewarded ? icons.heart : icons.play, 54.0f);
    face.closeLabel = close.label;
    face.closeButton = close.button;

    auto* look = card->gameObject()->AddComponent<AdCountdownLook>();
    look->fill = fill;
    look->buttonFace = close.face;
    look->skipColor = Palette::CARD_LIGHT;
    look->closeColor = Palette::GREEN;
    return face;
}

void AdCountdownLook::LateUpdate() {
    const auto* player = GetComponentInParent<dv::LocalAdPlayer>();
    if (!player) return;
    const float t = std::clamp(player->progress(), 0.0f, 1.0f);
    if (dv::ui::RectTransform* f = fill.get()) {
        f->anchorMin = {0.0f, 0.0f};
        f->anchorMax = {t, 1.0f};
        f->sizeDelta = {0.0f, 0.0f};
        f->anchoredPosition = {0.0f, 0.0f};
    }
    if (dv::ui::Image* face = buttonFace.get()) face->color = player->countdownOver() ? closeColor : skipColor;
}

}  // namespace content::ui
