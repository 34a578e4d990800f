#pragma once

#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// What the three ad video components share: one script function that receives every message as three
// strings (name, two arguments), and the queue of messages waiting until the component is deliverable
// (focused and not paused). Messages marked immediate go straight to the script when deliverable; queued
// ones always wait for the next frame's update, which delivers every waiting one in order.
class AdVideoComponent : public Component {
public:
    FERN_OBJECT(AdVideoComponent, Component)

    struct _luaMsgNode {
        std::string m_name;
        std::string m_arg1;
        std::string m_arg2;
    };

    // Drops the previous script function and registers `handle` with fast calls on.
    void SetLuaHandle(lua::LuaFunctionRef handle);
    bool isPlaying() const { return _playing; }
    void setPlaying(bool b) { _playing = b; }

    void update() override;
    void onDestroy() override;

    const std::deque<_luaMsgNode>& pending() const { return m_luaNode; }
    bool paused() const { return m_paused; }
    bool focused() const { return m_focus; }

protected:
    bool deliverable() const { return m_focus && !m_paused; }
    void queueMessage(std::string name, std::string arg1 = {}, std::string arg2 = {});
    // Delivered now when deliverable, else queued. False when the script destroyed this component.
    bool immediateMessage(std::string name, std::string arg1 = {}, std::string arg2 = {});
    // Delivers every waiting message in order while deliverable. False when the script destroyed this
    // component (nothing of it may be touched then).
    bool deliverPending();

    LuaHandleNode m_lua;
    bool _playing = false;
    bool m_paused = false;
    bool m_focus = true;
    std::deque<_luaMsgNode> m_luaNode;

private:
    // One call of the script function; false when the call destroyed this component (at once or at the end of
    // the frame: a component on its way out takes no more messages).
    bool deliver(const _luaMsgNode& msg);
};

}  // namespace fern::host
