/*
 * Reports exceptions that nothing else caught, from a frame or from anywhere in the process once
 * the terminate handler is installed. Both paths print to standard error first, then pass the
 * exception to Application.
 */
#include "app/FrameGuard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/core/Application.h"

namespace fern::app {

namespace {

// Rethrowing is the way to reach the type behind the pointer. A null pointer must not be rethrown,
// so it is answered first.
std::string describe(const std::exception_ptr& error) {
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

[[noreturn]] void onTerminate() {
    // A second failure while reporting the first (or two threads failing at once) goes straight to abort.
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true)) {
        // Null when terminate was called with no exception in flight.
        std::exception_ptr error = std::current_exception();
        std::fprintf(stderr, "fernhost: terminated: %s\n", describe(error).c_str());
        Application::raiseUnhandledException(error, true);
    }
    // A terminate handler must not return.
    std::abort();
}

}  // namespace

bool runFrameGuarded(const std::function<void()>& frame) {
    try {
        frame();
        return true;
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        std::fprintf(stderr, "fernhost: a frame ended with an unhandled exception: %s\n",
                     describe(error).c_str());
        Application::raiseUnhandledException(error, true);
        return false;
    }
}

void installTerminateReporter() {
    std::set_terminate(onTerminate);
}

}  // namespace fern::app
