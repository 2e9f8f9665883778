#include "platform/services/share/DesktopShareSheet.h"

#include "platform/render/GameLoop.h"
#include "platform/services/share/internal/ShareSheetView.h"

namespace dv {

DesktopShareSheet::DesktopShareSheet() {
    grab = [] {
        GameLoop* loop = GameLoop::current();
        return loop ? loop->CaptureScreen() : Bitmap();
    };
}

DesktopShareSheet::~DesktopShareSheet() = default;

void DesktopShareSheet::Show(ShareRequest request, Completion onClosed) {
    if (internal::ShareSheetView* previous = open_.get()) previous->Close();
    open_ = internal::ShareSheetView::Open({.request = std::move(request),
                                            .onClosed = std::move(onClosed),
                                            .grab = grab,
                                            .picturesFolder = picturesFolder,
                                            .now = now});
}

bool DesktopShareSheet::isOpen() const {
    const internal::ShareSheetView* view = open_.get();
    return view && !view->closed();
}

}  // namespace dv
