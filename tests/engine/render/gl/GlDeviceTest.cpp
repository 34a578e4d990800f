#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/render/gl/GlDrawList.h"
#include "engine/render/gl/GlTestSupport.h"

namespace fern::test {
namespace {

// The extra channels of UI mesh effects stay one per vertex however plain and effect geometry mix, plain
// vertices reading zero, and a list without effects carries none.
TEST(GlDrawListTest, ExtraChannelsStayAlignedWithTheVertices) {
    GlDrawList list(true);
    GlDrawState state;
    const GlVertex quad[4] = {{{0, 0, 0}, {}, 0u}, {{0, 1, 0}, {}, 0u}, {{1, 1, 0}, {}, 0u}, {{1, 0, 0}, {}, 0u}};
    list.quad(state, quad);
    EXPECT_TRUE(list.channels().empty());
    const std::vector<GlVertex> tri = {{{2, 0, 0}, {}, 0u}, {{2, 1, 0}, {}, 0u}, {{3, 1, 0}, {}, 0u}};
    GlVertexChannels outlined;
    outlined.uv1 = {0.25f, 0.5f};
    outlined.normal = {0, 0, 2};
    list.triangles(state, tri, std::vector<GlVertexChannels>(3, outlined), {});
    list.quad(state, quad);
    // A channel list of the wrong length is refused whole.
    list.triangles(state, tri, std::vector<GlVertexChannels>(2, outlined), {});
    ASSERT_EQ(list.vertices().size(), 11u);
    ASSERT_EQ(list.channels().size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        const bool effect = i >= 4 && i < 7;
        EXPECT_EQ(list.channels()[i].uv1.x, effect ? 0.25f : 0.0f) << i;
        EXPECT_EQ(list.channels()[i].normal.z, effect ? 2.0f : 0.0f) << i;
    }
    EXPECT_EQ(list.batchCount(), 1u);
    list.clear();
    EXPECT_TRUE(list.channels().empty());
}

constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Camera* solidCamera(Color background, RenderTexture* target = nullptr) {
    SceneObject* o = SceneObject::create("Camera");
    o->transform()->setPosition({0, 0, -10});
    Camera* camera = o->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor(background);
    camera->setTargetTexture(target);
    return camera;
}

// What a camera drew into a render texture comes back through Texture2D.ReadPixels from the active texture.
TEST_F(GlRenderTest, PixelsDrawnIntoARenderTextureReadBack) {
    RenderTexture target(8, 4, 24, RenderTextureFormat::Default, "target");
    solidCamera({1, 0.5f, 0, 1}, &target);
    SceneObject* o = SceneObject::create("Sprite");
    Texture2D white(4, 4, TextureFormat::RGBA32, "white");
    white.setPixels(std::vector<uint8_t>(4 * 4 * 4, 255));
    auto* sprite = o->addComponent<SpriteRenderer>();
    sprite->sprite = &white;
    sprite->color = {0, 0, 1, 1};
    // The view is 20 x 10 units, 2.5 a pixel: a sprite 2 units wide at x -8.75 covers the centres of the
    // left column's pixels, 2 high at y -1.25 the second row's.
    o->transform()->setPosition({-8.75f, -1.25f, 0});
    o->transform()->setLocalScale({50, 50, 1});
    engine->step(1.0 / 60.0);

    RenderTexture::setActive(&target);
    Texture2D read(8, 4, TextureFormat::RGBA32, "read");
    ASSERT_TRUE(read.readPixels(Rect(0, 0, 8, 4), 0, 0));
    RenderTexture::setActive(nullptr);
    auto at = [&](int x, int y) {
        const uint8_t* p = &read.pixels()[(static_cast<size_t>(y) * 8 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(7, 3), (std::vector<int>{255, 128, 0, 255})) << "the camera's background";
    EXPECT_EQ(at(0, 1), (std::vector<int>{0, 0, 255, 255})) << "the sprite at the left edge";
}

// Command buffers attached at a camera's hooks run on the gl device each time the camera renders: the temporary
// they ask for by name, the blit through a material pass and the copy out of it all happen on the GPU.
TEST_F(GlRenderTest, CommandBuffersAtCameraHooksRunOnTheDevice) {
    RenderTexture view(8, 8, 24, RenderTextureFormat::Default, "view");
    RenderTexture early(8, 8, 0, RenderTextureFormat::Default, "early");
    RenderTexture tinted(4, 4, 0, RenderTextureFormat::Default, "tinted");
    Camera* camera = solidCamera({1, 0.5f, 0, 1}, &view);
    Material tint(Shader::find("Unlit/Texture"), "tint");
    tint.setColor("_Color", {0, 1, 1, 1});

    CommandBuffer afterDepth("copy");
    afterDepth.blit(RenderTargetIdentifier::cameraTarget(), RenderTargetIdentifier::of(&early));
    CommandBuffer afterOpaque("tint");
    afterOpaque.getTemporaryRT("_Tinted", 4, 4, 0, FilterMode::Point, RenderTextureFormat::Default);
    afterOpaque.blit(RenderTargetIdentifier::cameraTarget(), RenderTargetIdentifier::temporary("_Tinted"), &tint, 0);
    afterOpaque.blit(RenderTargetIdentifier::temporary("_Tinted"), RenderTargetIdentifier::of(&tinted));
    afterOpaque.releaseTemporaryRT("_Tinted");
    camera->addCommandBuffer(CameraEvent::AfterDepthTexture, &afterDepth);
    camera->addCommandBuffer(CameraEvent::AfterImageEffectsOpaque, &afterOpaque);

    auto pixel = [&](RenderTexture& texture) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(device->readPixels(texture.instanceId(), {1, 1, 1, 1}, rgba));
        return std::vector<int>(rgba.begin(), rgba.end());
    };
    engine->step(1.0 / 60.0);
    EXPECT_EQ(pixel(early), (std::vector<int>{255, 128, 0, 255})) << "copied after the camera drew";
    EXPECT_EQ(pixel(tinted), (std::vector<int>{0, 128, 0, 255})) << "through the tint pass and the temporary";
    EXPECT_EQ(pixel(view), (std::vector<int>{255, 128, 0, 255})) << "the camera's own image is left as drawn";

    // Detached buffers no longer run: the copies keep the last frame's colours.
    camera->removeCommandBuffer(CameraEvent::AfterImageEffectsOpaque, &afterOpaque);
    camera->setBackgroundColor({0, 0, 1, 1});
    engine->step(1.0 / 60.0);
    EXPECT_EQ(pixel(early), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(tinted), (std::vector<int>{0, 128, 0, 255}));
    EXPECT_FALSE(log.contains("CommandBuffer"));
}

// The colour of one screen pixel, counted from the lower left.
std::vector<int> screenPixel(GlDevice& device, int x, int y) {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(device.readPixels(0, {x, y, 1, 1}, rgba));
    return {rgba[0], rgba[1], rgba[2]};
}

// A canvas in front of a camera sorts among the transparent renderers by its plane distance: a sprite nearer
// the camera draws over it, one farther away is hidden by it.
TEST_F(GlRenderTest, CameraCanvasesSortAmongRenderersByPlaneDistance) {
    Camera* camera = solidCamera({0, 0, 0, 1});
    camera->setOrthographicSize(1.0f);
    Texture2D white(4, 4, TextureFormat::RGBA32, "white");
    white.setPixels(std::vector<uint8_t>(4 * 4 * 4, 255));
    const struct {
        float x, z;
        Color color;
    } sprites[2] = {{-0.6f, -5, {1, 0, 0, 1}}, {0.6f, 5, {0, 0, 1, 1}}};  // 5 and 15 units from the camera
    for (const auto& s : sprites) {
        SceneObject* o = SceneObject::create("Sprite");
        o->transform()->setPosition({s.x, 0, s.z});
        o->transform()->setLocalScale({30, 30, 1});
        auto* sprite = o->addComponent<SpriteRenderer>();
        sprite->sprite = &white;
        sprite->color = s.color;
    }
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    auto* canvas = root->addComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->setWorldCamera(camera);
    canvas->setPlaneDistance(10);
    root->addComponent<Image>()->setColor({0, 1, 0, 1});
    engine->step(1.0 / 60.0);
    EXPECT_EQ(screenPixel(*device, 44, 60), (std::vector<int>{255, 0, 0})) << "the nearer sprite is over the canvas";
    EXPECT_EQ(screenPixel(*device, 116, 60), (std::vector<int>{0, 255, 0})) << "the farther sprite is behind it";
    canvas->setPlaneDistance(20);
    engine->step(1.0 / 60.0);
    EXPECT_EQ(screenPixel(*device, 116, 60), (std::vector<int>{0, 0, 255})) << "moved behind both sprites";
}

// A canvas in the world is drawn by the cameras that see its layer, where it stands, not over the screen.
TEST_F(GlRenderTest, WorldCanvasesDrawThroughTheCamerasThatSeeThem) {
    Camera* camera = solidCamera({0, 0, 0, 1});
    camera->setOrthographicSize(1.0f);
    SceneObject* root = uiObject("Board", nullptr, {1, 1});
    root->addComponent<Canvas>()->setRenderMode(RenderMode::WorldSpace);
    // Laid out over the screen until it went into the world: placed again, a unit square at the origin.
    root->rectTransform()->setSizeDelta({1, 1});
    root->transform()->setPosition({0, 0, 0});
    root->addComponent<Image>()->setColor({1, 0, 0, 1});
    engine->step(1.0 / 60.0);
    EXPECT_EQ(screenPixel(*device, 80, 60), (std::vector<int>{255, 0, 0})) << "the square at the view's centre";
    EXPECT_EQ(screenPixel(*device, 80 + 40, 60), (std::vector<int>{0, 0, 0})) << "a unit is 60 pixels: outside";
    EXPECT_EQ(screenPixel(*device, 0, 0), (std::vector<int>{0, 0, 0})) << "not drawn as an overlay in pixels";
    root->setLayer(5);
    camera->setCullingMask(~(1 << 5));
    engine->step(1.0 / 60.0);
    EXPECT_EQ(screenPixel(*device, 80, 60), (std::vector<int>{0, 0, 0})) << "outside the culling mask";
}

// A canvas nested under a mask draws in its own turn, still clipped by that mask.
TEST_F(GlRenderTest, ANestedCanvasInsideAMaskKeepsTheMask) {
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<Image>()->setColor({0, 0, 0, 1});
    SceneObject* maskObject = uiObject("Mask", root, {40, 40});
    maskObject->addComponent<Image>()->setColor({1, 1, 1, 1});
    maskObject->addComponent<Mask>()->setShowMaskGraphic(false);
    SceneObject* nested = uiObject("Nested", maskObject, {120, 100});
    nested->addComponent<Canvas>()->setSortingOrder(1);
    uiObject("Inside", nested, {140, 110})->addComponent<Image>()->setColor({0, 1, 0, 1});
    engine->step(1.0 / 60.0);
    EXPECT_EQ(screenPixel(*device, 80, 60), (std::vector<int>{0, 255, 0})) << "inside the mask";
    EXPECT_EQ(screenPixel(*device, 50, 60), (std::vector<int>{0, 0, 0})) << "outside the mask, inside the nested canvas";
    EXPECT_EQ(screenPixel(*device, 10, 10), (std::vector<int>{0, 0, 0}));
}

// A render texture with anti-aliasing smooths the edges the camera draws into it: a turned square's edge
// leaves pixels between its colour and the background's, where a texture without samples has none.
TEST_F(GlRenderTest, RenderTexturesWithAntiAliasingSmoothEdges) {
    if (device->maxAntiAliasing() < 4) GTEST_SKIP() << "the GPU has fewer than 4 samples";
    Texture2D white(4, 4, TextureFormat::RGBA32, "white");
    white.setPixels(std::vector<uint8_t>(4 * 4 * 4, 255));
    SceneObject* o = SceneObject::create("Square");
    o->transform()->setLocalRotation(Quaternion::euler(0, 0, 30));
    o->transform()->setLocalScale({30, 30, 1});  // 1.2 units: about 10 pixels a side
    o->addComponent<SpriteRenderer>()->sprite = &white;
    auto softPixels = [&](int samples) {
        RenderTexture target(16, 16, 24, RenderTextureFormat::Default, "edges");
        EXPECT_TRUE(target.setAntiAliasing(samples));
        Camera* camera = solidCamera({0, 0, 0, 1}, &target);
        camera->setOrthographicSize(1.0f);
        engine->step(1.0 / 60.0);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(device->readPixels(target.instanceId(), {0, 0, 16, 16}, rgba));
        engine->world().destroyImmediate(camera->sceneObject());
        int soft = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            soft += rgba[i] > 8 && rgba[i] < 247 ? 1 : 0;
        return soft;
    };
    EXPECT_EQ(softPixels(1), 0) << "one sample: every pixel is in or out";
    EXPECT_GT(softPixels(4), 16) << "four samples: the edges are blended";
    EXPECT_GT(softPixels(8), 16) << "more samples than the GPU may have are drawn with what it has";
    EXPECT_FALSE(log.contains("without anti-aliasing"));
}

TEST_F(GlRenderTest, ReadPixelsRefusesARectangleOutsideTheTexture) {
    RenderTexture target(4, 4, 0);
    solidCamera({0, 0, 0, 1}, &target);
    engine->step(1.0 / 60.0);
    RenderTexture::setActive(&target);
    Texture2D read(4, 4);
    EXPECT_FALSE(read.readPixels(Rect(2, 2, 4, 4), 0, 0));
    RenderTexture::setActive(nullptr);
    EXPECT_TRUE(log.contains("the gl device cannot read those pixels"));
}

// A canvas of many images of one atlas draws in one call; texts of one font between them join one more.
TEST_F(GlRenderTest, ImagesOfOneAtlasAndTextsOfOneFontBatch) {
    Texture2D atlas(8, 8, TextureFormat::RGBA32, "atlas");
    atlas.setPixels(std::vector<uint8_t>(8 * 8 * 4, 200));
    Sprite left(&atlas, Rect(0, 0, 4, 8)), right(&atlas, Rect(4, 0, 4, 8));
    FontLoad font = Font::loadFromFile(kSansPath);
    ASSERT_TRUE(font) << font.error;
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
        SceneObject* cell = uiObject("Cell", root, {6, 6}, {float(i % 10) * 15 - 70, float(i / 10) * 25 - 45});
        cell->addComponent<Image>()->setSprite(i % 2 ? &left : &right);
        if (i % 10 == 0) {
            Text* label = uiObject("Label", cell, {20, 12}, {10, 0})->addComponent<Text>();
            label->setFont(font.font.get());
            label->setFontSize(10);
            label->setText("ab");
        }
    }
    engine->step(1.0 / 60.0);
    EXPECT_EQ(device->drawCallsLastFrame(), 2) << "one call for the images, one for the texts";
    releaseObject(*font.font);
}

TEST_F(GlRenderTest, OverlappingGraphicsKeepTheirOrder) {
    Texture2D a(2, 2), b(2, 2);
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    Texture2D* textures[3] = {&a, &b, &a};
    for (Texture2D* t : textures) uiObject("Raw", root, {40, 40})->addComponent<RawImage>()->setTexture(t);
    engine->step(1.0 / 60.0);
    EXPECT_EQ(device->drawCallsLastFrame(), 3) << "the third image is over the second, so it cannot join the first";
}

TEST_F(GlRenderTest, AMissingShaderIsReportedAndTheGraphicStillDraws) {
    Shader* missing = render->shaders().add("Custom/NotOnDisk");
    EXPECT_FALSE(missing->isSupported());
    Material material(missing);
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    Image* image = root->addComponent<Image>();
    image->setColor({0, 1, 0, 1});
    image->setMaterial(&material);
    PngImage shot = frame();
    EXPECT_TRUE(log.contains("shader 'Custom/NotOnDisk' is not supported by the gl device (no shader file"));
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.pixels[1], 255) << "drawn with the default UI shader";
}

class GlBrokenShaderTest : public GlRenderTest {
protected:
    GlDeviceOptions options() const override {
        std::filesystem::path folder = dir.path() / "Shaders";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Broken.glsl") << "#pragma fern shader \"Custom/Broken\"\n"
                                                 "#ifdef VERTEX\n"
                                                 "void main() { gl_Position = vec4(0.0); }\n"
                                                 "#endif\n"
                                                 "#ifdef FRAGMENT\n"
                                                 "out vec4 c;\n"
                                                 "void main() { c = undefinedThing; }\n"
                                                 "#endif\n";
        std::ofstream(folder / "Nameless.glsl") << "void main() {}\n";
        return {{folder, shaderFolder()}, 64};
    }
};

TEST_F(GlBrokenShaderTest, AShaderThatDoesNotCompileIsLoggedWithItsLineAndIsNotSupported) {
    EXPECT_TRUE(log.contains("Nameless.glsl names no shader"));
    Shader* broken = Shader::find("Custom/Broken");
    ASSERT_NE(broken, nullptr) << "shader files declare their shaders";
    EXPECT_FALSE(broken->isSupported());
    bool reported = false;
    for (const LogEntry& e : log.errors())
        if (e.text.find("shader 'Custom/Broken' (Broken.glsl) pass 0 does not compile (fragment stage)") !=
                std::string::npos &&
            e.text.find(":7(") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported) << "the error names the shader, its file and the line";
    EXPECT_TRUE(Shader::find("UI/Default")->isSupported());

    Material material(broken);
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<Image>()->setMaterial(&material);
    EXPECT_FALSE(frame().pixels.empty()) << "the frame is still drawn";
}

TEST_F(GlBrokenShaderTest, ATextureLargerThanTheDeviceAllowsIsReportedAndDrawnWhite) {
    EXPECT_EQ(SystemInfo::maxTextureSize(), 64);
    Texture2D huge(128, 8, TextureFormat::RGBA32, "huge");
    huge.setPixels(std::vector<uint8_t>(128 * 8 * 4, 0));
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<RawImage>()->setTexture(&huge);
    PngImage shot = frame();
    EXPECT_TRUE(log.contains("Texture2D 'huge': 128x8 is larger than the gl device allows (64), drawn white"));
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.pixels[0], 255);
    RenderTexture tooLarge(100, 10, 0, RenderTextureFormat::Default, "tooLarge");
    EXPECT_FALSE(tooLarge.create());
    EXPECT_TRUE(log.contains("RenderTexture 'tooLarge': the gl device cannot create 100x10"));
}

