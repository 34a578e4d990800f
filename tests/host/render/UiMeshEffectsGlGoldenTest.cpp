// The UI mesh effects drawn on the headless gl device: an outlined and a blurred image, against a golden and
// against what each effect is for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/render/gl/GlTestSupport.h"
#include "host/render/UiMeshEffects.h"

namespace fern::test {
namespace {

// 16 x 16: an opaque white plus sign, 4 texels thick, inside a transparent margin of 4 texels, so an outline
// has room around it and a blur has hard edges to soften.
std::unique_ptr<Texture2D> plusPicture() {
    auto texture = std::make_unique<Texture2D>(16, 16, TextureFormat::RGBA32, "plus");
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            const bool arm = (x >= 6 && x < 10) || (y >= 6 && y < 10);
            const uint8_t a = inside && arm ? 255 : 0;
            px.insert(px.end(), {255, 255, 255, a});
        }
    texture->setPixels(std::move(px));
    texture->setFilterMode(FilterMode::Point);
    return texture;
}

class UiMeshEffectsGlTest : public GlRenderTest {
protected:
    int screenWidth() const override { return 96; }
    int screenHeight() const override { return 48; }
};

const uint8_t* pixel(const PngImage& image, int x, int y) {
    return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

TEST_F(UiMeshEffectsGlTest, OutlinedAndBlurredImages) {
    auto picture = plusPicture();
    Sprite sprite(picture.get(), Rect(0, 0, 16, 16));
    SceneObject* root = uiObject("Canvas", nullptr, {96, 48});
    root->addComponent<Canvas>();
    root->addComponent<Image>()->setColor({0.1f, 0.12f, 0.2f, 1});

    // Each image shows its texture at twice its size: a texel is 2 x 2 pixels.
    SceneObject* outlined = uiObject("Outlined", root, {32, 32}, {-24, 0});
    outlined->addComponent<Image>()->setSprite(&sprite);
    Material outline(render->shaders().get("UI/CxOutline"), "outline");
    outlined->getComponent<Image>()->setMaterial(&outline);
    auto* cx = outlined->addComponent<host::CxOutline>();
    cx->OutlineColor = {1.0f, 0.2f, 0.1f, 1.0f};
    cx->OutlineWidth = 2.0f;

    SceneObject* blurred = uiObject("Blurred", root, {32, 32}, {24, 0});
    blurred->setActive(false);
    blurred->addComponent<Image>()->setSprite(&sprite);
    Material blur(render->shaders().get("UI/UIImageFuzzy"), "blur");
    auto* fuzzy = blurred->addComponent<host::UIImageFuzzy>();
    fuzzy->FuzzyMaterial = &blur;
    fuzzy->FuzzyPixels = 1;
    fuzzy->m_z = 1.0f;
    blurred->setActive(true);

    const PngImage image = frame();
    ASSERT_EQ(image.width, 96);
    expectMatchesGolden(image, std::filesystem::path(FERN_SOURCE_DIR) / "tests" / "host" / "render" / "goldens",
                        "ui_mesh_effects");

    // The outlined plus: its arm stays white, the ring just beyond the arm's end takes the outline colour,
    // and far from the shape the canvas shows. The image spans x 8..40, y 8..40 (rows from the bottom); the
    // right arm ends at x 32 and covers y 20..28.
    const uint8_t* arm = pixel(image, 30, 24);
    EXPECT_GT(arm[0], 240);
    EXPECT_GT(arm[1], 240);
    const uint8_t* ring = pixel(image, 34, 24);
    EXPECT_GT(ring[0], 200);
    EXPECT_LT(ring[1], 100);
    const uint8_t* away = pixel(image, 36, 36);
    EXPECT_LT(away[0], 60);

    // The blurred plus: the arm's hard edge (x 80, right arm of the image at x 56..88) turns into a ramp.
    int between = 0;
    for (int x = 76; x <= 86; ++x) {
        const uint8_t r = pixel(image, x, 24)[0];
        if (r > 60 && r < 220) ++between;
    }
    EXPECT_GE(between, 2);
    blurred->getComponent<Image>()->setSprite(nullptr);
    outlined->getComponent<Image>()->setSprite(nullptr);
}

}  // namespace
}  // namespace fern::test
