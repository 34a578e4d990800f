/*
 * Checks the actions that move a target along a Bezier curve, fade or tint UI graphics, and zoom
 * an orthographic camera. Each test builds a target, starts the action with runWidthTarget, which
 * takes the start values from the target, and then ticks it: one engine frame followed by one
 * update of the action. The curve results are compared with formulas worked out here,
 * independently of the action. The actions differ in their clock and in what they do with an ease:
 * the curve clamps eased progress, the camera size does not, and the fades ignore it and run on
 * real time.
 */
#include <algorithm>
#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "host/actions/AcBezierTo.h"
#include "host/actions/AcEase.h"
#include "host/actions/AcFade.h"
#include "host/actions/AcScaleToOrthographicSize.h"
#include "host/actions/core/ActionTestSupport.h"

namespace fern::host::test {
namespace {

using Game::AcBezierTo;
using Game::AcColorTo;
using Game::AcEase;
using Game::AcFadeTo;
using Game::AcScaleToOrthographicSize;

// The Bernstein forms of the curves, at t clamped to 0..1.
Vector3 quadratic(Vector3 s, Vector3 p1, Vector3 e, float t) {
    // Clamping here mirrors the action, so that the formula can be fed an ease's raw output, which
    // may lie outside 0..1.
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    return s * (u * u) + p1 * (2.0f * u * t) + e * (t * t);
}
Vector3 cubic(Vector3 s, Vector3 p1, Vector3 p2, Vector3 e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    return s * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + e * (t * t * t);
}

void expectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

using CurveTest = ActionTest;

TEST_F(CurveTest, QuadraticAndCubicCurvesFollowTheirBernsteinForms) {
    // The control points differ on all three axes, so a mixed-up or missing axis would not pass.
    const Vector3 s(1.0f, 2.0f, 3.0f), p1(8.0f, -4.0f, 0.0f), p2(-6.0f, 10.0f, 2.0f), e(4.0f, 4.0f, -8.0f);
    SceneObject* a = object("a");
    SceneObject* b = object("b");
    a->transform()->setLocalPosition(s);
    b->transform()->setLocalPosition(s);
    AcBezierTo quad(1.0f, e, p1);
    AcBezierTo cube(1.0f, e, p1, p2);
    // m_n is the degree of the curve and follows from the constructor used: one control point
    // gives 2, two give 3.
    EXPECT_EQ(quad.m_n, 2);
    EXPECT_EQ(cube.m_n, 3);
    quad.runWidthTarget(a);
    cube.runWidthTarget(b);
    EXPECT_FALSE(quad.m_b2D);
    for (int i = 1; i <= 8; ++i) {
        // tick() steps the engine and updates quad; cube is updated directly in the same frame, so
        // both see a single frame time of 0.125.
        tick(quad, 0.125);
        cube.update();
        float t = static_cast<float>(i) / 8.0f;
        expectNear(a->transform()->localPosition(), quadratic(s, p1, e, t), "quadratic");
        expectNear(b->transform()->localPosition(), cubic(s, p1, p2, e, t), "cubic");
    }
    EXPECT_TRUE(quad.finish());
    EXPECT_EQ(a->transform()->localPosition(), e);
}

TEST_F(CurveTest, AnOvershootingEaseIsCutAtTheEndsOfTheCurve) {
    // Back and elastic eases carry the progress below 0 and above 1; the curve clamps them.
    for (bool back : {true, false}) {
        const Vector3 s(0.0f, 0.0f, 0.0f), p1(5.0f, 10.0f, 0.0f), e(10.0f, 0.0f, 0.0f);
        SceneObject* target = object();
        AcBezierTo curve(1.0f, e, p1);
        // The action and the check share this one ease object, so the expected progress comes from
        // the very curve the action applies.
        std::shared_ptr<AcEase::BaseEase> ease;
        if (back)
            ease = std::make_shared<AcEase::EaseInOutBack>(1.70158f);
        else
            ease = std::make_shared<AcEase::EaseOutElastic>(0.3f);
        curve.SetEase(ease);
        curve.runWidthTarget(target);
        bool overshot = false;
        for (int i = 1; i <= 32; ++i) {
            tick(curve, 1.0 / 32.0);
            float p = ease->ProcessPercent(static_cast<float>(i) / 32.0f);
            overshot = overshot || p < 0.0f || p > 1.0f;
            Vector3 at = target->transform()->localPosition();
            expectNear(at, quadratic(s, p1, e, p), back ? "back" : "elastic");
            // With these points x works out as 10 * t and y as 20 * t * (1 - t). An unclamped
            // progress of 1.1 would give x = 11 and y = -2.2, outside the bounds checked here.
            EXPECT_GE(at.x, 0.0f);
            EXPECT_LE(at.x, 10.0f);
            EXPECT_GE(at.y, 0.0f);
        }
        EXPECT_TRUE(overshot) << "the ease must leave 0..1 for this check to mean anything";
        EXPECT_EQ(target->transform()->localPosition(), e);
    }
}

TEST_F(CurveTest, OnUIObjectsTheCurveRunsOnTheAnchoredPositionWithZDropped) {
    SceneObject* target = object("ui", true);
    RectTransform* rt = target->rectTransform();
    rt->setAnchoredPosition({0.0f, 0.0f});
    rt->setLocalPosition({0.0f, 0.0f, 7.0f});
    AcBezierTo curve(0.25f, Vector3(8.0f, 0.0f, 40.0f), Vector3(4.0f, 8.0f, 40.0f));
    curve.runWidthTarget(target);
    EXPECT_TRUE(curve.m_b2D);
    // The start has z 0 although the object stands at z 7: in 2D the depth is neither read nor
    // written.
    EXPECT_EQ(curve.m_start, Vector3(0.0f, 0.0f, 0.0f));
    tick(curve, 0.125);
    // Halfway, the weights are 0.25, 0.5 and 0.25: x = 0.5 * 4 + 0.25 * 8 = 4 and y = 0.5 * 8 = 4.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(4.0f, 4.0f));
    EXPECT_EQ(rt->localPosition().z, 7.0f);
}

class FadeTest : public ActionTest {
protected:
    // A UI element with an image of its own, an image on an active child and one on an inactive child.
    void SetUp() override {
        // The base SetUp creates the engine, so it runs before the scene is built.
        ActionTest::SetUp();
        root = object("root", true);
        own = root->addComponent<Image>();
        SceneObject* child = object("child", true);
        child->transform()->setParent(root->transform(), false);
        shown = child->addComponent<Image>();
        SceneObject* hiddenChild = object("hidden", true);
        hiddenChild->transform()->setParent(root->transform(), false);
        hidden = hiddenChild->addComponent<Image>();
        hiddenChild->setActive(false);
    }

