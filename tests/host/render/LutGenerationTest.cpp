/*
 * Checks the colour grading lookup table made in two ways, baked on the CPU and drawn by the GPU,
 * against the identity and against reference colours computed separately. The table has 32 steps
 * per channel and is laid out as a 1024 x 32 strip, with the blue slices side by side. Colours are
 * mostly compared as bytes with a tolerance of one step, which leaves room for rounding. White
 * balance and curve baking are also tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/Texture.h"
#include "host/render/ColorGrading.h"
#include "host/render/PostProcessGlTestSupport.h"

namespace fern::test {
namespace {

using host::ColorGrading;
using host::Property;

TEST(LutGenerationTest, NeutralSettingsGiveTheIdentityWithin1Over255) {
    const auto graded = ColorGrading::BakeStrip(ColorGrading::FromProperty(Property{}));
    const auto identity = ColorGrading::IdentityStrip();
    // The baked strip has four bytes per texel and the identity three, so texel counts are
    // compared, and the loop steps through the two at different strides. Alpha is not checked.
    ASSERT_EQ(graded.size() / 4, identity.size() / 3);
    int worst = 0;
    for (size_t i = 0; i < identity.size() / 3; ++i)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(graded[i * 4 + c] - identity[i * 3 + c]));
    EXPECT_LE(worst, 1);
}

TEST(LutGenerationTest, IdentityStripLayout) {
    const auto strip = ColorGrading::IdentityStrip();
    auto texel = [&](int x, int y) { return &strip[static_cast<size_t>((y * 1024 + x) * 3)]; };
    // Entry (r, g, b) lies at x = r + 32 b, y = g.
    const uint8_t* t = texel(7 + 32 * 20, 13);
    // Dividing by 31 makes the last index reach 255. Here 7, 13 and 20 become 58, 107 and 165,
    // read from x = 7 + 640 = 647 in row 13.
    EXPECT_EQ(t[0], std::lround(7 / 31.0 * 255));
    EXPECT_EQ(t[1], std::lround(13 / 31.0 * 255));
    EXPECT_EQ(t[2], std::lround(20 / 31.0 * 255));
}

TEST(LutGenerationTest, WhiteBalanceShiftsTheWhitePointAsDocumented) {
    const Vector3 neutral = ColorGrading::WhiteBalance(0, 0);
    EXPECT_NEAR(neutral.x, 1.0f, 1e-4f);
    EXPECT_NEAR(neutral.y, 1.0f, 1e-4f);
    EXPECT_NEAR(neutral.z, 1.0f, 1e-4f);
    // -1 moves x by +0.1, +1 by -0.05 (values from lut_reference.py's white_balance).
    const Vector3 warm = ColorGrading::WhiteBalance(-1, 0);
    EXPECT_NEAR(warm.x, 0.853836f, 1e-4f);
    EXPECT_NEAR(warm.y, 1.065785f, 1e-4f);
    EXPECT_NEAR(warm.z, 2.251187f, 1e-3f);
    // The sign sets the direction: -1 lowered x and more than doubled z, while +1 raises x and
    // lowers z.
    const Vector3 coolTinted = ColorGrading::WhiteBalance(1, 0.5f);
    EXPECT_NEAR(coolTinted.x, 1.133848f, 1e-4f);
    EXPECT_NEAR(coolTinted.y, 0.955330f, 1e-4f);
    EXPECT_NEAR(coolTinted.z, 0.736900f, 1e-4f);
}

// Computed apart by tests/host/render/lut_reference.py.
struct Reference {
    // Table indices from 0 to 31; divided by 31 they give the input colour.
    int r, g, b;
    // The expected graded colour in 0..1, valid only for the settings used in the two reference
    // tests.
    float er, eg, eb;
};
constexpr Reference kReference[] = {
    {0, 0, 0, 0.013764f, 0.000000f, 0.000000f},    {31, 31, 31, 1.000000f, 0.965308f, 0.847899f},
    {16, 8, 24, 0.592771f, 0.241849f, 0.668107f},  {5, 20, 12, 0.250629f, 0.622854f, 0.331706f},
    {31, 0, 0, 1.000000f, 0.000000f, 0.000000f},   {10, 10, 10, 0.387663f, 0.306179f, 0.279179f},
};

TEST(LutGenerationTest, WhiteBalanceWithLiftGammaGainMatchesTheReference) {
    // These settings belong to kReference. A change here needs new reference values and the same
    // change in the GPU test below.
    Property p;
    p.colorGrading = true;
    p.temperatureShift = 0.4f;
    p.tint = 0.2f;
    p.colorWheels.shadows = {1, 0.8f, 0.8f, 1};
    p.colorWheels.midtones = {0.9f, 1, 1.1f, 1};
    p.colorWheels.highlights = {1.1f, 1, 0.9f, 1};
    const auto params = ColorGrading::FromProperty(p);
    const auto strip = ColorGrading::BakeStrip(params);
    for (const Reference& ref : kReference) {
        SCOPED_TRACE(testing::Message() << ref.r << "," << ref.g << "," << ref.b);
        // Each reference is checked twice: first the grading function on the exact input, then the
        // byte stored for that entry in the baked strip.
        const Vector3 c = ColorGrading::Grade(params, {ref.r / 31.0f, ref.g / 31.0f, ref.b / 31.0f});
        EXPECT_NEAR(c.x, ref.er, 1.0f / 255.0f);
        EXPECT_NEAR(c.y, ref.eg, 1.0f / 255.0f);
        EXPECT_NEAR(c.z, ref.eb, 1.0f / 255.0f);
        // For the entry (16, 8, 24) the column is 16 + 32 * 24 = 784 in row 8, so texel 8976 and
        // byte 35904.
        const uint8_t* t = &strip[static_cast<size_t>((ref.g * 1024 + ref.r + 32 * ref.b) * 4)];
        EXPECT_LE(std::abs(t[0] - std::lround(ref.er * 255)), 1);
        EXPECT_LE(std::abs(t[1] - std::lround(ref.eg * 255)), 1);
        EXPECT_LE(std::abs(t[2] - std::lround(ref.eb * 255)), 1);
    }
}

// The 1024 x 32 strip the GenLut pass drew on the GPU for these settings (RGBA, rows from the bottom).
std::vector<uint8_t> generatedStrip(PostProcessGlTest& t, const std::function<void(Property&)>& edit) {
    host::VirazoZuvoZizeded* stack = t.addStack(edit);
    // The table is drawn as part of a frame, so one has to run before the texture is fetched.
    t.frames(1);
    RenderTexture* lut = stack->internalLutTex.get();
    // An empty result makes the caller's size check fail, so its loop does not index into missing
    // data.
    if (!lut) return {};
    // readPixels reads from the active render target, so the table is made active for the read and
    // released afterwards, whether or not the read worked.
    RenderTexture::setActive(lut);
    Texture2D read(ColorGrading::kStripWidth, ColorGrading::kLutSize, TextureFormat::RGBA32, "strip");
    const bool ok = read.readPixels(Rect(0, 0, float(lut->width()), float(lut->height())), 0, 0);
    RenderTexture::setActive(nullptr);
    return ok ? read.pixels() : std::vector<uint8_t>{};
}

TEST_F(PostProcessGlTest, GeneratedTableReadsBackAsTheIdentityForNeutralSettings) {
    const std::vector<uint8_t> strip = generatedStrip(*this, [](Property& p) { p.colorGrading = true; });
    const auto identity = ColorGrading::IdentityStrip();
    ASSERT_EQ(strip.size() / 4, identity.size() / 3);
    int worst = 0;
    for (size_t i = 0; i < identity.size() / 3; ++i)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(strip[i * 4 + c] - identity[i * 3 + c]));
    EXPECT_LE(worst, 1);
}

TEST_F(PostProcessGlTest, GeneratedTableMatchesTheReferenceScript) {
    const std::vector<uint8_t> strip = generatedStrip(*this, [](Property& p) {
        p.colorGrading = true;
        p.temperatureShift = 0.4f;
        p.tint = 0.2f;
        p.colorWheels.shadows = {1, 0.8f, 0.8f, 1};
        p.colorWheels.midtones = {0.9f, 1, 1.1f, 1};
        p.colorWheels.highlights = {1.1f, 1, 0.9f, 1};
    });
    ASSERT_EQ(strip.size(), size_t(ColorGrading::kStripWidth) * ColorGrading::kLutSize * 4);
    for (const Reference& ref : kReference) {
        SCOPED_TRACE(testing::Message() << ref.r << "," << ref.g << "," << ref.b);
        // Rows are read from the bottom and green grows with the row, so the offset is the same as
        // for the CPU strip, with no flip.
        const uint8_t* t = &strip[static_cast<size_t>((ref.g * 1024 + ref.r + 32 * ref.b) * 4)];
        EXPECT_LE(std::abs(t[0] - std::lround(ref.er * 255)), 1);
        EXPECT_LE(std::abs(t[1] - std::lround(ref.eg * 255)), 1);
        EXPECT_LE(std::abs(t[2] - std::lround(ref.eb * 255)), 1);
    }
}

TEST(LutGenerationTest, CurvesBakeTo256ClampedSamples) {
    host::CurvesSettings curves;
    curves.red = AnimationCurve({{0, 0.2f, 0, 0}, {1, 1.5f, 0, 0}});
    const auto texels = ColorGrading::BakeCurves(curves);
    ASSERT_EQ(texels.size(), 256u);
    EXPECT_NEAR(texels[0].r, 0.2f, 1e-6f);
    EXPECT_NEAR(texels[255].r, 1.0f, 1e-6f);  // 1.5 clamped
    // Only the red curve was set. The others keep the identity, where sample i lies at i / 255, so
    // that the 256 samples include both 0 and 1 exactly.
    EXPECT_NEAR(texels[128].g, 128 / 255.0f, 1e-5f);
    EXPECT_NEAR(texels[64].a, 64 / 255.0f, 1e-5f);
}

}  // namespace
}  // namespace fern::test
