#pragma once

namespace fern::host {

// Version constants of the update scheme.
struct GameConst {
    static constexpr const char* g_updateVersion = "1.1";
};

// The update scheme versions; 1.2 is the one in use (its manifests are named "filesconfig_v102").
struct E_UPDATE {
    static constexpr const char* v1_1 = "1.1";
    static constexpr const char* v1_2 = "1.2";
};

}  // namespace fern::host
