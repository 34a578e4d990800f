#pragma once

#include <memory>
#include <string>

#include "engine/core/FieldCodec.h"
#include "host/map/DoorInfo.h"
#include "host/map/EnvironmentObject.h"

// How tile templates spell door sides: {"show": true, "InFrount": false, "ID": 3} for an enemy door side and
// {"show": true, "CanIn": true, "TransType": 1, "ID": 2, "OutID": "b"} for a transfer door side; fields left
// out keep their defaults, null is no side. A clone owns a copy of its original's sides.
namespace fern {

template <class Side>
struct SharedSideCodec {
    static constexpr bool kObjectReference = false;

    static std::shared_ptr<Side> copy(const std::shared_ptr<Side>& v, const CloneContext&) {
        if (!v) return nullptr;
        auto side = std::make_shared<Side>();
        side->Copy(*v);
        return side;
    }
};

template <>
struct FieldCodec<std::shared_ptr<host::EnemyDoorInfo>> : SharedSideCodec<host::EnemyDoorInfo> {
    static bool read(const codec::Json& j, std::shared_ptr<host::EnemyDoorInfo>& out, LoadContext& ctx,
                     std::string& error);
};

template <>
struct FieldCodec<std::shared_ptr<host::TransDoorInfo>> : SharedSideCodec<host::TransDoorInfo> {
    static bool read(const codec::Json& j, std::shared_ptr<host::TransDoorInfo>& out, LoadContext& ctx,
                     std::string& error);
};

// An environment record: {"fog": true, "fogMode": 2, "LinearFogColor": [1, 1, 1, 1], ...}; fields left out
// keep their defaults, unknown fields are an error.
template <>
struct FieldCodec<host::EnvironmentData> : FieldCodecBase<host::EnvironmentData> {
    static host::EnvironmentData copy(const host::EnvironmentData& v, const CloneContext&) { return v; }
    static bool read(const codec::Json& j, host::EnvironmentData& out, LoadContext& ctx, std::string& error);
};

}  // namespace fern
