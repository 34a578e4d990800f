/*
 * Gives each physics test a fresh engine in a temporary directory, helpers that place named
 * colliders in its world, and a fixed step. A test may replace the engine midway, since the
 * physics world is looked up anew on each call.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TempDir.h"

namespace fern::test {

// An engine with its physics world and helpers to place colliders.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<Engine>(dir.path()); }
    void TearDown() override { engine.reset(); }

    PhysicsWorld& physics() { return engine->service<PhysicsWorld>(); }

    SceneObject* object(const std::string& name, Vector3 at, int layer = 0) {
        SceneObject* o = SceneObject::create(name);
        o->setLayer(layer);
        o->transform()->setPosition(at);
        return o;
    }
    // The position is the centre and the size is in full edge lengths: a box at y = -0.5 with
    // height 1 has its top face at y = 0.
    BoxCollider* box(const std::string& name, Vector3 at, Vector3 size, int layer = 0) {
        auto* c = object(name, at, layer)->addComponent<BoxCollider>();
        c->setSize(size);
        return c;
    }
    SphereCollider* sphere(const std::string& name, Vector3 at, float radius, int layer = 0) {
        auto* c = object(name, at, layer)->addComponent<SphereCollider>();
        c->setRadius(radius);
        return c;
    }
    // The height includes both rounded ends, so radius 0.5 and height 3 put the end spheres'
    // centres 1 above and below the middle.
    CapsuleCollider* capsule(const std::string& name, Vector3 at, float radius, float height, int layer = 0) {
        auto* c = object(name, at, layer)->addComponent<CapsuleCollider>();
        c->setRadius(radius);
        c->setHeight(height);
        return c;
    }
    // Each step is 0.02 s, so 50 steps make one second.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine->step(0.02);
    }

    // Declared before the engine so that it is destroyed after it: the engine was built on this
    // path.
    TempDir dir;
    std::unique_ptr<Engine> engine;
};

inline void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace fern::test
