/*
 * Tests small effect components frame by frame: a texture sheet that flips through rows, a timed
 * self-destruction, a star field and two trail cleaners. Components with settings are built on an
 * inactive object, filled and then activated, because they read their fields on waking. Every
 * engine step is 0.25 s, so the expected rows and lifetimes can be worked out by counting frames.
 * Random parts run on a fixed seed, and the tests check ranges instead of exact values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "AnimTestSupport.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenLine.h"
#include "engine/render/TrailRenderer.h"
#include "host/actions/AutoDestory.h"
#include "host/actions/CreateStars.h"
#include "host/actions/FrameSheet.h"
#include "host/actions/TrailCleaners.h"

namespace fern::host::test {
namespace {

// Owns the shared material and remembers the renderer last made by makeSheet, so a test can
// compare the shared material with the renderer's own instance.
class FrameSheetTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        sheet = std::make_unique<Material>(render->shaders().add("Game/Sheet"), "Sheet");
    }
    // A sheet of `count` rows on a mesh, filled before it wakes.
    FrameSheet* makeSheet(int count, float total, bool random = false) {
        // The object stays inactive until all fields are set, as the row coordinates are worked
        // out from them on waking.
        SceneObject* object = inactive("Flame");
        renderer = object->addComponent<MeshRenderer>();
        renderer->setSharedMaterial(sheet.get());
        auto* frames = object->addComponent<FrameSheet>();
        frames->TexSheetCount = count;
        frames->TexSheetTotalTime = total;
        frames->TexSheetRandom = random;
        frames->texAutoDistDiv = 2;
        object->setActive(true);
        return frames;
    }
    std::unique_ptr<Material> sheet;
    MeshRenderer* renderer = nullptr;
};

TEST_F(FrameSheetTest, FourRowsInOneSecondChangeEveryQuarterSecondInOrder) {
    FrameSheet* frames = makeSheet(4, 1.0f);
    // Row i of n ends at (i + 1) / n, which gives 0.25, 0.5, 0.75 and 1 for four rows.
    ASSERT_EQ(frames->sheetCoordinates, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    Material* own = renderer->material();
    EXPECT_EQ(frames->mat.get(), own) << "the renderer's own instance";
    EXPECT_EQ(own->mainTextureScale(), Vector2(-1.0f, 0.25f));
    // A row lasts 1 s / 4 = 0.25 s, exactly one frame, so every step shows the next row. After the
    // fourth the sequence starts again at 0.25.
    const float offsets[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f};
    for (float y : offsets) {
        step();
        EXPECT_FLOAT_EQ(own->mainTextureOffset().y, y) << "at " << engine->time().time();
        EXPECT_FLOAT_EQ(own->mainTextureOffset().x, 0.0f);
    }
    // The horizontal tiling was -1 before the first change. Multiplied by the texAutoDistDiv of 2
    // it is -2, and it stays there instead of doubling with each change.
    EXPECT_EQ(own->mainTextureScale(), Vector2(-2.0f, 0.25f)) << "tiling times texAutoDistDiv after a change";
    EXPECT_EQ(sheet->mainTextureOffset(), Vector2(0.0f, 0.0f)) << "the shared material is untouched";
}

TEST_F(FrameSheetTest, RandomRowsAreAlwaysRowsOfTheSheet) {
    // A fixed seed keeps the number of different rows the same from run to run.
    Random::initState(11);
    FrameSheet* frames = makeSheet(8, 2.0f, true);
    std::set<float> seen;
    // Eight rows in 2 s again make 0.25 s per row, so each of the 40 steps picks a row.
    for (int i = 0; i < 40; ++i) {
        step();
        seen.insert(frames->mat->mainTextureOffset().y);
    }
    for (float y : seen)
        EXPECT_NE(std::find(frames->sheetCoordinates.begin(), frames->sheetCoordinates.end(), y),
                  frames->sheetCoordinates.end())
            << y;
    // Guards against a random mode that sticks to one or a few rows, which the check above would
    // let through.
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(FrameSheetTest, WithoutAMaterialOrWithoutFramesTheSheetStaysStill) {
    auto* bare = SceneObject::create("Bare")->addComponent<FrameSheet>();
    EXPECT_FALSE(bare->mat.alive());
    // A count of 0 would leave no row to show and nothing to divide the total time by. The
    // component logs this and takes no material.
    FrameSheet* none = makeSheet(0, 1.0f);
    EXPECT_FALSE(none->mat.alive());
    EXPECT_TRUE(log.contains("TexSheetCount 0"));
    step(3);
    EXPECT_EQ(renderer->sharedMaterial()->mainTextureOffset(), Vector2(0.0f, 0.0f));
}

class AutoDestoryTest : public AnimTest {};

TEST_F(AutoDestoryTest, TheObjectGoesOnceItHasLivedItsTime) {
    struct Case {
        float life;
        int framesAlive;  // frames after which it still exists
    };
    // At 0.25 s per frame, a life of 0.5 s survives one frame and ends with the second. A life of
    // 0.6 s is still running at 0.5 s and ends with the third frame, at 0.75 s. A life of 0 ends
    // with the first.
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 1}, Case{0.6f, 2}}) {
        SceneObject* object = inactive("Spark");
        object->addComponent<AutoDestory>()->mTime = c.life;
        object->setActive(true);
        // The Ref can still be asked after the object has been destroyed, when the raw pointer is
        // no longer valid.
        Ref<SceneObject> ref = object;
        step(c.framesAlive);
        EXPECT_TRUE(ref.alive()) << c.life;
        step();
        EXPECT_FALSE(ref.alive()) << c.life;
    }
}

class CreateStarsTest : public AnimTest {};

// Follows the stars from their generated data to the line geometry that is finally drawn.
TEST_F(CreateStarsTest, StarsLieOnTheSphereWithTheirWidthsAndGreysBeforeTheFirstFrame) {
    Camera* camera = SceneObject::create("Main Camera")->addComponent<Camera>();
    // The tag marks this camera as the main one, and its far plane decides how far away the stars
    // are drawn.
    camera->sceneObject()->setTag("MainCamera");
    camera->setFarClipPlane(500.0f);
    Random::initState(3);
    SceneObject* object = inactive("Sky");
    auto* sky = object->addComponent<CreateStars>();
    sky->numberOfStars = 64;
    object->setActive(true);
    step();
    const auto& stars = sky->stars;
    EXPECT_EQ(stars.name, "Stars");
    ASSERT_EQ(stars.points.size(), 64u);
    ASSERT_EQ(stars.widths.size(), 64u);
    ASSERT_EQ(stars.colors.size(), 64u);
    for (size_t i = 0; i < stars.points.size(); ++i) {
        EXPECT_NEAR(stars.points[i].magnitude(), CreateStars::kRadius, 1e-3f);
        EXPECT_GE(stars.widths[i], 1.5f);
        EXPECT_LE(stars.widths[i], 2.5f);
        const Color& c = stars.colors[i];
        EXPECT_GE(c.r, 0.25f);
        EXPECT_LE(c.r, 1.0f);
        // Equal red, green and blue make each star a shade of grey, with full alpha.
        EXPECT_TRUE(c.r == c.g && c.g == c.b && c.a == 1.0f);
    }
    // The plane lies one unit in front of the far clip plane, 500 - 1 = 499, so the stars are not
    // clipped.
    EXPECT_FLOAT_EQ(stars.planeDistance, 499.0f);
    EXPECT_EQ(stars.redraws, 1);
    // Taken as a copy, because stars refers to the live data and would show any regenerated points
    // as well.
    const Vector3 first = stars.points[0];
    step(2);
    EXPECT_EQ(sky->stars.redraws, 3) << "brought up to date every frame";
    EXPECT_EQ(sky->stars.points[0], first) << "made once";

    // Drawn through the screen-space lines: the stars in front of the camera, on its canvas 499 units away.
    ScreenLine* drawn = ScreenLine::find("Stars");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn, sky->line.get());
    EXPECT_EQ(drawn->draws(), 3);
    // The camera stands at the origin and looks along +z, so a positive z means that a star is in
    // front of it. Only those may become line positions.
    size_t inFront = 0;
    for (const Vector3& p : stars.points) inFront += p.z > 0.0f ? 1 : 0;
    LineRenderer* renderer = drawn->renderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(static_cast<size_t>(renderer->positionCount()), inFront);
    for (const Vector3& p : renderer->positions()) EXPECT_NEAR(p.z, 499.0f, 1e-2f);
    const LineGeometry& geometry = renderer->geometry();
    EXPECT_EQ(geometry.strips.size(), inFront) << "one square per star";
    // Each star's square has four vertices of its own, so none are shared between strips.
    EXPECT_EQ(geometry.vertices.size(), 4 * inFront);

    engine->world().destroyImmediate(object);
    EXPECT_EQ(ScreenLine::find("Stars"), nullptr) << "the set goes with the star field";
}

// A count below zero must be treated as none, not turned into a huge size when the lists are made.
TEST_F(CreateStarsTest, ANegativeCountMakesNoStars) {
    SceneObject* object = inactive("Sky");
    object->addComponent<CreateStars>()->numberOfStars = -5;
    object->setActive(true);
    step();
    EXPECT_TRUE(object->getComponent<CreateStars>()->stars.points.empty());
    EXPECT_FLOAT_EQ(object->getComponent<CreateStars>()->stars.planeDistance, 0.0f) << "no main camera";
}

// Both cleaners behave the same; each test runs for both.
template <class Cleaner>
class TrailCleanerTest : public AnimTest {
protected:
    // Leaves both trails with two points, one at the origin and one at (3, 0, 0), so that there is
    // something to clear. The second trail sits two levels down to show that the cleaner searches
    // deeper than direct children.
    void SetUp() override {
        AnimTest::SetUp();
        effect = SceneObject::create("Arrow");
        own = effect->addComponent<TrailRenderer>();
        below = child("Tip", child("Shaft", effect))->template addComponent<TrailRenderer>();
        for (TrailRenderer* t : {own, below})
            t->setMinVertexDistance(0.0f);
        cleaner = effect->addComponent<Cleaner>();
        step();
        effect->transform()->setPosition({3, 0, 0});
        step();
    }
    SceneObject* effect = nullptr;
    TrailRenderer* own = nullptr;
    TrailRenderer* below = nullptr;
    Cleaner* cleaner = nullptr;
};

using Cleaners = ::testing::Types<CxTrailCleaner, TrailEffectClean>;
// Runs every test below once per cleaner type. The tests reach the fixture's members through
// this-> because the base class depends on that type.
TYPED_TEST_SUITE(TrailCleanerTest, Cleaners);

TYPED_TEST(TrailCleanerTest, DisablingClearsEveryTrailOfTheEffect) {
    // Checks the starting points first, as an empty trail would make the test pass without any
    // clearing.
    ASSERT_EQ(this->own->positionCount(), 2);
    ASSERT_EQ(this->below->positionCount(), 2);
    this->cleaner->setEnabled(false);
    EXPECT_EQ(this->own->positionCount(), 0);
    EXPECT_EQ(this->below->positionCount(), 0);
}

TYPED_TEST(TrailCleanerTest, DeactivatingTheEffectClearsItsTrailsToo) {
    this->effect->setActive(false);
    // The move happens while the object is inactive. A point kept from before would be joined to
    // the new place by a long streak.
    this->effect->transform()->setPosition({-9, 0, 0});
    this->effect->setActive(true);
    EXPECT_EQ(this->own->positionCount(), 0);
    this->step();
    // The first frame after activation records one point, and it must be the new position.
    ASSERT_EQ(this->own->positionCount(), 1);
    EXPECT_EQ(this->own->getPosition(0), Vector3(-9, 0, 0)) << "no streak from the old place";
}

}  // namespace
}  // namespace fern::host::test
