/*
 * Reads door sides and environment records from the JSON of templates into host objects. Each
 * reader starts from a default object, takes the members it knows by name and counts them, then
 * compares the count with the size of the JSON object to detect unknown keys. The result is moved
 * to the caller's variable only after everything has succeeded, so a failed read leaves the old
 * value in place and a reason in the error string.
 */
#include "host/map/MapFieldCodecs.h"

#include <type_traits>
#include <utility>

namespace fern {

namespace {

// Reads the named members of a side object; unknown members are an error.
template <class Side, class Member>
bool readSideMember(const codec::Json& j, const char* name, Member Side::*member, Side& side,
                    LoadContext& ctx, std::string& error, size_t& used) {
    // A missing member counts as success and keeps the default already in the side.
    auto it = j.find(name);
    if (it == j.end()) return true;
    // Counts keys that are present, not members that exist, because the total is later compared
    // with the number of keys in the object.
    ++used;
    if (!FieldCodec<Member>::read(*it, side.*member, ctx, error)) {
        // Puts the member's name before the inner reason, so that nested failures read as a path
        // from the outside in.
        error = std::string(name) + ": " + error;
        return false;
    }
    return true;
}

// Must run after every member has been tried, otherwise the count is too low. For {"show": true,
// "Id": 3} one key is recognised out of two, so the side is refused; names are case-sensitive.
bool refuseUnknownSideField(const codec::Json& j, size_t used, std::string& error) {
    if (used == j.size()) return true;
    // The count tells that a key is unknown but not which one, so the whole side is printed.
    return codec::fail(error, "unknown field in a door side (" + j.dump() + ")");
}

// The environment record's fields by name, for a reader that takes each present one.
template <class V>
void visitEnvironment(host::EnvironmentData& d, V&& v) {
    // These strings are the accepted JSON keys. A new field of the record has to be listed here as
    // well, or a template that sets it is refused as having an unknown field.
    v("sceneSkybox", d.sceneSkybox);
    v("sceneAmbientSkybox", d.sceneAmbientSkybox);
    v("sceneAmbientSkyColor", d.sceneAmbientSkyColor);
    v("sceneAmbientEquatorColor", d.sceneAmbientEquatorColor);
    v("sceneAmbientGroundColor", d.sceneAmbientGroundColor);
    v("sceneDirectionalLightColor", d.sceneDirectionalLightColor);
    v("sceneDirectionalLightIntensity", d.sceneDirectionalLightIntensity);
    v("playerDirectionalLightColor", d.playerDirectionalLightColor);
    v("playerDirectionalLightIntensity", d.playerDirectionalLightIntensity);
    v("playerAmbientLightColor", d.playerAmbientLightColor);
    v("playerAmbientLightIntensity", d.playerAmbientLightIntensity);
    v("playerReflectionColor", d.playerReflectionColor);
    v("playerReflectionIntensity", d.playerReflectionIntensity);
    v("shadow", d.shadow);
    v("shadowStrength", d.shadowStrength);
    v("shadowDistance", d.shadowDistance);
    v("fog", d.fog);
    v("fogColor", d.fogColor);
    v("LinearFogColor", d.LinearFogColor);
    v("fogMode", d.fogMode);
    v("fogDensity", d.fogDensity);
    v("fogStartDistance", d.fogStartDistance);
    v("fogEndDistance", d.fogEndDistance);
}

}  // namespace

bool FieldCodec<host::EnvironmentData>::read(const codec::Json& j, host::EnvironmentData& out,
                                             LoadContext& ctx, std::string& error) {
    if (!j.is_object()) return codec::fail(error, "expected an environment record object");
    // Starts from defaults, not from the current content of out: a field left out of the JSON goes
    // back to its default.
    host::EnvironmentData data;
    size_t used = 0;
    bool ok = true;
    visitEnvironment(data, [&](const char* name, auto& member) {
        // The visitor cannot be stopped halfway, so after a failure the remaining fields are
        // skipped here, which keeps the first error from being overwritten.
        if (!ok) return;
        auto it = j.find(name);
        if (it == j.end()) return;
        ++used;
        // The member arrives as a reference, and the codec is chosen by the plain type, so the
        // reference is stripped first.
        if (!FieldCodec<std::remove_reference_t<decltype(member)>>::read(*it, member, ctx, error)) {
            error = std::string(name) + ": " + error;
            ok = false;
        }
    });
    if (!ok) return false;
    if (used != j.size()) return codec::fail(error, "unknown field in the environment record");
    out = std::move(data);
    return true;
}

// Reads an enemy door side. Null succeeds and gives no side, whereas an empty object gives a side
// with default values; the tile code treats the two differently, since a missing side ignores a
// record's values.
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
    // Evaluation stops at the first failure, so the error of that member survives and the
    // unknown-key test runs last, on a complete count.
    if (!readSideMember(j, "show", &EnemyDoorInfo::show, *side, ctx, error, used) ||
        !readSideMember(j, "InFrount", &EnemyDoorInfo::InFrount, *side, ctx, error, used) ||
        !readSideMember(j, "ID", &EnemyDoorInfo::ID, *side, ctx, error, used) ||
        !refuseUnknownSideField(j, used, error))
        return false;
    out = std::move(side);
    return true;
}

// Follows the same steps as the enemy door side with five members. An object naming all five gives
// a count of 5 against a size of 5 and passes; one more key makes the size 6 and the read fails.
bool FieldCodec<std::shared_ptr<host::TransDoorInfo>>::read(const codec::Json& j,
                                                            std::shared_ptr<host::TransDoorInfo>& out,
                                                            LoadContext& ctx, std::string& error) {
    using host::TransDoorInfo;
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_object())
        return codec::fail(error,
                           "expected a door side {\"show\", \"CanIn\", \"TransType\", \"ID\", \"OutID\"}");
    auto side = std::make_shared<TransDoorInfo>();
    size_t used = 0;
    if (!readSideMember(j, "show", &TransDoorInfo::show, *side, ctx, error, used) ||
        !readSideMember(j, "CanIn", &TransDoorInfo::CanIn, *side, ctx, error, used) ||
        !readSideMember(j, "TransType", &TransDoorInfo::TransType, *side, ctx, error, used) ||
        !readSideMember(j, "ID", &TransDoorInfo::ID, *side, ctx, error, used) ||
        !readSideMember(j, "OutID", &TransDoorInfo::OutID, *side, ctx, error, used) ||
        !refuseUnknownSideField(j, used, error))
        return false;
    // Replaces the pointer instead of writing into the old side, so other holders of that old side
    // see no change.
    out = std::move(side);
    return true;
}

}  // namespace fern
