#pragma once

#include "host/ui/UIBaseItem.h"

namespace fern::host::Game {

// Marks an element wrapper as an image; it behaves as the base wrapper.
class UIImage : public UIBaseItem {
public:
    FERN_OBJECT(UIImage, UIBaseItem)
};

}  // namespace fern::host::Game
