/*
 * Draws small scenes on the gl device and compares each frame with a stored golden picture, so a
 * change in layout, sampling, sorting or blending shows as differing pixels. The scenes use an
 * overlay canvas, an orthographic camera or both, and each test ends by comparing a frame under a
 * golden name of its own. The fixture supplies one picture, a font and sprites cut from that
 * picture, which the scenes refer to by raw pointer. Sizes, offsets and colours here are part of
 * what the goldens record, so altering one changes the expected image.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/text/ArabicShaper.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/render/gl/GlTestSupport.h"

namespace fern::test {
namespace {

// The goldens contain this font's glyph shapes, so another font would not match them.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A 16 x 16 picture: a 4-pixel dark frame around four coloured quarters, so slicing, flipping and texture
// coordinates all show.
std::unique_ptr<Texture2D> framedPicture() {
    auto texture = std::make_unique<Texture2D>(16, 16, TextureFormat::RGBA32, "framed");
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The frame leaves x and y from 4 to 11, so each coloured quarter is 4 x 4 pixels.
            const bool frame = x < 4 || y < 4 || x >= 12 || y >= 12;
            uint8_t r = 40, g = 40, b = 60;
            if (!frame) {
                // Red depends on x, green on y, and blue is high only where both are 8 or more.
                // The quarters are therefore (230, 200, 30), (40, 200, 30), (230, 90, 30) and (40,
                // 90, 220), all different, and a flip along either axis shows.
                r = x < 8 ? 230 : 40;
                g = y < 8 ? 200 : 90;
                b = x >= 8 && y >= 8 ? 220 : 30;
            }
            px.insert(px.end(), {r, g, b, 255});
        }
    texture->setPixels(std::move(px));
    // Point sampling keeps the borders between the colours hard when the picture is enlarged.
    texture->setFilterMode(FilterMode::Point);
    return texture;
}

class GlGoldenTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // A return from the base SetUp does not end this one. Without a device the picture and
        // font stay null, which is why TearDown tests the font.
        if (!device) return;
        picture = framedPicture();
        FontLoad load = Font::loadFromFile(kFontPath);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the font
        // without checking it.
        ASSERT_TRUE(load) << load.error;
        font = std::move(load.font);
    }
    void TearDown() override {
        // Sprites point into the picture, so they go first; the font is kept until the base class
        // has finished its teardown.
        sprites.clear();
        GlRenderTest::TearDown();
        if (font) releaseObject(*font);
    }

    // The fixture owns the sprite. Each is allocated on its own, so pointers handed out earlier
    // stay valid when the vector grows.
    Sprite* sprite(Vector4 border = {}) {
        sprites.push_back(std::make_unique<Sprite>(picture.get(), Rect(0, 0, 16, 16), border));
        return sprites.back().get();
    }

    std::unique_ptr<Texture2D> picture;
    std::unique_ptr<Font> font;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

// One overlay canvas with every kind of graphic: a plain colour, a simple and a sliced sprite, a raw image
// showing part of a texture, a mask clipping a larger image, and texts in Latin and Arabic letters.
TEST_F(GlGoldenTest, CanvasGraphics) {
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<Image>()->setColor({0.12f, 0.14f, 0.2f, 1});

    uiObject("Simple", root, {24, 24}, {-62, 36})->addComponent<Image>()->setSprite(sprite());
    Image* sliced = uiObject("Sliced", root, {56, 24}, {-14, 36})->addComponent<Image>();
    // The border equals the picture's 4-pixel frame: the frame keeps its thickness while the 8 x 8
    // middle stretches to 48 x 16.
    sliced->setSprite(sprite({4, 4, 4, 4}));
    sliced->setImageType(Image::Type::Sliced);
    RawImage* raw = uiObject("Raw", root, {24, 24}, {42, 36})->addComponent<RawImage>();
    raw->setTexture(picture.get());
    // A quarter of 16 pixels is 4 and a half is 8, so this shows pixels 4 to 11: the coloured
    // quarters without the frame.
    raw->setUvRect({0.25f, 0.25f, 0.5f, 0.5f});
    Image* tinted = uiObject("Tinted", root, {16, 24}, {68, 36})->addComponent<Image>();
    tinted->setColor({1, 0.4f, 0.1f, 0.6f});

    SceneObject* maskObject = uiObject("Mask", root, {40, 30}, {-56, 0});
    maskObject->addComponent<Image>()->setColor({1, 1, 1, 0.2f});
    maskObject->addComponent<Mask>();
    // Relative to the mask, the bar spans x from -23 to 47 while the mask spans -20 to 20, so both
    // ends are cut. Its y range of 1 to 15 just fits.
    uiObject("Clipped", maskObject, {70, 14}, {12, 8})->addComponent<Image>()->setColor({0.3f, 0.9f, 0.4f, 1});

    Text* latin = uiObject("Latin", root, {100, 24}, {26, 0})->addComponent<Text>();
    latin->setFont(font.get());
    latin->setFontSize(16);
    latin->setText("Fern 15 Wy");
    Text* arabic = uiObject("Arabic", root, {150, 30}, {0, -36})->addComponent<Text>();
    arabic->setFont(font.get());
    arabic->setFontSize(20);
    arabic->setAlignment(TextAnchor::MiddleCenter);
    arabic->setColor({1, 0.85f, 0.4f, 1});
    // Shaping comes before setText, so the text component receives the shaper's output and not the
    // plain letters.
    arabic->setText(ArabicShaper::shape(std::string("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643")));

    expectMatchesGolden(frame(), glGoldens(), "canvas_graphics");
}

// Filled images of every method (plain colours, and one sprite to show its texture coordinates follow the
// cut), a tiled sprite whose border stays whole round repeated middles, and a tiled sprite without a border.
TEST_F(GlGoldenTest, FilledAndTiledImages) {
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<Image>()->setColor({0.12f, 0.14f, 0.2f, 1});
    struct Fill {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Color color;
    };
    const Fill fills[6] = {{Image::FillMethod::Horizontal, 1, true, 0.6f, {1, 0.5f, 0.2f, 1}},
                           {Image::FillMethod::Vertical, 0, true, 0.4f, {0.3f, 0.9f, 0.4f, 1}},
                           {Image::FillMethod::Radial90, 0, true, 0.7f, {0.3f, 0.6f, 1, 1}},
                           {Image::FillMethod::Radial180, 0, false, 0.5f, {1, 0.85f, 0.3f, 1}},
                           {Image::FillMethod::Radial360, 2, true, 0.3f, {0.9f, 0.4f, 0.9f, 1}},
                           {Image::FillMethod::Radial360, 0, false, 0.8f, {1, 1, 1, 1}}};
    for (int i = 0; i < 6; ++i) {
        // The centres run from -65 to 65 in steps of 26, which leaves gaps of 4 between the
        // 22-wide images and keeps them inside the canvas.
        Image* image = uiObject("Filled", root, {22, 22}, {-65 + 26 * float(i), 36})->addComponent<Image>();
        image->setImageType(Image::Type::Filled);
        image->setFillMethod(fills[i].method);
        image->setFillOrigin(fills[i].origin);
        image->setFillClockwise(fills[i].clockwise);
        image->setFillAmount(fills[i].amount);
        image->setColor(fills[i].color);
        // The last entry's colour is white, so the sprite shows its own colours.
        if (i == 5) image->setSprite(sprite());
    }
    // Inside the border lie 78 x 42 units for an 8 x 8 middle, or 9.75 by 5.25 tiles, so the
    // golden also covers incomplete repeats.
    Image* bordered = uiObject("TiledBorder", root, {86, 50}, {-28, -22})->addComponent<Image>();
    bordered->setSprite(sprite({4, 4, 4, 4}));
    bordered->setImageType(Image::Type::Tiled);
    // Without a border the whole 16 x 16 picture repeats, 2.5 times across and 3.125 times up.
    Image* plain = uiObject("Tiled", root, {40, 50}, {50, -22})->addComponent<Image>();
    plain->setSprite(sprite());
    plain->setImageType(Image::Type::Tiled);
    expectMatchesGolden(frame(), glGoldens(), "filled_and_tiled_images");
}

// Sprites of one picture at equal depth: the sorting order decides which is on top, not the order made.
TEST_F(GlGoldenTest, SpritesFollowTheirSortingOrder) {
    SceneObject* cameraObject = SceneObject::create("Camera");
    cameraObject->transform()->setPosition({0, 0, -10});
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(0.6f);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor({0.1f, 0.1f, 0.1f, 1});
    const float xs[3] = {-0.3f, 0.0f, 0.3f};
    // From back to front this is middle, right, left. The left sprite is made first yet must cover
    // the middle one, which creation order would reverse.
    const int orders[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = SceneObject::create("Sprite");
        o->transform()->setPosition({xs[i], 0.1f * float(i) - 0.1f, 0});
        // At 100 pixels a unit the picture is 0.16 units wide, so 0.48 when scaled. With centres
        // 0.3 apart, neighbours overlap but the outer two do not.
        o->transform()->setLocalScale({3, 3, 1});
        auto* s = o->addComponent<SpriteRenderer>();
        s->sprite = picture.get();
        s->setSortingOrder(orders[i]);
        // The tint differs per sprite, so an overlap shows which one is on top.
        s->color = lerp(Color{1, 1, 1, 1}, Color{0.4f, 0.7f, 1, 1}, 0.4f * float(i));
    }
    expectMatchesGolden(frame(), glGoldens(), "sprite_sorting");
}

// A thick polyline with mitred joins as one triangle strip: the geometry lines and trails hand to the device.
TEST_F(GlGoldenTest, TriangleStripLine) {
    SceneObject* cameraObject = SceneObject::create("Camera");
    cameraObject->transform()->setPosition({0, 0, -10});
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(1.0f);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor({0.05f, 0.08f, 0.12f, 1});

    const Vector2 points[4] = {{-1.1f, -0.6f}, {-0.4f, 0.5f}, {0.3f, -0.3f}, {1.1f, 0.6f}};
    const float halfWidth = 0.08f;
    Mesh line("line");
    line.topology = Mesh::Topology::TriangleStrip;
    for (int i = 0; i < 4; ++i) {
        // The offset at a join is along the mitre: the sum of the neighbouring segments' normals.
        Vector2 in = i > 0 ? (points[i] - points[i - 1]).normalized() : (points[1] - points[0]).normalized();
        // An end point has one segment, so in and out are equal there and the offset is square to
        // the line.
        Vector2 out = i < 3 ? (points[i + 1] - points[i]).normalized() : in;
        Vector2 tangent = (in + out).normalized();
        Vector2 normal{-tangent.y, tangent.x};
        // Dividing by the cosine between the mitre and the segment's normal keeps the line's width
        // constant through a bend. At the second point the cosine is about 0.6, so 0.08 becomes
        // about 0.133. The floor of 0.2 limits a sharp join to five half widths; at the ends the
        // cosine is 1.
        const float mitre = halfWidth / std::max(0.2f, dot(normal, Vector2{-in.y, in.x}));
        const Color color = lerp(Color{1, 0.8f, 0.2f, 1}, Color{0.3f, 0.8f, 1, 1}, float(i) / 3.0f);
        // Left side first, then right, at every point: the strip depends on this alternation to
        // turn 8 vertices into 6 triangles without an index list.
        for (float side : {1.0f, -1.0f}) {
            const Vector2 p = points[i] + normal * (mitre * side);
            line.vertices.push_back({p.x, p.y, 0});
            line.uv.push_back({float(i) / 3.0f, side > 0 ? 1.0f : 0.0f});
            line.colors.push_back(color);
        }
    }
    SceneObject* o = SceneObject::create("Line");
    o->addComponent<MeshFilter>()->setMesh(&line);
    o->addComponent<MeshRenderer>();
    expectMatchesGolden(frame(), glGoldens(), "triangle_strip_line");
}

// A camera draws sprites into a render texture that a raw image of an overlay canvas shows; a blit through
// the blur material's horizontal pass fills a second texture that another raw image shows.
TEST_F(GlGoldenTest, RenderTextureAndBlitThroughAMaterialPass) {
    RenderTexture target(32, 32, 24, RenderTextureFormat::Default, "view");
    SceneObject* cameraObject = SceneObject::create("Camera");
    cameraObject->transform()->setPosition({0, 0, -10});
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setOrthographic(true);
    // The view is 0.32 units high on 32 pixels, so one picture pixel covers one target pixel and
    // the sprite's offset is 5 pixels right and 3 up.
    camera->setOrthographicSize(0.16f);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor({0.6f, 0.2f, 0.3f, 1});
    camera->setTargetTexture(&target);
    SceneObject* spriteObject = SceneObject::create("Sprite");
    spriteObject->transform()->setPosition({0.05f, 0.03f, 0});
    spriteObject->addComponent<SpriteRenderer>()->sprite = picture.get();

    RenderTexture blurred(32, 32, 0, RenderTextureFormat::Default, "blurred");
    Material blur(Shader::find("Shop/CardDraw/RapidBlurEffect"));
    blur.setFloat("_DownSampleValue", 1.5f);

    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<Image>()->setColor({0.1f, 0.1f, 0.12f, 1});
    uiObject("View", root, {64, 64}, {-40, 0})->addComponent<RawImage>()->setTexture(&target);
    // The raw image refers to the texture itself, so it can be set up before the blit below fills
    // it.
    uiObject("Blurred", root, {64, 64}, {40, 0})->addComponent<RawImage>()->setTexture(&blurred);

    engine->step(1.0 / 60.0);  // the camera fills its texture
    // The blur reads between texels, where bilinear filtering mixes neighbours; clamping makes
    // reads beyond an edge repeat the edge and not wrap to the opposite side.
    picture->setFilterMode(FilterMode::Bilinear);
    picture->setWrapMode(TextureWrapMode::Clamp);
    // The blit has to come before the final frame, which shows whatever the second texture holds
    // by then.
    ASSERT_TRUE(Graphics::blit(picture.get(), &blurred, &blur, 1));
    expectMatchesGolden(frame(), glGoldens(), "render_texture_and_blit");
}

}  // namespace
}  // namespace fern::test
