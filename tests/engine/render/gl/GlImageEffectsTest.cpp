// What image effects ask of the gl device beyond plain blits: clears, meshes drawn into several targets at
// once, additive passes into float targets, a blit whose source is its own destination, and the depth a
// camera drew as a texture.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlTestSupport.h"

namespace fern::test {
namespace {

constexpr const char* kFullScreen = R"(
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
out vec2 v_uv;
void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#endif
)";

// Test shaders beside the demo's: two outputs, an additive pass, a scale, an inversion and a depth read.
class GlImageEffectsTest : public GlRenderTest {
protected:
    GlImageEffectsTest() {
        std::filesystem::create_directories(shaders_.path());
        auto write = [&](const char* file, const std::string& text) { std::ofstream(shaders_.path() / file) << text; };
        write("TwoTargets.glsl", std::string("#pragma fern shader \"Test/TwoTargets\"\n") + kFullScreen + R"(
#ifdef FRAGMENT
layout(location = 0) out vec4 first;
layout(location = 1) out vec4 second;
void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 0.0, 1.0, 1.0); }
#endif
)");
        write("Add.glsl", std::string("#pragma fern shader \"Test/Add\"\n#pragma fern blend 0 one one\n") + kFullScreen +
                              R"(
#ifdef FRAGMENT
out vec4 fragColor;
void main() { fragColor = vec4(0.75); }
#endif
)");
        write("Quarter.glsl", std::string("#pragma fern shader \"Test/Quarter\"\n") + kFullScreen + R"(
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, v_uv).rrr * 0.25, 1.0); }
#endif
)");
        write("Invert.glsl", std::string("#pragma fern shader \"Test/MirrorInvert\"\n") + kFullScreen + R"(
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, vec2(1.0 - v_uv.x, v_uv.y)).rgb, 1.0); }
#endif
)");
        write("Depth.glsl", std::string("#pragma fern shader \"Test/Depth\"\n") + kFullScreen + R"(
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(texture(_CameraDepthTexture, v_uv).r), 1.0); }
#endif
)");
    }
    void SetUp() override {
        GlRenderTest::SetUp();
        triangle_.vertices = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
    }
    GlDeviceOptions options() const override { return {{shaderFolder(), shaders_.path()}, 0}; }

    Material material(const char* shader) { return Material(Shader::find(shader), shader); }

    // The centre texel of a render texture, RGBA.
    std::vector<int> centreOf(RenderTexture& target) {
        RenderTexture::setActive(&target);
        Texture2D read(1, 1, TextureFormat::RGBA32, "read");
        EXPECT_TRUE(read.readPixels(Rect(float(target.width() / 2), float(target.height() / 2), 1, 1), 0, 0));
        RenderTexture::setActive(nullptr);
        const auto& p = read.pixels();
        return {p[0], p[1], p[2], p[3]};
    }

    TempDir shaders_;
    Mesh triangle_{"full-screen triangle"};
};

// With anti-aliasing the target is drawn in its samples: what is cleared or drawn there must reach the texture.
TEST_F(GlImageEffectsTest, ClearsAndDrawsIntoATargetWithOrWithoutAntiAliasing) {
    for (int samples : {1, 4}) {
        SCOPED_TRACE(samples);
        RenderTexture target(8, 8, 24, RenderTextureFormat::ARGB32, "target");
        ASSERT_TRUE(target.setAntiAliasing(samples));
        Graphics::clearRenderTarget(&target, true, true, {0.0f, 1.0f, 0.0f, 1.0f});
        EXPECT_EQ(centreOf(target), (std::vector<int>{0, 255, 0, 255}));
        Material two = material("Test/TwoTargets");
        RenderTexture* one = &target;
        ASSERT_TRUE(Graphics::drawMesh(triangle_, two, 0, std::span(&one, 1)));
        EXPECT_EQ(centreOf(target), (std::vector<int>{255, 0, 0, 255}));
    }
}

