/*
 * Holds the process-wide bridge and the queue that carries Java messages to the main thread.
 * postMessage appends under the mutex, and dispatchMessages takes the whole queue and hands it to
 * the sink.
 */
#include "engine/android/JavaBridge.h"

#include <utility>

#include "engine/android/DesktopJavaBridge.h"
#include "engine/core/Log.h"

namespace fern {

namespace {

std::shared_ptr<JavaBridge>& currentSlot() {
    static std::shared_ptr<JavaBridge> bridge = std::make_shared<DesktopJavaBridge>();
    return bridge;
}

}  // namespace

JavaBridge& JavaBridge::current() {
    return *currentSlot();
}

std::shared_ptr<JavaBridge> JavaBridge::setCurrent(std::shared_ptr<JavaBridge> bridge) {
    // Replacing null keeps the slot filled, which current() relies on when it dereferences it.
    if (!bridge) bridge = std::make_shared<DesktopJavaBridge>();
    return std::exchange(currentSlot(), std::move(bridge));
}

void JavaBridge::setMessageSink(MessageSink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void JavaBridge::postMessage(std::string object, std::string method, std::string arg) {
    bool dropped = false;
    {
        std::lock_guard lock(mutex_);
        // At 1024 waiting messages one leaves as one enters, so the queue stays at 1024.
        if (pending_.size() >= kMaxPendingMessages) {
            pending_.pop_front();
            dropped = true;
        }
        pending_.push_back({std::move(object), std::move(method), std::move(arg)});
    }
    // Logged after the lock is released, so a log subscriber that calls this bridge cannot block
    // on the mutex.
    if (dropped) Log::warning("JavaBridge: too many undelivered Java messages, dropping the oldest");
}

std::size_t JavaBridge::dispatchMessages() {
    std::deque<Message> batch;
    MessageSink sink;
    {
        std::lock_guard lock(mutex_);
        if (!sink_ || pending_.empty()) return 0;
        batch.swap(pending_);
        // A copy, so a sink that replaces itself does not destroy the function being run.
        sink = sink_;
    }
    // The sink runs unlocked: it may post new messages (delivered on the next dispatch) or replace itself.
    for (const Message& m : batch)
        sink(m.object, m.method, m.arg);
    return batch.size();
}

std::size_t JavaBridge::pendingMessages() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace fern
