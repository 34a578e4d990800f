#pragma once

#include <string>

namespace fern::host {

// The device facts the error reporter's header names that no other part of the host reads. On a phone the
// device answers them; on the desktops that play a phone's part each is a setting ("device_id",
// "processor_type", "operating_system") and, where the setting is empty, what this machine reports.
class DeviceIdentity {
public:
    // The device's unique identifier. This machine's own identifier is never sent as it is (it is meant to
    // stay on the machine): the fallback is a digest of it and the application identifier, the same for
    // every run of one application on one machine. Empty when the machine has none.
    static std::string uniqueIdentifier();
    // The processor type, such as "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", else the machine architecture.
    static std::string processorType();
    // The operating system text, such as "Linux 6.1.0-18-amd64".
    static std::string operatingSystem();
    // The first IPv4 address among the addresses of this machine's host name; "0.0.0.0" when there is none.
    static std::string localIPv4();
};

}  // namespace fern::host