TEST_F(GlRenderTest, AZeroSizeRenderTextureIsReportedAndTheFrameStillDraws) {
    RenderTexture empty(0, 0, 24, RenderTextureFormat::Default, "empty");
    EXPECT_TRUE(log.contains("RenderTexture: size 0 is below 1, using 1"));
    solidCamera({0, 0, 1, 1}, &empty);
    solidCamera({1, 0, 0, 1});
    PngImage shot = frame();
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.pixels[0], 255) << "the screen camera drew";
    EXPECT_TRUE(empty.isCreated());
}

// What lines hand to the device: a renderer's own world-space strip, and a canvas graphic's own strip in its
// rect's coordinates.
class StripRenderer : public Renderer {
public:
    FERN_OBJECT(StripRenderer, Renderer)
    bool worldGeometry(Vector3 cameraPosition, Mesh& out) override {
        seenCamera = cameraPosition;
        out.topology = Mesh::Topology::TriangleStrip;
        out.vertices = {{-10, -5, 0}, {-10, 5, 0}, {0, -5, 0}, {0, 5, 0}};  // the left half of the view
        out.colors.assign(4, Color{0, 1, 0, 1});
        return true;
    }
    Vector3 seenCamera;
};

class StripGraphic : public Graphic {
public:
    FERN_OBJECT(StripGraphic, Graphic)
    bool canvasGeometry(Mesh& out) override {
        out.topology = Mesh::Topology::TriangleStrip;
        out.vertices = {{0, -60, 0}, {0, 60, 0}, {80, -60, 0}, {80, 60, 0}};  // the right half of its rect
        out.colors.assign(4, Color{1, 1, 1, 1});
        return true;
    }
};

