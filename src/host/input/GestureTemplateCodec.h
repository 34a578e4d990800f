#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/GestureTemplate.h"

namespace fern::host {

// The stored form of a gesture template, the payload of a "gesturetemplate" asset in an asset bundle, and its
// readable JSON form, which fernpack builds templates from and prints them as.
//
// Binary, little-endian: the magic "FWGT", a format version byte (1), a flags byte (bit 0: an identifier
// follows, bit 1: points follow; other bits must be 0), then the identifier as an unsigned 16-bit byte count
// and UTF-8 bytes (at most kMaxIdBytes), then the points as an unsigned 32-bit count (at most kMaxPoints)
// and that many pairs of 32-bit floats x, y (finite). Nothing may follow. A template stored without an
// identifier loads as "0", without points as an empty list.
//
// JSON: {"templateId": "circle", "points": [[x, y], ...]}, both keys optional. Building from JSON finishes
// the template (EndPoints: 32 normalised points), so authors may give a stroke as it was drawn.
namespace GestureTemplateCodec {

inline constexpr char kMagic[4] = {'F', 'W', 'G', 'T'};
inline constexpr uint8_t kVersion = 1;
inline constexpr size_t kMaxIdBytes = 1024;
inline constexpr size_t kMaxPoints = 65536;

std::vector<uint8_t> Encode(const GestureTemplate& gestureTemplate);
// Null, with the reason in `error`, for anything malformed. The template is named `name`.
std::unique_ptr<GestureTemplate> Decode(std::span<const uint8_t> bytes, std::string name, std::string& error);

// A finished template from the JSON form (null with the reason in `error`).
std::unique_ptr<GestureTemplate> FromJson(std::string_view json, std::string name, std::string& error);
std::string ToJson(const GestureTemplate& gestureTemplate);

}  // namespace GestureTemplateCodec

}  // namespace fern::host
