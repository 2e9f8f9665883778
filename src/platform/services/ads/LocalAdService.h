#pragma once
// LocalAdService: the offline advertising service. Show() opens a full-screen house ad over
// the game: a face with a countdown (rewarded 5 s, interstitial 3 s) and a close button, on a
// backdrop that keeps the pointer from the game. Closing before the countdown ends is a skip,
// after it a finish; the button's label says which. The face is the game's: it hands the
// service a builder (SetFace) that lays out its own card, art, fonts and button in the game's
// style; without one the service shows a plain face of its own. It is a focus scope: Enter / A press the close button,
// Escape / B close as well. The player runs on real time, so it counts down whatever the game's time scale is, and
// pauses nothing by itself. Notifications are queued and handed to the listeners at the start of the next frame, as a
// real service reports them.
//
//   auto local = std::make_shared<dv::LocalAdService>();
//   local->ready = false;              // every placement reports "not ready"
//   local->failShows = true;           // every show fails at once
//   dv::AdService::SetCurrent(local);
//
// DRONVIK_AD_MODE=not_ready or =fail sets the same from outside, to see the error paths.

#include "platform/engine/Object.h"
#include "platform/services/ads/AdListenerSet.h"
#include "platform/services/ads/AdService.h"

#include <functional>
#include <string>

namespace dv {

class GameObject;
class LocalAdPlayer;
namespace ui {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace ui

// What a face gives the player to drive: the label it counts down on, and the close button
// with its label (which reads "Skip" until the countdown ends, then "Close").
struct LocalAdFace {
    ui::Text* countdownLabel = nullptr;
    ui::Text* closeLabel = nullptr;
    ui::Button* closeButton = nullptr;
};
// Builds a face inside `screen` (a box filling the ad's canvas, over the backdrop) for the
// placement being shown; it may set the canvas's scaling. Runs inside Show().
using LocalAdFaceBuilder =
    std::function<LocalAdFace(ui::Canvas& canvas, ui::RectTransform& screen, const std::string& placementId)>;

class LocalAdService : public AdService {
public:
    static constexpr float REWARDED_SECONDS = 5.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;
    static constexpr char SKIP_LABEL[] = "Skip";
    static constexpr char CLOSE_LABEL[] = "Close";

    LocalAdService();
    ~LocalAdService() override;

    bool ready = true;
    bool failShows = false;

    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    bool IsReady() const override { return IsReady(std::string(AdSettings::REWARDED_PLACEMENT)); }
    void Show(const std::string& placementId) override;
    void AddListener(AdListener& l) override { listeners_.Add(l); }
    void RemoveListener(AdListener& l) override { listeners_.Remove(l); }
    bool HasListener(const AdListener& l) const override { return listeners_.Has(l); }
    void DeliverPending() override { listeners_.Deliver(); }

    // The ad on screen now, or null.
    LocalAdPlayer* player() const;

    // The face every local ad shows from now on, process-wide (null: the plain face). A face
    // that gives no close button gets the plain one's.
    static void SetFace(LocalAdFaceBuilder builder);

private:
    friend class LocalAdPlayer;
    void Closed(const std::string& placementId, bool finished);

    bool initialized_ = false;
    AdListenerSet listeners_;
    Ref<LocalAdPlayer> player_;
};

}  // namespace dv
