#include "content/loading/LoadingScene.h"

#include "content/build/SocialObjects.h"
#include "content/loading/LoadingScreen.h"
#include "content/models/FigureModels.h"
#include "content/ui/UiKit.h"
#include "frontend/LoadScene.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture2D.h"
#include "platform/engine/ui/Ui.h"
#include "run/GameManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 CENTER{0.5f, 0.5f};
constexpr dv::Color NIGHT{0.07f, 0.09f, 0.20f, 1.0f};
constexpr dv::Color DUSK{0.20f, 0.13f, 0.30f, 1.0f};

// Top to bottom: night, then dusk over the lower part. One column, stretched.
std::shared_ptr<dv::Sprite> SkyGradient() {
    static const std::shared_ptr<dv::Sprite> sky = [] {
        constexpr int H = 64;
        std::vector<uint8_t> rgba;
        for (int y = 0; y < H; ++y) {
            // Row 0 is the top: night down to 55%, then dusk growing to the bottom edge.
            const float k = std::clamp((float(y) - H * 0.55f) / (H * 0.45f), 0.0f, 1.0f);
            const dv::Color c{NIGHT.r * (1 - k) + DUSK.r * k, NIGHT.g * (1 - k) + DUSK.g * k,
                              NIGHT.b * (1 - k) + DUSK.b * k, 1};
            for (float v : {c.r, c.g, c.b, c.a}) rgba.push_back(uint8_t(std::lround(v * 255.0f)));
        }
        auto tex = std::make_shared<dv::Texture2D>(1, H);
        tex->SetPixels(std::move(rgba));
        return dv::Sprite::Create(tex);
    }();
    return sky;
}

// A white rounded rectangle for 9-slicing (bar, card, button). The game's icon set takes far
// longer to draw than this screen may take to appear, so the screen draws its one shape itself.
std::shared_ptr<dv::Sprite> Rounded() {
    static const std::shared_ptr<dv::Sprite> shape = [] {
        constexpr int N = 48;
        constexpr float R = 16.0f;
        std::vector<uint8_t> rgba;
        rgba.reserve(N * N * 4);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Distance outside the rounded corner (negative inside), at the pixel's centre.
                const float qx = std::max(std::abs(x + 0.5f - N / 2.0f) - (N / 2.0f - R), 0.0f);
                const float qy = std::max(std::abs(y + 0.5f - N / 2.0f) - (N / 2.0f - R), 0.0f);
                const float d = std::hypot(qx, qy) - R;
                const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
                rgba.insert(rgba.end(), {255, 255, 255, uint8_t(std::lround(a * 255.0f))});
            }
        auto tex = std::make_shared<dv::Texture2D>(N, N);
        tex->SetPixels(std::move(rgba));
        return dv::Sprite::Create(tex, {0, 0, float(N), float(N)}, {0.5f, 0.5f}, {R, R, R, R});
    }();
    return shape;
}

// A label as the screens make them, without their inline pictures (see Rounded).
dv::ui::Text* Text(dv::ui::RectTransform* box, const std::string& text, float size, dv::Color color, bool bold = true) {
    auto* label = box->gameObject()->AddComponent<dv::ui::Text>();
    label->SetText(text);
    label->fontSize = size;
    label->color = color;
    label->alignment = TextAlignment::MiddleCenter;
    label->wordWrap = true;
    if (bold) label->font = BOLD_FONT;
    return label;
}

}  // namespace

