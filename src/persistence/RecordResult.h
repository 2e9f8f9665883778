#pragma once
// The outcome of reading a save record from a stream: the record, a stream whose root is some
// other class (the game treats that as "nothing" and keeps its values), or a stream that cannot
// be decoded at all (the file is damaged and must be kept aside, never overwritten unseen).
//
//   RecordResult<StatsData> result = StatsData::Decode(bytes);
//   if (result.status == RecordStatus::Ok) { use(result.record); }

#include <string>
#include <utility>

namespace dv {

enum class RecordStatus {
    Ok,
    OtherClass,
    Invalid,
};

template <class T>
struct RecordResult {
    RecordStatus status = RecordStatus::Invalid;
    T record{};
    std::string message;  // why, when the status is not Ok

    bool Ok() const { return status == RecordStatus::Ok; }

    static RecordResult Success(T record) { return {RecordStatus::Ok, std::move(record), {}}; }
    static RecordResult OtherClass(std::string why) { return {RecordStatus::OtherClass, T{}, std::move(why)}; }
    static RecordResult Invalid(std::string why) { return {RecordStatus::Invalid, T{}, std::move(why)}; }
};

}  // namespace dv
