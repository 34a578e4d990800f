/*
 * Builds the what() text of a script error from message and traceback, and splits a message
 * handler's combined text back into those two parts.
 */
#include "engine/lua/LuaError.h"

namespace fern::lua {

namespace {
std::string joined(const std::string& message, const std::string& traceback) {
    return traceback.empty() ? message : message + "\n" + traceback;
}
}  // namespace

LuaError::LuaError(std::string message, std::string traceback)
    : std::runtime_error(joined(message, traceback)),
      message_(std::move(message)),
      traceback_(std::move(traceback)) {}

LuaError LuaError::fromHandlerText(const std::string& text) {
    static const std::string marker = "\nstack traceback:";
    auto at = text.find(marker);
    if (at == std::string::npos) return LuaError(text, {});
    // at + 1 skips the newline, so the traceback starts with "stack traceback:".
    return LuaError(text.substr(0, at), text.substr(at + 1));
}

}  // namespace fern::lua
