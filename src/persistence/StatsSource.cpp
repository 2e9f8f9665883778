#include "persistence/StatsSource.h"

namespace dv {

namespace {
StatsSource* live = nullptr;
}

StatsSource::StatsSource() { live = this; }

StatsSource::StatsSource(const StatsSource&) { live = this; }

StatsSource::~StatsSource() {
    if (live == this) {
        live = nullptr;
    }
}

StatsSource* StatsSource::Live() { return live; }

}  // namespace dv
