#include "server/board/RankIndex.h"

#include <algorithm>

namespace dv::server {

void RankIndex::Rebuild() {
    tree_.assign(blocks_.size() + 1, 0);
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const size_t j = i + 1;
        tree_[j] += static_cast<int64_t>(blocks_[i].size());
        const size_t parent = j + (j & (~j + 1));
        if (parent < tree_.size()) tree_[parent] += tree_[j];
    }
}

void RankIndex::AddToTree(size_t block, int64_t delta) {
    for (size_t j = block + 1; j < tree_.size(); j += j & (~j + 1)) tree_[j] += delta;
}

size_t RankIndex::Prefix(size_t block) const {
    int64_t sum = 0;
    for (size_t j = block; j > 0; j -= j & (~j + 1)) sum += tree_[j];
    return static_cast<size_t>(sum);
}

size_t RankIndex::BlockFor(const RankKey& key) const {
    // The first block whose last entry does not rank above the key; the last block otherwise.
    auto it = std::partition_point(blocks_.begin(), blocks_.end(),
                                   [&](const std::vector<RankKey>& b) { return RankKey::Before(b.back(), key); });
    if (it == blocks_.end()) return blocks_.size() - 1;
    return static_cast<size_t>(it - blocks_.begin());
}

void RankIndex::Insert(const RankKey& key) {
    if (blocks_.empty()) {
        blocks_.push_back({key});
        Rebuild();
        ++size_;
        return;
    }
    const size_t b = BlockFor(key);
    auto& block = blocks_[b];
    block.insert(std::lower_bound(block.begin(), block.end(), key, RankKey::Before), key);
    ++size_;
    if (block.size() >= 2 * BLOCK) {
        std::vector<RankKey> upper(block.begin() + BLOCK, block.end());
        block.resize(BLOCK);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
        Rebuild();
    } else {
        AddToTree(b, 1);
    }
}

void RankIndex::Erase(const RankKey& key) {
    const size_t b = BlockFor(key);
    auto& block = blocks_[b];
    auto it = std::lower_bound(block.begin(), block.end(), key, RankKey::Before);
    if (it == block.end() || it->seq != key.seq) return;  // not present: nothing to do
    block.erase(it);
    --size_;
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
        Rebuild();
    } else if (block.size() < BLOCK / 4 && b + 1 < blocks_.size() && block.size() + blocks_[b + 1].size() < 2 * BLOCK) {
        // Small neighbours are joined, so the block count stays near n / BLOCK.
        auto& next = blocks_[b + 1];
        block.insert(block.end(), next.begin(), next.end());
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1);
        Rebuild();
    } else {
        AddToTree(b, -1);
    }
}

void RankIndex::Upsert(const RankKey& key) {
    auto it = bySeq_.find(key.seq);
    if (it != bySeq_.end()) {
        if (!RankKey::Before(key, it->second)) return;  // the stored entry is as good or better
        Erase(it->second);
        it->second = key;
    } else {
        bySeq_.emplace(key.seq, key);
    }
    Insert(key);
}

void RankIndex::Set(const RankKey& key) {
    auto it = bySeq_.find(key.seq);
    if (it != bySeq_.end()) {
        Erase(it->second);
        it->second = key;
    } else {
        bySeq_.emplace(key.seq, key);
    }
    Insert(key);
}

void RankIndex::Remove(int64_t seq) {
    auto it = bySeq_.find(seq);
    if (it == bySeq_.end()) return;
    Erase(it->second);
    bySeq_.erase(it);
}

void RankIndex::Load(std::vector<RankKey> keys) {
    std::sort(keys.begin(), keys.end(), RankKey::Before);
    blocks_.clear();
    bySeq_.clear();
    bySeq_.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); i += BLOCK) {
        const size_t end = std::min(keys.size(), i + BLOCK);
        blocks_.emplace_back(keys.begin() + static_cast<std::ptrdiff_t>(i),
                             keys.begin() + static_cast<std::ptrdiff_t>(end));
    }
    for (const RankKey& k : keys) bySeq_.emplace(k.seq, k);
    size_ = keys.size();
    Rebuild();
}

std::optional<RankKey> RankIndex::Find(int64_t seq) const {
    auto it = bySeq_.find(seq);
    if (it == bySeq_.end()) return std::nullopt;
    return it->second;
}

std::optional<size_t> RankIndex::PositionOf(int64_t seq) const {
    auto it = bySeq_.find(seq);
    if (it == bySeq_.end()) return std::nullopt;
    const size_t b = BlockFor(it->second);
    const auto& block = blocks_[b];
    auto at = std::lower_bound(block.begin(), block.end(), it->second, RankKey::Before);
    return Prefix(b) + static_cast<size_t>(at - block.begin());
}

std::vector<RankKey> RankIndex::Range(size_t start, size_t count) const {
    std::vector<RankKey> out;
    if (start >= size_ || count == 0) return out;
    // Descend the Fenwick tree to the block holding position `start`.
    size_t block = 0;
    size_t remaining = start;
    size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        const size_t next = block + step;
        if (next < tree_.size() && static_cast<size_t>(tree_[next]) <= remaining) {
            block = next;
            remaining -= static_cast<size_t>(tree_[next]);
        }
    }
    // `block` is now the number of whole blocks before the one holding `start`.
    out.reserve(std::min(count, size_ - start));
    for (size_t b = block; b < blocks_.size() && out.size() < count; ++b) {
        const auto& entries = blocks_[b];
        for (size_t i = (b == block ? remaining : 0); i < entries.size() && out.size() < count; ++i)
            out.push_back(entries[i]);
    }
    return out;
}

}  // namespace dv::server
