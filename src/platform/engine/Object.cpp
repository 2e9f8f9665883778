#include "platform/engine/Object.h"

#include <cassert>

namespace dv {
namespace {

// The slot table is process-wide: references may outlive an engine (a class-wide instance
// slot of the previous test or scene must still read as null, never crash).
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    SlotTable& t = Table();
    assert(t.slots[slot_].object == this && "object slot corrupted");
    t.slots[slot_].object = nullptr;
    t.slots[slot_].generation++;
    t.freeList.push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    const SlotTable& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace dv
