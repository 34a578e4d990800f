/*
 * Checks how a rect transform derives its rect and position from its parent's rect and its own
 * anchors, pivot, size delta and anchored position. The fixture builds a chain of three: a
 * fixed-size root, a panel stretched over it and a corner pinned to the panel's top left. Tests
 * change one value and read the others back, since rects and positions follow such changes on the
 * next read. Further tests cover reparenting, mapping screen points into a rect and turning a
 * plain transform into a rect transform.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Ray.h"

namespace fern::test {
namespace {

// Positions go through several float sums and products, so they are compared with this tolerance
// instead of exactly.
constexpr float kRectEps = 1e-3f;

// Prints x and y on failure, which the bare truth value of approxEqual would not show. It
// evaluates actual more than once, so pass expressions without side effects.
#define EXPECT_VEC(actual, expected)                         \
    EXPECT_TRUE(approxEqual((actual), (expected), kRectEps)) \
        << #actual << " = (" << (actual).x << ", " << (actual).y << ")"

class RectTransformTest : public EngineTest {
protected:
    // Passing false to setParent keeps the layout values instead of the world pose, so a new
    // element is laid out in its parent's rect from the start.
    RectTransform* makeUi(const char* name, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::create(name, true);
        if (parent) o->transform()->setParent(parent, false);
        return o->rectTransform();
    }
    // The base SetUp has to come first, as objects can only be created once the engine exists.
    // With anchors at 0 and 1 the panel's size is its parent's plus the size delta: 1000 - 20 =
    // 980 by 2000 - 40 = 1960. The corner's two anchors coincide, so its size delta is its size.
    void SetUp() override {
        EngineTest::SetUp();
        root = makeUi("Root");
        root->setSizeDelta({1000, 2000});
        panel = makeUi("Panel", root);
        panel->setAnchorMin({0, 0});
        panel->setAnchorMax({1, 1});
        panel->setSizeDelta({-20, -40});
        panel->setAnchoredPosition({5, 0});
        corner = makeUi("Corner", panel);
        corner->setAnchorMin({0, 1});
        corner->setAnchorMax({0, 1});
        corner->setPivot({0, 1});
        corner->setSizeDelta({100, 50});
        corner->setAnchoredPosition({10, -10});
    }
    RectTransform* root = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* corner = nullptr;
};

// A rect is given relative to its own pivot, a local position relative to the parent's pivot. The
// corner's anchor is the panel's top left (-490, 980), and its anchored position (10, -10) takes
// it to (-480, 970).
TEST_F(RectTransformTest, StretchedChildrenFollowTheParentsRect) {
    EXPECT_TRUE(approxEqual(root->rect(), Rect(-500, -1000, 1000, 2000), kRectEps));
    EXPECT_TRUE(approxEqual(panel->rect(), Rect(-490, -980, 980, 1960), kRectEps));
    EXPECT_VEC(Vector2(panel->localPosition()), Vector2(5, 0));
    EXPECT_VEC(Vector2(corner->localPosition()), Vector2(-480, 970));
    EXPECT_TRUE(approxEqual(corner->rect(), Rect(0, -50, 100, 50), kRectEps));

    // The parent's rect changes: children move and resize on the next read.
    root->setSizeDelta({2000, 1000});
    EXPECT_TRUE(approxEqual(panel->rect(), Rect(-990, -480, 1980, 960), kRectEps));
    EXPECT_VEC(Vector2(corner->localPosition()), Vector2(-980, 470));
    // The world position adds the panel's own shift of 5: -980 + 5 = -975.
    EXPECT_TRUE(approxEqual(corner->position(), Vector3(-975, 470, 0), kRectEps));
    EXPECT_VEC(corner->anchoredPosition(), Vector2(10, -10));
}

// The rect read last is kept: every way the parent's rect can change reaches a stretched child's next read.
TEST_F(RectTransformTest, AKeptRectFollowsEveryChangeOfTheParentsRect) {
    RectTransform* fill = makeUi("Fill", panel);
    fill->setAnchorMin({0, 0});
    fill->setAnchorMax({1, 1});
    fill->setSizeDelta({0, 0});
    EXPECT_TRUE(approxEqual(fill->rect(), Rect(-490, -980, 980, 1960), kRectEps));
    root->setSizeDelta({500, 500});  // two levels up
    EXPECT_TRUE(approxEqual(fill->rect(), Rect(-240, -230, 480, 460), kRectEps));
    // The size stays at 480 by 460; with the pivot in the lower left corner the rect begins at (0,
    // 0).
    fill->setPivot({0, 0});  // its own values
    EXPECT_TRUE(approxEqual(fill->rect(), Rect(0, 0, 480, 460), kRectEps));
    fill->transform()->setParent(root, false);  // a new parent
    EXPECT_TRUE(approxEqual(fill->rect(), Rect(0, 0, 500, 500), kRectEps));
    // A plain parent that becomes a rect transform: the child lays out in the new rect, not the zero one.
    SceneObject* plain = SceneObject::create("Plain");
    fill->transform()->setParent(plain->transform(), false);
    // A plain transform has no rect, so a child stretched over it gets size zero.
    EXPECT_TRUE(approxEqual(fill->rect(), Rect(0, 0, 0, 0), kRectEps));
    plain->addComponent<RectTransform>()->setSizeDelta({30, 40});
    EXPECT_TRUE(approxEqual(fill->rect(), Rect(0, 0, 30, 40), kRectEps));
}

// The size asked for is turned into a size delta by subtracting the span of the anchors: 500 -
// 1000 = -500 for the stretched panel. The corner's anchors span nothing, so 80 stays 80.
TEST_F(RectTransformTest, SizeAlongCurrentAnchorsAndOffsets) {
    panel->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(panel->sizeDelta().x, -500);
    EXPECT_FLOAT_EQ(panel->rect().width, 500);
    corner->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_FLOAT_EQ(corner->sizeDelta().y, 80);

    // Stretched panel: offsets are the gaps to the parent's edges.
    panel->setSizeDelta({-20, -40});
    // Half of the size delta on either side of the anchored position (5, 0): 5 + 10 = 15 and 0 +
    // 20 = 20 here, 5 - 10 = -5 and 0 - 20 = -20 for the maximum.
    EXPECT_VEC(panel->offsetMin(), Vector2(15, 20));
    EXPECT_VEC(panel->offsetMax(), Vector2(-5, -20));
    panel->setOffsetMin({10, 10});
    panel->setOffsetMax({-10, -10});
    EXPECT_TRUE(approxEqual(panel->rect(), Rect(-490, -990, 980, 1980), kRectEps));
    EXPECT_VEC(Vector2(panel->localPosition()), Vector2(0, 0));
}

// Both describe the same place from different origins, so setting one moves the other: from the
// anchor at (-490, 980), local (0, 0) is (490, -980). Depth is not part of the anchored position
// and survives setting it.
TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionStayInStep) {
    corner->setLocalPosition({0, 0, 3});
    EXPECT_VEC(corner->anchoredPosition(), Vector2(490, -980));
    EXPECT_FLOAT_EQ(corner->localPosition().z, 3);
    corner->setAnchoredPosition({10, -10});
    EXPECT_VEC(Vector2(corner->localPosition()), Vector2(-480, 970));
    EXPECT_FLOAT_EQ(corner->localPosition().z, 3);
}

// With true the world position is kept and the anchored position is worked out anew, here (25,
// -30) from world (-475, 970). With false the anchored position is kept and the element moves with
// its new anchor, to (-490, 990).
TEST_F(RectTransformTest, ReparentingKeepsWorldPoseOrLayoutValues) {
    Vector3 world = corner->position();
    corner->setParent(root, true);
    EXPECT_TRUE(approxEqual(corner->position(), world, kRectEps));
    // In the root's rect the corner anchor (0,1) sits at (-500, 1000).
    EXPECT_VEC(corner->anchoredPosition(), Vector2(world.x + 500, world.y - 1000));

    corner->setParent(panel, false);
    corner->setAnchoredPosition({10, -10});
    EXPECT_VEC(Vector2(corner->localPosition()), Vector2(-480, 970));
    corner->setParent(root, false);
    EXPECT_VEC(corner->anchoredPosition(), Vector2(10, -10));
    EXPECT_VEC(Vector2(corner->localPosition()), Vector2(-490, 990));
}

TEST_F(RectTransformTest, ScreenPointToLocalPoint) {
    // An overlay canvas: pixels as world units, centred on the screen.
    root->setSizeDelta({1080, 1920});
    root->setAnchoredPosition({540, 960});
    Vector2 local;
    // Without a ray the screen point is taken as a world position: (640, 1010) less the root's
    // (540, 960) is (100, 50).
    ASSERT_TRUE(root->screenPointToLocalPoint({640, 1010}, nullptr, local));
    EXPECT_VEC(local, Vector2(100, 50));
    ASSERT_TRUE(panel->screenPointToLocalPoint({540, 960}, nullptr, local));
    // The panel's pivot lies 5 to the right of the root's, so the same centre point is at -5 in
    // its space.
    EXPECT_VEC(local, Vector2(-5, 0));

    // Through a camera ray onto a rect at z = 10, scaled by 2.
    root->setLocalPosition({0, 0, 10});
    root->setLocalScale({2, 2, 2});
    // The ray meets the plane z = 10 at (30, -40), and dividing by the scale of 2 gives (15, -20).
    // The ray facing the other way never reaches the plane, so the call reports failure.
    Ray ray({30, -40, -5}, Vector3::forward());
    ASSERT_TRUE(root->screenPointToLocalPoint({0, 0}, &ray, local));
    EXPECT_VEC(local, Vector2(15, -20));
    Ray away({0, 0, 0}, Vector3::back());
    EXPECT_FALSE(root->screenPointToLocalPoint({0, 0}, &away, local));

    // Seen edge-on the rect has no point under the screen point.
    root->setLocalRotation(Quaternion::euler(0, 90, 0));
    EXPECT_FALSE(root->screenPointToLocalPoint({5, 5}, nullptr, local));
}

// Corner 0 is the one with the smallest x and y, corner 2 the opposite one. Adding a RectTransform
// to a plain object replaces its transform: the old one dies, while children and local position
// carry over.
TEST_F(RectTransformTest, WorldCornersAndConversionOfAPlainObject) {
    Vector3 corners[4];
    root->getWorldCorners(corners);
    EXPECT_TRUE(approxEqual(corners[0], Vector3(-500, -1000, 0), kRectEps));
    EXPECT_TRUE(approxEqual(corners[2], Vector3(500, 1000, 0), kRectEps));

    SceneObject* plain = SceneObject::create("Plain");
    Transform* child = SceneObject::create("Child")->transform();
    child->setParent(plain->transform());
    plain->transform()->setLocalPosition({7, 8, 9});
    // Taken before the conversion, so that the end of the old transform can be seen without
    // touching a dangling pointer.
    Ref<Transform> old(plain->transform());
    RectTransform* rt = plain->addComponent<RectTransform>();
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(plain->transform(), rt);
    EXPECT_EQ(child->parent(), rt);
    EXPECT_TRUE(approxEqual(rt->localPosition(), Vector3(7, 8, 9), kRectEps));
    // A second request returns the one already there, as an object has just one transform.
    EXPECT_EQ(plain->addComponent<RectTransform>(), rt);
}

}  // namespace
}  // namespace fern::test
