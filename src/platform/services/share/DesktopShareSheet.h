#pragma once
// DesktopShareSheet: the share sheet on the desktop, a window of ours over the game drawn by the
// engine's UI. It shows what is shared (the picture, the text, the link) and the desktop's
// targets, less those the request leaves out:
//   Copy          the text and the link to the clipboard
//   Save picture  the picture as a new PNG in the pictures folder's "Dronvik" folder
//                 (only with a picture; never over an existing file)
//   Open folder   that folder in the file manager (only with a picture)
//   E-mail        a new mail with the text and the link, in the player's mail program
// Each target says on the sheet how it went; the sheet stays open for another until the player
// closes it (Close, Escape or gamepad B, or a press outside the card). It also closes when its
// scene ends. Either way the completion runs once, with the targets that worked.
//
// The keys: the first target has the focus, the arrows move between the buttons, Enter or A
// presses one. The card stands by the request's anchor, kept on screen at any window shape.
//
// The picture comes from `grab` at the end of the frame that showed the sheet; by default the
// running game loop draws and reads back the screen. With no loop (headless) there is no
// picture and the picture targets are left out.

#include "platform/render/Bitmap.h"
#include "platform/services/share/ShareSheet.h"

#include "platform/engine/Object.h"

#include <ctime>
#include <functional>

namespace dv {

namespace internal {
class ShareSheetView;
}

class DesktopShareSheet final : public ShareSheet {
public:
    static constexpr char PICTURES_SUBFOLDER[] = "Dronvik";
    static constexpr char MAIL_SUBJECT[] = "Dronvik";

    DesktopShareSheet();
    ~DesktopShareSheet() override;

    void Show(ShareRequest request, Completion onClosed) override;
    bool isOpen() const override;

    // The picture of the screen (empty: none to be had).
    std::function<Bitmap()> grab;
    // The folder the pictures go in; empty: the pictures folder's "Dronvik".
    std::string picturesFolder;
    // The time in a picture's name.
    std::function<std::time_t()> now;

private:
    Ref<internal::ShareSheetView> open_;
};

}  // namespace dv
