#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "host/map/MapData.h"

namespace fern::host {

// The two forms of a map data asset, in the one place both fernhost and fernpack take them from.
//
// Bytes (the payload of a "mapdata" asset in an asset bundle), little-endian throughout:
//   "FWMD"  magic
//   u16     layout version (kLayoutVersion; other versions are refused)
//   i32     Version
//   string  MapInfo.Name, i32 MapInfo.GroundIndex
//   then the eleven record arrays in the order of MapData's fields (Blocks ... Arenaslots), each
//   u8 present (0 absent, 1 present), and when present u32 count and that many records.
// A record is its base fields (string gridName, i32 row, i32 col, i32 gridType) followed by the kind's own
// fields in their declared order; a transfer door's four sides (Left, Right, Bottom, Top) are each bool show,
// bool CanIn, i32 TransType, i32 ID, string OutID. Strings are a u32 byte count and UTF-8 bytes; bools one
// byte, 0 or 1. Every count and length is checked against the bytes that remain; trailing bytes are refused.
//
// JSON (bundles/<name>/<map>.map.json in fernpack's sources, and what fernpack inspect prints): an object
// with "Version", "MapInfo" {"Name", "GroundIndex"} and one array per present kind under the field's name
// ("Walls": [{"gridName": "gridWAll_1_1", "row": 1, "col": 1, "gridType": 300, "Left": true, ...}]). An
// absent kind is left out (null is read as absent too). Every field of every record is required and unknown
// keys are refused, so that a typing mistake never turns into a default.
namespace MapDataCodec {

inline constexpr char kMagic[4] = {'F', 'W', 'M', 'D'};
inline constexpr uint16_t kLayoutVersion = 1;

std::vector<uint8_t> ToBytes(const MapData& data);
// Null and the reason when the bytes are not a whole, well-formed map data payload.
std::unique_ptr<MapData> FromBytes(std::span<const uint8_t> bytes, std::string& error);

nlohmann::ordered_json ToJson(const MapData& data);
std::unique_ptr<MapData> FromJson(const nlohmann::json& json, std::string& error);

}  // namespace MapDataCodec

}  // namespace fern::host
