/*
 * Answers connectivity questions from the engine's reachability state and opens mail drafts
 * through the application's URL handler. The three reachability queries share one lookup, and both
 * halves cope with there being no running engine.
 */
#include "host/platform/DeviceBridges.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/UrlEscape.h"

namespace fern::host {

namespace {
NetworkReachability deviceReachability() {
    Engine* engine = Engine::current();
    // Without an engine the device counts as unreachable, so all three queries return false.
    return engine ? engine->application().internetReachability() : NetworkReachability::NotReachable;
}
}  // namespace

bool Reachability::isInternetConnected() {
    bool connected = deviceReachability() != NetworkReachability::NotReachable;
    Log::info(std::string("Reachability.isInternetConnected: ") + (connected ? "true" : "false"));
    return connected;
}

bool Reachability::isWifiConnected() { return deviceReachability() == NetworkReachability::ViaLocalAreaNetwork; }

bool Reachability::isCellularConnected() {
    return deviceReachability() == NetworkReachability::ViaCarrierDataNetwork;
}

std::string Email::EscapeURL(const std::string& url) {
    std::string escaped = escapeUrl(url);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // In a mailto address "+" is a literal plus, so spaces need "%20": "a b" becomes "a+b",
        // then "a%20b". Each replacement adds two characters, so the reserved size is only a
        // starting point.
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

void Email::Send(const std::string& email, const std::string& subject, const std::string& body) {
    Engine* engine = Engine::current();
    if (!engine) {
        Log::error("Email.Send: no engine is running");
        return;
    }
    engine->application().openURL("mailto:" + email + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body));
}

}  // namespace fern::host
