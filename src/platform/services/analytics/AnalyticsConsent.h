#pragma once
// AnalyticsConsent: whether the player lets the game send its analytics events to the game's
// backend: not asked yet, yes or no. Kept in "analytics-consent.json" in the data folder (a
// damaged file is moved aside and counts as not asked). The local file of events needs no
// consent: it never leaves the machine.
//
//   dv::AnalyticsConsent consent(dataDir);
//   if (consent.Get() == dv::AnalyticsConsent::Choice::NotAsked) AskThePlayer();
//   consent.Set(dv::AnalyticsConsent::Choice::Granted);

#include <string>

namespace dv {

class AnalyticsConsent {
public:
    static constexpr char FILE_NAME[] = "analytics-consent.json";
    enum class Choice { NotAsked, Granted, Denied };

    explicit AnalyticsConsent(std::string dataDir) : path_(std::move(dataDir) + "/" + FILE_NAME) {}

    Choice Get();
    // Kept at once; false (logged) when it could not be written, though it holds for this run.
    bool Set(Choice choice);

private:
    std::string path_;
    bool read_ = false;
    Choice choice_ = Choice::NotAsked;
};

}  // namespace dv
