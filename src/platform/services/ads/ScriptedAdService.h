#pragma once
// ScriptedAdService: a test double. Readiness is set by the test; each Show() takes the next
// queued result (Finished when the queue is empty) and reports started + finished at the
// next Pump(), as a real service would report during a later frame. Everything asked of it
// is recorded.
//
//   auto ads = std::make_shared<dv::ScriptedAdService>();
//   dv::AdService::SetCurrent(ads);
//   ads->QueueResult(dv::ShowResult::Skipped);
//   ... press the button ...; ads->Pump();

#include "platform/services/ads/AdListenerSet.h"
#include "platform/services/ads/AdService.h"

#include <deque>
#include <string>
#include <vector>

namespace dv {

class ScriptedAdService : public AdService {
public:
    bool supported = true;
    bool ready = true;
    std::vector<std::string> shows;  // placements shown, in order
    std::string initializedWith;     // game identifier of Initialize

    void QueueResult(ShowResult r) { results_.push_back(r); }
    void SendReady(const std::string& placementId);
    // Delivers every pending notification now (the frame loop also does, once per frame).
    void Pump() { listeners_.Deliver(); }
    void DeliverPending() override { listeners_.Deliver(); }

    bool IsSupported() const override { return supported; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string&) const override { return ready; }
    bool IsReady() const override { return ready; }
    void Show(const std::string& placementId) override;
    void AddListener(AdListener& l) override { listeners_.Add(l); }
    void RemoveListener(AdListener& l) override { listeners_.Remove(l); }
    bool HasListener(const AdListener& l) const override { return listeners_.Has(l); }

private:
    bool initialized_ = false;
    std::deque<ShowResult> results_;
    AdListenerSet listeners_;
};

}  // namespace dv
