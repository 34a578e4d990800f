/*
 * Checks the actions that move, turn and scale a target, each in a "To" form with a fixed end and
 * a "By" form with an offset. runWidthTarget reads the start from the target, and each tick then
 * writes start plus progress times range. The forms part when a pass repeats: "To" goes back to
 * the start it first read, while "By" shifts its start by one offset and carries on from there. UI
 * objects are moved by their anchored position instead of the local one, and rotations may have
 * their start angle shifted by a full turn first.
 */
#include <memory>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/math/Quaternion.h"
#include "host/actions/AcEase.h"
#include "host/actions/AcMove.h"
#include "host/actions/AcRotate.h"
#include "host/actions/AcScale.h"
#include "host/actions/core/ActionTestSupport.h"

namespace fern::host::test {
namespace {

using Game::AcEase;
using Game::AcMoveBy;
using Game::AcMoveTo;
using Game::AcRotateBy;
using Game::AcRotateTo;
using Game::AcScaleBy;
using Game::AcScaleTo;

class MoveTest : public ActionTest {
protected:
    // The x position after every tick of a 0.25 s action of two passes, in frames of a quarter pass.
    std::vector<float> xTrail(SceneObject* target, Game::AcTimeAction& action) {
        // The repeat count is set before the run; a frame of 0.0625 s is a quarter of a pass, so
        // eight ticks cover both passes.
        action.setRepeat(2);
        action.runWidthTarget(target);
        std::vector<float> xs;
        for (int i = 0; i < 8; ++i) {
            tick(action, 0.0625);
            xs.push_back(target->transform()->localPosition().x);
        }
        return xs;
    }
};

TEST_F(MoveTest, MoveByGoesOneOffsetFurtherOnEveryPass) {
    SceneObject* target = object();
    AcMoveBy by(0.25f, 10.0f, 0.0f, 0.0f);
    // The fourth value is both the end of the first pass and the start of the second, so the trail
    // has no jump at 10.
    EXPECT_EQ(xTrail(target, by), (std::vector<float>{2.5f, 5.0f, 7.5f, 10.0f, 12.5f, 15.0f, 17.5f, 20.0f}));
    EXPECT_TRUE(by.finish());
    EXPECT_EQ(by.m_startX, 10.0f) << "the second pass started one offset further";
}

TEST_F(MoveTest, MoveToStartsEveryPassAgainFromTheStart) {
    SceneObject* target = object();
    AcMoveTo to(0.25f, 10.0f, 0.0f, 0.0f);
    // The fourth value is 0 and not 10: a finished pass that is not the last shows the start of
    // the next one. The end is reached only on the final tick.
    EXPECT_EQ(xTrail(target, to), (std::vector<float>{2.5f, 5.0f, 7.5f, 0.0f, 2.5f, 5.0f, 7.5f, 10.0f}));
    EXPECT_TRUE(to.finish());
}

TEST_F(MoveTest, TheStartIsTakenAtRunNotAtConstruction) {
    SceneObject* target = object();
    AcMoveTo to(0.25f, Vector3(4.0f, 8.0f, 12.0f));
    // Moved after the action was constructed, so a start read in the constructor would differ from
    // the one expected below.
    target->transform()->setLocalPosition({-4.0f, 0.0f, 4.0f});
    to.runWidthTarget(target);
    EXPECT_FALSE(to.m_b2D);
    EXPECT_EQ(Vector3(to.m_startX, to.m_startY, to.m_startZ), Vector3(-4.0f, 0.0f, 4.0f));
    tick(to, 0.125);
    // Halfway on each axis: from -4 to 4 is 0, from 0 to 8 is 4, from 4 to 12 is 8.
    EXPECT_EQ(target->transform()->localPosition(), Vector3(0.0f, 4.0f, 8.0f));
}

TEST_F(MoveTest, UIObjectsMoveByTheirAnchoredPositionAndKeepTheirZ) {
    struct Case {
        bool to;
        Vector2 expected;
    };
    for (Case c : {Case{true, {6.0f, -2.0f}}, Case{false, {12.0f, 2.0f}}}) {
        SceneObject* target = object("panel", true);
        RectTransform* rt = target->rectTransform();
        ASSERT_NE(rt, nullptr);
        rt->setAnchoredPosition({2.0f, 6.0f});
        // x and y are handed back unchanged so that only the depth differs from what the anchored
        // position set up.
        rt->setLocalPosition({rt->localPosition().x, rt->localPosition().y, 3.0f});
        // Held by the base type so that one set of ticks serves both forms; the fields of the
        // concrete type are checked before the pointer is moved here.
        std::unique_ptr<Game::AcTimeAction> action;
        if (c.to) {
            auto a = std::make_unique<AcMoveTo>(0.125f, 10.0f, -10.0f, 50.0f);
            a->runWidthTarget(target);
            EXPECT_TRUE(a->m_b2D);
            EXPECT_EQ(a->m_startZ, 0.0f);
            action = std::move(a);
        } else {
            auto a = std::make_unique<AcMoveBy>(0.125f, Vector3(10.0f, -4.0f, 50.0f));
            a->runWidthTarget(target);
            EXPECT_TRUE(a->m_b2D);
            action = std::move(a);
        }
        tick(*action, 0.0625);
        // From (2, 6), halfway to (10, -10) is (6, -2). Half the offset (10, -4) gives (7, 4), and
        // the whole of it (12, 2).
        EXPECT_EQ(rt->anchoredPosition(), c.to ? Vector2(6.0f, -2.0f) : Vector2(7.0f, 4.0f));
        tick(*action, 0.0625);
        EXPECT_EQ(rt->anchoredPosition(), c.to ? Vector2(10.0f, -10.0f) : c.expected);
        EXPECT_EQ(rt->localPosition().z, 3.0f) << "z results are dropped in 2D";
    }
}

TEST_F(MoveTest, AnOvershootingEasePassesTheEndAndSettlesOnIt) {
    SceneObject* target = object();
    AcMoveTo to(0.25f, 10.0f, 0.0f, 0.0f);
    to.SetEase(std::make_shared<AcEase::EaseOutBack>(1.70158f));
    to.runWidthTarget(target);
    float most = 0.0f;
    for (int i = 0; i < 4; ++i) {
        tick(to, 0.0625);
        most = std::max(most, target->transform()->localPosition().x);
    }
    // A clamped progress could not take x past 10 at all; the last tick must then bring it back to
    // exactly 10.
    EXPECT_GT(most, 10.5f) << "move actions apply the eased progress unclamped";
    EXPECT_EQ(target->transform()->localPosition().x, 10.0f);
    EXPECT_TRUE(to.finish());
}

TEST_F(MoveTest, ATargetThatIsGoneTakesNoWrites) {
    SceneObject* target = object();
    AcMoveTo to(0.25f, 10.0f, 0.0f, 0.0f);
    to.runWidthTarget(target);
    // Destroyed after the run, so the action holds a target that has gone. Its clock must still
    // reach 0.25 s and finish without touching it.
    engine->world().destroyImmediate(target);
    tick(to, 0.125);
    tick(to, 0.125);
    EXPECT_TRUE(to.finish());
}

using RotateTest = ActionTest;

// The turn about z, in degrees, that takes the identity to the target's rotation, signed by its direction.
float zAngleOf(SceneObject* target) {
    Quaternion q = target->transform()->localRotation();
    float a = angle(Quaternion::identity(), q);
    // angle() carries no sign, so the direction comes from the quaternion. The product is used
    // because q and -q are the same rotation: negating both factors leaves its sign as it was,
    // which z alone would not.
    return q.z * q.w < 0.0f ? -a : a;
}

TEST_F(RotateTest, RotateToTakesTheShortWayOnlyForEndAnglesBelow180) {
    struct Case {
        float from, to;
        float start;    // the start angle the action settles on
        float quarter;  // the angle after a quarter of the pass, as a turn from 0 in (-180, 180]
    };
    // A start above 180 is lowered by 360 when the end is below 180. So 350 to 10 runs from -10
    // and is at -10 + 20 / 4 = -5 after a quarter, and 200 to 90 runs from -160 through 250
    // degrees to -97.5. With an end of 180 or more the start stays: 350 to 190 is at 310, read as
    // -50, and 10 to 350 goes the long way to 95.
    for (Case c : {Case{350.0f, 10.0f, -10.0f, -5.0f}, Case{350.0f, 190.0f, 350.0f, -50.0f},
                   Case{10.0f, 350.0f, 10.0f, 95.0f}, Case{200.0f, 90.0f, -160.0f, -97.5f}}) {
        SceneObject* target = object();
        target->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, c.from));
        AcRotateTo to(1.0f, 0.0f, 0.0f, c.to);
        to.runWidthTarget(target);
        EXPECT_NEAR(to.m_startZ, c.start, 1e-3f) << c.from << " to " << c.to;
        EXPECT_NEAR(to.m_startX, 0.0f, 1e-3f);
        tick(to, 0.25);
        EXPECT_NEAR(zAngleOf(target), c.quarter, 1e-2f) << c.from << " to " << c.to;
        for (int i = 0; i < 3; ++i)
            tick(to, 0.25);
        // Compares rotations and not angles, so that equal turns such as -10 and 350 count as the
        // same.
        EXPECT_NEAR(angle(target->transform()->localRotation(), Quaternion::euler(0.0f, 0.0f, c.to)), 0.0f,
                    1e-2f);
    }
}

