#include "platform/services/analytics/EventQueue.h"

#include <algorithm>
#include <sstream>
#include <unordered_set>

namespace dv {

namespace {

// The file keeps what the backend needs; the sequence is given again as the file is read.
nlohmann::json ToJson(const QueuedEvent& e) {
    return {{"uid", e.uid}, {"name", e.name}, {"time", e.time}, {"body", e.body}};
}

bool FromJson(const nlohmann::json& j, QueuedEvent& out) {
    if (!j.is_object()) return false;
    const auto uid = j.find("uid"), name = j.find("name"), time = j.find("time"), body = j.find("body");
    if (uid == j.end() || !uid->is_string() || name == j.end() || !name->is_string() || time == j.end() ||
        !time->is_string() || body == j.end() || !body->is_object())
        return false;
    out.uid = *uid;
    out.name = *name;
    out.time = *time;
    out.body = *body;
    return !out.uid.empty() && !out.name.empty();
}

}  // namespace

size_t EventQueue::Push(QueuedEvent event) {
    event.seq = nextSeq_++;
    events_.push_back(std::move(event));
    return Trim();
}

size_t EventQueue::Prepend(std::vector<QueuedEvent> older) {
    // Older events take sequence numbers below every one given so far: renumber all.
    std::deque<QueuedEvent> all;
    for (QueuedEvent& e : older) all.push_back(std::move(e));
    for (QueuedEvent& e : events_) all.push_back(std::move(e));
    events_ = std::move(all);
    nextSeq_ = 1;
    for (QueuedEvent& e : events_) e.seq = nextSeq_++;
    return Trim();
}

size_t EventQueue::Trim() {
    size_t dropped = 0;
    while (events_.size() > bound_) {
        events_.pop_front();
        ++dropped;
    }
    return dropped;
}

std::vector<QueuedEvent> EventQueue::Front(size_t count) const {
    const size_t n = std::min(count, events_.size());
    return std::vector<QueuedEvent>(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
}

void EventQueue::Remove(const std::vector<uint64_t>& seqs) {
    const std::unordered_set<uint64_t> gone(seqs.begin(), seqs.end());
    events_.erase(
        std::remove_if(events_.begin(), events_.end(), [&](const QueuedEvent& e) { return gone.count(e.seq); }),
        events_.end());
}

std::string EventQueue::Encode(const std::vector<QueuedEvent>& events) {
    std::string text;
    for (const QueuedEvent& e : events) {
        text += ToJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
    }
    return text;
}

FileStatus EventQueue::Save(const std::string& path) const {
    const std::string text = Encode(std::vector<QueuedEvent>(events_.begin(), events_.end()));
    return FileIO::WriteAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<QueuedEvent> EventQueue::Load(const std::string& path, std::string& outProblem) {
    std::vector<QueuedEvent> out;
    if (!FileIO::Exists(path)) return out;
    std::vector<uint8_t> bytes;
    if (FileStatus read = FileIO::ReadAll(path, bytes, 64u << 20); !read) {
        outProblem = read.error;
        return out;
    }
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    size_t bad = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        QueuedEvent e;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !FromJson(j, e)) {
            ++bad;
            continue;
        }
        out.push_back(std::move(e));
    }
    if (bad > 0) {
        std::string aside;
        const FileStatus moved = FileIO::MoveAside(path, aside);
        outProblem = std::to_string(bad) + " unreadable line(s) in " + path + "; " +
                     (moved ? "the file was moved aside as " + aside : "it could not be moved aside: " + moved.error) +
                     "; the " + std::to_string(out.size()) + " readable event(s) are kept";
    }
    return out;
}

}  // namespace dv