void BuildLoadingScene(const LoadingSceneSettings& settings) {
    // The run controller of this screen: created first, it knows whether this is the first
    // launch (it stores the tutorial flag and the default character then) before the loader
    // decides where to go. Its stand-in model carries the default character's name.
    GameObject* controller = GameObject::Create("GameManager");
    GameObject* stand = GameObject::Create(FigureModels::Runner(0).name, controller->transform());
    stand->SetActive(false);
    auto* gm = controller->AddComponent<GameManager>();
    gm->isOnGamplay = false;
    gm->defualtChar = stand;

    AddAnalyticsObjects();
    auto* loader = GameObject::Create("LoadScene")->AddComponent<LoadScene>();
    loader->introLoading = settings.introLoading;
    loader->scene = settings.scene;
    loader->sceneTutorial = settings.sceneTutorial;

    const std::shared_ptr<dv::Sprite> rounded = Rounded();
    dv::ui::Canvas* canvas = MakeCanvas("Loading", 0);
    dv::Transform* root = canvas->transform();
    // A night sky fading to dusk low down, where the skull of the horde rises.
    Picture(FillBox("Sky", root), SkyGradient(), Palette::WHITE)->preserveAspect = false;
    Text(Box("Horde", root, {0.5f, 0.1f}, {0.0f, 0.0f}, {240.0f, 200.0f}), "\u2620", 170.0f,
         {0.45f, 0.62f, 0.42f, 0.35f}, false);
    auto* title = Box("Title", root, CENTER, {0.0f, 200.0f}, {1600.0f, 260.0f});
    Text(Box("Shadow", title->transform(), CENTER, {8.0f, -10.0f}, {1600.0f, 260.0f}), "DRONVIK", 230.0f,
         {0.0f, 0.0f, 0.0f, 0.45f});
    Text(FillBox("Name", title->transform()), "DRONVIK", 230.0f, Palette::GOLD);
    Text(Box("Tagline", root, CENTER, {0.0f, 40.0f}, {1600.0f, 80.0f}), "Run. The horde is right behind you.", 50.0f,
         Palette::MUTED, false);

    // The bar: a dark track, the fill easing along it as the load goes.
    auto* barBox = Box("LoadingBar", root, CENTER, {0.0f, -110.0f}, {900.0f, 56.0f});
    Picture(barBox, rounded, {1.0f, 1.0f, 1.0f, 0.14f}, true);
    auto* fillArea = FillBox("Fill Area", barBox->transform(), 8.0f);
    auto* fill = FillBox("Fill", fillArea->transform());
    Picture(fill, rounded, Palette::GREEN, true);
    auto* bar = barBox->gameObject()->AddComponent<dv::ui::Slider>();
    bar->fillRect = fill;
    bar->interactable = false;
    bar->colors.disabledColor = Palette::WHITE;
    bar->navigation.mode = dv::ui::NavigationMode::None;
    bar->SetRange(0.0f, 1.0f);
    bar->SetValue(0.0f);
    dv::ui::Text* status =
        Text(Box("Status", root, CENTER, {0.0f, -180.0f}, {900.0f, 60.0f}), "Loading 0%", 40.0f, Palette::WHITE, false);

    // A load that fails: why, and another try.
    auto* window = FillBox("LoadFailed", root);
    Picture(window, nullptr, Palette::BACKDROP, false, true);
    auto* card = Box("Card", window->transform(), CENTER, {0.0f, 0.0f}, {1200.0f, 520.0f});
    Picture(card, rounded, Palette::CARD, true);
    Text(Box("Title", card->transform(), {0.5f, 1.0f}, {0.0f, -40.0f}, {1100.0f, 110.0f}), "Something went wrong",
         80.0f, Palette::WHITE);
    dv::ui::Text* reason = Text(Box("Reason", card->transform(), CENTER, {0.0f, 20.0f}, {1080.0f, 150.0f}), "", 42.0f,
                                Palette::MUTED, false);
    auto* retryBox = Box("RetryButton", card->transform(), {0.5f, 0.0f}, {0.0f, 50.0f}, {480.0f, 130.0f});
    auto* retry = retryBox->gameObject()->AddComponent<dv::ui::Button>();
    retry->targetGraphic = Picture(retryBox, rounded, Palette::GREEN, true, true);
    retry->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1.0f};
    Text(FillBox("Label", retryBox->transform()), "Retry", 60.0f, Palette::WHITE);
    auto* scope = window->gameObject()->AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = retry;
    window->gameObject()->SetActive(false);

    auto* screen = canvas->gameObject()->AddComponent<LoadingScreen>();
    screen->loader = loader;
    screen->bar = bar;
    screen->status = status;
    screen->failure = window->gameObject();
    screen->failureText = reason;
    retry->onClick.AddListener(screen, &LoadingScreen::Retry);
}

}  // namespace content
