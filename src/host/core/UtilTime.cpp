// Game.Util's clock conversions: local calendar times against the Unix epoch seen in local time.
#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "host/core/Util.h"

namespace fern::host::Game {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February are counted as months 13 and 14 of the year before, which puts the leap
    // day at the very end of the shifted year.
    y -= m <= 2;
    // Integer division truncates toward zero, so a negative year is lowered by 399 first to round
    // down: year -1 gives era -1, not 0, and yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: for 1 March the month term is 0, so doy is 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Seconds of a calendar time counted from 1970-01-01 00:00 on the same (time-zone free) calendar.
int64_t calendarSeconds(const DateTime& t) {
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime fromCalendarSeconds(int64_t s) {
    DateTime t;
    int64_t days = s / 86400;
    int64_t rest = s % 86400;
    // The remainder takes the sign of s. For s = -1 it is -1 with days 0, which becomes 86399 on
    // day -1: 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

DateTime localOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

}  // namespace

int64_t Util::DateTimeToUnixTime(const DateTime& dateTime) {
    // The local offset is the one in force at the epoch and is applied to every date, so daylight
    // saving at dateTime has no influence. Where the epoch reads 01:00 locally, 1970-01-01 02:00
    // gives 3600.
    return calendarSeconds(dateTime) - calendarSeconds(localOf(0));
}

std::optional<DateTime> Util::UnixTimeToDateTime(int64_t time) {
    // Beyond the year 9999 the calendar of the usual runtime ends as well.
    if (time < 0 || time > 253402300799LL) {
        Log::error("UnixTimeToDateTime: time is out of range: " + std::to_string(time));
        return std::nullopt;
    }
    return fromCalendarSeconds(calendarSeconds(localOf(0)) + time);
}

DateTime Util::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    DateTime t = localOf(whole);
    const int64_t ticks = duration_cast<nanoseconds>(now - system_clock::from_time_t(whole)).count() / 100;
    // Ticks are 100 ns units within the second. The conversion to time_t may round up, which would
    // make the fraction negative; it then counts as 0.
    t.ticks = ticks >= 0 && ticks < 10'000'000 ? ticks : 0;
    return t;
}

int64_t Util::UnixTime() {
    return DateTimeToUnixTime(Now());
}

}  // namespace fern::host::Game
