/*
 * Checks how scripts see transforms: conversion between local and world space, movement, sibling
 * order and the layout of rectangles. Every test builds a small hierarchy in Lua, keeps it in
 * globals and then compares values with results worked out by hand. The order of the script lines
 * matters, since reparenting either keeps the world position or the local one, and later moves
 * build on earlier turns.
 */
#include <gtest/gtest.h>

#include <string>

#include "BindingsTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace fern::lua::test {
namespace {

class TransformBindingTest : public BindingsTest {
protected:
    Vector3 vec(const std::string& expression) { return eval<Vector3>(expression); }
};

TEST_F(TransformBindingTest, WorldValuesUnderARotatedScaledParent) {
    // The child's position is set after SetParent, so it counts in the parent's space. Scale comes
    // first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turns into (0, 0, -2)
    // and, moved by (1, 2, 3), ends at (1, 2, 1).
    run(R"(
        parent = SceneObject.new("Parent").transform
        parent.position = Vector3.new(1, 2, 3)
        parent.eulerAngles = Vector3.new(0, 90, 0)
        parent.localScale = Vector3.new(2, 2, 2)
        child = SceneObject.new("Child").transform
        child:SetParent(parent, false)
        child.localPosition = Vector3.new(1, 0, 0)
    )");
    // The same input (0, 0, 1) tells the three conversions apart. As a point it is scaled, turned
    // and moved to (3, 2, 3); as a vector it is scaled and turned to (2, 0, 0); as a direction it
    // is only turned, to (1, 0, 0).
    struct Case {
        const char* expression;
        Vector3 expected;
    };
    // Left-handed, y up: turning +x by 90 degrees about y gives -z.
    const Case cases[] = {
        {"child.position", {1, 2, 1}},
        {"child.lossyScale", {2, 2, 2}},
        {"child.forward", {1, 0, 0}},
        {"child.right", {0, 0, -1}},
        {"child.up", {0, 1, 0}},
        {"child.eulerAngles", {0, 90, 0}},
        {"child.localEulerAngles", {0, 0, 0}},
        {"parent:TransformPoint(Vector3.new(0, 0, 1))", {3, 2, 3}},
        {"parent:InverseTransformPoint(Vector3.new(1, 2, 1))", {1, 0, 0}},
        {"parent:TransformDirection(Vector3.new(0, 0, 1))", {1, 0, 0}},
        {"parent:TransformVector(Vector3.new(0, 0, 1))", {2, 0, 0}},
        {"parent.localToWorldMatrix:MultiplyPoint3x4(Vector3.new(1, 0, 0))", {1, 2, 1}},
    };
    for (const Case& c : cases)
        expectNear(vec(c.expression), c.expected, c.expression);

    // Reparenting keeps the world position unless told otherwise.
    run("loose = SceneObject.new('Loose').transform; loose.position = Vector3.new(5, 0, 0)");
    run("loose:SetParent(parent)");
    expectNear(vec("loose.position"), {5, 0, 0}, "kept world position");
    // Undoing the parent's transform step by step: (5, 0, 0) minus (1, 2, 3) is (4, -2, -3),
    // turning back gives (3, -2, 4), and halving for the scale gives (1.5, -1, 2).
    expectNear(vec("loose.localPosition"), {1.5f, -1, 2}, "local under parent");
    // Detaching restores a local position of (5, 0, 0), as without a parent local and world agree.
    // Passing false then carries these numbers over unchanged, so the object moves in the world.
    run("loose:SetParent(nil); loose:SetParent(parent, false)");
    expectNear(vec("loose.localPosition"), {5, 0, 0}, "kept local position");
}

TEST_F(TransformBindingTest, MovingTurningAndSiblings) {
    // Translate works along the object's own axes: the first move gives (0, 0, 2), the turn points
    // forward to +x, and the last move adds (1, 0, 0). Translate takes a vector or three numbers,
    // and LookAt takes a point or a transform.
    run(R"(
        t = SceneObject.new("Mover").transform
        t:Translate(Vector3.new(0, 0, 2))
        t:Rotate(0, 90, 0)
        t:Translate(0, 0, 1)
        looker = SceneObject.new("Looker").transform
        looker:LookAt(Vector3.new(0, 0, -5))
        target = SceneObject.new("Target").transform
        target.position = Vector3.new(3, 0, 0)
        follower = SceneObject.new("Follower").transform
        follower:LookAt(target)
    )");
    expectNear(vec("t.position"), {1, 0, 2}, "translate along the turned forward");
    expectNear(vec("looker.forward"), {0, 0, -1}, "look at a point");
    expectNear(vec("follower.forward"), {1, 0, 0}, "look at a transform");

    // Indices start at 0 and the others close up after each move: a b c becomes c a b, then c b a,
    // then b c a.
    run(R"(
        box = SceneObject.new("Box").transform
        a = SceneObject.new("a").transform; a:SetParent(box)
        b = SceneObject.new("b").transform; b:SetParent(box)
        c = SceneObject.new("c").transform; c:SetParent(box)
        c:SetAsFirstSibling()
        a:SetAsLastSibling()
        b:SetSiblingIndex(0)
        order = box:GetChild(0).name .. box:GetChild(1).name .. box:GetChild(2).name
    )");
    EXPECT_EQ(eval<std::string>("order"), "bca");
    EXPECT_EQ(eval<int>("a:GetSiblingIndex()"), 2);
    EXPECT_TRUE(eval<bool>("a:IsChildOf(box) and not box:IsChildOf(a)"));
}

TEST_F(TransformBindingTest, RectTransformLayoutFromScripts) {
    // Adding a RectTransform takes the place of the object's plain transform, so canvas.transform
    // has a sizeDelta from then on and rt is the panel's transform.
    run(R"(
        canvas = SceneObject.new("Canvas")
        canvas:AddComponent("RectTransform")
        canvas.transform.sizeDelta = Vector2.new(1000, 500)
        panel = SceneObject.new("Panel")
        rt = panel:AddComponent("RectTransform")
        rt:SetParent(canvas.transform, false)
        rt.anchorMin = Vector2.new(0, 0)
        rt.anchorMax = Vector2.new(1, 1)
        rt.sizeDelta = Vector2.new(-100, -50)
        rt.pivot = Vector2.new(0, 0)
        rt.anchoredPosition = Vector2.new(10, 20)
    )");
    EXPECT_TRUE(eval<bool>("rt == panel.transform"));
    // With anchors at 0 and 1 the panel stretches with its parent, and sizeDelta is added to the
    // parent's size: 1000 - 100 = 900 and 500 - 50 = 450.
    EXPECT_FLOAT_EQ(eval<float>("rt.rect.width"), 900.0f);
    EXPECT_FLOAT_EQ(eval<float>("rt.rect.height"), 450.0f);
    EXPECT_FLOAT_EQ(eval<float>("rt.anchoredPosition.y"), 20.0f);
    EXPECT_FLOAT_EQ(eval<float>("rt.anchorMax.x"), 1.0f);
    EXPECT_FLOAT_EQ(eval<float>("rt.pivot.x"), 0.0f);
    // With the pivot at the lower left corner, that corner lies at the anchored position itself,
    // hence 10.
    EXPECT_FLOAT_EQ(eval<float>("rt.offsetMin.x"), 10.0f);

    // Moving anchorMax onto anchorMin removes the parent's share of the size, so sizeDelta equals
    // the requested 200. With stretched anchors it would be 200 - 1000 = -800.
    run("rt.anchorMax = Vector2.new(0, 0); rt:SetSizeWithCurrentAnchors(RectTransform.Axis.Horizontal, 200)");
    EXPECT_FLOAT_EQ(eval<float>("rt.sizeDelta.x"), 200.0f);
    run("rt:SetSizeWithCurrentAnchors(RectTransform.Axis.Vertical, 75)");
    EXPECT_FLOAT_EQ(eval<float>("rt.rect.height"), 75.0f);
    EXPECT_EQ(eval<int>("RectTransform.Axis.Vertical"), 1);
    EXPECT_EQ(eval<int>("#rt:GetWorldCorners()"), 4);
    EXPECT_NE(errorOf("rt:SetSizeWithCurrentAnchors(2, 10)").find("axis must be"), std::string::npos);
    // RectTransform members are not offered on a plain transform.
    EXPECT_TRUE(eval<bool>("SceneObject.new('Plain').transform.sizeDelta == nil"));
}

}  // namespace
}  // namespace fern::lua::test
