#pragma once

#include "host/ui/UIBaseItem.h"

namespace fern::host::Game {

// Marks an element wrapper as a tinted element; it behaves as the base wrapper.
class UIColorItem : public UIBaseItem {
public:
    FERN_OBJECT(UIColorItem, UIBaseItem)
};

}  // namespace fern::host::Game
