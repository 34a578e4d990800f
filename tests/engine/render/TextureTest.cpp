/*
 * Checks the life of render textures, pixel storage, the pool of temporary textures, the device's
 * answers about formats and the quality levels. The null device records uploads and live targets,
 * which shows when a call really reached it. The pool test depends on its order, since each
 * request relies on which textures are on loan at that point, and idle textures are freed only by
 * stepping the engine.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace fern::test {
namespace {

using TextureTest = RenderTest;

// Size can be changed only while the texture does not exist on the device, so the same setSize
// call fails after create and succeeds after release. A sample count of 4 is taken and 3 is
// refused.
TEST_F(TextureTest, RenderTexturesCreateAndReleaseOnTheDevice) {
    RenderTexture rt(128, 64, 16, RenderTextureFormat::ARGB32, "Shot");
    EXPECT_FALSE(rt.isCreated());
    EXPECT_TRUE(rt.setAntiAliasing(4));
    EXPECT_TRUE(rt.create());
    EXPECT_TRUE(rt.isCreated());
    EXPECT_TRUE(device->liveTargets().count(rt.instanceId()));
    EXPECT_FALSE(rt.setSize(10, 10)) << "a created texture keeps its size";
    rt.release();
    EXPECT_FALSE(rt.isCreated());
    EXPECT_FALSE(device->liveTargets().count(rt.instanceId()));
    EXPECT_TRUE(rt.setSize(10, 10));
    EXPECT_FALSE(rt.setAntiAliasing(3));

    RenderTexture unsupported(8, 8, 0, RenderTextureFormat::ARGBFloat);
    EXPECT_FALSE(unsupported.create());
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot create 8x8 ARGBFloat"));
    // The format is fine here but the width is not: the null device reports 4096 as its largest
    // texture size.
    RenderTexture huge(8192, 8, 0);
    EXPECT_FALSE(huge.create());
}

TEST_F(TextureTest, Texture2DKeepsItsPixels) {
    Texture2D tex(2, 2, TextureFormat::RGB24);
    // 2 x 2 pixels of 3 bytes each. An array of any other length, such as the 3 bytes below, is
    // turned down.
    EXPECT_EQ(tex.pixels().size(), 12u);
    EXPECT_FALSE(tex.setPixels({1, 2, 3}));
    std::vector<uint8_t> px(12);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i);
    EXPECT_TRUE(tex.setPixels(px));
    tex.apply();
    EXPECT_EQ(tex.pixels(), px);
    // One upload in all for the constructor, the refused and the accepted setPixels and the apply,
    // so changing pixels does not cost an upload each time.
    EXPECT_EQ(device->uploads(), 1);
    struct Case {
        int width, height, wantWidth, wantHeight;
    };
    // Sizes are brought into range, not refused: 0 and -3 become 1, and 1 << 30 becomes the
    // maximum. The second height stays at 2 to keep that texture small, and R8 takes one byte per
    // pixel.
    const Case cases[] = {{0, -3, 1, 1}, {1 << 30, 2, Texture::kMaxSize, 2}, {5, 7, 5, 7}};
    for (const Case& c : cases) {
        Texture2D t(c.width, c.height, TextureFormat::R8);
        EXPECT_EQ(t.width(), c.wantWidth);
        EXPECT_EQ(t.height(), c.wantHeight);
        EXPECT_EQ(t.pixels().size(), size_t(c.wantWidth) * c.wantHeight);
    }
}

TEST_F(TextureTest, TemporaryPoolReusesMatchingTexturesAndFreesIdleOnes) {
    RenderTexturePool& pool = render->temporaries();
    RenderTexture* a = pool.get(256, 256, 24);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isCreated());
    RenderTexture* b = pool.get(256, 256, 24);
    EXPECT_NE(a, b) << "a texture on loan is not lent twice";
    // A second release of the same texture fails with a warning, and a texture the pool did not
    // lend is refused as well.
    EXPECT_TRUE(pool.release(a));
    EXPECT_FALSE(pool.release(a));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "released twice"));
    RenderTexture stranger(4, 4, 0);
    EXPECT_FALSE(pool.release(&stranger));

    // At this point a is idle and free to lend, so getting another texture shows that depth and
    // format are part of the match.
    EXPECT_NE(pool.get(256, 256, 0), a) << "another depth is another description";
    EXPECT_NE(pool.get(256, 256, 24, RenderTextureFormat::ARGBHalf), a);
    EXPECT_EQ(pool.get(256, 256, 24), a) << "a released match is lent again";
    // The two made first, one without depth and one in ARGBHalf; lending a again added none.
    EXPECT_EQ(pool.size(), 4u);

    // Leaves a as the only idle texture, with the other three still on loan, so just one can
    // expire.
    pool.release(a);
    Ref<RenderTexture> idle(a);
    // Read while the texture still exists, because the device is asked about this id after it has
    // been freed.
    int id = a->instanceId();
    // Runs one step short of the limit, and the single step after the loop is the one that frees
    // it.
    for (int frame = 1; frame < RenderTexturePool::kExpiryFrames; ++frame) {
        engine->step(0.1);
        EXPECT_TRUE(idle) << "kept for frame " << frame;
    }
    engine->step(0.1);
    EXPECT_FALSE(idle) << "freed after " << RenderTexturePool::kExpiryFrames << " idle frames";
    EXPECT_FALSE(device->liveTargets().count(id));
    EXPECT_EQ(pool.size(), 3u) << "textures still on loan stay";
    EXPECT_EQ(pool.get(8192, 8192), nullptr);
}

TEST_F(TextureTest, NullDeviceAnswersFromItsFixedTable) {
    struct Case {
        RenderTextureFormat format;
        bool supported;
    };
    const Case cases[] = {{RenderTextureFormat::ARGB32, true},   {RenderTextureFormat::Depth, true},
                          {RenderTextureFormat::ARGBHalf, true}, {RenderTextureFormat::ARGBFloat, false},
                          {RenderTextureFormat::RFloat, false},  {RenderTextureFormat::RHalf, true}};
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfo::supportsRenderTextureFormat(c.format), c.supported)
            << renderTextureFormatName(c.format);
    EXPECT_TRUE(SystemInfo::supportsTextureFormat(TextureFormat::ETC2_RGBA8));
    EXPECT_FALSE(SystemInfo::supportsTextureFormat(TextureFormat::ASTC_4x4));
    EXPECT_EQ(SystemInfo::maxTextureSize(), 4096);
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "null");
    // The questions go through static functions, and this shows that they depend on a live render
    // system. Resetting the empty pointer again in TearDown does nothing, but device must not be
    // used from here on.
    render.reset();
    EXPECT_FALSE(SystemInfo::supportsRenderTextureFormat(RenderTextureFormat::ARGB32))
        << "no device, no support";
}

TEST(QualitySettingsTest, LevelsSetTheirValues) {
    QualitySettings q;
    EXPECT_EQ(q.names().size(), 6u);
    EXPECT_EQ(q.names()[q.qualityLevel()], "High");
    q.setQualityLevel(5);
    EXPECT_EQ(q.antiAliasing(), 8);
    // 3 is lowered to 2 here, unlike in a render texture, which refuses it. In the same way a
    // vertical sync count of 9 becomes 4 and level 99 becomes 5, the last of the six.
    q.setAntiAliasing(3);
    EXPECT_EQ(q.antiAliasing(), 2);
    q.setVSyncCount(9);
    EXPECT_EQ(q.vSyncCount(), 4);
    q.setQualityLevel(99);
    EXPECT_EQ(q.qualityLevel(), 5);
    // Going from level 5 to 4 replaces the 2 set by hand above with that level's own 4.
    q.decreaseLevel();
    EXPECT_EQ(q.qualityLevel(), 4);
    EXPECT_FLOAT_EQ(q.lodBias(), 1.5f);
    EXPECT_EQ(q.antiAliasing(), 4) << "a level change applies that level's values";
}

}  // namespace
}  // namespace fern::test
