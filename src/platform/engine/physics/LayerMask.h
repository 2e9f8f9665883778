#pragma once
// Layers: every game object sits on one of 32 layers (GameObject::layer); a layer mask is a
// 32-bit set of them, bit n for layer n, used by the physics queries. Layers get names in
// one process-wide table so game code can say "Ground" instead of 8. Layer 0 is "Default".
//
//   dv::LayerMask::SetLayerName(8, "Ground");          // once, at start-up
//   int ground = dv::LayerMask::NameToLayer("Ground");  // 8; -1 for an unknown name
//   uint32_t mask = dv::LayerMask::GetMask({"Ground", "Default"});
//   bool onGround = dv::Physics::CheckSphere(feet, 0.2f, mask);
//
// A name belongs to at most one layer: naming a second layer the same moves the name.
// Names are case-sensitive; an empty name clears the layer's name.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dv {

inline constexpr int LAYER_COUNT = 32;
inline constexpr int LAYER_DEFAULT = 0;
inline constexpr uint32_t LAYER_MASK_NONE = 0u;
inline constexpr uint32_t LAYER_MASK_ALL = 0xffffffffu;

class LayerMask {
public:
    // Names layer 0 ... 31; returns false (and logs an error) for a layer outside that range.
    static bool SetLayerName(int layer, std::string_view name);
    // The layer with this name, or -1 (an unknown name is not an error: the caller decides).
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed layer or one outside 0 ... 31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing (and are logged as warnings).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Bit of one layer (0 for a layer outside 0 ... 31).
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < LAYER_COUNT ? (1u << layer) : 0u; }
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
    // Forgets every name but "Default" (tests).
    static void ResetNames();
};

}  // namespace dv
