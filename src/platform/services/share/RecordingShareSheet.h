#pragma once
// RecordingShareSheet: the share sheet double for the game's tests. It keeps every request it
// was shown and holds the open sheet until the test closes it, with the result it chooses; the
// completion then runs from Close, as a real sheet's runs when the player closes it.
//
//   auto sheet = std::make_shared<dv::RecordingShareSheet>();
//   dv::ShareSheet::SetCurrent(sheet);
//   ... press a share button ...
//   EXPECT_TRUE(sheet->requests().back().wantsScreenshot());
//   sheet->Close();

#include "platform/services/share/ShareSheet.h"

#include <vector>

namespace dv {

class RecordingShareSheet final : public ShareSheet {
public:
    void Show(ShareRequest request, Completion onClosed) override;
    bool isOpen() const override { return static_cast<bool>(pending_); }

    const std::vector<ShareRequest>& requests() const { return requests_; }
    // Closes the open sheet (nothing when none is open).
    void Close(ShareResult result = {});

private:
    std::vector<ShareRequest> requests_;
    Completion pending_;
};

}  // namespace dv
