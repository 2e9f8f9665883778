#pragma once
// The open desktop share sheet: the window's component, which takes the picture, builds the
// card, runs the targets and completes the request once (DesktopShareSheet.h says what it does).

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Bitmap.h"
#include "platform/services/share/ShareSheet.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace dv {
class GameObject;
namespace ui {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace dv

namespace dv::internal {

class ShareSheetView : public Component {
public:
    struct Setup {
        ShareRequest request;
        ShareSheet::Completion onClosed;
        std::function<Bitmap()> grab;
        std::string picturesFolder;  // empty: the pictures folder's "Dronvik"
        std::function<std::time_t()> now;
    };

    // Makes the sheet's window; it shows from the next frame, with the picture taken at the end
    // of this one.
    static ShareSheetView* Open(Setup setup);

    // Closes the window; the completion runs now.
    void Close();
    bool closed() const { return completed_; }

    // The targets on the card, by option (null: left out). Tests and tools press them.
    ui::Button* Target(ShareOption option) const;
    ui::Button* closeButton() const { return closeButton_; }
    const std::string& status() const;
    // The file the picture was saved as (empty until then).
    const std::string& savedPath() const { return savedPath_; }
    bool hasPicture() const { return !picture_.empty(); }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    Routine Present();
    void Build();
    void Run(ShareOption option);
    bool Copy(std::string& outStatus);
    bool SavePicture(std::string& outStatus);
    bool OpenFolder(std::string& outStatus);
    bool Email(std::string& outStatus);
    std::string Folder() const;
    void SetStatus(const std::string& text, bool good);
    void Complete();

    Setup setup_;
    Bitmap picture_;
    std::string savedPath_;
    std::vector<ShareOption> used_;
    bool completed_ = false;
    Ref<ui::Canvas> canvas_;
    Ref<ui::RectTransform> card_;
    Ref<ui::Text> status_;
    Ref<ui::Button> closeButton_;
    std::vector<std::pair<ShareOption, Ref<ui::Button>>> targets_;
};

}  // namespace dv::internal
