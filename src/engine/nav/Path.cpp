/*
 * Keeps a path's error, cancellation and claim records; claims are compared by owner address and
 * never dereferenced.
 */
#include "engine/nav/Path.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace fern {

void Path::fail(std::string why) {
    error_ = true;
    // The first reason stays: canceling an already failed path keeps its original message.
    if (errorLog_.empty()) errorLog_ = std::move(why);
}

void Path::cancel() {
    // A delivered path keeps its result, so canceling late changes nothing.
    if (state_ == PathState::Returned) return;
    canceled_ = true;
    fail("canceled");
}

void Path::claim(const void* owner) {
    if (claimedBy(owner)) {
        Log::warning("path claimed twice by the same holder");
        return;
    }
    claims_.push_back(owner);
}

void Path::release(const void* owner) {
    auto at = std::find(claims_.begin(), claims_.end(), owner);
    if (at == claims_.end()) {
        Log::error("path released by a holder that did not claim it");
        return;
    }
    claims_.erase(at);
}

bool Path::claimedBy(const void* owner) const {
    return std::find(claims_.begin(), claims_.end(), owner) != claims_.end();
}

}  // namespace fern
