#pragma once
// LiveSlot<T>: which object of a kind is the live one, for code that must reach it without
// owning it. Constructing (or copying) an object makes it the live one, the newest wins;
// destroying the live one empties the slot, so a caller never reaches a dead object. The save
// system reaches the run controller and the menu this way, through the sources they derive from.
//
//   class StatsSource : public LiveSlot<StatsSource> { ... };
//   if (StatsSource* live = StatsSource::Live()) SaveSystem::SaveStats(*live);

namespace dv {

template <class T>
class LiveSlot {
public:
    // The newest object still alive, or null.
    static T* Live() { return static_cast<T*>(live_); }

protected:
    LiveSlot() { live_ = this; }
    LiveSlot(const LiveSlot&) { live_ = this; }
    LiveSlot& operator=(const LiveSlot&) { return *this; }
    ~LiveSlot() {
        if (live_ == this) live_ = nullptr;
    }

private:
    // Kept as the base, and cast only once the object is whole (a cast to T while T is still
    // being built is undefined).
    inline static LiveSlot* live_ = nullptr;
};

}  // namespace dv
