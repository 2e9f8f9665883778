#include "platform/services/review/DesktopReviewPrompt.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"
#include "platform/services/desktop/DesktopLauncher.h"
#include "platform/services/review/internal/ReviewPromptView.h"

#include <nlohmann/json.hpp>

namespace dv {

namespace {
constexpr int64_t SECONDS_PER_DAY = 24 * 60 * 60;

std::string StatePath() { return Application::persistentDataPath() + "/" + DesktopReviewPrompt::FILE_NAME; }
}  // namespace

DesktopReviewPrompt::DesktopReviewPrompt() : now([] { return std::time(nullptr); }) {}
DesktopReviewPrompt::~DesktopReviewPrompt() = default;

const DesktopReviewPrompt::State& DesktopReviewPrompt::state() {
    Load();
    return state_;
}

void DesktopReviewPrompt::Load() {
    // Each data folder has its own schedule (a test's engine, a --data-dir).
    const std::string path = StatePath();
    if (loaded_ && loadedFrom_ == path) return;
    loaded_ = true;
    loadedFrom_ = path;
    state_ = {};
    if (!FileIO::Exists(path)) return;
    std::vector<uint8_t> bytes;
    if (FileStatus read = FileIO::ReadAll(path, bytes, 64 * 1024); !read) {
        Log::Warning("review prompt: {}; the schedule starts over", read.error);
        return;
    }
    try {
        const auto j = nlohmann::json::parse(bytes);
        state_.launches = j.at("launches").get<int>();
        state_.lastShown = j.at("lastShown").get<int64_t>();
        state_.done = j.at("done").get<bool>();
        state_.hasProgress = j.contains("bestProgress");
        if (state_.hasProgress) state_.bestProgress = j.at("bestProgress").get<int64_t>();
        if (state_.launches < 0 || state_.lastShown < 0) throw std::out_of_range("a negative count");
    } catch (const std::exception& e) {
        state_ = {};
        std::string aside;
        const FileStatus moved = FileIO::MoveAside(path, aside);
        Log::Warning("review prompt: {} is damaged ({}); {}; the schedule starts over", path, e.what(),
                     moved ? "moved aside as " + aside : "it could not be moved aside: " + moved.error);
    }
}

void DesktopReviewPrompt::Save() {
    nlohmann::json j = {{"launches", state_.launches}, {"lastShown", state_.lastShown}, {"done", state_.done}};
    if (state_.hasProgress) j["bestProgress"] = state_.bestProgress;
    const std::string text = j.dump();
    const FileStatus written =
        FileIO::WriteAtomic(loadedFrom_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!written) Log::Warning("review prompt: its schedule is not kept: {}", written.error);
}

void DesktopReviewPrompt::SetDelegate(ReviewPromptDelegate* delegate) {
    StoreDelegate(delegate);
    if (!delegate || !Engine::Exists()) return;
    // A launch is a run of the game (an engine) that registers a delegate, counted once.
    const uint64_t engine = Engine::Current().instanceId();
    if (engine == countedEngine_) return;
    countedEngine_ = engine;
    Load();
    ++state_.launches;
    Save();
}

void DesktopReviewPrompt::ReportProgress(int64_t value) {
    Load();
    // The first value is where the player stands; only rising above it is a good moment.
    const bool goodMoment = state_.hasProgress && value > state_.bestProgress;
    if (!state_.hasProgress || value > state_.bestProgress) {
        state_.hasProgress = true;
        state_.bestProgress = value;
        Save();
    }
    if (!goodMoment || state_.done || isShowing()) return;
    const ReviewPromptSettings& s = reviewPromptSettings();
    if (state_.launches < s.minimumLaunches) return;
    const int64_t at = now();
    if (state_.lastShown > 0 && at - state_.lastShown < int64_t(s.daysBetweenPrompts) * SECONDS_PER_DAY) return;
    ReviewPromptDelegate* d = delegate();
    if (!d || !d->CanShowRateMyAppDialog()) return;
    d->OnBeforeShowingRateMyAppDialog();
    state_.lastShown = at;
    Save();
    Show();
}

void DesktopReviewPrompt::Show() {
    using Answer = internal::ReviewPromptView::Answer;
    view_ = internal::ReviewPromptView::Open(reviewPromptSettings().title, message_, [this](Answer a) {
        if (a == Answer::Rate) {
            std::string why;
            if (!DesktopLauncher::Current().Open(reviewPromptSettings().pageUrl, why))
                Log::Warning("review prompt: the game's page did not open: {}", why);
        }
        Answered(a != Answer::Later);
    });
}

void DesktopReviewPrompt::Answered(bool done) {
    if (!done) return;
    Load();
    state_.done = true;
    Save();
}

bool DesktopReviewPrompt::isShowing() const {
    const internal::ReviewPromptView* v = view_.get();
    return v != nullptr;
}

}  // namespace dv
