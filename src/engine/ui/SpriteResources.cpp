#include "engine/ui/SpriteResources.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/TextureResources.h"
#include "engine/ui/Sprite.h"

namespace fern {

void addSpriteResources(Resources& resources) {
    addTextureResources(resources);
    Resources* owner = &resources;
    resources.addLoaderOnce(
        "sprites",
        [owner](const std::filesystem::path& base, const TypeInfo* want,
                std::string& error) -> std::unique_ptr<Object> {
            // Only a request for sprites: one for any object is the texture loader's.
            if (!want || !Sprite::staticType().isA(*want) || Texture2D::staticType().isA(*want))
                return nullptr;
            // Resources has checked the path (relative, no ".."), so it names something under the root.
            std::string path = base.lexically_relative(owner->root()).generic_string();
            std::filesystem::path file = base;
            file += ".png";
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
            std::string why;
            Texture2D* texture = owner->load<Texture2D>(path, &why);
            if (!texture) {
                error = why.empty() ? "no texture for sprite '" + path + "'" : why;
                return nullptr;
            }
            // A sprite's picture clamps at its edges, as sprite imports do: bilinear sampling at a border must
            // not pull in the opposite one.
            texture->setWrapMode(TextureWrapMode::Clamp);
            Rect whole(0, 0, float(texture->width()), float(texture->height()));
            return std::make_unique<Sprite>(texture, whole, Vector4{}, 100.0f, base.filename().string());
        });
}

}  // namespace fern