TEST_F(GlRenderTest, RenderersAndGraphicsThatBuildTheirOwnGeometryDraw) {
    solidCamera({0, 0, 0, 1});
    auto* strip = SceneObject::create("Line")->addComponent<StripRenderer>();
    SceneObject* root = uiObject("Canvas", nullptr, {160, 120});
    root->addComponent<Canvas>();
    root->addComponent<StripGraphic>()->setColor({0, 0, 1, 1});
    PngImage shot = frame();
    ASSERT_EQ(shot.width, 160);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot.pixels[(static_cast<size_t>(y) * 160 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(20, 60), (std::vector<int>{0, 255, 0})) << "the renderer's strip";
    EXPECT_EQ(pixel(140, 60), (std::vector<int>{0, 0, 255})) << "the graphic's strip, tinted by its colour";
    EXPECT_NEAR(strip->seenCamera.z, -10.0f, 1e-4f);
}

// A trail is a strip through the points its object left, facing the camera.
TEST_F(GlRenderTest, TrailsDrawWhereTheirObjectWent) {
    solidCamera({0, 0, 0, 1});
    SceneObject* mover = SceneObject::create("Mover");
    auto* trail = mover->addComponent<TrailRenderer>();
    trail->setStartWidth(1.0f);
    trail->setEndWidth(0.5f);
    trail->startColor = {1, 0, 0, 1};
    trail->endColor = {1, 0, 0, 1};
    trail->setMinVertexDistance(0.5f);
    for (int i = 0; i <= 8; ++i) {
        mover->transform()->setPosition({-8.0f + 2.0f * float(i), 0, 0});
        engine->step(1.0 / 60.0);
    }
    PngImage shot = frame();
    ASSERT_EQ(shot.width, 160);
    auto red = [&](int x, int y) { return int(shot.pixels[(static_cast<size_t>(y) * 160 + x) * 4]); };
    EXPECT_EQ(red(80, 60), 255) << "the middle of the path";
    EXPECT_EQ(red(40, 60), 255);
    EXPECT_EQ(red(80, 80), 0) << "1.7 units above the path";
    // The view is 12 pixels a unit; the trail narrows from 1 unit at the object to 0.5 at its oldest point.
    EXPECT_EQ(red(150, 65), 255) << "near the head: half a unit from the path is still inside";
    EXPECT_EQ(red(10, 65), 0) << "near the tail it is narrower";
}

// Particles show their texture tinted by the start colour: a 2 x 2 picture whose left column is yellow and
// whose right column is clear, tinted magenta, is red on the left and lets the background through on the right.
TEST_F(GlRenderTest, ParticlesShowTheirTextureTintedByTheStartColour) {
    solidCamera({0, 0, 0, 1});
    Texture2D picture(2, 2);
    ASSERT_TRUE(picture.setPixels({255, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255, 0, 0, 0, 0}));
    picture.apply();
    auto* particles = SceneObject::create("Sparks")->addComponent<ParticleSystem>();
    particles->setStartSpeed(0.0f);
    particles->setStartSize(4.0f);
    particles->setStartLifetime(100.0f);
    particles->setTexture(&picture);
    particles->startColor = {1, 0, 1, 1};
    particles->simulate(0.2f);
    ASSERT_GT(particles->particleCount(), 0);
    PngImage shot = frame();
    ASSERT_EQ(shot.width, 160);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot.pixels[(static_cast<size_t>(y) * 160 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // 12 pixels a unit: the square of 4 units spans x 56 to 104; its two texel columns centre on 68 and 92.
    const std::vector<int> left = pixel(68, 60), right = pixel(92, 60);
    EXPECT_GE(left[0], 250) << "yellow tinted magenta is red";
    EXPECT_LE(left[1], 2);
    EXPECT_LE(left[2], 2);
    EXPECT_EQ(right, (std::vector<int>{0, 0, 0})) << "the clear texels show the background";
}

// A line renderer draws its strips: a continuous line as one strip, segments as strips of their own.
TEST_F(GlRenderTest, LineRenderersDrawTheirStrips) {
    solidCamera({0, 0, 0, 1});
    auto* line = SceneObject::create("Route")->addComponent<LineRenderer>();
    line->setFaceNormal({0, 0, -1});  // toward the camera
    line->setWidth(1.0f, 1.0f);
    line->setStartColor({0, 1, 0, 1});
    line->setEndColor({0, 1, 0, 1});
    line->setPositions(std::vector<Vector3>{{-8, 0, 0}, {0, 0, 0}, {0, 3, 0}});
    auto* pair = SceneObject::create("Links")->addComponent<LineRenderer>();
    pair->setFaceNormal({0, 0, -1});
    pair->setTopology(LineTopology::Segments);
    pair->setStartColor({1, 0, 0, 1});
    pair->setEndColor({1, 0, 0, 1});
    pair->setPositions(std::vector<Vector3>{{2, -3, 0}, {6, -3, 0}, {2, 3, 0}, {6, 3, 0}});
    PngImage shot = frame();
    ASSERT_EQ(shot.width, 160);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot.pixels[(static_cast<size_t>(y) * 160 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // 12 pixels a unit around the centre (80, 60); rows count from the bottom.
    EXPECT_EQ(pixel(44, 60), (std::vector<int>{0, 255, 0})) << "on the first leg";
    EXPECT_EQ(pixel(80, 84), (std::vector<int>{0, 255, 0})) << "on the second leg, past the corner";
    EXPECT_EQ(pixel(44, 72), (std::vector<int>{0, 0, 0})) << "a unit beside the first leg";
    EXPECT_EQ(pixel(128, 24), (std::vector<int>{255, 0, 0})) << "the lower segment";
    EXPECT_EQ(pixel(128, 96), (std::vector<int>{255, 0, 0})) << "the upper segment";
    EXPECT_EQ(pixel(128, 60), (std::vector<int>{0, 0, 0})) << "nothing joins the two segments";
}

class Labeller : public Component {
public:
    FERN_OBJECT(Labeller, Component)
    void onGui() override { ImmediateGui::label(Rect(4, 4, 100, 30), "FPS 60"); }
};

// Labels of the immediate-mode GUI draw in the default font, from the top-left corner, over everything.
TEST_F(GlRenderTest, ImmediateGuiLabelsDrawInTheDefaultFont) {
    FontLoad font = Font::loadFromFile(kSansPath);
    ASSERT_TRUE(font) << font.error;
    Text::setDefaultFont(font.font.get());
    solidCamera({0, 0, 0, 1});
    SceneObject::create("Gui")->addComponent<Labeller>();
    PngImage shot = frame();
    Text::setDefaultFont(nullptr);
    releaseObject(*font.font);
    int topInk = 0, bottomInk = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) (y >= 80 ? topInk : bottomInk) += shot.pixels[(size_t(y) * 160 + x) * 4] > 128;
    EXPECT_GT(topInk, 20) << "white letters near the top of the screen";
    EXPECT_EQ(bottomInk, 0);
    EXPECT_GE(device->drawCallsLastFrame(), 1);
}

// The atlas starts small and grows as glyphs arrive; glyphs keep their places when it grows.
TEST(GlyphAtlasTest, GrowsAndKeepsItsGlyphs) {
    FontLoad font = Font::loadFromFile(kSansPath);
    ASSERT_TRUE(font) << font.error;
    GlyphAtlas atlas(64, 256);
    const AtlasGlyph first = *atlas.find(*font.font, U'A', 20);
    ASSERT_GT(first.width, 0);
    EXPECT_EQ(atlas.find(*font.font, U' ', 20)->width, 0) << "a space has nothing to draw";
    for (char32_t cp = U'a'; cp <= U'z'; ++cp) ASSERT_NE(atlas.find(*font.font, cp, 24), nullptr);
    EXPECT_GT(atlas.growths(), 0);
    EXPECT_EQ(atlas.width() * atlas.height(), static_cast<int>(atlas.pixels().size()));
    const AtlasGlyph again = *atlas.find(*font.font, U'A', 20);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    // Its coverage is where it says.
    int ink = 0;
    for (int y = again.y; y < again.y + again.height; ++y)
        for (int x = again.x; x < again.x + again.width; ++x) ink += atlas.pixels()[size_t(y) * atlas.width() + x] > 0;
    EXPECT_GT(ink, again.width * again.height / 4);
    // Full at its largest size, it starts over rather than failing.
    for (int size = 30; size < 90 && atlas.resets() == 0; ++size) atlas.find(*font.font, U'W', size);
    EXPECT_EQ(atlas.resets(), 1);
    releaseObject(*font.font);
}

}  // namespace
}  // namespace fern::test
