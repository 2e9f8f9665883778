#pragma once
// EventQueue: the analytics events waiting for the backend, in order, at most `bound` of them,
// and the file in the data folder that keeps them across restarts. When the queue is full the
// oldest event goes to make room (the count of those dropped is reported). The file is one JSON
// object a line, replaced whole (temporary file, flush, rename), so it holds either the queue
// before a change or after it; a file that cannot be read back is moved aside, keeping the lines
// that could.
//
// Not thread-safe: BackendAnalytics guards it.
//
//   dv::EventQueue queue(100);
//   queue.Push({.uid = dv::Uuid::NewText(), .name = "died", .time = now, .body = {{"type", "x"}}});
//   auto batch = queue.Front(20);            // oldest first
//   queue.Remove({batch[0].seq});
//   if (FileStatus s = queue.Save(path); !s) ...

#include "platform/engine/FileIO.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace dv {

struct QueuedEvent {
    uint64_t seq = 0;     // this queue's own order (given by Push)
    std::string uid;      // the event's id for the backend: unique, so a copy can be recognised
    std::string name;     // the event name
    std::string time;     // when it happened (UTC, ISO 8601)
    nlohmann::json body;  // an object: the parameters and the user properties
};

class EventQueue {
public:
    explicit EventQueue(size_t bound) : bound_(bound == 0 ? 1 : bound) {}

    // Adds at the back; returns how many of the oldest went to keep the bound.
    size_t Push(QueuedEvent event);
    // Puts events read from the file in front of those pushed since (they are older).
    size_t Prepend(std::vector<QueuedEvent> older);
    std::vector<QueuedEvent> Front(size_t count) const;
    void Remove(const std::vector<uint64_t>& seqs);
    size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    size_t bound() const { return bound_; }

    // The events a file holds (none for a missing file). A file with a line that cannot be read
    // is moved aside; outProblem says so.
    static std::vector<QueuedEvent> Load(const std::string& path, std::string& outProblem);
    [[nodiscard]] FileStatus Save(const std::string& path) const;
    // The file's text for these events.
    static std::string Encode(const std::vector<QueuedEvent>& events);

private:
    size_t Trim();

    size_t bound_;
    uint64_t nextSeq_ = 1;
    std::deque<QueuedEvent> events_;
};

}  // namespace dv
