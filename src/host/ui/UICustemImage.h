#pragma once

#include "engine/ui/Image.h"

namespace fern::host {

// An image whose material modification is the plain masking step of a maskable graphic and nothing else,
// whatever the engine's image classes add to theirs.
class UICustemImage : public Image {
public:
    FERN_OBJECT(UICustemImage, Image)

    Material* modifiedMaterial(Material* base) override { return maskingStep(base); }
};

}  // namespace fern::host
