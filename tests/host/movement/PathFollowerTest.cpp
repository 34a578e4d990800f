/*
 * Drives units over small drawn grids and checks how CxAstarPF and CxAIPath search, move, turn,
 * stop and report. A test draws the graph first, then creates its units, starts a search with
 * PFStart and steps the engine; the search is answered during a later frame, not inside the call.
 * Answers arrive through a Lua handler that appends to the global `results`, which the tests read
 * back as one string. The Lua state and the engine are shared by the whole fixture, so they are
 * set up and torn down in a fixed order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/lua/EngineBindings.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/RVOController.h"
#include "engine/nav/RVOSimulator.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Collider.h"
#include "host/HostBindings.h"
#include "host/movement/CxAIPath.h"
#include "host/movement/CxAstarPF.h"
#include "support/LuaChunks.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

// A hand-drawn grid (rows from the largest z down, one unit per node, node (0, 0) centred at (0.5, 0, 0.5))
// and units made of a Seeker, a CxAIPath and a CxAstarPF whose path handler records into the Lua global
// `results`.
class PathFollowerTest : public lua::test::LuaTest {
protected:
    // The bindings and the empty results table come before any unit, because unit() looks its
    // object up from Lua and registers a handler that writes to that table.
    void SetUp() override {
        std::filesystem::create_directories(app.path() / "Data");
        engine = std::make_unique<Engine>(app.path());
        lua::registerEngineBindings(L);
        registerHostBindings(L);
        run("results = {}");
        SceneObject* o = SceneObject::create("Pathfinder");
        pathfinder = o->addComponent<Pathfinder>();
        // The graph has no size until draw() gives it one, so scanning is left to draw().
        pathfinder->scanOnStartup = false;
        graph = o->addComponent<GridGraph>();
        // The ground the units stand on (gravity pulls them onto it).
        SceneObject* ground = SceneObject::create("ground");
        // A box one unit high centred at -0.5 has its top at y = 0, the height the nodes lie at.
        ground->transform()->setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({100, 1, 100});
    }
    void TearDown() override {
        // The engine goes first: its units were given Lua functions as path handlers, so they must
        // be gone before the Lua state is closed.
        engine.reset();
        lua.close();
    }

    // Text rows run from the largest z down, so node row z is read from rows[depth - 1 - z]; with
    // four rows, z = 0 is the last string. The width is taken from the first row, and the others
    // must be at least as long.
    void draw(const std::vector<std::string>& rows) {
        graph->width = static_cast<int>(rows.front().size());
        graph->depth = static_cast<int>(rows.size());
        graph->center = {graph->width * 0.5f, 0.0f, graph->depth * 0.5f};
        // With both checks off, the ground box and the units have no say in what is walkable; the
        // '#' marks alone decide.
        graph->heightCheck = false;
        graph->collisionCheck = false;
        graph->scan(nullptr, 0);
        for (int z = 0; z < graph->depth; ++z)
            for (int x = 0; x < graph->width; ++x)
                if (rows[graph->depth - 1 - z][x] == '#') graph->node(x, z)->walkable = false;
        // The scan linked the nodes before the walls were marked, so the links have to be worked
        // out again or paths would run through the walls.
        graph->recalculateConnections();
    }

    // The lifecycle is held while the components are added, so they come alive together and can
    // find one another whatever order they were added in. The name is pasted into Lua source and
    // used for the lookup, so it must be unique in the test and hold no single quote.
    CxAstarPF* unit(const std::string& name, Vector3 at, bool avoidance = false) {
        SceneObject* o = SceneObject::create(name);
        o->transform()->setPosition(at);
        engine->world().holdLifecycle();
        o->addComponent<Seeker>();
        o->addComponent<CxAIPath>();
        if (avoidance) o->addComponent<RVOController>();
        auto* pf = o->addComponent<CxAstarPF>();
        engine->world().releaseLifecycle();
        // The handler appends "<name>:<ok>" to results.
        lua_getglobal(L, "SceneObject");
        run("local u = SceneObject.Find('" + name + "'):GetComponent('CxAstarPF')\n"
            "assert(u:RegistPathHandle(function(ok) results[#results + 1] = '" + name + ":' .. tostring(ok) end))");
        lua_pop(L, 1);
        return pf;
    }
    CxAIPath* ai(CxAstarPF* pf) { return pf->m_ai.get(); }
    std::string results() { return eval<std::string>("table.concat(results, ' ')"); }
    void frames(int n, double dt = 1.0 / 30.0) {
        for (int i = 0; i < n; ++i)
            engine->step(dt);
    }

    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    Pathfinder* pathfinder = nullptr;
    GridGraph* graph = nullptr;
};

// Column 2 is blocked for z = 1 to 3, which leaves the row z = 0 as the one way from the left side
// to the right.
const std::vector<std::string> kWall = {
    "..#..",
    "..#..",
    "..#..",
    ".....",
};

TEST_F(PathFollowerTest, AUnitWalksAroundAWallToItsTargetAndReportsThePath) {
    draw(kWall);
    CxAstarPF* pf = unit("u", {0.5f, 0, 3.5f});
    // Before a first path there is nothing to measure, and the three getters answer with -1, minus
    // infinity and infinity.
    EXPECT_EQ(pf->PFEndDistance({0, 0, 0}), -1.0f);
    EXPECT_EQ(pf->getPFEndPosition().x, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(pf->getPFReMainDistance(), std::numeric_limits<float>::infinity());
    pf->PFSetData(3.0f, 720.0f);
    // A look-ahead shorter than a node, and the walkable nodes as a fence: corners are not cut.
    ai(pf)->pickNextWaypointDist = 0.6f;
    ai(pf)->constrainInsideGraph = true;
    ASSERT_TRUE(pf->PFStart({4.5f, 0, 3.5f}));
    // PFStart has merely asked for the search; the next frame delivers the path, calls the handler
    // and clears the pending flag.
    EXPECT_TRUE(pf->getPFPathPending());
    frames(1);
    EXPECT_EQ(results(), "u:true");
    EXPECT_TRUE(pf->getPFHavePath());
    EXPECT_FALSE(pf->getPFPathPending());
    // Distances past either end of the path are held to that end: a large one gives the target, a
    // negative one the start.
    EXPECT_EQ(pf->NearPosition(1000.0f), (Vector3{4.5f, 0, 3.5f}));
    EXPECT_EQ(pf->NearPosition(-1000.0f), (Vector3{0.5f, 0, 3.5f}));

    int insideWall = 0;
    // The cap of 300 frames is ten seconds of game time, so a stuck unit fails the check below
    // instead of looping for good.
    for (int i = 0; i < 300 && !ai(pf)->reachedEndOfPath; ++i) {
        frames(1);
        Vector3 p = pf->T()->position();
        // The wall: x in [2, 3], z in [1, 4] (its border is walkable ground of the cells beside it).
        if (p.x > 2.001f && p.x < 2.999f && p.z > 1.001f) ++insideWall;
    }
    EXPECT_TRUE(ai(pf)->reachedEndOfPath);
    EXPECT_LT(distance(pf->T()->position(), {4.5f, 0, 3.5f}), 0.25f);
    EXPECT_EQ(insideWall, 0) << "never inside the wall";
    EXPECT_EQ(results(), "u:true") << "one report per search";
    EXPECT_LT(pf->getPFReMainDistance(), 0.25f);
}

// Cell (4, 1) is open, but its four straight neighbours are walls. Its diagonal neighbours are
// open, so the search fails only because the graph makes no diagonal link between two blocked
// cells.
TEST_F(PathFollowerTest, AFailedSearchReportsFalseOnceAndKeepsTheOldPath) {
    draw({
        "....#.",
        "...#.#",
        "....#.",
    });
    CxAstarPF* pf = unit("u", {0.5f, 0, 0.5f});
    pf->PFStart({2.5f, 0, 2.5f});
    frames(1);
    ASSERT_TRUE(pf->getPFHavePath());
    Vector3 end = pf->getPFEndPosition();
    pf->PFStart({4.5f, 0, 1.5f});  // the walled-in cell (4, 1)
    // A second frame is run to show that the failure is not reported again.
    frames(2);
    EXPECT_EQ(results(), "u:true u:false");
    EXPECT_TRUE(pf->getPFHavePath());
    EXPECT_EQ(pf->getPFEndPosition(), end);
}

TEST_F(PathFollowerTest, ASinglePointPathBecomesTwoAndCountsAsArrivedAtOnce) {
    draw(kWall);
    CxAstarPF* pf = unit("u", {0.5f, 0, 0.5f});
    // Start and target both lie in node (0, 0), so the search yields a single point, which is
    // stored twice to give the follower a segment to work with.
    pf->PFStart({0.6f, 0, 0.6f});
    frames(1);
    ASSERT_TRUE(ai(pf)->path);
    EXPECT_EQ(ai(pf)->path->vectorPath.size(), 2u);
    EXPECT_EQ(ai(pf)->path->vectorPath[0], ai(pf)->path->vectorPath[1]);
    EXPECT_TRUE(ai(pf)->reachedEndOfPath);
}

TEST_F(PathFollowerTest, AccelerationAndTurningFollowTheirFormulas) {
    draw({"..........", ".........."});
    CxAstarPF* pf = unit("u", {0.5f, 0, 0.5f});
    CxAIPath* a = ai(pf);
    a->maxSpeed = 4.0f;
    a->slowWhenNotFacingTarget = false;
    pf->PFStart({9.5f, 0, 0.5f});
    frames(1);
    ASSERT_TRUE(pf->getPFHavePath());
    // The first frame has already set the unit moving; clearing the velocity makes the next step
    // start from rest. At maxSpeed 4 the acceleration is 10, so 0.05 s gives a speed of 0.5.
    a->velocity2D = {};
    Vector3 next;
    Quaternion turn;
    a->MovementUpdate(0.05f, next, turn);
    EXPECT_NEAR(a->velocity2D.magnitude(), 10.0f * 0.05f, 1e-4f) << "2.5 x maxSpeed per second squared";

    // 0.15 from the end: slowdown sqrt(0.15 / 0.6) = 0.5, turning at (0.5 - 0.3) / 0.7 of the rate.
    a->endReachedDistance = 0.05f;
    a->rotationSpeed = 360.0f;
    a->Teleport({9.35f, 0, 0.5f}, false);
    // The interpolator keeps its own place on the path, so it is moved along with the unit; from x
    // = 9.35 to 9.5 leaves the 0.15.
    a->interpolator.moveToLocallyClosestPoint({9.35f, 0, 0.5f});
    pf->T()->setRotation(Quaternion::identity());  // facing +z, the end lies along +x
    a->velocity2D = {0.001f, 0};
    a->MovementUpdate(0.1f, next, turn);
    float turned = angle(Quaternion::identity(), turn);
    // The share 0.2 / 0.7 is about 0.286, so a tenth of a second at 360 degrees per second turns
    // about 10.3 degrees.
    EXPECT_NEAR(turned, 360.0f * (0.2f / 0.7f) * 0.1f, 0.05f);
}

TEST_F(PathFollowerTest, PropertiesWithoutTheirComponentsReadNeutralAndRadiusWritesAreIgnored) {
    draw(kWall);
    CxAstarPF* pf = unit("u", {0.5f, 0, 0.5f});
    // This unit has neither a collider nor an avoidance controller, so the flags read false, the
    // radius 0 and the height 1.
    EXPECT_FALSE(pf->getColliderEnable());
    EXPECT_FALSE(pf->getRVOEnable());
    EXPECT_FALSE(pf->getInVO());
    EXPECT_EQ(pf->getRadius(), 0.0f);
    EXPECT_EQ(pf->getHeight(), 1.0f);
    run("SceneObject.Find('u'):GetComponent('CxAstarPF').Radius = 3");
    EXPECT_EQ(pf->getRadius(), 0.0f);
    // unit() has already registered a handler, so a further registration is turned down with
    // false.
    run(R"(
        local u = SceneObject.Find('u'):GetComponent('CxAstarPF')
        assert(u.RegistPathHandle ~= nil)
        assert(u:RegistPathHandle(function() end) == false, "one handler at a time")
        assert(u.PFEndDistance ~= nil and u:PFEndDistance(Vector3.new(0, 0, 0)) == -1)
        u.Speed = 2.5
        assert(u.Speed == 2.5)
        u:Pause()
        assert(u.CanMove == false)
        u:Resume()
        assert(u.CanMove == true)
    )");
}

// Both units walk the same row towards each other from nine units apart, so they have to avoid one
// another on the way.
TEST_F(PathFollowerTest, InVOReadsTrueOnceAfterAvoidingAndTheNeighbourLimitIsFive) {
    draw({"..........", "..........", ".........."});
    SceneObject::create("Simulator")->addComponent<RVOSimulator>()->desiredSimulationFPS = 0;
    CxAstarPF* a = unit("a", {0.5f, 0, 1.5f}, true);
    CxAstarPF* b = unit("b", {9.5f, 0, 1.5f}, true);
    EXPECT_EQ(a->getRVOMaxNeighBours(), 5);
    EXPECT_EQ(a->getRadius(), 0.5f);
    a->PFStart({9.5f, 0, 1.6f});
    b->PFStart({0.5f, 0, 1.4f});
    bool sawInVO = false;
    for (int i = 0; i < 300 && !sawInVO; ++i) {
        frames(1);
        // Reading the flag also clears it, so it is read once per frame and the result kept; a
        // second read inside the loop would lose it.
        sawInVO = a->getInVO();
    }
    ASSERT_TRUE(sawInVO);
    EXPECT_FALSE(a->getInVO()) << "reading clears it";
}

// Version and speed are written while the lifecycle is held, because the upgrade happens as the
// component comes alive. A stored 4 turns into 360, a factor of 90, and the version is raised so
// the value is not scaled twice.
TEST_F(PathFollowerTest, OldStoredTurningSpeedsAreUpgraded) {
    SceneObject* o = SceneObject::create("old");
    engine->world().holdLifecycle();
    o->addComponent<Seeker>();
    auto* a = o->addComponent<CxAIPath>();
    a->version = 0;
    a->rotationSpeed = 4.0f;
    engine->world().releaseLifecycle();
    EXPECT_EQ(a->rotationSpeed, 360.0f);
    EXPECT_EQ(a->version, CxAIPath::kCurrentVersion);
}

TEST_F(PathFollowerTest, StoppingTeleportsHomeAndSearchesAgainWhileTheUnitStaysStill) {
    draw(kWall);
    CxAstarPF* pf = unit("u", {0.5f, 0, 0.5f});
    pf->PFStart({4.5f, 0, 0.5f});
    frames(10);
    Vector3 before = pf->T()->position();
    // Stopping also switches the rotation update off and starts a fresh search, which is why a
    // second "u:true" appears although the unit does not move.
    pf->setPFStopped(true);
    EXPECT_TRUE(pf->getPFStopped());
    EXPECT_FALSE(pf->getUpdateRotation());
    frames(10);
    EXPECT_LT(distance(pf->T()->position(), before), 1e-3f) << "stopped";
    EXPECT_EQ(results(), "u:true u:true") << "the new search still reports";
    pf->PFCleanUp();
    EXPECT_FALSE(pf->getPFHavePath());
}

}  // namespace
}  // namespace fern::host::test
