#pragma once

#include <any>
#include <string>

namespace fern::host {

// Network reachability as the device reports it (on the desktop: the "network" setting, or what a test sets).
class Reachability {
public:
    static bool isInternetConnected();
    static bool isWifiConnected();
    static bool isCellularConnected();
};

// E-mail through the system's address handler.
class Email {
public:
    static void Send(const std::string& email, const std::string& subject, const std::string& body);
    // The engine's URL escaping (spaces as "+"), then every "+" as "%20".
    static std::string EscapeURL(const std::string& url);
};

// Names of the application facade's notifications.
struct NotiConst {
    static constexpr const char* START_UP = "StartUp";
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};

// A notification with its parameter.
struct NotiData {
    NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
    std::string evName;
    std::any evParam;
};

}  // namespace fern::host
