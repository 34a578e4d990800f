#include "engine/ui/SpriteResources.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/TextureResources.h"
#include "engine/ui/Sprite.h"

namespace fern {

namespace {

// Lives inside the loader a Resources object holds, so an entry expires with that object and a later
// Resources at the same address gets a loader of its own.
struct LoaderMark {};

std::vector<std::pair<const Resources*, std::weak_ptr<LoaderMark>>>& installed() {
    static std::vector<std::pair<const Resources*, std::weak_ptr<LoaderMark>>> marks;
    return marks;
}

}  // namespace

void addSpriteResources(Resources& resources) {
    addTextureResources(resources);
    auto& marks = installed();
    std::erase_if(marks, [](const auto& m) { return m.second.expired(); });
    if (std::any_of(marks.begin(), marks.end(), [&](const auto& m) { return m.first == &resources; })) return;
    auto mark = std::make_shared<LoaderMark>();
    marks.emplace_back(&resources, mark);

    Resources* owner = &resources;
    resources.addLoader([mark, owner](const std::filesystem::path& base, const TypeInfo* want,
                                      std::string& error) -> std::unique_ptr<Object> {
        (void)mark;  // held, not read: it marks this Resources as served
        // Only a request for sprites: one for any object is the texture loader's.
        if (!want || !Sprite::staticType().isA(*want) || Texture2D::staticType().isA(*want)) return nullptr;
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
        Rect whole(0, 0, float(texture->width()), float(texture->height()));
        return std::make_unique<Sprite>(texture, whole, Vector4{}, 100.0f, base.filename().string());
    });
}

}  // namespace fern
