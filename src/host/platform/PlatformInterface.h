#pragma once

#include <string>
#include <string_view>

#include "engine/android/JavaValue.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern::host {

// The host's door for plain static calls into the Android runtime and the scene object the Android side
// sends its "OnMessage" messages to. A single instance lives on a persistent scene object named
// "PlatformInterface"; a second copy destroys its own object.
class PlatformInterface : public Component {
public:
    FERN_OBJECT(PlatformInterface, Component)

    // The single instance, created on first use (null, with an error, when no engine runs).
    static PlatformInterface* Instance();

    // Calls the static method `funcName` of the Java class `className`. False when the class is not
    // reachable (always so on desktop) or the call failed; the reason is logged either way.
    static bool CallStaticFunc(const std::string& className, const std::string& funcName,
                               const JavaArgs& args = {});

    // Messages from the Android side carry nothing the host acts on.
    void OnMessage(const std::string& msgName, const std::string& msgArg);

    void awake() override;
    void onDestroy() override;
    // "OnMessage" with its one text argument, which arrives as the message name.
    bool receiveMessage(std::string_view method, std::string_view argument) override;

private:
    static Ref<PlatformInterface> _instance;
};

}  // namespace fern::host
