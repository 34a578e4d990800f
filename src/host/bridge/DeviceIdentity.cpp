#include "host/bridge/DeviceIdentity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Trim.h"
#include "host/core/Md5.h"

namespace fern::host {

namespace {

// Without an engine every setting reads as empty, so callers fall through to the machine's own
// values.
std::string setting(const char* key) {
    Engine* engine = Engine::current();
    return engine ? engine->settings().get(key) : std::string();
}

// The first file whose first line is not blank wins; the second path is the D-Bus copy.
std::string machineId() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (std::getline(in, id) && !trimmed(id).empty()) return std::string(trimmed(id));
    }
    return {};
}

}  // namespace

std::string DeviceIdentity::uniqueIdentifier() {
    std::string configured = setting("device_id");
    if (!configured.empty()) return configured;
    std::string id = machineId();
    // Leaving here matters: a digest of the application identifier alone would be the same on
    // every machine without an id.
    if (id.empty()) return {};
    Engine* engine = Engine::current();
    std::string application = engine ? engine->application().identifier() : std::string();
    // The digest input is "application:id"; changing its form would give each device a new
    // identifier.
    return md5Hex(application + ":" + id, false);
}

std::string DeviceIdentity::processorType() {
    std::string configured = setting("processor_type");
    if (!configured.empty()) return configured;
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        // The first usable line decides: "model name : X" yields "X". Where no such line exists,
        // uname supplies the architecture.
        if (!line.starts_with("model name")) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name(trimmed(std::string_view(line).substr(colon + 1)));
        if (!name.empty()) return name;
    }
    utsname system{};
    return ::uname(&system) == 0 ? std::string(system.machine) : std::string();
}

std::string DeviceIdentity::operatingSystem() {
    std::string configured = setting("operating_system");
    if (!configured.empty()) return configured;
    utsname system{};
    if (::uname(&system) != 0) return {};
    return std::string(system.sysname) + " " + system.release;
}

std::string DeviceIdentity::localIPv4() {
    char name[256] = {};
    // One byte is held back so that the zeroed buffer stays terminated even if the name is cut
    // short.
    if (::gethostname(name, sizeof name - 1) != 0) return "0.0.0.0";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return "0.0.0.0";
    std::string address = "0.0.0.0";
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            // Copied into the string, so the result survives freeing the address list.
            address = text;
            break;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

}  // namespace fern::host
