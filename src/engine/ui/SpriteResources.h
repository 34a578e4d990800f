#pragma once

namespace fern {

class Resources;

// Lets resources load a picture as a sprite over the whole of its texture: Resources::load<Sprite>("ui/icon")
// finds ui/icon.png. The texture is the one Resources::load<Texture2D> gives for the same path, so a sprite
// and a texture of one picture share their pixels. Also adds the texture loader; adding it twice adds
// nothing.
void addSpriteResources(Resources& resources);

}  // namespace fern
