#include "platform/engine/physics/LayerMask.h"

#include "platform/engine/Log.h"

#include <array>

namespace dv {
namespace {

std::array<std::string, LAYER_COUNT>& Names() {
    static std::array<std::string, LAYER_COUNT> names = [] {
        std::array<std::string, LAYER_COUNT> n;
        n[LAYER_DEFAULT] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Error("layer {} does not exist (layers are 0 ... {}); '{}' not named", layer, LAYER_COUNT - 1, name);
        return false;
    }
    auto& names = Names();
    if (!name.empty())
        for (std::string& n : names)
            if (n == name) n.clear();
    names[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0)
            Log::Warning("layer '{}' has no number; left out of the mask", name);
        else
            mask |= Bit(layer);
    }
    return mask;
}

void LayerMask::ResetNames() {
    auto& names = Names();
    for (std::string& n : names) n.clear();
    names[LAYER_DEFAULT] = "Default";
}

}  // namespace dv
