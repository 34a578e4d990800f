/*
 * Checks how the drawing component turns templates into line objects. The fixture parses a small
 * template set, gives it to a `DrawLineBehaviour` on an inactive object and then activates that
 * object, so the holder of the templates is built from them. The tests keep the id that a draw
 * call returns and use it to resize, remove or look up the line renderers behind it. Drawings
 * bound to transforms are checked again after `step()`, which runs one frame, so the positions
 * read then are those after the updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Template.h"
#include "engine/render/LineRenderer.h"
#include "host/input/DrawLineBehaviour.h"
#include "host/input/InputComponents.h"
#include "host/input/LineRenderBehaviour.h"

namespace fern::host::test {
namespace {

constexpr float kDrawPi = 3.14159265f;

// The line templates: a thin line, a line with a bean and its end effect, and a thick line.
constexpr const char* kHolder = R"({"format": 1, "objects": [
    {"name": "LineRenderRef",
     "components": [{"type": "LineRenderRef", "pfb_render": [{"ref": "Thin"}, {"ref": "Beam"}, {"ref": "Thick"}]}],
     "children": [
        {"name": "Thin", "components": [{"type": "LineRenderer", "startWidth": 0.1, "endWidth": 0.1}]},
        {"name": "Beam", "components": [{"type": "LineRenderer"},
                                        {"type": "LineRenderBean", "EndEffect": {"ref": "Spark"}}],
         "children": [{"name": "Spark"}]},
        {"name": "Thick", "components": [{"type": "LineRenderer", "startWidth": 1, "endWidth": 1}]}]}]})";

// Compares each axis on its own, with failures that do not stop the test, so one bad point can
// report up to three axes. `what` names the point in the message.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// Moves its object by one along z in every update.
class Mover : public Component {
public:
    FERN_OBJECT(Mover, Component)
    void update() override { transform()->setPosition(transform()->position() + Vector3(0, 0, 1)); }
};

class DrawLineBehaviourTest : public InputTest {
protected:
    // The order matters. The component types are registered before the template that names them is
    // parsed, and the map is inactive while the component is added, so `pfb_lineRenderRef` is set
    // before activation. If the parse fails, the fatal assertion ends the setup and gtest skips
    // the test body but still runs `TearDown`.
    void SetUp() override {
        InputTest::SetUp();
        registerInputComponents();
        std::string error;
        holder = Template::parse(kHolder, "LineRenderRef", "lines.template.json", error);
        ASSERT_TRUE(holder) << error;
        SceneObject* map = SceneObject::create("Map");
        map->setActive(false);
        draw = map->addComponent<DrawLineBehaviour>();
        draw->pfb_lineRenderRef = Ref<Template>(holder.get());
        map->setActive(true);
    }
    void TearDown() override {
        InputTest::TearDown();
        // `holder` is null when the parse in `SetUp` failed. Otherwise it is released after the
        // base teardown, and the `unique_ptr` frees its memory later, with the fixture.
        if (holder) releaseObject(*holder);
    }
    // For drawings made of a single renderer. A wrong count is reported without stopping the test,
    // and null comes back only when the id has no line at all.
    LineRenderer* only(int id) {
        std::vector<LineRenderer*> lines = draw->linesOf(id);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? nullptr : lines[0];
    }
    // The object stays where it is put; a test moves it by adding the `Mover` component or by
    // setting its position.
    Transform* mover(const char* name, Vector3 at) {
        SceneObject* object = SceneObject::create(name);
        object->transform()->setPosition(at);
        return object->transform();
    }
    std::unique_ptr<Template> holder;
    DrawLineBehaviour* draw = nullptr;
};

TEST_F(DrawLineBehaviourTest, TheHolderIsMadeUnderTheComponentWithItsTemplatesHidden) {
    LineRenderRef* ref = draw->lineRef();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->sceneObject()->name(), "LineRenderRoot");
    EXPECT_EQ(ref->transform()->parent(), draw->transform());
    EXPECT_TRUE(ref->sceneObject()->activeSelf());
    for (const auto& t : ref->pfb_render)
        EXPECT_FALSE(t->activeSelf()) << t->name();
    EXPECT_EQ(draw->GetLineRenderPrefab(2)->name(), "Thick");
    EXPECT_EQ(draw->GetLineRenderPrefab(7)->name(), "Thin") << "out of range: the first";
    EXPECT_EQ(draw->GetLineRenderPrefab(-1)->name(), "Thin");
}

TEST_F(DrawLineBehaviourTest, IdsCountUpOverEveryKindAndAreNeverReused) {
    Transform* a = mover("A", {0, 0, 0});
    EXPECT_EQ(draw->DrawLine({0, 0, 0}, {1, 0, 0}, 0), 1);
    EXPECT_EQ(draw->DrawCircle({0, 0, 0}, 2, 0), 2);
    EXPECT_EQ(draw->DrawTCircle(a, {}, 1, 2), 3);
    draw->RemoveLine(2);
    EXPECT_EQ(draw->linesOf(2).size(), 0u);
    EXPECT_EQ(draw->DrawViewCircle({0, 0, 0}, 1, 1), 4) << "a removed id is not given again";
    draw->RemoveLine(99);  // unknown ids are ignored
    draw->SetLineSize(99, 1, 1);
    // Four drawings were made and one was removed, which leaves 3. The calls with id 99 added
    // nothing.
    EXPECT_EQ(draw->drawingCount(), 3u);
}

TEST_F(DrawLineBehaviourTest, LinesAreNamedCopiesOfTheirTemplate) {
    // Index 7 is past the three templates, so the copy comes from the first one, with its width of
    // 0.1. The object is still named after the index asked for, not after the template used or the
    // id, which is 1 here.
    const int id = draw->DrawLine({0, 0, 0}, {3, 0, 4}, 7);
    LineRenderer* line = only(id);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->sceneObject()->name(), "line7");
    EXPECT_EQ(line->transform()->parent(), draw->lineRef()->transform());
    EXPECT_TRUE(line->sceneObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(line->startWidth(), 0.1f) << "template 0";
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{0, 0, 0}, {3, 0, 4}}));
    EXPECT_FALSE(line->loop());
    draw->SetLineSize(id, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.5f);
    EXPECT_FLOAT_EQ(line->endWidth(), 0.25f);
    draw->RemoveLine(id);
    // A frame runs before the children are counted. The three left are Thin, Beam and Thick.
    step();
    EXPECT_EQ(draw->lineRef()->transform()->childCount(), 3) << "only the templates are left";
}

TEST_F(DrawLineBehaviourTest, RingsAndSectorsLieOnTheGroundPlane) {
    LineRenderer* ring = only(draw->DrawCircle({1, 2, 3}, 2, 0));
    ASSERT_EQ(ring->positionCount(), 30);
    EXPECT_TRUE(ring->loop());
    for (int k = 0; k < 30; ++k) {
        // Thirty points 12 degrees apart, starting at +x and turning towards +z. The last lies at
        // 348 degrees, and the loop flag closes the remaining gap, so no point is repeated.
        const float a = static_cast<float>(k) * 12.0f * kDrawPi / 180.0f;
        expectNear(ring->getPosition(k), {1 + 2 * std::cos(a), 2, 3 + 2 * std::sin(a)},
                   "ring " + std::to_string(k));
    }
    LineRenderer* view = only(draw->DrawViewCircle({0, 0, 0}, 1, 0));
    expectNear(view->getPosition(0), {1, 0, 0}, "view ring 0");
    expectNear(view->getPosition(15), {-1, 0, 0}, "view ring 15");
    // Points 0 and 15 lie on the x axis and say nothing about the z radius, so a point near the z
    // axis is needed. Point 7 is at 7 * 12 = 84 degrees, where x is about 0.105 and z about 1.406,
    // for an x radius of 1 and a z radius of the square root of 2.
    expectNear(view->getPosition(7),
               {std::cos(84 * kDrawPi / 180), 0, 1.4142135f * std::sin(84 * kDrawPi / 180)}, "z radius");

    // A sector of radius 10 and 90 degrees that faces -z. Its 11 points are the centre followed by
    // 10 on the arc, and the loop flag draws the edge from the last arc point back to the centre.
    LineRenderer* sector = only(draw->DrawAngleLine({0, 0, 0}, {0, 0, -1}, 10, 90, 0));
    ASSERT_EQ(sector->positionCount(), 11);
    EXPECT_TRUE(sector->loop());
    expectNear(sector->getPosition(0), {0, 0, 0}, "centre");
    // Each edge is 45 degrees from the middle direction, so both its x and z parts are 10 *
    // sqrt(0.5), about 7.07 long.
    const float h = 10 * std::sqrt(0.5f);
    expectNear(sector->getPosition(1), {-h, 0, -h}, "one edge, 45 degrees from -z");
    expectNear(sector->getPosition(10), {h, 0, -h}, "the other edge");
    for (int k = 1; k <= 10; ++k)
        EXPECT_NEAR(sector->getPosition(k).magnitude(), 10, 1e-4f);
}

TEST_F(DrawLineBehaviourTest, BoundDrawingsFollowTheirObjectsInTheSameFrame) {
    Transform* unit = mover("Unit", {0, 0, 0});
    Transform* target = mover("Target", {5, 0, 0});
    const int link = draw->DrawTLine(unit, {0, 1, 0}, target, {0, 1, 0}, 0);
    const int ring = draw->DrawTCircle(target, {0, 0.5f, 0}, 2, 0);
    const int chase = draw->DrawTCLine(unit, {}, target, {0, 3, 0}, 2, 2);
    ASSERT_GT(link, 0);
    ASSERT_GT(ring, 0);
    ASSERT_GT(chase, 0);
    EXPECT_EQ(draw->linesOf(chase).size(), 2u);

    // An object moved by an update: its drawings have followed once the frame is over.
    target->sceneObject()->addComponent<Mover>();
    // One frame runs `Mover::update` once and takes the target from z = 0 to z = 1. If the
    // drawings were refreshed before the updates, the ends checked below would still be at z = 0.
    step();
    LineRenderer* linkLine = only(link);
    expectNear(linkLine->getPosition(0), {0, 1, 0}, "link start");
    expectNear(linkLine->getPosition(1), {5, 1, 1}, "link end, moved");
    // The target at (5, 0, 1), plus the offset of 0.5 in y, plus the radius of 2 along x gives (7,
    // 0.5, 1).
    expectNear(only(ring)->getPosition(0), {7, 0.5f, 1}, "ring point 0");

    std::vector<LineRenderer*> parts = draw->linesOf(chase);
    const Vector3 p1(5, 3, 1);
    const float d = distance(Vector3(0, 0, 0), p1);
    // The share of the way left when the line stops 2 short of the target. The distance includes
    // the height: d = sqrt(25 + 9 + 1), about 5.92, so f is about 0.66. Only x and z are scaled by
    // it; y is the full height of the target point.
    const float f = (d - 2) / d;
    ASSERT_EQ(parts[0]->positionCount(), 2);
    expectNear(parts[0]->getPosition(1), {5 * f, 3, 1 * f}, "stops at the ring, at the target's height");
    EXPECT_EQ(parts[1]->positionCount(), 30);
    EXPECT_TRUE(parts[1]->loop());
    expectNear(parts[1]->getPosition(0), {7, 3, 1}, "ring around the target");

    // One id covers both parts, the straight line and the ring, so a single call resizes both and
    // a single `RemoveLine` drops both.
    draw->SetLineSize(chase, 0.3f, 0.3f);
    EXPECT_FLOAT_EQ(parts[0]->startWidth(), 0.3f);
    EXPECT_FLOAT_EQ(parts[1]->startWidth(), 0.3f);
    draw->RemoveLine(chase);
    EXPECT_TRUE(draw->linesOf(chase).empty());
}

TEST_F(DrawLineBehaviourTest, TheStraightPartOfATCLineStopsAtTheRing) {
    Transform* a = mover("A", {0, 0, 0});
    Transform* b = mover("B", {5, 2, 0});
    b->setPosition({3, 2, 4});  // 5 apart on the ground
    const int id = draw->DrawTCLine(a, {}, b, {}, 2, 0);
    std::vector<LineRenderer*> parts = draw->linesOf(id);
    ASSERT_EQ(parts.size(), 2u);
    // The height difference of 2 counts here too: d = sqrt(9 + 4 + 16), about 5.39, not the 5 on
    // the ground. No frame has run since the draw call, so the points are already set when the
    // drawing is made.
    const float d = distance(Vector3(0, 0, 0), Vector3(3, 2, 4));
    const float f = (d - 2) / d;
    expectNear(parts[0]->getPosition(1), {3 * f, 2, 4 * f}, "stop");
    // With a distance of 1 and a radius of 2 the fraction would be (1 - 2) / 1 = -1, which would
    // put the stop behind the start. The straight part gets no points instead, while its renderer
    // stays in the drawing.
    b->setPosition({0.6f, 0, 0.8f});  // 1 apart: inside the ring
    step();
    EXPECT_EQ(parts[0]->positionCount(), 0) << "the start is inside the ring";
    EXPECT_EQ(parts[1]->positionCount(), 30) << "the ring still shows";
}

TEST_F(DrawLineBehaviourTest, ATLineWithABeanMovesItAndItsEndEffect) {
    Transform* a = mover("A", {0, 0, 0});
    Transform* b = mover("B", {0, 0, 6});
    const int id = draw->DrawTLine(a, {}, b, {}, 1);
    LineRenderer* line = only(id);
    auto* bean = line->getComponent<LineRenderBean>();
    ASSERT_NE(bean, nullptr);
    expectNear(line->getPosition(1), {0, 0, 6}, "end");
    draw->SetLineSize(id, 0.5f, 0.75f);
    EXPECT_FLOAT_EQ(line->endWidth(), 0.75f);
    ASSERT_NE(bean->EndEffect.get(), nullptr);
    EXPECT_EQ(bean->EndEffect->parent(), line->transform()) << "the copy's own end effect";
    // The widths 0.5 and 0.75 come out as a scale of 1.5 on every axis of the end effect.
    EXPECT_EQ(bean->EndEffect->localScale(), Vector3(1.5f, 1.5f, 1.5f)) << "through the bean";
}

TEST_F(DrawLineBehaviourTest, ADestroyedObjectLeavesItsDrawingWhereItWas) {
    Transform* a = mover("A", {0, 0, 0});
    Transform* b = mover("B", {2, 0, 0});
    const int id = draw->DrawTLine(a, {}, b, {}, 0);
    // The object is gone before the next frame, so that frame has to cope with a bound end that no
    // longer exists. The line keeps the last end it had.
    engine->world().destroyImmediate(b->sceneObject());
    step();
    expectNear(only(id)->getPosition(1), {2, 0, 0}, "kept");
}

// This second component never gets a `pfb_lineRenderRef`, so it has nothing to copy. Every draw
// method answers -1, and `lastId()` stays 0, which shows that a failed call does not use up a
// number.
TEST_F(DrawLineBehaviourTest, WithoutTemplatesEveryDrawingFailsAndTakesNoId) {
    SceneObject* bare = SceneObject::create("Bare");
    auto* empty = bare->addComponent<DrawLineBehaviour>();
    Transform* a = mover("A", {0, 0, 0});
    EXPECT_EQ(empty->DrawLine({0, 0, 0}, {1, 0, 0}, 0), -1);
    EXPECT_EQ(empty->DrawCircle({0, 0, 0}, 1, 0), -1);
    EXPECT_EQ(empty->DrawAngleLine({0, 0, 0}, {1, 0, 0}, 1, 30, 0), -1);
    EXPECT_EQ(empty->DrawViewCircle({0, 0, 0}, 1, 0), -1);
    EXPECT_EQ(empty->DrawTLine(a, {}, a, {}, 0), -1);
    EXPECT_EQ(empty->DrawTCLine(a, {}, a, {}, 1, 0), -1);
    EXPECT_EQ(empty->DrawTCircle(a, {}, 1, 0), -1);
    EXPECT_EQ(empty->lastId(), 0);
    EXPECT_EQ(empty->GetLineRenderPrefab(0), nullptr);
}

}  // namespace
}  // namespace fern::host::test
