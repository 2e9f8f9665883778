#include "persistence/PlayerSource.h"

namespace dv {

namespace {
PlayerSource* live = nullptr;
}

PlayerSource::PlayerSource() { live = this; }

PlayerSource::PlayerSource(const PlayerSource&) { live = this; }

PlayerSource::~PlayerSource() {
    if (live == this) {
        live = nullptr;
    }
}

PlayerSource* PlayerSource::Live() { return live; }

}  // namespace dv
