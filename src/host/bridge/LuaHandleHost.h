#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// The process-wide registry of script callbacks by name. Scripts register functions under names and invoke
// them by name, at once or in the next per-frame drain (this component's update). A single instance lives
// on a persistent scene object named "LuaHandleHost"; a second copy destroys its own object.
class LuaHandleHost : public Component {
public:
    FERN_OBJECT(LuaHandleHost, Component)

    struct InvokeNode {
        std::string handlename;
        std::string arg;
    };

    // A script that re-invokes itself from its own drained call would otherwise hold the frame forever; past
    // this many calls in one frame the rest of the queue waits for the next frame.
    static constexpr size_t kMaxDrainPerFrame = 10000;

    // The single instance, created on first use (null, with an error, when no engine runs).
    static LuaHandleHost* Instance();

    // 0 on success; -1 when luafunc is null or released (any earlier entry under name is gone either way).
    int RegistLuaHandle(const std::string& name, lua::LuaFunctionRef luafunc);
    LuaHandleNode* GetLuaHandle(std::string_view name) const;
    // 0 when an entry was removed, -1 when none was registered under name.
    int UnRegistLuaHandle(std::string_view name);
    // Queues a call; the name is looked up when the queue drains.
    void Invoke(std::string handleName, std::string arg);
    void InvokeImmediately(std::string_view handleName, std::string_view arg);

    size_t handleCount() const { return m_handles.size(); }
    size_t waitCount() const { return m_waitQueue.size(); }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static Ref<LuaHandleHost> _instance;

    // Shared so that a call in progress keeps its node alive when the script removes the entry meanwhile.
    std::map<std::string, std::shared_ptr<LuaHandleNode>, std::less<>> m_handles;
    std::deque<InvokeNode> m_waitQueue;
};

}  // namespace fern::host
