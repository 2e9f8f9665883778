#include "platform/services/share/internal/ShareSheetView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture2D.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/desktop/Clipboard.h"
#include "platform/services/desktop/DesktopLauncher.h"
#include "platform/services/desktop/MailDraft.h"
#include "platform/services/desktop/PicturesFolder.h"
#include "platform/services/desktop/internal/DialogKit.h"
#include "platform/services/share/DesktopShareSheet.h"

#include <algorithm>
#include <filesystem>

namespace dv::internal {

namespace {

constexpr Vector2 CARD_SIZE{1180.0f, 760.0f};
constexpr Vector2 THUMB_BOX{420.0f, 240.0f};
constexpr float MARGIN = 24.0f;  // canvas units kept between the card and the window's edge

struct TargetSpec {
    ShareOption option;
    const char* name;
    const char* text;
    DialogIcon icon;
    bool needsPicture;
};
constexpr TargetSpec TARGETS[] = {
    {ShareOption::CopyToClipboard, "ShareCopy", "Copy", DialogIcon::Copy, false},
    {ShareOption::SavePicture, "ShareSavePicture", "Save picture", DialogIcon::Picture, true},
    {ShareOption::OpenPicturesFolder, "ShareOpenFolder", "Open folder", DialogIcon::Folder, true},
    {ShareOption::Email, "ShareEmail", "E-mail", DialogIcon::Mail, false},
};

// A small copy of the picture for the card (box-filtered), within the texture limits.
std::shared_ptr<Texture2D> Thumbnail(const Bitmap& image, int maxWidth, int maxHeight) {
    const float scale =
        std::min({1.0f, float(maxWidth) / float(image.width()), float(maxHeight) / float(image.height())});
    const int w = std::max(1, int(float(image.width()) * scale)), h = std::max(1, int(float(image.height()) * scale));
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * image.height() / h, y1 = std::max(y0 + 1, (y + 1) * image.height() / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * image.width() / w, x1 = std::max(x0 + 1, (x + 1) * image.width() / w);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const Rgba8 p = image.Pixel(sx, sy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            const uint32_t n = uint32_t((x1 - x0) * (y1 - y0));
            for (int c = 0; c < 4; ++c) rgba[(size_t(y) * w + x) * 4 + c] = uint8_t(sum[c] / n);
        }
    }
    auto texture = std::make_shared<Texture2D>(w, h);
    texture->SetPixels(std::move(rgba));
    return texture;
}

std::string PictureStem(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buf[64];
    std::strftime(buf, sizeof(buf), "Dronvik %Y-%m-%d %H.%M.%S", &local);
    return buf;
}

}  // namespace

ShareSheetView* ShareSheetView::Open(Setup setup) {
    dialog::Window w = dialog::MakeWindow("ShareSheet", CARD_SIZE);
    auto* view = w.root->AddComponent<ShareSheetView>();
    view->setup_ = std::move(setup);
    view->canvas_ = w.root->GetComponent<ui::Canvas>();
    view->card_ = w.card;
    // Hidden until the picture is taken, so the picture is of the game alone.
    view->canvas_->SetEnabled(false);
    dv::Ref<ShareSheetView> self = view;
    w.backdrop->onClick.AddListener([self] {
        if (ShareSheetView* v = self.get()) v->Close();
    });
    view->StartCoroutine(view->Present());
    return view;
}

Routine ShareSheetView::Present() {
    if (setup_.request.wantsScreenshot()) {
        co_await WaitForEndOfFrame();
        if (setup_.grab) picture_ = setup_.grab();
        if (picture_.empty()) Log::Info("share sheet: no picture of the screen to be had; sharing the text alone");
    }
    Build();
    canvas_->SetEnabled(true);
}

void ShareSheetView::Build() {
    const DialogLook& look = dialogLook();
    ui::RectTransform* card = card_.get();
    Transform* c = card->transform();
    dialog::Label(dialog::Box("Title", c, {0.5f, 1.0f}, {0.0f, -28.0f}, {CARD_SIZE.x - 80.0f, 90.0f}), "Share", 64.0f,
                  look.title, ui::TextAlignment::MiddleCenter, true);

    // What goes out: the picture at the left when there is one, the text and the link.
    float textLeft = 60.0f;
    if (!picture_.empty()) {
        auto* frame = dialog::Box("Picture", c, {0.0f, 1.0f}, {50.0f, -140.0f}, THUMB_BOX);
        auto* image = dialog::Picture(frame, Sprite::Create(Thumbnail(picture_, 640, 360)), {1, 1, 1, 1}, false);
        image->preserveAspect = true;
        textLeft = 50.0f + THUMB_BOX.x + 40.0f;
    }
    const float textWidth = CARD_SIZE.x - textLeft - 60.0f;
    dialog::Label(dialog::Box("Message", c, {0.0f, 1.0f}, {textLeft, -140.0f}, {textWidth, 160.0f}),
                  setup_.request.text(), 38.0f, look.title, ui::TextAlignment::MiddleLeft);
    dialog::Label(dialog::Box("Link", c, {0.0f, 1.0f}, {textLeft, -310.0f}, {textWidth, 70.0f}), setup_.request.url(),
                  32.0f, look.accent, ui::TextAlignment::MiddleLeft);

    // The targets, in one row across the card.
    std::vector<const TargetSpec*> shown;
    for (const TargetSpec& t : TARGETS)
        if (!setup_.request.Excludes(t.option) && (!t.needsPicture || !picture_.empty())) shown.push_back(&t);
    constexpr float W = 258.0f, GAP = 22.0f;
    const float total = float(shown.size()) * W + float(shown.empty() ? 0 : shown.size() - 1) * GAP;
    float x = -total * 0.5f + W * 0.5f;
    dv::Ref<ShareSheetView> self = this;
    for (const TargetSpec* t : shown) {
        const bool first = targets_.empty();
        dialog::ButtonParts b = dialog::MakeTile(t->name, c, {0.5f, 1.0f}, {x, -410.0f}, {W, 150.0f},
                                                 first ? look.primaryButton : look.button, t->text, t->icon);
        const ShareOption option = t->option;
        b.button->onClick.AddListener([self, option] {
            if (ShareSheetView* v = self.get()) v->Run(option);
        });
        targets_.emplace_back(option, b.button);
        x += W + GAP;
    }
    if (shown.empty()) {
        dialog::Label(dialog::Box("NoTargets", c, {0.5f, 1.0f}, {0.0f, -410.0f}, {CARD_SIZE.x - 120.0f, 150.0f}),
                      "Nothing to share with here.", 36.0f, look.text);
    }
    status_ = dialog::Label(dialog::Box("Status", c, {0.5f, 1.0f}, {0.0f, -572.0f}, {CARD_SIZE.x - 100.0f, 60.0f}), "",
                            32.0f, look.text);
    dialog::ButtonParts close = dialog::MakeButton("ShareClose", c, {0.5f, 0.0f}, {0.0f, 24.0f}, {320.0f, 100.0f},
                                                   look.quietButton, "Close", DialogIcon::Close, 40.0f);
    close.button->onClick.AddListener([self] {
        if (ShareSheetView* v = self.get()) v->Close();
    });
    closeButton_ = close.button;

    auto* scope = gameObject()->AddComponent<ui::FocusScope>();
    scope->defaultSelectable = targets_.empty() ? close.button : targets_.front().second.get();
    scope->backButton = close.button;
    LateUpdate();
}

void ShareSheetView::LateUpdate() {
    // The card stands by the anchor (where the player pressed), wholly on screen.
    ui::Canvas* canvas = canvas_.get();
    ui::RectTransform* card = card_.get();
    if (!canvas || !card || !setup_.request.anchored()) return;
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    const Vector2 units{float(Screen::width()) / scale, float(Screen::height()) / scale};
    const Vector2 at = setup_.request.anchor() / scale;  // canvas units from the lower left
    const float halfW = CARD_SIZE.x * 0.5f + MARGIN, halfH = CARD_SIZE.y * 0.5f + MARGIN;
    const float cx = units.x <= 2.0f * halfW ? units.x * 0.5f : std::clamp(at.x, halfW, units.x - halfW);
    const float cy = units.y <= 2.0f * halfH ? units.y * 0.5f : std::clamp(at.y, halfH, units.y - halfH);
    card->anchoredPosition = {cx - units.x * 0.5f, cy - units.y * 0.5f};
}

void ShareSheetView::Run(ShareOption option) {
    std::string status;
    bool ok = false;
    switch (option) {
        case ShareOption::CopyToClipboard: ok = Copy(status); break;
        case ShareOption::SavePicture: ok = SavePicture(status); break;
        case ShareOption::OpenPicturesFolder: ok = OpenFolder(status); break;
        case ShareOption::Email: ok = Email(status); break;
    }
    if (ok) used_.push_back(option);
    SetStatus(status, ok);
}

bool ShareSheetView::Copy(std::string& outStatus) {
    const ShareRequest& r = setup_.request;
    const std::string text = r.url().empty() ? r.text() : r.text().empty() ? r.url() : r.text() + " " + r.url();
    std::string why;
    if (!Clipboard::Current().SetText(text, why)) {
        Log::Warning("share sheet: the clipboard refused the text: {}", why);
        outStatus = "Couldn't copy: " + why;
        return false;
    }
    outStatus = "Copied the text and the link.";
    return true;
}

bool ShareSheetView::SavePicture(std::string& outStatus) {
    if (!savedPath_.empty()) {
        outStatus = "Saved as " + PicturesFolder::ForDisplay(savedPath_);
        return true;
    }
    std::string why;
    const std::vector<uint8_t> png = ImageCodec::EncodePng(picture_, why);
    std::string path;
    const std::time_t when = setup_.now ? setup_.now() : std::time(nullptr);
    if (png.empty() || !PicturesFolder::SaveNew(Folder(), PictureStem(when), ".png", png, path, why)) {
        Log::Warning("share sheet: the picture was not saved: {}", why);
        outStatus = "Couldn't save the picture: " + why;
        return false;
    }
    savedPath_ = path;
    Log::Info("share sheet: picture saved as {}", path);
    outStatus = "Saved as " + PicturesFolder::ForDisplay(path);
    return true;
}

bool ShareSheetView::OpenFolder(std::string& outStatus) {
    const std::string folder = Folder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string why = ec ? ec.message() : "";
    if (ec || !DesktopLauncher::Current().Open(folder, why)) {
        outStatus = "Couldn't open " + PicturesFolder::ForDisplay(folder) + ": " + why;
        return false;
    }
    outStatus = "Opening " + PicturesFolder::ForDisplay(folder);
    return true;
}

bool ShareSheetView::Email(std::string& outStatus) {
    const ShareRequest& r = setup_.request;
    const std::string body = r.url().empty() ? r.text() : r.text() + "\n\n" + r.url();
    std::string why;
    if (!DesktopLauncher::Current().Open(MailtoUrl(DesktopShareSheet::MAIL_SUBJECT, body), why)) {
        outStatus = "Couldn't open a new mail: " + why;
        return false;
    }
    outStatus = "Opening a new mail in your mail program.";
    return true;
}

std::string ShareSheetView::Folder() const {
    if (!setup_.picturesFolder.empty()) return setup_.picturesFolder;
    return PicturesFolder::Resolve() + "/" + DesktopShareSheet::PICTURES_SUBFOLDER;
}

void ShareSheetView::SetStatus(const std::string& text, bool good) {
    if (ui::Text* s = status_.get()) {
        s->SetText(text);
        s->color = good ? dialogLook().accent : dialogLook().problem;
    }
}

const std::string& ShareSheetView::status() const {
    static const std::string none;
    const ui::Text* s = status_.get();
    return s ? s->text() : none;
}

ui::Button* ShareSheetView::Target(ShareOption option) const {
    for (const auto& [o, button] : targets_)
        if (o == option) return button.get();
    return nullptr;
}

void ShareSheetView::Close() {
    if (completed_) return;
    Complete();
    Destroy(gameObject());
}

void ShareSheetView::OnDestroy() { Complete(); }

void ShareSheetView::Complete() {
    if (completed_) return;
    completed_ = true;
    ShareSheet::Completion done = std::move(setup_.onClosed);
    setup_.onClosed = nullptr;
    if (done) done(ShareResult{used_});
}

}  // namespace dv::internal
