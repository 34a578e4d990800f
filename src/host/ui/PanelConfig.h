#pragma once

#include <array>
#include <string_view>

namespace fern::host {

// The eight stacked UI layers, deepest first.
class PanelConfig {
public:
    enum E_PanelLayer {
        layer_UIBase = 0,
        layer_Panel1 = 1,
        layer_Panel2 = 2,
        layer_Panel3 = 3,
        layer_Panel4 = 4,
        layer_guide = 5,
        layer_tip = 6,
        layer_topmsg = 7,
        // The number of layers; operations that accept it take it as "every layer".
        layer_count = 8,
    };

    static constexpr std::array<std::string_view, layer_count> kLayerNames = {
        "layer_UIBase", "layer_Panel1", "layer_Panel2", "layer_Panel3",
        "layer_Panel4", "layer_guide",  "layer_tip",    "layer_topmsg"};

    // The enumeration name of a layer ("layer_UIBase" ...), "" outside 0..7.
    static std::string_view LayerName(int layer) {
        return layer >= 0 && layer < layer_count ? kLayerNames[static_cast<size_t>(layer)] : std::string_view();
    }
};

}  // namespace fern::host