TEST_F(GlImageEffectsTest, DrawsOneMeshIntoTwoTargetsAtOnce) {
    ASSERT_GE(SystemInfo::supportedRenderTargetCount(), 2);
    RenderTexture a(8, 8, 0, RenderTextureFormat::ARGB32, "a"), b(8, 8, 0, RenderTextureFormat::ARGB32, "b");
    RenderTexture depth(8, 8, 24, RenderTextureFormat::Depth, "depth");
    Material two = material("Test/TwoTargets");
    const Mesh& mesh = triangle_;
    RenderTexture* targets[] = {&a, &b};
    ASSERT_TRUE(Graphics::drawMesh(mesh, two, 0, targets, &depth));
    EXPECT_EQ(centreOf(a), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(centreOf(b), (std::vector<int>{0, 0, 255, 255}));
}

// Three additive draws of 0.75 count to 2.25 in a half-float target, past what 8 bits hold.
TEST_F(GlImageEffectsTest, AdditivePassesCountPastOneInAFloatTarget) {
    RenderTexture counts(4, 4, 0, RenderTextureFormat::RHalf, "counts");
    Graphics::clearRenderTarget(&counts, false, true, Color::clear());
    Material add = material("Test/Add");
    const Mesh& mesh = triangle_;
    RenderTexture* target = &counts;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Graphics::drawMesh(mesh, add, 0, std::span(&target, 1)));
    RenderTexture shown(4, 4, 0, RenderTextureFormat::ARGB32, "shown");
    Material quarter = material("Test/Quarter");
    Graphics::blit(&counts, &shown, &quarter, 0);
    const std::vector<int> c = centreOf(shown);
    EXPECT_NEAR(c[0], 2.25 * 0.25 * 255, 1.5);
}

// A pass that reads and writes one image sees the image as it was before the pass: mirrored and inverted
// onto itself, the left half shows the right half's old colour inverted, and the other way round.
TEST_F(GlImageEffectsTest, BlitOntoItsOwnSourceReadsTheImageAsItWas) {
    Texture2D halves(64, 8, TextureFormat::RGBA32, "halves");
    std::vector<uint8_t> pixels(64 * 8 * 4);
    for (size_t i = 0; i < 64 * 8; ++i) {
        const bool left = i % 64 < 32;
        pixels[i * 4] = left ? 255 : 0;
        pixels[i * 4 + 1] = left ? 0 : 255;
        pixels[i * 4 + 2] = 0;
        pixels[i * 4 + 3] = 255;
    }
    halves.setPixels(std::move(pixels));
    halves.setFilterMode(FilterMode::Point);
    halves.apply();
    RenderTexture image(64, 8, 0, RenderTextureFormat::ARGB32, "image");
    image.setFilterMode(FilterMode::Point);
    Graphics::blit(&halves, &image);
    Material invert = material("Test/MirrorInvert");
    ASSERT_TRUE(Graphics::blit(&image, &image, &invert, 0));
    RenderTexture::setActive(&image);
    Texture2D read(64, 8, TextureFormat::RGBA32, "read");
    ASSERT_TRUE(read.readPixels(Rect(0, 0, 64, 8), 0, 0));
    RenderTexture::setActive(nullptr);
    auto at = [&](int x) {
        const uint8_t* p = &read.pixels()[static_cast<size_t>(4 * 64 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(5), (std::vector<int>{255, 0, 255})) << "left: the old right half (green) inverted";
    EXPECT_EQ(at(58), (std::vector<int>{0, 255, 255})) << "right: the old left half (red) inverted";
}

// A camera that asks for its depth hands its effects the depth it drew: an orthographic camera 10 units in
// front of a quad, near 0 and far 20, reads 0.5 there and 1 (the far plane) where nothing was drawn.
TEST_F(GlImageEffectsTest, ACameraThatAsksForDepthHandsItsEffectsTheDepthItDrew) {
    SceneObject* eye = SceneObject::create("Camera");
    eye->transform()->setPosition({0, 0, -10});
    Camera* camera = eye->addComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);
    camera->setNearClipPlane(0.0f);
    camera->setFarClipPlane(20.0f);
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setDepthTextureMode(Camera::kDepth);
    Material depthView = material("Test/Depth");
    camera->addRenderImageHook([&](RenderTexture* source, RenderTexture* destination) {
        Graphics::blit(source, destination, &depthView, 0);
    });
    Material surface = material("Unlit/Texture");
    Mesh quad("quad");
    quad.vertices = {{-20, -20, 0}, {0, -20, 0}, {0, 20, 0}, {-20, 20, 0}};  // the left half of the view
    quad.indices = {0, 1, 2, 0, 2, 3};
    SceneObject* o = SceneObject::create("Quad");
    o->addComponent<MeshFilter>()->setMesh(&quad);
    o->addComponent<MeshRenderer>()->setSharedMaterial(&surface);
    const PngImage image = frame();
    ASSERT_TRUE(image);
    auto red = [&](int x, int y) { return int(image.pixels[(static_cast<size_t>(y) * image.width + x) * 4]); };
    EXPECT_NEAR(red(40, 60), 128, 2) << "the quad, halfway between near and far";
    EXPECT_EQ(red(120, 60), 255) << "nothing drawn: the far plane";
}

}  // namespace
}  // namespace fern::test
