/*
 * Builds time-stamped lines and hands them to the engine log. The public calls add the time, and
 * information lines a number too, then pass through D, W or E, where the shared switch is checked.
 * The switch and the line counter are plain statics without locking.
 */
#include "host/core/LogUitl.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"

namespace fern::host::Game {

bool LogUitl::s_logEnable = true;
int32_t LogUitl::index = 0;

// Ticks are units of 100 nanoseconds padded to seven digits, so 2500000 prints as ".2500000", a
// quarter of a second.
std::string LogUitl::timeOfDay(int hours, int minutes, int seconds, int64_t ticks) {
    char buffer[40];
    if (ticks == 0)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%07lld", hours, minutes, seconds,
                      static_cast<long long>(ticks));
    return buffer;
}

std::string LogUitl::now() {
    using namespace std::chrono;
    const auto clock = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(clock);
    std::tm local{};
    localtime_r(&whole, &local);
    const auto sinceSecond = clock - system_clock::from_time_t(whole);
    int64_t ticks = duration_cast<nanoseconds>(sinceSecond).count() / 100;
    // A conversion that rounds up to the next second would make the rest negative; the fraction is
    // then dropped.
    if (ticks < 0 || ticks >= 10'000'000) ticks = 0;
    return timeOfDay(local.tm_hour, local.tm_min, local.tm_sec, ticks);
}

int32_t LogUitl::nextIndex() {
    const int32_t number = index;
    // After 100 comes 0 again. A negative value set from outside is returned once before the
    // restart.
    index = index >= 100 || index < 0 ? 0 : index + 1;
    return number;
}

std::string LogUitl::format(const std::string& str, const std::vector<std::string>& x) {
    std::string out;
    out.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        const char c = str[i];
        // Doubled braces are handled before placeholders, so "{{0}}" comes out as "{0}".
        if ((c == '{' || c == '}') && i + 1 < str.size() && str[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = str.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                size_t n = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    // Testing the size before the next digit is added keeps a long number from
                    // overflowing.
                    if (str[k] < '0' || str[k] > '9' || n > 1000) {
                        digits = false;
                        break;
                    }
                    n = n * 10 + static_cast<size_t>(str[k] - '0');
                }
                // A number without an argument stays in the text: "{1}" with one argument is
                // copied unchanged.
                if (digits && n < x.size()) {
                    out += x[n];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

void LogUitl::Log(const std::string& str) {
    // The number is taken even while logging is off, so the count moves on.
    D(now() + std::to_string(nextIndex()) + "=>" + str);
}

void LogUitl::Log(const std::string& str, const std::vector<std::string>& x) {
    Log(format(str, x));
}

void LogUitl::LogObject(const std::string& objectText) {
    D(now() + std::to_string(nextIndex()) + "=>");
    // Qualified because plain Log means this class's own method here.
    fern::Log::info(objectText);
}

void LogUitl::Log(bool b) {
    Log(std::string(b ? "true" : "false"));
}

void LogUitl::LogWarning(const std::string& str) {
    W(now() + "=>" + str);
}

void LogUitl::LogError(const std::string& str) {
    E(now() + "=>" + str);
}

void LogUitl::D(const std::string& s) {
    if (s_logEnable) fern::Log::info(s);
}

void LogUitl::W(const std::string& s) {
    if (s_logEnable) fern::Log::warning(s);
}

void LogUitl::E(const std::string& s) {
    if (s_logEnable) fern::Log::error(s);
}

}  // namespace fern::host::Game
