#include "host/platform/PlatformInterface.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "host/core/AndroidInterface.h"

namespace fern::host {

Ref<PlatformInterface> PlatformInterface::_instance;

PlatformInterface* PlatformInterface::Instance() {
    if (_instance.alive()) return _instance.get();
    if (!Engine::current()) {
        Log::error("PlatformInterface.Instance: no engine is running");
        return nullptr;
    }
    SceneObject* object = SceneObject::create(AndroidInterface::kPlatformInterfaceObject);
    object->addComponent<PlatformInterface>();
    return _instance.alive() ? _instance.get() : nullptr;
}

bool PlatformInterface::CallStaticFunc(const std::string& className, const std::string& funcName,
                                       const JavaArgs& args) {
    // A call that reached Java and failed there was logged as an error already; an unreachable class is
    // what every desktop run sees, worth a line so that a missing call can be traced.
    if (AndroidInterface::CallStaticFunc(className, funcName, args)) return true;
    Log::info("PlatformInterface.CallStaticFunc: " + className + "." + funcName + " was not called");
    return false;
}

void PlatformInterface::OnMessage(const std::string& /*msgName*/, const std::string& /*msgArg*/) {}

void PlatformInterface::awake() {
    if (_instance.alive() && _instance.get() != this) {
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    Engine::current()->scenes().dontDestroyOnLoad(sceneObject());
    _instance = this;
    sceneObject()->setName(AndroidInterface::kPlatformInterfaceObject);
}

void PlatformInterface::onDestroy() {
    if (_instance.get() == this) _instance = nullptr;
}

bool PlatformInterface::receiveMessage(std::string_view method, std::string_view argument) {
    if (method != AndroidInterface::kOnMessage) return false;
    OnMessage(std::string(argument), {});
    return true;
}

}  // namespace fern::host
