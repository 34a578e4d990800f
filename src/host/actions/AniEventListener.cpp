/*
 * Passes animation events to the script function held in a handler node, whether they come as a
 * direct call or as a named message.
 */
#include "host/actions/AniEventListener.h"

#include <exception>

namespace fern::host {

void AniEventListener::OnAniEvent(const std::string& msg) {
    m_handle.CallHandle(msg);
}

void AniEventListener::RegistHandle(lua::LuaFunctionRef handle) {
    m_handle.RegistHandle(std::move(handle), true);
}

void AniEventListener::RegistOnceHandle(lua::LuaFunctionRef handle) {
    m_handle.RegistOnceHandle(std::move(handle));
}

void AniEventListener::UnregistHandle() {
    m_handle.UnRegistHandle();
}

bool AniEventListener::receiveMessage(std::string_view method, std::string_view argument) {
    // False is the answer for any other message name; a handler that throws still counts as
    // received and answers true.
    if (method != "OnAniEvent") return false;
    try {
        OnAniEvent(std::string(argument));
    } catch (const std::exception&) {
        // The node logged the script error; the animation that sent the event plays on.
    }
    return true;
}

void AniEventListener::onDestroy() {
    // Lets go of the script function here, so that it is not held beyond the component's life.
    m_handle.UnRegistHandle();
}

}  // namespace fern::host
