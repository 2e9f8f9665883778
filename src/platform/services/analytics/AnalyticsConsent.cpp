#include "platform/services/analytics/AnalyticsConsent.h"

#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

namespace dv {

AnalyticsConsent::Choice AnalyticsConsent::Get() {
    if (read_) return choice_;
    read_ = true;
    if (!FileIO::Exists(path_)) return choice_;
    std::vector<uint8_t> bytes;
    std::string value;
    if (FileIO::ReadAll(path_, bytes, 4096)) {
        const auto j = nlohmann::json::parse(bytes, nullptr, false);
        if (j.is_object() && j.contains("backend") && j["backend"].is_string()) value = j["backend"];
    }
    if (value == "granted") {
        choice_ = Choice::Granted;
    } else if (value == "denied") {
        choice_ = Choice::Denied;
    } else {
        std::string aside;
        const FileStatus moved = FileIO::MoveAside(path_, aside);
        Log::Warning("analytics: {} is damaged; {}; the player will be asked again", path_,
                     moved ? "moved aside as " + aside : "it could not be moved aside: " + moved.error);
    }
    return choice_;
}

bool AnalyticsConsent::Set(Choice choice) {
    read_ = true;
    choice_ = choice;
    if (choice == Choice::NotAsked) return true;
    const std::string text =
        nlohmann::json{{"backend", choice == Choice::Granted ? "granted" : "denied"}}.dump() + "\n";
    const FileStatus written =
        FileIO::WriteAtomic(path_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!written) Log::Warning("analytics: the choice about sending statistics is not kept: {}", written.error);
    return static_cast<bool>(written);
}

}  // namespace dv
