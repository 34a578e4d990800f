#pragma once

#include <stdexcept>
#include <string>

namespace fern::lua {

// A script error seen from C++: the error message and the Lua traceback taken where it was raised.
class LuaError : public std::runtime_error {
public:
    LuaError(std::string message, std::string traceback);

    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

    // Splits what the runtime's message handler produced ("msg\nstack traceback:\n...") into both parts.
    static LuaError fromHandlerText(const std::string& text);

private:
    std::string message_;
    std::string traceback_;
};

}  // namespace fern::lua
