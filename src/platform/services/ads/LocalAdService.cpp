#include "platform/services/ads/LocalAdService.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/ads/LocalAdPlayer.h"

#include <fmt/format.h>
#include <cmath>
#include <cstdlib>

namespace dv {

namespace {
// Above every game canvas.
constexpr int AD_SORTING_ORDER = 1000;

ui::Text* AddLabel(Transform* parent, const char* name, std::string text, float size, Vector2 anchor, Vector2 box) {
    ui::RectTransform* rt = ui::RectTransform::Create(name, parent);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = box;
    auto* label = rt->gameObject()->AddComponent<ui::Text>();
    label->SetText(std::move(text));
    label->fontSize = size;
    label->alignment = ui::TextAlignment::MiddleCenter;
    return label;
}

// The face shown when the game gives none: a panel, a line, the countdown and a button.
LocalAdFace PlainFace(ui::RectTransform& screen) {
    LocalAdFace face;
    ui::RectTransform* panel = ui::RectTransform::Create("Panel", screen.transform());
    panel->anchorMin = panel->anchorMax = {0.5f, 0.62f};
    panel->sizeDelta = {900.0f, 420.0f};
    panel->gameObject()->AddComponent<ui::Image>()->color = {0.26f, 0.30f, 0.34f, 1.0f};
    AddLabel(panel->transform(), "Title", "Advertisement", 96.0f, {0.5f, 0.6f}, {880.0f, 140.0f});
    AddLabel(panel->transform(), "Line", "A short break", 40.0f, {0.5f, 0.25f}, {880.0f, 80.0f});
    face.countdownLabel = AddLabel(screen.transform(), "Countdown", "", 56.0f, {0.5f, 0.28f}, {900.0f, 80.0f});
    ui::RectTransform* button = ui::RectTransform::Create("Close Button", screen.transform());
    button->anchorMin = button->anchorMax = {0.5f, 0.14f};
    button->sizeDelta = {420.0f, 110.0f};
    button->gameObject()->AddComponent<ui::Image>()->color = {0.95f, 0.95f, 0.95f, 1.0f};
    face.closeButton = button->gameObject()->AddComponent<ui::Button>();
    face.closeLabel = AddLabel(button->transform(), "Label", "", 48.0f, {0.5f, 0.5f}, {400.0f, 100.0f});
    face.closeLabel->color = {0.1f, 0.1f, 0.1f, 1.0f};
    return face;
}

LocalAdFaceBuilder& FaceSlot() {
    static LocalAdFaceBuilder slot;
    return slot;
}

}  // namespace

LocalAdService::LocalAdService() {
    if (const char* mode = std::getenv("DRONVIK_AD_MODE")) {
        const std::string m(mode);
        if (m == "not_ready")
            ready = false;
        else if (m == "fail")
            failShows = true;
        else if (!m.empty() && m != "ready")
            Log::Warning("ads: DRONVIK_AD_MODE '{}' is not ready, not_ready or fail; ignored", m);
    }
}

LocalAdService::~LocalAdService() {
    if (LocalAdPlayer* p = player_) {
        p->service_ = nullptr;
        if (Engine::Exists()) DestroyImmediate(p->gameObject());
    }
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode) {
    initialized_ = true;
    Log::Info("ads: local ad player ready (game {}, test mode {})", gameId, testMode ? "on" : "off");
}

bool LocalAdService::IsReady(const std::string& placementId) const {
    if (!ready || player_) return false;
    return placementId == AdSettings::REWARDED_PLACEMENT || placementId == AdSettings::INTERSTITIAL_PLACEMENT;
}

LocalAdPlayer* LocalAdService::player() const { return player_.get(); }

void LocalAdService::SetFace(LocalAdFaceBuilder builder) { FaceSlot() = std::move(builder); }

void LocalAdService::Show(const std::string& placementId) {
    const bool known =
        placementId == AdSettings::REWARDED_PLACEMENT || placementId == AdSettings::INTERSTITIAL_PLACEMENT;
    std::string why;
    if (!known)
        why = fmt::format("unknown placement '{}'", placementId);
    else if (failShows)
        why = "shows are set to fail";
    else if (!ready)
        why = fmt::format("placement '{}' is not ready", placementId);
    else if (player_)
        why = "another ad is on screen";
    else if (!Engine::Exists())
        why = "no engine to show it in";
    if (!why.empty()) {
        listeners_.Post([why](AdListener& l) { l.OnAdError(why); });
        listeners_.Post([placementId](AdListener& l) { l.OnAdFinished(placementId, ShowResult::Failed); });
        return;
    }

    GameObject* root = GameObject::Create("Local Ad");
    DontDestroyOnLoad(root);  // an ad that is playing outlives a scene change, as on a phone
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = AD_SORTING_ORDER;
    ui::RectTransform* backdrop = ui::RectTransform::Create("Backdrop", root->transform());
    backdrop->StretchToParent();
    auto* shade = backdrop->gameObject()->AddComponent<ui::Image>();
    shade->color = {0.07f, 0.09f, 0.08f, 1.0f};  // also stops the pointer reaching the game
    ui::RectTransform* screen = ui::RectTransform::Create("Face", backdrop->transform());
    screen->StretchToParent();

    const LocalAdFaceBuilder& build = FaceSlot();
    LocalAdFace face = build ? build(*canvas, *screen, placementId) : LocalAdFace{};
    if (!face.closeButton) face = PlainFace(*screen);

    auto* player = root->AddComponent<LocalAdPlayer>();
    player->placementId = placementId;
    player->duration = placementId == AdSettings::REWARDED_PLACEMENT ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
    player->remaining = player->duration;
    player->service_ = this;
    player->countdownLabel = face.countdownLabel;
    player->closeLabel = face.closeLabel;
    player->closeButton = face.closeButton;
    player->closeButton->onClick.AddListener(player, &LocalAdPlayer::Close);
    player->RefreshLabels();
    player_ = player;
    // Keys and pads: the close button has the focus, and Escape / B close too.
    auto* keys = root->AddComponent<ui::FocusScope>();
    keys->defaultSelectable = player->closeButton.get();
    keys->backButton = player->closeButton.get();

    listeners_.Post([placementId](AdListener& l) { l.OnAdStarted(placementId); });
}

void LocalAdService::Closed(const std::string& placementId, bool finished) {
    const ShowResult r = finished ? ShowResult::Finished : ShowResult::Skipped;
    listeners_.Post([placementId, r](AdListener& l) { l.OnAdFinished(placementId, r); });
}

void LocalAdPlayer::Update() {
    if (closed_ || remaining <= 0.0f) return;
    remaining -= Time::unscaledDeltaTime();
    if (remaining < 0.0f) remaining = 0.0f;
    RefreshLabels();
}

void LocalAdPlayer::RefreshLabels() {
    const bool rewarded = placementId == AdSettings::REWARDED_PLACEMENT;
    if (ui::Text* t = countdownLabel) {
        if (countdownOver())
            t->SetText(rewarded ? "Reward earned" : "Thanks for watching");
        else
            t->SetText(
                fmt::format("{} {} s", rewarded ? "Reward in" : "Ad ends in", static_cast<int>(std::ceil(remaining))));
    }
    if (ui::Text* t = closeLabel)
        t->SetText(countdownOver() ? LocalAdService::CLOSE_LABEL : LocalAdService::SKIP_LABEL);
}

void LocalAdPlayer::Close() {
    if (closed_) return;
    closed_ = true;
    if (LocalAdService* s = service_) {
        s->player_ = nullptr;
        s->Closed(placementId, countdownOver());
    }
    Destroy(gameObject());
}

}  // namespace dv
