#pragma once

#include "engine/core/Component.h"

namespace fern {
class Transform;
}

namespace fern::host {

// Base of components that read their own transform often: T fetches it once and keeps it. The lifecycle hooks
// (awake, start, update, fixedUpdate, onEnable, onDisable, onDestroy) are the engine's own overridable
// members; a subclass takes part in a per-frame phase only when it overrides that hook.
class TBase : public Component {
public:
    FERN_OBJECT(TBase, Component)

    Transform* T();

protected:
    Transform* _T = nullptr;
};

}  // namespace fern::host
