#include "host/map/MapFieldCodecs.h"

namespace fern {

namespace {

// Reads the named members of a side object; unknown members are an error.
template <class Side, class Member>
bool readSideMember(const codec::Json& j, const char* name, Member Side::*member, Side& side, LoadContext& ctx,
                    std::string& error, size_t& used) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    ++used;
    if (!FieldCodec<Member>::read(*it, side.*member, ctx, error)) {
        error = std::string(name) + ": " + error;
        return false;
    }
    return true;
}

bool refuseUnknownSideField(const codec::Json& j, size_t used, std::string& error) {
    if (used == j.size()) return true;
    return codec::fail(error, "unknown field in a door side (" + j.dump() + ")");
}

}  // namespace

bool FieldCodec<std::shared_ptr<host::EnemyDoorInfo>>::read(const codec::Json& j,
                                                           std::shared_ptr<host::EnemyDoorInfo>& out,
                                                           LoadContext& ctx, std::string& error) {
    using host::EnemyDoorInfo;
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_object()) return codec::fail(error, "expected a door side {\"show\", \"InFrount\", \"ID\"}");
    auto side = std::make_shared<EnemyDoorInfo>();
    size_t used = 0;
    if (!readSideMember(j, "show", &EnemyDoorInfo::show, *side, ctx, error, used) ||
        !readSideMember(j, "InFrount", &EnemyDoorInfo::InFrount, *side, ctx, error, used) ||
        !readSideMember(j, "ID", &EnemyDoorInfo::ID, *side, ctx, error, used) ||
        !refuseUnknownSideField(j, used, error))
        return false;
    out = std::move(side);
    return true;
}

bool FieldCodec<std::shared_ptr<host::TransDoorInfo>>::read(const codec::Json& j,
                                                           std::shared_ptr<host::TransDoorInfo>& out,
                                                           LoadContext& ctx, std::string& error) {
    using host::TransDoorInfo;
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_object())
        return codec::fail(error, "expected a door side {\"show\", \"CanIn\", \"TransType\", \"ID\", \"OutID\"}");
    auto side = std::make_shared<TransDoorInfo>();
    size_t used = 0;
    if (!readSideMember(j, "show", &TransDoorInfo::show, *side, ctx, error, used) ||
        !readSideMember(j, "CanIn", &TransDoorInfo::CanIn, *side, ctx, error, used) ||
        !readSideMember(j, "TransType", &TransDoorInfo::TransType, *side, ctx, error, used) ||
        !readSideMember(j, "ID", &TransDoorInfo::ID, *side, ctx, error, used) ||
        !readSideMember(j, "OutID", &TransDoorInfo::OutID, *side, ctx, error, used) ||
        !refuseUnknownSideField(j, used, error))
        return false;
    out = std::move(side);
    return true;
}

}  // namespace fern
