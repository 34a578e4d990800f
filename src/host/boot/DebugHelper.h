#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern::host {

// Editor only: hands a message from the development tools to the scripts' global "GameManager_OnDebug" on
// the next frame.
class DebugHelper : public Component {
public:
    FERN_OBJECT(DebugHelper, Component)

    static constexpr const char* kObjectName = "DebugHelper";
    static constexpr const char* kLuaFunction = "GameManager_OnDebug";

    static Ref<DebugHelper> _instance;
    std::string m_msg;

    // Creates the helper once, on its own scene object that survives scene loads.
    static void Init();
    // Replaces a message that was not passed on yet.
    void AddMsg(const std::string& msg) { m_msg = msg; }

    void update() override;
};

}  // namespace fern::host