TEST_F(RotateTest, RotateByTurnsOneOffsetFurtherOnEveryPass) {
    SceneObject* target = object();
    AcRotateBy by(0.25f, 0.0f, 0.0f, 60.0f);
    by.setRepeat(2);
    by.runWidthTarget(target);
    tick(by, 0.125);
    EXPECT_NEAR(zAngleOf(target), 30.0f, 1e-2f);
    tick(by, 0.125);  // the second pass begins from the new start
    EXPECT_NEAR(by.m_startZ, 60.0f, 1e-3f);
    EXPECT_NEAR(zAngleOf(target), 60.0f, 1e-2f);
    // One tick of a whole pass: from the new start of 60 it adds the full 60 and ends the action
    // at 120.
    tick(by, 0.25);
    EXPECT_TRUE(by.finish());
    EXPECT_NEAR(zAngleOf(target), 120.0f, 1e-2f);
}

TEST_F(RotateTest, TheStartAnglesAreTheLocalEulerAngles) {
    SceneObject* parent = object("parent");
    SceneObject* child = object("child");
    child->transform()->setParent(parent->transform(), false);
    parent->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 45.0f));
    child->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 270.0f));
    AcRotateTo to(1.0f, 0.0f, 0.0f, 300.0f);
    to.runWidthTarget(child);
    // The parent's 45 degrees are not counted in, and since the end of 300 is not below 180, the
    // start is not shifted to -90.
    EXPECT_NEAR(to.m_startZ, 270.0f, 1e-3f) << "0 to 360, local";
}

