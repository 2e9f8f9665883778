#include "platform/services/share/ShareSheet.h"

#include "platform/services/share/DesktopShareSheet.h"
#include "platform/services/share/RecordingShareSheet.h"

#include <algorithm>

namespace dv {

namespace {
std::shared_ptr<ShareSheet>& Slot() {
    static std::shared_ptr<ShareSheet> slot;
    return slot;
}
}  // namespace

const char* ShareOptionName(ShareOption option) {
    switch (option) {
        case ShareOption::CopyToClipboard: return "copy to clipboard";
        case ShareOption::SavePicture: return "save picture";
        case ShareOption::OpenPicturesFolder: return "open pictures folder";
        case ShareOption::Email: return "e-mail";
    }
    return "?";
}

bool ShareRequest::Excludes(ShareOption option) const {
    return std::find(excluded_.begin(), excluded_.end(), option) != excluded_.end();
}

ShareSheet& ShareSheet::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<DesktopShareSheet>();
    return *slot;
}

void ShareSheet::SetCurrent(std::shared_ptr<ShareSheet> sheet) { Slot() = std::move(sheet); }

void RecordingShareSheet::Show(ShareRequest request, Completion onClosed) {
    Close();
    requests_.push_back(std::move(request));
    pending_ = std::move(onClosed);
}

void RecordingShareSheet::Close(ShareResult result) {
    Completion done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(result);
}

}  // namespace dv
