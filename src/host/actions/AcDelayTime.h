#pragma once

#include "host/actions/AcTimeAction.h"

namespace fern::host::Game {

// Takes time and changes nothing: the wait between the steps of a queue.
class AcDelayTime : public AcTimeAction {
public:
    FERN_OBJECT(AcDelayTime, AcTimeAction)
    explicit AcDelayTime(float duration) : AcTimeAction(duration) {}
};

}  // namespace fern::host::Game
