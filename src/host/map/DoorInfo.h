#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace fern::host {

// One side of an enemy door, or the centre of an arena slot. Tiles and records hold sides through shared
// pointers, as scripts do: a script that changes tile.Left changes the tile's side.
class EnemyDoorInfo : public Object {
public:
    FERN_OBJECT(EnemyDoorInfo, Object)

    bool show = false;
    // Kept for the scripts; the host never reads it (and map data does not store it).
    bool InFrount = false;
    int32_t ID = 0;

    void Copy(const EnemyDoorInfo& other) {
        show = other.show;
        InFrount = other.InFrount;
        ID = other.ID;
    }
};

// One side of a transfer door.
class TransDoorInfo : public Object {
public:
    FERN_OBJECT(TransDoorInfo, Object)

    bool show = false;
    bool CanIn = false;
    int32_t TransType = 0;
    int32_t ID = 0;
    std::string OutID;

    void Copy(const TransDoorInfo& other) {
        show = other.show;
        CanIn = other.CanIn;
        TransType = other.TransType;
        ID = other.ID;
        OutID = other.OutID;
    }
};

// Copies `from` into `to`, making `to` first when it is absent; an absent `from` leaves `to` alone.
template <class Side>
void copySide(std::shared_ptr<Side>& to, const std::shared_ptr<Side>& from) {
    if (!from) return;
    if (!to) to = std::make_shared<Side>();
    to->Copy(*from);
}

}  // namespace fern::host
