/*
 * Carries messages from the Java side into the scene. While a JavaMessageDelivery lives, its frame
 * hook makes the current bridge dispatch, the bridge calls the sink, and the sink looks up the
 * target object by name and sends it the message.
 */
#include "engine/android/JavaMessageDelivery.h"

#include "engine/android/JavaBridge.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace fern {

bool deliverJavaMessage(const std::string& object, const std::string& method, const std::string& argument) {
    SceneObject* target = SceneObject::find(object);
    if (!target) {
        Log::warning("Java message " + method + " for a missing scene object '" + object + "'");
        return false;
    }
    if (!target->sendMessage(method, argument)) {
        Log::warning("Java message " + method + " not handled by scene object '" + object + "'");
        return false;
    }
    return true;
}

JavaMessageDelivery::JavaMessageDelivery() {
    JavaBridge::current().setMessageSink(
        [](const std::string& object, const std::string& method, const std::string& argument) {
            // The result is dropped here, since a failed delivery has already been logged.
            deliverJavaMessage(object, method, argument);
        });
    hook_ = FrameHooks::add([] { JavaBridge::current().dispatchMessages(); }, "java messages");
}

JavaMessageDelivery::~JavaMessageDelivery() {
    // The hook goes first, so dispatching stops before the sink is taken away.
    FrameHooks::remove(hook_);
    JavaBridge::current().setMessageSink(nullptr);
}

}  // namespace fern
