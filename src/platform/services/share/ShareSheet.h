#pragma once
// ShareSheet: the system's share sheet as the game sees it. The game makes a request with a
// text, a link and the share options to leave out, may ask for a picture of the screen to go
// with it and for the sheet to stand by a point (where the player last pressed), and shows it
// with a completion that runs exactly once when the sheet closes, whatever the player did and
// whatever failed, on the main thread and never inside Show.
//
//   dv::ShareRequest sheet(text, link, excluded);
//   sheet.AttachScreenshot();                       // the frame drawn at the end of this one
//   sheet.SetPopoverAnchor(dv::Input::primaryPosition());
//   dv::ShareSheet::Current().Show(std::move(sheet), [](const dv::ShareResult&) { ... });
//
// The picture is taken from the frame drawn at the end of the frame that asked for it, so
// objects switched on or off before Show are already as they were switched; the sheet itself
// shows only from the next frame and is not in it.
//
// Implementations: DesktopShareSheet (ours, drawn by the engine's UI: clipboard, pictures
// folder, mail draft) and RecordingShareSheet (tests).

#include "platform/engine/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv {

// What the player can do with a share; a scene leaves some out.
enum class ShareOption {
    CopyToClipboard,     // the text and the link
    SavePicture,         // the picture as a PNG in the pictures folder
    OpenPicturesFolder,  // the folder the pictures are saved in
    Email,               // a new mail with the text and the link
};
const char* ShareOptionName(ShareOption option);

class ShareRequest {
public:
    ShareRequest() = default;
    ShareRequest(std::string text, std::string url, std::vector<ShareOption> excludedOptions = {})
        : text_(std::move(text)), url_(std::move(url)), excluded_(std::move(excludedOptions)) {}

    void AttachScreenshot() { screenshot_ = true; }
    // Screen pixels, lower-left origin (as dv::Input gives them).
    void SetPopoverAnchor(Vector2 screenPosition) {
        anchor_ = screenPosition;
        anchored_ = true;
    }

    const std::string& text() const { return text_; }
    const std::string& url() const { return url_; }
    const std::vector<ShareOption>& excludedOptions() const { return excluded_; }
    bool Excludes(ShareOption option) const;
    bool wantsScreenshot() const { return screenshot_; }
    bool anchored() const { return anchored_; }
    Vector2 anchor() const { return anchor_; }

private:
    std::string text_;
    std::string url_;
    std::vector<ShareOption> excluded_;
    bool screenshot_ = false;
    bool anchored_ = false;
    Vector2 anchor_{0.0f, 0.0f};
};

// How a sheet ended: the options the player used, in order (none: closed without sharing).
struct ShareResult {
    std::vector<ShareOption> used;
};

class ShareSheet {
public:
    using Completion = std::function<void(const ShareResult&)>;
    virtual ~ShareSheet() = default;

    // A sheet still open when another is shown closes first (its completion runs then).
    virtual void Show(ShareRequest request, Completion onClosed) = 0;
    virtual bool isOpen() const = 0;

    // The sheet the game uses: DesktopShareSheet unless the app or a test sets another (null
    // puts it back).
    static ShareSheet& Current();
    static void SetCurrent(std::shared_ptr<ShareSheet> sheet);
};

}  // namespace dv
