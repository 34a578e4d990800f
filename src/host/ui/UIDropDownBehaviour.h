#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/ui/PointerEventData.h"
#include "host/bridge/BaseBehaviour.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class Dropdown;
}

namespace fern::host::Game {

// Wraps the drop-down of its own scene object for scripts: the chosen index, the options, one script function
// called with the new index on every change and one called with the pointer event on every press.
class UIDropDownBehaviour : public BaseBehaviour, public PointerHandler {
public:
    FERN_OBJECT(UIDropDownBehaviour, BaseBehaviour)

    // Looks the drop-down up (and again before each use while there is none).
    void awake() override;

    // Without a drop-down the function is released and nothing else happens. Otherwise the old function
    // goes, and a live new one replaces the drop-down's value-changed listeners.
    void OnValueChanaged(lua::LuaFunctionRef luafunc);
    void SetPointerDown(lua::LuaFunctionRef luafunc);
    // Logs "<object name> Was Clicked." and calls the pointer-down function with the event.
    void OnPointerDown(const PointerEventData& eventData);
    void onPointerDown(PointerEventData& event) override { OnPointerDown(event); }
    uint16_t pointerEntries() const override { return kDownEntry; }

    void SetIndex(int index);
    // -1 without a drop-down.
    int GetIndex();
    void CleanOptions();
    // Collect texts, then hand them to the drop-down in one step.
    void AddOptionStart();
    void AddOption(std::string value);
    void AddOptionFinish();

    // Unregisters the value-changed node, then the pointer-down node, then the base's "OnDestroy" message and
    // release.
    void OnDestroy() override;

    LuaHandleNode m_pointerDownHandle;
    LuaHandleNode m_handle_;
    Ref<Dropdown> m_dropDown;
    std::vector<std::string> m_options;

private:
    Dropdown* dropDown();
};

}  // namespace fern::host::Game
