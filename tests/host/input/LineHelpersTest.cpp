/*
 * Checks the components that draw lines: a beam with an end effect, a plain line behaviour, a
 * curve through base points and a line across the screen. Each test builds scene objects in the
 * shared fixture, calls the component directly and reads the result back from the LineRenderer,
 * the material or the returned points. The curve test goes from bare point lists to UI elements,
 * because the second path reads anchored positions and keeps its first result. Only the screen
 * line needs an engine step before there is something to inspect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "InputTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenLine.h"
#include "host/input/DrawBesizerLine.h"
#include "host/input/Line.h"
#include "host/input/LineRenderBehaviour.h"

namespace fern::host::test {
namespace {

using LineHelpersTest = InputTest;

TEST_F(LineHelpersTest, ABeanTellsItsMaterialWhereTheLineRunsAndMovesItsEndEffect) {
    Shader* shader = render->shaders().add("Game/Beam", {{"_Distance", 0.0f}, {"_Progress", 0.0f}});
    Material shared(shader, "Beam");
    SceneObject* object = SceneObject::create("Beam");
    auto* line = object->addComponent<LineRenderer>();
    line->setSharedMaterial(&shared);
    SceneObject* spark = SceneObject::create("Spark");
    // The object is switched off while the bean is added, so EndEffect is already set when the
    // bean first becomes active. Activation is also what the two-point count below relies on.
    object->setActive(false);
    auto* bean = object->addComponent<LineRenderBean>();
    bean->EndEffect = Ref<Transform>(spark->transform());
    object->setActive(true);
    EXPECT_EQ(line->positionCount(), 2);
    // The line's own material is fetched once and read after each setter. The shared material must
    // keep its values, or every line using it would change together.
    Material* own = line->material();
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->getFloat("_Distance"), 0.0f);

    bean->SetStart(1, 0, 0);
    bean->SetEnd(4, 0, 4);
    // From (1, 0, 0) to (4, 0, 4) is 3 along x and 4 along z, so the length is 5.
    EXPECT_FLOAT_EQ(own->getFloat("_Distance"), 5.0f);
    EXPECT_EQ(own->getVector("_Position"), Vector4(1, 0, 0, 0));
    EXPECT_EQ(spark->transform()->position(), Vector3(4, 0, 4));
    bean->SetProcess(0.25f);
    EXPECT_FLOAT_EQ(own->getFloat("_Progress"), 0.25f);
    EXPECT_FLOAT_EQ(shared.getFloat("_Progress"), 0.0f) << "the line's own copy";
    bean->SetSize(0.2f, 0.5f);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.2f);
    // SetSize changes the widths of the line but leaves the scale of the end effect at 1.
    EXPECT_EQ(spark->transform()->localScale(), Vector3(1, 1, 1));
    // The material is a local of this test while the beam stays in the scene until TearDown, so
    // the line has to let go of it first.
    line->setSharedMaterial(nullptr);
}

TEST_F(LineHelpersTest, TheLineBehaviourDoesNothingWithoutALine) {
    // With no LineRenderer on the object, Line stays null and the three setters must simply
    // return.
    auto* bare = SceneObject::create("Bare")->addComponent<LineRenderBehaviour>();
    bare->SetPointsCount(3);
    bare->SetPosition(0, 1, 2, 3);
    bare->SetSize(1, 2);
    EXPECT_EQ(bare->Line.get(), nullptr);
    SceneObject* object = SceneObject::create("Lined");
    auto* line = object->addComponent<LineRenderer>();
    auto* behaviour = object->addComponent<LineRenderBehaviour>();
    // The count comes first: index 2 is the last valid one once there are three points.
    behaviour->SetPointsCount(3);
    behaviour->SetPosition(2, 1, 2, 3);
    behaviour->SetSize(1, 2);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->getPosition(2), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(line->endWidth(), 2.0f);
}

TEST_F(LineHelpersTest, TheCurveRunsThroughItsBasePointsWithBaseCountPointsEach) {
    auto* curve = SceneObject::create("Curve")->addComponent<DrawBesizerLine>();
    EXPECT_EQ(curve->baseCount, 50);
    EXPECT_FLOAT_EQ(curve->Diatance, 80.0f);
    const std::vector<Vector3> track{{0, 0, 0}, {10, 0, 0}, {20, 10, 0}};
    std::vector<Vector3> points = curve->GetTrackPoint(track);
    // Three base points times baseCount 50 give 150 steps, and the step at the very start is not
    // returned, which leaves 149 points.
    ASSERT_EQ(points.size(), 149u);
    // The spline passes through the middle base point halfway along (section boundary, u = 0).
    const Vector3 middle = DrawBesizerLine::Interp(DrawBesizerLine::PathControlPointGenerator(track), 0.5f);
    EXPECT_NEAR(middle.x, 10.0f, 1e-4f);
    EXPECT_NEAR(middle.y, 0.0f, 1e-4f);
    // On a straight, evenly spaced path the curve is the path itself.
    std::vector<Vector3> straight = curve->GetTrackPoint({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Four base points give 4 * 50 = 200 steps and 199 points. Index 99 is step 100, halfway along
    // a path of length 3, so x is 1.5.
    ASSERT_EQ(straight.size(), 199u);
    EXPECT_NEAR(straight[99].x, 3.0f * 100 / 200, 1e-4f);

    // Two control points are added to the three base points. The first is 2 * (0, 0, 0) - (10, 0,
    // 0) and the last is 2 * (20, 10, 0) - (10, 0, 0).
    std::vector<Vector3> c = DrawBesizerLine::PathControlPointGenerator(track);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0], Vector3(-10, 0, 0)) << "mirrored start";
    EXPECT_EQ(c[4], Vector3(30, 20, 0)) << "mirrored end";
    // First and last point are equal here, so the added ends come from the neighbours across the
    // seam: the last but one point in front, the second point behind.
    std::vector<Vector3> closed =
        DrawBesizerLine::PathControlPointGenerator({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}});
    EXPECT_EQ(closed[0], Vector3(5, 5, 0)) << "a closed path wraps";
    EXPECT_EQ(closed[5], Vector3(5, 0, 0));

    // The base points are UI elements: their anchored positions.
    SceneObject* a = element("A", {10, 10}, {-100, 0});
    SceneObject* b = element("B", {10, 10}, {0, 50});
    SceneObject* d = element("D", {10, 10}, {100, 0});
    curve->basePoint = {Ref<Transform>(a->transform()), Ref<Transform>(b->transform()),
                        Ref<Transform>(d->transform())};
    const std::vector<Vector3>& ls = curve->GetLSPoint();
    ASSERT_EQ(ls.size(), 149u);
    EXPECT_NEAR(ls[74].x, 0.0f, 1e-3f) << "the 75th of 150 steps is the middle base point";
    EXPECT_NEAR(ls[74].y, 50.0f, 1e-3f);
    // Moving an element after the first call must not change the curve, because GetLSPoint keeps
    // the points it computed.
    b->rectTransform()->setAnchoredPosition({0, 80});
    EXPECT_NEAR(curve->GetLSPoint()[74].y, 50.0f, 1e-3f) << "computed once";
    EXPECT_TRUE(curve->GetTrackPoint({{1, 1, 1}}).empty()) << "one point is no curve";
}

TEST_F(LineHelpersTest, TheLineTestComponentDrawsOneScreenLineAcrossTheScreen) {
    SceneObject* camera = SceneObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    SceneObject::create("Tester")->addComponent<Line>();
    step();
    ScreenLine* line = ScreenLine::find("Line");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[0].x, 0.0f);
    // The screen is 1000 wide, so the line ends at the last pixel column, 999. The heights are
    // only held to the range of the screen.
    EXPECT_EQ(line->points[1].x, 999.0f);
    for (const Vector3& p : line->points) {
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 500.0f);
    }
    EXPECT_FLOAT_EQ(line->width, 2.0f);
    EXPECT_EQ(line->draws(), 1);
    EXPECT_EQ(line->renderer()->positionCount(), 2);
    // Screen lines are looked up by name through a static call, so this one is removed rather than
    // left for a later lookup of the same name.
    ScreenLine::remove("Line");
}

}  // namespace
}  // namespace fern::host::test
