#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/Path.h"

namespace fern {

// The path requester of a unit: starts searches on the active pathfinder and hands each finished path to
// its subscribers (a later frame). A new request cancels the outstanding one, whose result then never
// arrives. Searches walk only nodes whose tag is in traversableTags and graphs in graphMask.
class Seeker : public Component {
public:
    FERN_OBJECT(Seeker, Component)

    using Subscriber = std::function<void(const std::shared_ptr<Path>&)>;

    uint32_t traversableTags = 0xFFFFFFFFu;
    uint32_t graphMask = 0xFFFFFFFFu;

    // The search; `callback`, when given, runs before the subscribers.
    std::shared_ptr<Path> startPath(Vector3 start, Vector3 end, Subscriber callback = nullptr);
    void cancelCurrentPathRequest();
    // The path last requested (finished or not), or null.
    const std::shared_ptr<Path>& getCurrentPath() const { return current_; }
    bool isDone() const { return !current_ || current_->isDone() || current_->canceled(); }

    int subscribe(Subscriber s);
    void unsubscribe(int token);

    void onDestroy() override;

private:
    void completed(const std::shared_ptr<Path>& path, const Subscriber& callback);

    std::shared_ptr<Path> current_;
    std::vector<std::pair<int, Subscriber>> subscribers_;
    int nextToken_ = 1;
};

}  // namespace fern
