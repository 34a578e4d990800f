/*
 * Issues path requests and delivers the finished path, first to the request's own callback and
 * then to the subscribers. current_ decides what counts: startPath cancels an unfinished request
 * and replaces it, and completed drops a path that is no longer current. Outside code runs during
 * delivery and may destroy the seeker, so its survival is checked before its members are used
 * again.
 */
#include "engine/nav/Seeker.h"

#include "engine/core/Ref.h"
#include "engine/nav/Pathfinder.h"

namespace fern {

std::shared_ptr<Path> Seeker::startPath(Vector3 start, Vector3 end, Subscriber callback) {
    cancelCurrentPathRequest();
    auto path = std::make_shared<Path>(start, end);
    path->enabledTags = traversableTags;
    path->graphMask = graphMask;
    current_ = path;
    // The pathfinder calls back through a weak reference: the seeker may be gone by then.
    Ref<Seeker> self(this);
    path->callback = [self, callback](const std::shared_ptr<Path>& done) {
        if (Seeker* s = self.get(); s && !s->isDestroyed()) s->completed(done, callback);
    };
    if (Pathfinder* pathfinder = Pathfinder::active()) {
        pathfinder->startPath(path);
    } else {
        // Delivery happens inside startPath here, so the callback runs before the caller has the
        // returned path.
        path->fail("no active pathfinder");
        path->setState(PathState::Returned);
        completed(path, callback);
    }
    return path;
}

void Seeker::cancelCurrentPathRequest() {
    if (current_ && !current_->isDone()) current_->cancel();
}

void Seeker::completed(const std::shared_ptr<Path>& path, const Subscriber& callback) {
    if (path != current_) return;
    Ref<Seeker> self(this);
    if (callback) callback(path);
    if (!self.alive()) return;
    auto subscribers = subscribers_;  // a subscriber may unsubscribe any of them
    for (auto& [token, s] : subscribers) {
        if (!self.alive()) return;
        // Tokens are looked up again in the live list: a subscriber removed during this delivery
        // is skipped, and one added during it waits for the next path.
        bool still = false;
        for (auto& [t, _] : subscribers_)
            still = still || t == token;
        if (still && s) s(path);
    }
}

int Seeker::subscribe(Subscriber s) {
    subscribers_.emplace_back(nextToken_, std::move(s));
    return nextToken_++;
}

void Seeker::unsubscribe(int token) {
    std::erase_if(subscribers_, [token](const auto& entry) { return entry.first == token; });
}

void Seeker::onDestroy() {
    cancelCurrentPathRequest();
    subscribers_.clear();
}

}  // namespace fern
