#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/ui/UiEvent.h"

namespace fern::lua {

// What a script holds for a widget's event (button.onClick, toggle.onValueChanged, ...): it reaches the event
// through the widget, so a destroyed widget's event answers 0 and ignores calls. A script error in a listener
// is logged with its traceback and does not stop the other listeners.
class ScriptUiEvent : public Object {
public:
    FERN_OBJECT(ScriptUiEvent, Object)

    struct Access {
        std::function<int(LuaFunctionRef)> add;
        std::function<bool(int)> remove;
        std::function<void()> removeAll;
        std::function<int()> count;
    };

    ScriptUiEvent(Component* owner, Access access) : owner_(owner), access_(std::move(access)) {}

    int addListener(LuaFunctionRef fn) { return owner_ && fn ? access_.add(std::move(fn)) : 0; }
    bool removeListener(int id) { return owner_ && access_.remove(id); }
    void removeAllListeners() {
        if (owner_) access_.removeAll();
    }
    int listenerCount() const { return owner_ ? access_.count() : 0; }

    // The event of `widget` reached through `member` (a member function returning UiEvent<Args...>&).
    template <class W, class... Args>
    static std::unique_ptr<ScriptUiEvent> of(W& widget, UiEvent<Args...>& (W::*member)()) {
        W* w = &widget;
        Ref<W> alive(w);
        Access access;
        access.add = [alive, member](LuaFunctionRef fn) {
            W* self = alive.get();
            if (!self) return 0;
            return (self->*member)().addListener([fn = std::move(fn)](Args... args) {
                if (!fn) return;
                try {
                    fn.call(args...);
                } catch (const LuaError& e) {
                    Log::exception(e.message(), e.traceback());
                }
            });
        };
        access.remove = [alive, member](int id) {
            W* self = alive.get();
            return self && (self->*member)().removeListener(id);
        };
        access.removeAll = [alive, member] {
            if (W* self = alive.get()) (self->*member)().removeAllListeners();
        };
        access.count = [alive, member] {
            W* self = alive.get();
            return self ? (self->*member)().listenerCount() : 0;
        };
        return std::make_unique<ScriptUiEvent>(w, std::move(access));
    }

private:
    Ref<Component> owner_;
    Access access_;
};

}  // namespace fern::lua
