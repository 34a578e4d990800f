#include "engine/core/FrameHooks.h"

#include <utility>
#include <vector>

namespace fern {

namespace {
struct Hooks {
    std::vector<std::pair<int, std::function<void()>>> list;
    int nextId = 1;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

int FrameHooks::add(std::function<void()> hook) {
    int id = hooks().nextId++;
    hooks().list.emplace_back(id, std::move(hook));
    return id;
}

void FrameHooks::remove(int id) {
    std::erase_if(hooks().list, [id](const auto& p) { return p.first == id; });
}

void FrameHooks::runAll() {
    auto list = hooks().list;  // a hook may add or remove hooks
    for (auto& [id, hook] : list) hook();
}

}  // namespace fern