    SceneObject* root = nullptr;
    Image* own = nullptr;
    Image* shown = nullptr;
    Image* hidden = nullptr;
};

TEST_F(FadeTest, TheFadeRunsOnRealTimeWhileTheActionFinishesOnScaledTime) {
    // At this scale a frame of 0.125 s moves the action's clock by 0.0625 s but the fade by the
    // full 0.125 s.
    engine->time().setTimeScale(0.5f);
    AcFadeTo fade(0.25f, 0.0f);
    fade.SetEase(std::make_shared<AcEase::EaseIn>(3.0f));
    fade.runWidthTarget(root);
    tick(fade, 0.125);
    // The cubic ease would turn a progress of 0.5 into 0.125 and leave the alpha at 0.875, so 0.5
    // shows that the fade does not use it.
    EXPECT_NEAR(own->canvasRendererColor().a, 0.5f, 1e-5f) << "linear in real time: easing shows nowhere";
    EXPECT_NEAR(shown->canvasRendererColor().a, 0.5f, 1e-5f);
    tick(fade, 0.125);
    EXPECT_EQ(own->canvasRendererColor().a, 0.0f);
    EXPECT_EQ(shown->canvasRendererColor().a, 0.0f);
    EXPECT_FALSE(fade.finish()) << "half the duration on the scaled clock";
    tick(fade, 0.125);
    // Three frames make 0.1875 s of scaled time, still short of 0.25; the fourth reaches it
    // exactly.
    EXPECT_FALSE(fade.finish());
    tick(fade, 0.125);
    EXPECT_TRUE(fade.finish()) << "twice the duration at a time scale of 0.5";
    EXPECT_EQ(hidden->canvasRendererColor().a, 1.0f) << "inactive descendants are left alone";
}

TEST_F(FadeTest, TheColourFadeTakesTheAlphaAlong) {
    // With scaled time frozen, a colour change can only come from real time.
    engine->time().setTimeScale(0.0f);
    AcColorTo tint(0.25f, Color(0.0f, 0.5f, 1.0f, 0.5f));
    tint.runWidthTarget(root);
    tick(tint, 0.125);
    // Halfway from white to the target: green is (1 + 0.5) / 2 = 0.75, and alpha likewise, as it
    // is faded with the other channels.
    Color half = shown->canvasRendererColor();
    EXPECT_NEAR(half.r, 0.5f, 1e-5f);
    EXPECT_NEAR(half.g, 0.75f, 1e-5f);
    EXPECT_NEAR(half.a, 0.75f, 1e-5f);
    tick(tint, 0.125);
    EXPECT_EQ(own->canvasRendererColor(), Color(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_FALSE(tint.finish()) << "the scaled clock stands still";
    EXPECT_EQ(hidden->canvasRendererColor(), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(FadeTest, ATargetWithoutGraphicsOnlyKeepsTheClock) {
    SceneObject* plain = object("plain");
    AcFadeTo fade(0.125f, 0.5f);
    fade.runWidthTarget(plain);
    // With no graphic to fade, the action still has to finish after its duration, or whatever
    // waits for finish() would hang.
    tick(fade, 0.125);
    EXPECT_TRUE(fade.finish());
}

using CameraSizeTest = ActionTest;

TEST_F(CameraSizeTest, TheOrthographicSizeGoesToTheEndUnclamped) {
    SceneObject* target = object("camera");
    Camera* camera = target->addComponent<Camera>();
    camera->setOrthographicSize(4.0f);
    AcScaleToOrthographicSize zoom(0.25f, 8.0f);
    zoom.SetEase(std::make_shared<AcEase::EaseOutBack>(1.70158f));
    zoom.runWidthTarget(target);
    EXPECT_EQ(zoom.m_startSize, 4.0f);
    tick(zoom, 0.125);
    // The size is start plus range times eased progress, so a progress of 1.1 would give 4 + 4 *
    // 1.1 = 8.4. The last tick still lands on 8 exactly.
    EXPECT_GT(camera->orthographicSize(), 8.0f) << "overshoots with the ease";
    tick(zoom, 0.125);
    EXPECT_EQ(camera->orthographicSize(), 8.0f);
}

TEST_F(CameraSizeTest, WithoutACameraItWarnsAndStillFinishes) {
    AcScaleToOrthographicSize zoom(0.125f, 8.0f);
    zoom.runWidthTarget(object("nocamera"));
    // The warning appears when the action is started, before any tick, and carries the object's
    // name.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "nocamera"));
    tick(zoom, 0.125);
    EXPECT_TRUE(zoom.finish());
}

}  // namespace
}  // namespace fern::host::test
