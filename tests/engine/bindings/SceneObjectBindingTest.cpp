#include <gtest/gtest.h>

#include <string>

#include "BindingsTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern::lua::test {
namespace {

using SceneObjectBindingTest = BindingsTest;

TEST_F(SceneObjectBindingTest, ScriptsCreateFindAndParentObjects) {
    run(R"(
        a = SceneObject.new("A")
        b = SceneObject.new("B")
        b.transform:SetParent(a.transform)
        b.tag = "Player"
        b.layer = 5
    )");
    SceneObject* a = SceneObject::find("A");
    SceneObject* b = SceneObject::find("A/B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(b->tag(), "Player");
    EXPECT_EQ(b->layer(), 5);

    EXPECT_TRUE(eval<bool>("SceneObject.Find('A') == a and SceneObject.Find('A/B') == b"));
    EXPECT_TRUE(
        eval<bool>("a.transform:GetChild(0) == b.transform and a.transform:Find('B') == b.transform"));
    EXPECT_TRUE(eval<bool>("b.transform.parent == a.transform and a.transform.childCount == 1"));
    EXPECT_TRUE(eval<bool>("b:CompareTag('Player') and not b:CompareTag('Enemy')"));
    EXPECT_TRUE(eval<bool>("SceneObject.Find('Nobody') == nil and a.transform:GetChild(1) == nil"));
    EXPECT_EQ(eval<std::string>("SceneObject.new().name"), "GameObject");

    run("b:SetActive(false)");
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(eval<bool>("b.activeInHierarchy"));
    run("b:SetActive(true); a:SetActive(false)");
    EXPECT_TRUE(eval<bool>("b.activeSelf and not b.activeInHierarchy"));

    // Reparenting through the property, and back to the root.
    run("a:SetActive(true); c = SceneObject.new('C'); c.transform.parent = b.transform");
    EXPECT_NE(SceneObject::find("A/B/C"), nullptr);
    run("c.transform.parent = nil");
    EXPECT_EQ(SceneObject::find("C")->transform()->parent(), nullptr);
}

TEST_F(SceneObjectBindingTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    run(R"(
        doomed = SceneObject.new("Doomed")
        kid = SceneObject.new("Kid")
        kid.transform:SetParent(doomed.transform)
        SceneObject.Destroy(doomed)
    )");
    // Marked at once, torn down at the end of the frame: the object still answers until then.
    EXPECT_TRUE(eval<bool>("IsNull(doomed) and IsNull(kid)"));
    EXPECT_EQ(eval<std::string>("doomed.name"), "Doomed");
    step();
    EXPECT_EQ(engine->world().find("Doomed"), nullptr);
    EXPECT_TRUE(eval<bool>("IsNull(doomed) and IsNull(kid)"));
    EXPECT_NE(errorOf("return doomed.name").find("destroyed SceneObject"), std::string::npos);
    EXPECT_NE(errorOf("doomed:SetActive(true)").find("attempt to use 'SceneObject.SetActive' of a destroyed"),
              std::string::npos);
    EXPECT_NE(errorOf("return kid.transform.position").find("destroyed"), std::string::npos);
    // A destroyed object passed as an argument reads as nil.
    EXPECT_EQ(errorOf("SceneObject.Destroy(doomed)"), "");
}

TEST_F(SceneObjectBindingTest, DestroyVariants) {
    run(R"(
        later = SceneObject.new("Later")
        SceneObject.Destroy(later, 0.25)
        now = SceneObject.new("Now")
        SceneObject.DestroyImmediate(now)
        holder = SceneObject.new("Holder")
        spinner = holder:AddComponent("Test.Spinner")
        SceneObject.Destroy(spinner)
    )");
    EXPECT_TRUE(eval<bool>("IsNull(now) and not IsNull(later)"));
    step(0.1);
    EXPECT_TRUE(eval<bool>("not IsNull(later) and IsNull(spinner) and not IsNull(holder)"));
    EXPECT_TRUE(eval<bool>("holder:GetComponent('Test.Spinner') == nil"));
    step(0.1);
    EXPECT_TRUE(eval<bool>("not IsNull(later)"));
    step(0.1);
    EXPECT_TRUE(eval<bool>("IsNull(later)"));
}

TEST_F(SceneObjectBindingTest, ComponentsArriveAsTheirMostDerivedClass) {
    run(R"(
        root = SceneObject.new("Root")
        ui = SceneObject.new("Panel")
        ui.transform:SetParent(root.transform)
        ui:AddComponent("RectTransform")
        spinner = ui:AddComponent("Test.Spinner")
        hidden = SceneObject.new("Hidden")
        hidden.transform:SetParent(ui.transform)
        hidden:AddComponent("Test.Spinner")
        hidden:SetActive(false)
    )");
    struct Case {
        const char* expression;
        const char* cls;
    };
    const Case cases[] = {
        {"root.transform", "Transform"},
        {"ui.transform", "RectTransform"},
        {"ui:GetComponent('Transform')", "RectTransform"},
        {"spinner", "Spinner"},
        {"ui:GetComponent('Test.Spinner')", "Spinner"},
        {"root:GetComponentInChildren('Test.Spinner')", "Spinner"},
        {"hidden.transform:GetComponentInParent('Test.Spinner')", "Spinner"},
        {"spinner:GetComponent('RectTransform')", "RectTransform"},
        {"spinner.sceneObject", "SceneObject"},
        {"spinner.transform.parent", "Transform"},
        {"root.transform.sceneObject", "SceneObject"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<std::string>("classOf(" + std::string(c.expression) + ")"), c.cls) << c.expression;

    EXPECT_TRUE(eval<bool>("spinner.sceneObject == ui and spinner.transform == ui.transform"));
    EXPECT_EQ(eval<int>("#root:GetComponentsInChildren('Test.Spinner')"), 1);
    EXPECT_EQ(eval<int>("#root:GetComponentsInChildren('Test.Spinner', true)"), 2);
    EXPECT_TRUE(eval<bool>("root:GetComponentInChildren('Test.Spinner', true) == spinner"));
    EXPECT_TRUE(
        eval<bool>("root:GetComponent('Test.Spinner') == nil and root:GetComponent('No.Such') == nil"));
    EXPECT_TRUE(eval<bool>("ui:AddComponent('No.Such') == nil"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "unknown type 'No.Such'"));

    // Members of the bound subclass and of Component, on the same value.
    run("spinner.speed = 4; spinner.enabled = false; spinner.name = 'Renamed'");
    auto* s = engine->world().find("Root/Renamed")->getComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 4.0f);
    EXPECT_FALSE(s->enabled());
}

TEST_F(SceneObjectBindingTest, InstantiateClonesObjectsAndComponents) {
    run(R"(
        parent = SceneObject.new("Parent")
        original = SceneObject.new("Original")
        original.transform.localPosition = Vector3.new(1, 2, 3)
        s = original:AddComponent("Test.Spinner")
        s.speed = 9
        clone = SceneObject.Instantiate(original)
        under = SceneObject.Instantiate(s, parent.transform)
    )");
    EXPECT_EQ(eval<std::string>("classOf(clone)"), "SceneObject");
    EXPECT_TRUE(eval<bool>("clone ~= original and clone:GetComponent('Test.Spinner').speed == 9"));
    EXPECT_EQ(eval<std::string>("classOf(under)"), "Spinner");
    EXPECT_TRUE(eval<bool>("under.transform.parent == parent.transform and under ~= s"));
    EXPECT_FLOAT_EQ(eval<float>("under.transform.localPosition.y"), 2.0f);
}

TEST_F(SceneObjectBindingTest, DontDestroyOnLoadAcceptsObjectsAndComponents) {
    run(R"(
        kept = SceneObject.new("Kept")
        viaComponent = SceneObject.new("ViaComponent")
        SceneObject.DontDestroyOnLoad(kept)
        SceneObject.DontDestroyOnLoad(viaComponent.transform)
    )");
    EXPECT_TRUE(engine->world().find("Kept")->isPersistent());
    EXPECT_TRUE(engine->world().find("ViaComponent")->isPersistent());
}

}  // namespace
}  // namespace fern::lua::test
