// Ray casts against 1,000 colliders (boxes, spheres and capsules scattered over a 100 x 100 field, on four
// layers): through our physics API (first hit, layer mask, length) and through Bullet's own rayTest with its
// closest-hit callback on the same world, with the same rays, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// Measures the same ray casts through two routes over one shared scene. The first call to field()
// builds the engine, the colliders and a table of 1,024 rays; both benchmarks then walk that table
// from its start, so they ask the same questions in the same order. One goes through
// PhysicsWorld::raycast, the other calls rayTest on the Bullet world inside that same object, with
// a callback repeating the layer test. Each reports its share of hits, so the answers can be
// compared as well as the times.
struct Ray {
    fern::Vector3 origin, direction;
};

struct Field {
    Field() {
        dir = std::filesystem::temp_directory_path() / ("fern-bench-ray-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine = std::make_unique<fern::Engine>(dir);
        // The fixed seed makes the generator repeat its sequence, so layout and rays do not change
        // from run to run.
        std::mt19937 random(1000);
        std::uniform_real_distribution<float> spot(-50.0f, 50.0f), size(0.5f, 3.0f);
        for (int i = 0; i < 1000; ++i) {
            fern::SceneObject* o = fern::SceneObject::create("c" + std::to_string(i));
            // Layers run from 8 to 11. As shapes repeat every 3 and layers every 4, each shape
            // lands on each layer: i = 7 is a sphere on layer 11.
            o->setLayer(8 + i % 4);
            o->transform()->setPosition({spot(random), size(random), spot(random)});
            switch (i % 3) {
            case 0: o->addComponent<fern::BoxCollider>()->setSize({size(random), size(random), size(random)}); break;
            case 1: o->addComponent<fern::SphereCollider>()->setRadius(size(random) * 0.5f); break;
            default: {
                auto* c = o->addComponent<fern::CapsuleCollider>();
                c->setRadius(0.4f);
                c->setHeight(size(random) + 1.0f);
            }
            }
        }
        physics = &engine->service<fern::PhysicsWorld>();
        physics->syncTransforms();
        for (int i = 0; i < 1024; ++i) {
            fern::Vector3 from{spot(random), 1.0f, spot(random)};
            fern::Vector3 to{spot(random), 1.0f, spot(random)};
            rays.push_back({from, (to - from).normalized()});
        }
    }
    // The engine goes before its folder does, and the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    ~Field() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<fern::Engine> engine;
    fern::PhysicsWorld* physics = nullptr;
    std::vector<Ray> rays;
};

Field& field() {
    static Field f;
    return f;
}

constexpr float kLength = 60.0f;
// Bits 8, 9 and 10 are set, so the quarter of the colliders on layer 11 is ignored.
constexpr int kMask = (1 << 8) | (1 << 9) | (1 << 10);

void BM_RaycastOurs(benchmark::State& state) {
    Field& f = field();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // The mask wraps the index and works because 1,024 is a power of two: 1024 & 1023 is 0
        // again.
        const Ray& r = f.rays[i++ & 1023];
        fern::RaycastHit hit;
        hits += f.physics->raycast(r.origin, r.direction, hit, kLength, kMask) ? 1 : 0;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastOurs);

// Bullet's rayTest with the usual closest-hit callback, filtered to the same layers.
struct LayerClosest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* body = fern::bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // Shifting brings the body's layer bit down to bit 0: layer 9 gives 1 and is tested, layer
        // 11 gives 0. Proxies without a body are skipped.
        return body && ((kMask >> body->layer) & 1);
    }
};

void BM_RaycastRawBullet(benchmark::State& state) {
    Field& f = field();
    btDiscreteDynamicsWorld& world = f.physics->impl().world;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = f.rays[i++ & 1023];
        // rayTest takes two end points, so the unit direction is scaled by kLength to cover the
        // same 60 units.
        btVector3 from = fern::toBt(r.origin), to = fern::toBt(r.origin + r.direction * kLength);
        LayerClosest callback(from, to);
        world.rayTest(from, to, callback);
        hits += callback.hasHit() ? 1 : 0;
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastRawBullet);

}  // namespace

BENCHMARK_MAIN();
