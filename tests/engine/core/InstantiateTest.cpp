/*
 * Checks cloning of object trees: which values are copied, where references point afterwards, and
 * what becomes of the clone's pose and layout. The fixture builds a tree whose Gadget components
 * refer to objects inside and outside of it, and the tests clone it and compare both sides.
 * References into the tree must lead to the clone's counterparts, while those leading out stay as
 * they are. Component types have to be registered before cloning, or they are left out of the
 * copy.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "TestComponents.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"

namespace fern::test {
namespace {

class InstantiateTest : public EngineTest {
protected:
    // The base SetUp() creates the engine whose world holds these objects, so it has to run before
    // the first create().
    void SetUp() override {
        registerTestComponents();
        EngineTest::SetUp();
        outside = SceneObject::create("Outside");
        original = SceneObject::create("Original");
        original->setTag("Player");
        original->setLayer(3);
        original->transform()->setLocalPosition({1, 2, 3});
        original->transform()->setLocalRotation(Quaternion::euler(0, 90, 0));
        child = SceneObject::create("Child");
        child->transform()->setParent(original->transform(), false);
        child->transform()->setLocalPosition({0, 1, 0});
        // Not being the default, the inactive state of the child and the disabled state of its
        // gadget show that cloning copies these flags.
        child->setActive(false);
        gadget = original->addComponent<Gadget>();
        gadget->count = 7;
        gadget->label = "copy me";
        gadget->numbers = {4, 5};
        gadget->target = child;                 // inside: remapped
        gadget->anchor = outside->transform();  // outside: kept
        gadget->buddy = gadget;                 // itself: the clone's own
        // One list mixes the root, an outside object and the child, so remapping has to be decided
        // for each element and the order kept.
        gadget->list = {original, outside, child};
        childGadget = child->addComponent<Gadget>();
        // This reference points upwards, from the child to the root. It can be remapped correctly
        // only with the new root known while the child's fields are handled.
        childGadget->target = original;
        childGadget->setEnabled(false);
    }

    // Plain pointers to objects that live in the engine's world. They dangle once the engine is
    // reset or the object is destroyed.
    SceneObject* outside = nullptr;
    SceneObject* original = nullptr;
    SceneObject* child = nullptr;
    Gadget* gadget = nullptr;
    Gadget* childGadget = nullptr;
};

TEST_F(InstantiateTest, CloneRemapsReferencesInsideTheTreeAndKeepsOthers) {
    SceneObject* clone = instantiate(*original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Original(Clone)");
    EXPECT_EQ(clone->tag(), "Player");
    EXPECT_EQ(clone->layer(), 3);
    SceneObject* cloneChild = clone->transform()->find("Child")->sceneObject();
    ASSERT_NE(cloneChild, child);
    EXPECT_FALSE(cloneChild->activeSelf());

    auto* g = clone->getComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g, gadget);
    EXPECT_EQ(g->count, 7);
    EXPECT_EQ(g->label, "copy me");
    EXPECT_EQ(g->numbers, (std::vector<int>{4, 5}));
    // Comparing with the clone's own child, not just checking for a difference from the original,
    // makes sure the reference was led to the right counterpart.
    EXPECT_EQ(g->target.get(), cloneChild);
    EXPECT_EQ(g->anchor.get(), outside->transform());
    EXPECT_EQ(g->buddy.get(), g);
    ASSERT_EQ(g->list.size(), 3u);
    EXPECT_EQ(g->list[0].get(), clone);
    EXPECT_EQ(g->list[1].get(), outside);
    EXPECT_EQ(g->list[2].get(), cloneChild);
    EXPECT_EQ(g->awakeCount, 7);  // awake ran after the fields were copied

    auto* cg = cloneChild->getComponent<Gadget>();
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->target.get(), clone);
    EXPECT_FALSE(cg->enabled());
    // The original is untouched.
    EXPECT_EQ(gadget->target.get(), child);
}

TEST_F(InstantiateTest, WithoutParentTheCloneTakesTheWorldPoseWithOneTheLocalValues) {
    SceneObject* holder = SceneObject::create("Holder");
    // The offset separates the two poses: locally the original stays at (1, 2, 3), while in the
    // world it is at (101, 2, 3). The parentless clone must take the second, or it would appear
    // 100 units away from its original.
    holder->transform()->setLocalPosition({100, 0, 0});
    original->transform()->setParent(holder->transform(), false);
    SceneObject* root = instantiate(*original);
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_TRUE(approxEqual(root->transform()->position(), Vector3(101, 2, 3), 1e-4f));
    SceneObject* parented = instantiate(*original, outside->transform());
    EXPECT_EQ(parented->transform()->parent(), outside->transform());
    EXPECT_TRUE(approxEqual(parented->transform()->localPosition(), Vector3(1, 2, 3), 1e-4f));
    EXPECT_TRUE(approxEqual(parented->transform()->find("Child")->localPosition(), Vector3(0, 1, 0), 1e-4f));
}

TEST_F(InstantiateTest, UnregisteredComponentsAreLeftOutWithAnError) {
    LogCapture log;
    // The unregistered type costs only its own copy: an error names it and the object, and the
    // Gadget next to it is still cloned.
    original->addComponent<Unlisted>();
    SceneObject* clone = instantiate(*original);
    EXPECT_EQ(clone->getComponent<Unlisted>(), nullptr);
    EXPECT_NE(clone->getComponent<Gadget>(), nullptr);
    EXPECT_TRUE(log.contains("the Unlisted on 'Original' is not a registered component type"));
}

TEST_F(InstantiateTest, ComponentCloneReturnsTheCounterpartAndUiKeepsItsLayout) {
    // Cloning a component clones the whole object it sits on and returns the matching component of
    // the copy, hence the "(Clone)" name on its owner.
    Component* copy = instantiate(*static_cast<Component*>(gadget));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, gadget);
    EXPECT_EQ(copy->sceneObject()->name(), "Original(Clone)");
    EXPECT_TRUE(copy->isA<Gadget>());

    // Passing true creates the object with a RectTransform, which the layout calls below rely on.
    SceneObject* canvas = SceneObject::create("Canvas", true);
    canvas->rectTransform()->setSizeDelta({400, 400});
    SceneObject* item = SceneObject::create("Item", true);
    item->transform()->setParent(canvas->transform(), false);
    RectTransform* rt = item->rectTransform();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 0});
    rt->setPivot({0.5f, 0});
    rt->setSizeDelta({-10, 30});
    rt->setAnchoredPosition({3, 4});
    SceneObject* other = SceneObject::create("Other", true);
    other->rectTransform()->setSizeDelta({1000, 100});
    SceneObject* moved = instantiate(*item, other->transform());
    RectTransform* m = moved->rectTransform();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anchorMax(), Vector2(1, 0));
    EXPECT_TRUE(approxEqual(m->anchoredPosition(), Vector2(3, 4), 1e-4f));
    // The layout values are copied but the resulting size follows the new parent: 1000 - 10 = 990,
    // where the original under the canvas has 400 - 10 = 390.
    EXPECT_FLOAT_EQ(m->rect().width, 990);
}

TEST_F(InstantiateTest, WeakReferencesToAClonedTreeReadNullAfterItsDestruction) {
    SceneObject* clone = instantiate(*original);
    Ref<Gadget> g(clone->getComponent<Gadget>());
    Ref<SceneObject> c(clone->transform()->child(0)->sceneObject());
    engine->world().destroy(clone);
    // Destruction is completed by the next step. Until then the reference still leads to the
    // object but alive() already reports false; afterwards the reference itself reads as null.
    EXPECT_TRUE(g);
    EXPECT_FALSE(g.alive());
    engine->step(0.01);
    EXPECT_FALSE(g);
    // The child was not passed to destroy() itself; it goes together with its root.
    EXPECT_FALSE(c);
    EXPECT_EQ(gadget->target.get(), child);
}

}  // namespace
}  // namespace fern::test
