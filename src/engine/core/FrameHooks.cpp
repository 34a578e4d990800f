/*
 * Keeps one process-wide list of callbacks and runs it once per runAll call. Ids count up from 1,
 * so removing an id that is no longer listed does nothing.
 */
#include "engine/core/FrameHooks.h"

#include <utility>
#include <vector>

#include "engine/core/FrameProfiler.h"

namespace fern {

namespace {
struct Hook {
    int id;
    std::string_view name;
    std::function<void()> run;
};
struct Hooks {
    std::vector<Hook> list;
    int nextId = 1;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

int FrameHooks::add(std::function<void()> hook, std::string_view name) {
    int id = hooks().nextId++;
    hooks().list.push_back({id, name, std::move(hook)});
    return id;
}

void FrameHooks::remove(int id) {
    std::erase_if(hooks().list, [id](const Hook& h) { return h.id == id; });
}

void FrameHooks::runAll() {
    // A hook removed during the pass still runs in it; one added waits for the next call.
    auto list = hooks().list;  // a hook may add or remove hooks
    for (Hook& hook : list) {
        FrameProfiler::Scope timed(hook.name);
        hook.run();
    }
}

}  // namespace fern
