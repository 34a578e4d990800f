#pragma once

#include <functional>

#include "engine/lua/LuaFunctionRef.h"
#include "host/actions/AcAction.h"

namespace fern::host::Game {

// A step that calls back when it is run and is finished at once (in a queue it still takes one tick).
// A native callback is called on every run, so a repeating queue calls it on every pass; a script function
// is called on the first run only and released right after, and released uncalled if the action exits
// before it ran.
class AcCallFuncOAction : public AcAction {
public:
    FERN_OBJECT(AcCallFuncOAction, AcAction)

    using NativeCallback = std::function<void(SceneObject* target)>;

    explicit AcCallFuncOAction(NativeCallback callback) : m_func(std::move(callback)) {}
    explicit AcCallFuncOAction(lua::LuaFunctionRef callback) : m_luahandle(std::move(callback)) {}

    void runWidthTarget(SceneObject* target) override;
    bool finish() const override { return true; }
    void OnExit() override;

    NativeCallback m_func;
    // Called directly, not through the named callback registry.
    lua::LuaFunctionRef m_luahandle;
};

}  // namespace fern::host::Game