using ScaleTest = ActionTest;

TEST_F(ScaleTest, ScaleByAddsTheOffset) {
    SceneObject* target = object();
    target->transform()->setLocalScale({2.0f, 2.0f, 1.0f});
    AcScaleBy by(0.25f, 1.0f, 1.0f, 0.0f);
    by.runWidthTarget(target);
    tick(by, 0.125);
    EXPECT_EQ(target->transform()->localScale(), Vector3(2.5f, 2.5f, 1.0f));
    tick(by, 0.125);
    EXPECT_EQ(target->transform()->localScale(), Vector3(3.0f, 3.0f, 1.0f)) << "added, not multiplied";
    EXPECT_TRUE(by.finish());

    by.recover();
    by.setRepeat(2);
    by.runWidthTarget(target);
    // The second run takes the scale as it now is, (3, 3, 1), for its start; two passes of 1 each
    // make 5.
    for (int i = 0; i < 4; ++i)
        tick(by, 0.125);
    EXPECT_EQ(target->transform()->localScale(), Vector3(5.0f, 5.0f, 1.0f)) << "one offset per pass";
}

TEST_F(ScaleTest, ScaleToGoesFromTheScaleAtRunAndStartsEachPassThere) {
    SceneObject* target = object();
    target->transform()->setLocalScale({1.0f, 2.0f, 4.0f});
    AcScaleTo to(0.25f, 3.0f, 0.0f, 4.0f);
    to.setRepeat(2);
    to.runWidthTarget(target);
    tick(to, 0.125);
    EXPECT_EQ(target->transform()->localScale(), Vector3(2.0f, 1.0f, 4.0f));
    tick(to, 0.125);
    // The first pass ends by showing the start of the second, the scale read at the run.
    EXPECT_EQ(target->transform()->localScale(), Vector3(1.0f, 2.0f, 4.0f));
    tick(to, 0.25);
    EXPECT_EQ(target->transform()->localScale(), Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_TRUE(to.finish());
}

}  // namespace
}  // namespace fern::host::test
