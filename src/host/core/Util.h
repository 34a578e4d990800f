#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fern {
class Transform;
}

namespace fern::host::Game {

// A local calendar date and time of day (what the scripts' clocks show), to whole seconds plus ticks of 100
// ns.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t ticks = 0;  // 0 .. 9'999'999 within the second
    bool operator==(const DateTime&) const = default;
};

// Static helpers of the application core. Conversions from text never throw: a bad text logs the error and
// gives the neutral value.
class Util {
public:
    // -1, 0 or 1: the dotted versions compared number by number (missing or unreadable parts count 0).
    static int CompareAppVersion(std::string version1, std::string version2);

    // Unloads the assets nothing holds any more (the collectors of the script side run in the binding).
    static void GCCollect();
    static std::string timeString(int64_t sec);

    static void SetLayerInChildren(Transform* transform, int layer);
    static void SetLayerInChildren(Transform* transform, const std::string& layerName);
    static std::string GetWithoutClone(std::string src);
    static Quaternion LookRotation(Vector3 forward);
    static Transform* SearchTransform(Transform* tr, std::string_view name);
    static Transform* SearchTransform1(Transform* tr, std::string_view indexName);
    static void RemoveChilds(Transform* t);
    static std::string GetRoute(Transform* transform, std::string_view splitter);
    static void PlayFullScreenMovie(const std::string& movieName);

    static int32_t Ftoi(float val);
    static std::string FloatToString(float f);
    static float StringToFloat(const std::string& str);
    static std::string Vector2ToString(Vector2 v);
    static std::string Vector3ToString(Vector3 v);
    static std::string QuaternionToString(Quaternion q);
    static Vector2 StringToVector2(const std::string& str);
    static Vector3 StringToVector3(const std::string& str);
    static Quaternion StringToQuaternion(const std::string& str);
    // Components rounded half to even; one outside 0..255 logs the overflow and gives nullopt.
    static std::optional<Color> Vector3ToColor(Vector3 v);

    static std::vector<std::string> SplitCsvLine(std::string_view line);

    // Whole seconds from the Unix epoch (in local time) to the local `dateTime`.
    static int64_t DateTimeToUnixTime(const DateTime& dateTime);
    // The epoch in local time plus `time` seconds; a negative `time` logs "time is out of range" and gives
    // nullopt.
    static std::optional<DateTime> UnixTimeToDateTime(int64_t time);
    static int64_t UnixTime();
    static DateTime Now();

    struct GizmoIcon {
        std::string icon;  // file name, "a.png" .. "z.png", "0.png" .. "9.png", "comma.png"
        Vector3 position;
    };
    // The icons a debug text is drawn with: 0.6 × scale apart, centred on `point` (spaces and tabs leave a
    // gap).
    static std::vector<GizmoIcon> GizmosStringIcons(Vector3 point, std::string_view str, float scale);
    // Editor-only: draws nothing in a player.
    static void GizmosDrawString(Vector3 point, std::string_view str, float scale);

    // The shortest text that reads back as the same float ("0.1", "3", "1E+20").
    static std::string floatText(float f);
};

}  // namespace fern::host::Game
