#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace fern {

class Asset;
class Resources;

// A texture of the picture's size holding its pixels (RGB24 without transparency, else RGBA32), handed to
// the current render system's device. Null with the reason in `error` when the bytes are no PNG picture.
std::unique_ptr<Texture2D> textureFromPng(std::span<const uint8_t> bytes, std::string name,
                                          std::string& error);
// A texture asset of a bundle (its bytes are the PNG file), named as the asset.
std::unique_ptr<Texture2D> textureFromAsset(const Asset& asset, std::string& error);

// Lets resources load <path>.png as a texture: Resources::load<Texture2D>("BgTextures/map1"). Adding it
// twice to the same Resources adds nothing.
void addTextureResources(Resources& resources);

}  // namespace fern
