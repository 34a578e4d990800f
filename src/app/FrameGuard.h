#pragma once

#include <functional>

namespace fern::app {

// Runs one frame of the application loop. An exception that escapes it ends the run: it goes to the
// unhandled-exception notice first, as one that ends the process, so the error reporter records it as FATAL
// and sends what it holds. False then, true when the frame ended normally.
bool runFrameGuarded(const std::function<void()>& frame);

// Makes the process's terminate handler (an exception nothing caught, on any thread, or a bare
// std::terminate) tell the unhandled-exception notice before the process aborts.
void installTerminateReporter();

}  // namespace fern::app
