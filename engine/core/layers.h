#pragma once
// Named layers (0..31) and layer masks. Layer 0 is "Default", 2 is "Ignore Raycast";
// scenes add their own names ("PlayArea", "UI", ...) with NameToLayer or Define.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    /// The layer of that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" for an unnamed one).
    static std::string LayerToName(int layer);
    /// Gives `name` to the first free layer (or returns the layer that has it already).
    static int Define(std::string_view name);
    /// Mask of every layer but "Ignore Raycast": what ray casts hit unless told otherwise.
    static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
    /// Mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
