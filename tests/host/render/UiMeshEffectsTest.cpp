/*
 * Runs the outline and gradient effects on small hand-made vertex lists and compares the numbers,
 * with nothing drawn. ModifyMesh rewrites the list in place, so each test builds a mesh, passes it
 * through one effect and reads the same vector again. The outline and blend tests use a bare
 * component, while the gradient mesh tests attach theirs to a scene object under the
 * PostProcessTest fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/render/PostProcessTestSupport.h"
#include "host/render/UiMeshEffects.h"

namespace fern::test {
namespace {

// Here w is the second texture coordinate; it goes into uv0.y.
UIVertex v(float x, float y, float u, float w) {
    UIVertex out;
    out.position = {x, y, 0};
    out.uv0 = {u, w};
    return out;
}

// A 10 x 20 glyph quad at (0, 0) with the texture rectangle (0.5, 0.25) .. (0.6, 0.45): 0.01 texture units
// per pixel both ways.
std::vector<UIVertex> glyphQuad() {
    const UIVertex bl = v(0, 0, 0.5f, 0.25f), tl = v(0, 20, 0.5f, 0.45f), tr = v(10, 20, 0.6f, 0.45f),
                   br = v(10, 0, 0.6f, 0.25f);
    // Two triangles without an index list, so the corners on the shared diagonal occur twice. The
    // tests index by this order: 0 and 5 are bottom left, 1 top left, 2 and 3 top right, 4 bottom
    // right.
    return {bl, tl, tr, tr, br, bl};
}

TEST(UiMeshEffectsTest, OutlineGrowsEachTriangleByTheWidthAndItsTextureByTheMatchingDistance) {
    host::CxOutline outline;
    outline.OutlineWidth = 2;
    outline.OutlineColor = {0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<UIVertex> mesh = glyphQuad();
    outline.ModifyMesh(mesh);
    ASSERT_EQ(mesh.size(), 6u);
    // Hand-computed: each corner moves 2 outward; 2 pixels are 0.02 texture units.
    struct Row {
        float x, y, u, w;
    };
    const Row expected[] = {{-2, -2, 0.48f, 0.23f}, {-2, 22, 0.48f, 0.47f}, {12, 22, 0.62f, 0.47f},
                            {12, 22, 0.62f, 0.47f}, {12, -2, 0.62f, 0.23f}, {-2, -2, 0.48f, 0.23f}};
    for (size_t i = 0; i < mesh.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(mesh[i].position.x, expected[i].x, 1e-5f);
        EXPECT_NEAR(mesh[i].position.y, expected[i].y, 1e-5f);
        EXPECT_NEAR(mesh[i].uv0.x, expected[i].u, 1e-5f);
        EXPECT_NEAR(mesh[i].uv0.y, expected[i].w, 1e-5f);
        // Every vertex also carries the texture rectangle from before the growth, its lower corner
        // in uv1 and its upper corner in uv2.
        EXPECT_NEAR(mesh[i].uv1.x, 0.5f, 1e-6f);
        EXPECT_NEAR(mesh[i].uv1.y, 0.25f, 1e-6f);
        EXPECT_NEAR(mesh[i].uv2.x, 0.6f, 1e-6f);
        EXPECT_NEAR(mesh[i].uv2.y, 0.45f, 1e-6f);
        // The outline colour is split over spare channels: red and green in uv3, blue and alpha in
        // tangent.z and tangent.w. The width travels in normal.z.
        EXPECT_FLOAT_EQ(mesh[i].uv3.x, 0.1f);
        EXPECT_FLOAT_EQ(mesh[i].uv3.y, 0.2f);
        EXPECT_FLOAT_EQ(mesh[i].tangent.z, 0.3f);
        EXPECT_FLOAT_EQ(mesh[i].tangent.w, 0.4f);
        EXPECT_FLOAT_EQ(mesh[i].normal.z, 2.0f);
    }
}

TEST(UiMeshEffectsTest, AVertexOnTheCentreLineMovesNegative) {
    host::CxOutline outline;
    outline.OutlineWidth = 1;
    // Triangle (0,0) (10,0) (5,10): the apex lies on the centre line x = 5.
    std::vector<UIVertex> mesh = {v(0, 0, 0, 0), v(10, 0, 1, 0), v(5, 10, 0.5f, 1)};
    outline.ModifyMesh(mesh);
    // An x equal to the centre counts as the lower side, so 5 becomes 5 - 1 = 4. The apex's y of
    // 10 is above the middle and grows to 11.
    EXPECT_FLOAT_EQ(mesh[2].position.x, 4.0f);
    EXPECT_FLOAT_EQ(mesh[2].position.y, 11.0f);
    EXPECT_FLOAT_EQ(mesh[0].position.x, -1.0f);
    EXPECT_FLOAT_EQ(mesh[0].position.y, -1.0f);
}

class UiGradientTest : public PostProcessTest {};

TEST_F(UiGradientTest, HorizontalGradientWithOffsetStartsBelowZero) {
    SceneObject* object = SceneObject::create("Label", true);
    auto* gradient = object->addComponent<host::CxGradient>();
    gradient->_gradientType = host::CxGradient::VType::Horizontal;
    gradient->_blendMode = 0;
    gradient->_offset = 0.5f;
    std::vector<UIVertex> mesh = glyphQuad();
    gradient->ModifyMesh(mesh);
    // Left edge: t = -0.5, clamped to the gradient's black start; right edge: t = 0.5, mid grey.
    EXPECT_FLOAT_EQ(mesh[0].color.r, 0.0f);
    // Vertices 2 and 4 are the right-hand corners: t = 1 - 0.5 = 0.5. Blend mode 0 takes the
    // gradient colour and drops the vertex colour.
    EXPECT_FLOAT_EQ(mesh[2].color.r, 0.5f);
    EXPECT_FLOAT_EQ(mesh[4].color.g, 0.5f);
}

TEST_F(UiGradientTest, VerticalMultiplyDarkensTowardsTheTop) {
    SceneObject* object = SceneObject::create("Label", true);
    auto* gradient = object->addComponent<host::CxGradient>();  // vertical, multiply, black to white
    std::vector<UIVertex> mesh = glyphQuad();
    for (UIVertex& vertex : mesh) vertex.color = {0.8f, 0.6f, 0.4f, 1};
    gradient->ModifyMesh(mesh);
    // Here t runs from the top edge down although y grows upward. Red becomes 0.8 x 0 = 0 at the
    // top, green 0.6 x 1 = 0.6 at the bottom.
    EXPECT_FLOAT_EQ(mesh[1].color.r, 0.0f);   // top: t = 0, black
    EXPECT_FLOAT_EQ(mesh[0].color.g, 0.6f);   // bottom: t = 1, white
}

TEST(UiMeshEffectsTest, BlendModes) {
    host::CxGradient g;
    const Color a{0.5f, 0.2f, 0.1f, 1}, b{0.2f, 0.5f, 0.5f, 0.5f};
    // Mode 1 adds, 0.2 + 0.5 = 0.7; mode 2 multiplies, 0.5 x 0.2 = 0.1; mode 0 returns the second
    // colour, whose blue is 0.5.
    g._blendMode = 1;
    EXPECT_FLOAT_EQ(g.BlendColor(a, b).g, 0.7f);
    g._blendMode = 2;
    EXPECT_FLOAT_EQ(g.BlendColor(a, b).r, 0.1f);
    g._blendMode = 0;
    EXPECT_FLOAT_EQ(g.BlendColor(a, b).b, 0.5f);
}

}  // namespace
}  // namespace fern::test
