#pragma once

#include "engine/core/Component.h"

namespace fern {
class RectTransform;
}

namespace fern::host {

// Base of UI components that read their own rectangle transform often: RT fetches it once and keeps it (null,
// and asked again next time, on an object that is not a UI object). Hooks as for TBase.
class RTBase : public Component {
public:
    FERN_OBJECT(RTBase, Component)

    RectTransform* RT();

protected:
    RectTransform* _rt = nullptr;
};

}  // namespace fern::host
