#include <gtest/gtest.h>

#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace fern::test {
namespace {

constexpr float kEps = 1e-4f;

#define EXPECT_VEC3(actual, ex, ey, ez)                                          \
    do {                                                                         \
        Vector3 v_ = (actual);                                                   \
        EXPECT_TRUE(approxEqual(v_, Vector3(ex, ey, ez), kEps))                  \
            << #actual << " = (" << v_.x << ", " << v_.y << ", " << v_.z << ")"; \
    } while (0)

class TransformTest : public EngineTest {
protected:
    Transform* make(const char* name, Transform* parent = nullptr) {
        Transform* t = SceneObject::create(name)->transform();
        if (parent) t->setParent(parent, false);
        return t;
    }
};

TEST_F(TransformTest, WorldValuesComposeParentTranslationRotationAndScale) {
    Transform* parent = make("P");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalRotation(Quaternion::euler(0, 90, 0));  // forward becomes right
    parent->setLocalScale({2, 2, 2});
    Transform* child = make("C", parent);
    child->setLocalPosition({0, 0, 1});
    // Local forward 1 -> scaled 2 -> turned to +x -> moved by 10.
    EXPECT_VEC3(child->position(), 12, 0, 0);
    EXPECT_VEC3(child->forward(), 1, 0, 0);
    EXPECT_VEC3(child->lossyScale(), 2, 2, 2);
    EXPECT_VEC3(parent->right(), 0, 0, -1);
    EXPECT_VEC3(parent->transformDirection({0, 0, 1}), 1, 0, 0);
    EXPECT_VEC3(parent->transformVector({0, 0, 1}), 2, 0, 0);
    EXPECT_VEC3(parent->inverseTransformPoint({12, 0, 0}), 0, 0, 1);

    // A change above is seen below (the cached matrices are invalidated).
    parent->setLocalPosition({0, 5, 0});
    EXPECT_VEC3(child->position(), 2, 5, 0);
}

TEST_F(TransformTest, WorldSettersRoundTripThroughTheParent) {
    Transform* parent = make("P");
    parent->setLocalPosition({1, 2, 3});
    parent->setLocalRotation(Quaternion::euler(30, 45, 10));
    parent->setLocalScale({1, 2, 0.5f});
    Transform* child = make("C", parent);
    child->setPosition({4, -1, 7});
    child->setRotation(Quaternion::euler(0, 180, 0));
    EXPECT_VEC3(child->position(), 4, -1, 7);
    EXPECT_LT(angle(child->rotation(), Quaternion::euler(0, 180, 0)), 0.01f);
    Vector3 p{0.3f, -2.0f, 5.0f};
    EXPECT_TRUE(approxEqual(child->inverseTransformPoint(child->transformPoint(p)), p, kEps));
    EXPECT_TRUE(approxEqual(
        child->localToWorldMatrix() * Vector4(p.x, p.y, p.z, 1),
        Vector4(child->transformPoint(p).x, child->transformPoint(p).y, child->transformPoint(p).z, 1),
        kEps));
}

TEST_F(TransformTest, SetParentKeepsOrKeepsNotTheWorldPose) {
    Transform* parent = make("P");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalRotation(Quaternion::euler(0, 90, 0));
    parent->setLocalScale({2, 2, 2});
    Transform* kept = make("Kept");
    kept->setLocalPosition({1, 2, 3});
    kept->setLocalScale({4, 4, 4});
    kept->setParent(parent, true);
    EXPECT_VEC3(kept->position(), 1, 2, 3);
    EXPECT_VEC3(kept->lossyScale(), 4, 4, 4);
    EXPECT_VEC3(kept->localScale(), 2, 2, 2);
    // World (1,2,3) relative to the parent: offset (-9,2,3), turned back by -90 deg about y, halved.
    EXPECT_VEC3(kept->localPosition(), -1.5f, 1, -4.5f);

    Transform* moved = make("Moved");
    moved->setLocalPosition({1, 2, 3});
    moved->setParent(parent, false);
    EXPECT_VEC3(moved->localPosition(), 1, 2, 3);
    EXPECT_VEC3(moved->position(), 16, 4, -2);

    kept->setParent(nullptr, true);
    EXPECT_VEC3(kept->localPosition(), 1, 2, 3);
    EXPECT_VEC3(kept->localScale(), 4, 4, 4);
}

// Parent and child turned about different axes, so that rotations do not commute: keeping the world pose
// must compose them in the right order.
TEST_F(TransformTest, SetParentKeepsTheWorldPoseOfARotatedChildUnderARotatedParent) {
    Transform* parent = make("P");
    parent->setLocalPosition({3, -1, 2});
    parent->setLocalRotation(Quaternion::euler(0, 90, 0));
    Transform* child = make("C");
    child->setLocalPosition({1, 2, 3});
    child->setLocalRotation(Quaternion::euler(90, 0, 0));
    const Vector3 forward = child->forward();
    const Vector3 up = child->up();
    const Vector3 probe = child->transformPoint({0.5f, -2, 4});
    child->setParent(parent, true);
    EXPECT_VEC3(child->position(), 1, 2, 3);
    EXPECT_VEC3(child->forward(), forward.x, forward.y, forward.z);
    EXPECT_VEC3(child->up(), up.x, up.y, up.z);
    const Vector3 after = child->transformPoint({0.5f, -2, 4});
    EXPECT_VEC3(after, probe.x, probe.y, probe.z);
    // The local rotation is the parent's inverse turn followed by the child's: not the child's alone.
    const Vector3 localForward = child->localRotation() * Vector3(0, 0, 1);
    const Vector3 expected = Quaternion::euler(0, -90, 0) * forward;
    EXPECT_VEC3(localForward, expected.x, expected.y, expected.z);
}

TEST_F(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
    LogCapture log;
    Transform* a = make("A");
    Transform* b = make("B", a);
    a->setParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(log.contains("under its own descendant"));
}

// Scripts can build trees by re-parenting in a loop; every walk of the tree recurses, so a hierarchy deeper
// than the limit is refused however it is built, and a refused step changes nothing.
TEST_F(TransformTest, HierarchiesDeeperThanTheLimitAreRefused) {
    LogCapture log;
    const size_t before = engine->world().objectCount();
    std::vector<Transform*> chain{make("root")};
    while (static_cast<int>(chain.size()) < kMaxSceneDepth) chain.push_back(make("n", chain.back()));
    EXPECT_EQ(chain.back()->level(), kMaxSceneDepth);
    EXPECT_EQ(chain.front()->subtreeHeight(), kMaxSceneDepth);
    EXPECT_FALSE(log.contains("deeper than"));

    Transform* extra = make("extra", chain.back());
    EXPECT_EQ(extra->parent(), nullptr);
    EXPECT_TRUE(log.contains("cannot put 'extra' under 'n': objects would nest deeper than 256 levels"));

    // A two-level subtree fits one level higher up, and not at the bottom.
    Transform* pair = make("pair");
    make("leaf", pair);
    pair->setParent(chain[kMaxSceneDepth - 3], false);
    EXPECT_EQ(pair->parent(), chain[kMaxSceneDepth - 3]);
    pair->setParent(chain.back(), false);
    EXPECT_EQ(pair->parent(), chain[kMaxSceneDepth - 3]);

    // Copying the whole chain under its own middle would double its depth: refused before anything is built.
    size_t objects = engine->world().objectCount();
    EXPECT_EQ(instantiate(*chain.front()->sceneObject(), chain[10]), nullptr);
    EXPECT_EQ(engine->world().objectCount(), objects);
    EXPECT_TRUE(log.contains("would nest deeper than 256 levels"));
    EXPECT_NE(instantiate(*chain[kMaxSceneDepth - 10]->sceneObject(), chain[5]), nullptr);

    engine->world().destroyImmediate(chain.front()->sceneObject());
    EXPECT_EQ(engine->world().objectCount(), before + 1);  // only "extra", refused, stayed a root
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    Transform* p = make("P");
    Transform* a = make("a", p);
    Transform* b = make("b", p);
    Transform* c = make("c", p);
    EXPECT_EQ(p->childCount(), 3);
    EXPECT_EQ(b->siblingIndex(), 1);
    c->setAsFirstSibling();
    EXPECT_EQ(p->child(0), c);
    EXPECT_EQ(p->child(1), a);
    a->setSiblingIndex(99);
    EXPECT_EQ(p->child(2), a);
    EXPECT_EQ(p->child(3), nullptr);
    EXPECT_EQ(p->child(-1), nullptr);
    // Roots are ordered too.
    Transform* r = make("R");
    r->setSiblingIndex(0);
    EXPECT_EQ(r->siblingIndex(), 0);
    EXPECT_EQ(p->siblingIndex(), 1);
}

TEST_F(TransformTest, FindWalksChildNames) {
    Transform* root = make("root");
    Transform* a = make("a", root);
    Transform* b = make("b", a);
    make("c", b);
    EXPECT_EQ(root->find("a/b"), b);
    EXPECT_EQ(root->find("a/b/c")->sceneObject()->name(), "c");
    EXPECT_EQ(root->find(""), root);
    EXPECT_EQ(root->find("b"), nullptr);
    EXPECT_EQ(root->find("a//b"), nullptr);
    EXPECT_EQ(root->find("a/x"), nullptr);
}

TEST_F(TransformTest, TranslateRotateAndLookAt) {
    Transform* t = make("T");
    t->setRotation(Quaternion::euler(0, 90, 0));
    t->translate({0, 0, 2});  // along its own forward, which is +x
    EXPECT_VEC3(t->position(), 2, 0, 0);
    t->translate({0, 0, 2}, true);
    EXPECT_VEC3(t->position(), 2, 0, 2);
    t->rotate({0, 90, 0});
    EXPECT_VEC3(t->forward(), 0, 0, -1);
    t->lookAt({2, 5, 2});
    EXPECT_VEC3(t->forward(), 0, 1, 0);
}

TEST_F(TransformTest, EulerAnglesAreDegreesAppliedZThenXThenY) {
    Transform* t = make("T");
    t->setLocalEulerAngles({90, 0, 0});
    EXPECT_VEC3(t->forward(), 0, -1, 0);
    t->setLocalEulerAngles({10, 20, 30});
    EXPECT_VEC3(t->localEulerAngles(), 10, 20, 30);
}

}  // namespace
}  // namespace fern::test
