#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fern::host::Game {

// The host's time-stamped logger: each line starts with the time of day and, for information lines, a line
// number that runs from 0 to 100 and starts again.
class LogUitl {
public:
    static bool s_logEnable;
    static int32_t index;

    static void Log(const std::string& str);
    // Keeps a literal from choosing Log(bool).
    static void Log(const char* str) { Log(std::string(str ? str : "")); }
    // `str` with "{0}", "{1}", ... replaced by the arguments ("{{" and "}}" are literal braces).
    static void Log(const std::string& str, const std::vector<std::string>& x);
    // The header line, then the object's text as a line of its own (written even while disabled).
    static void LogObject(const std::string& objectText);
    static void Log(bool b);
    static void LogWarning(const std::string& str);
    static void LogError(const std::string& str);
    static void D(const std::string& s);
    static void W(const std::string& s);
    static void E(const std::string& s);

    // hh:mm:ss, then "." and seven digits when the tenths of microseconds are not all zero.
    static std::string timeOfDay(int hours, int minutes, int seconds, int64_t ticks);
    // The local time of day now, in that form.
    static std::string now();
    // The next line number.
    static int32_t nextIndex();
    static std::string format(const std::string& str, const std::vector<std::string>& x);
};

}  // namespace fern::host::Game
