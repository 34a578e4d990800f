/*
 * Starts a map root inside an engine with a null render device and checks what reaches the rest of
 * the engine. Anti-aliasing and bloom go through the camera to an effects component beside it, the
 * obstacle layers go to the grid graph, and limit tiles hand their tag index to an area that the
 * graph reads. The fixture rebuilds engine, renderer, layer names and config for each test,
 * because the config fields outlive a single test. Order matters throughout: performance level and
 * references are set before the map starts, and masks and areas have to be in place before a scan,
 * since the nodes show them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/AreaTag.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/RVOSimulator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "host/core/GameConfig.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapCameraEffects.h"
#include "host/map/MapComponents.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapRecords.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

// Stands in for the camera's post-processing component: records what the map root switched.
class RecordingEffects : public Component, public MapCameraEffects {
public:
    FERN_OBJECT(RecordingEffects, Component)
    void SetMapAntialiasing(bool on, int level) override { calls.push_back((on ? "aa on " : "aa off ") + std::to_string(level)); }
    void SetMapBloom(bool on) override { calls.push_back(on ? "bloom on" : "bloom off"); }
    // Keeps the switches in call order, so a test can compare the whole list and also notice an
    // extra call.
    std::vector<std::string> calls;
};

// Gives each test its own engine and renderer, plus helpers that build a map root with a camera or
// a box collider on a named layer.
class MapStartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(dir.path());
        // The renderer is built on a reference to the engine, so the engine has to exist first and
        // has to outlive it.
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerMapComponents();
        const char* names[] = {"Ground", "Obstacle", "Wall", "Ditch", "EnemyDoor", "StaticGrid"};
        // Layers 9 to 14 take the names in array order: Ground is 9, Obstacle 10, Wall 11, Ditch
        // 12, EnemyDoor 13 and StaticGrid 14. The bound of 6 must match the array's length.
        for (int i = 0; i < 6; ++i)
            engine->layers().setName(9 + i, names[i]);
        GameConfig::resetFields();
    }
    // Resets the config again so that a performance level set by a test does not leak into the
    // next one, then releases the renderer before the engine it refers to.
    void TearDown() override {
        GameConfig::resetFields();
        render.reset();
        engine.reset();
    }

    // A map root whose camera carries the recording effects; made after the performance level is set.
    GameMapBehaviour* mapWithCamera(RecordingEffects*& effects) {
        SceneObject* cameraObject = SceneObject::create("MapCamera");
        Camera* camera = cameraObject->addComponent<Camera>();
        effects = cameraObject->addComponent<RecordingEffects>();
        SceneObject* root = SceneObject::create("Map");
        // The root stays inactive while the component is added, so that MapCamera is already set
        // when the map starts. Activating it runs the start-up at once: the anti-aliasing test
        // reads the recorded calls without stepping the engine.
        root->setActive(false);
        auto* map = root->addComponent<GameMapBehaviour>();
        map->MapCamera = camera;
        root->setActive(true);
        return map;
    }

    // Position is the middle of the box. The ground box at y -0.5 with height 1 therefore has its
    // top at y 0, and a unit box at y 0.5 stands on it.
    SceneObject* box(const char* name, const char* layer, Vector3 position, Vector3 size) {
        SceneObject* object = SceneObject::create(name);
        object->setLayer(engine->layers().nameToLayer(layer));
        object->transform()->setPosition(position);
        object->addComponent<BoxCollider>()->setSize(size);
        return object;
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    // Declared after the directory it is opened on and before the renderer that refers to it, so
    // that destruction in reverse order is also correct without TearDown.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
};

TEST_F(MapStartUpTest, AntiAliasingFollowsThePerformanceLevel) {
    struct Case {
        int level;
        const char* call;
        const char* state;
    };
    // Levels 0 and 3 give the same result. Level 1 keeps anti-aliasing on but passes 0, and level
    // 2 is the one that switches it off and logs "close".
    const Case cases[] = {{0, "aa on 1", "open"}, {1, "aa on 0", "open"}, {2, "aa off 0", "close"}, {3, "aa on 1", "open"}};
    for (const Case& c : cases) {
        GameConfig::fields().PerformanceLevel = c.level;
        // Without this, the "open" logged for level 0 would still satisfy the check for a later
        // level.
        log.clear();
        RecordingEffects* effects = nullptr;
        mapWithCamera(effects);
        // Comparing the whole list also shows that start-up makes one call and leaves bloom alone.
        EXPECT_EQ(effects->calls, std::vector<std::string>{c.call}) << "level " << c.level;
        EXPECT_TRUE(log.contains("-------------Map SetAntialiasing--------------------"));
        EXPECT_TRUE(log.contains(c.state)) << "level " << c.level;
    }
    // Without a camera, or without post-processing on it, nothing happens and nothing is logged.
    log.clear();
    // The first call runs with no camera at all. The later ones run with a camera whose object has
    // no effects component.
    auto* bare = SceneObject::create("Bare")->addComponent<GameMapBehaviour>();
    bare->SetAntialiasing(true, 1);
    bare->MapCamera = SceneObject::create("Plain")->addComponent<Camera>();
    bare->SetAntialiasing(true, 1);
    bare->SetBloomEnable(true);
    EXPECT_FALSE(log.contains("Map SetAntialiasing"));
    EXPECT_FALSE(log.contains("Map SetBloom"));
    // Bloom and high dynamic range go together: with no effect to switch, the camera's setting is
    // left as it was too.
    EXPECT_FALSE(bare->MapCamera->allowHDR());
}

TEST_F(MapStartUpTest, BloomSwitchesTheEffectAndTheCamerasHighDynamicRange) {
    RecordingEffects* effects = nullptr;
    GameMapBehaviour* map = mapWithCamera(effects);
    // Drops the anti-aliasing call recorded while the map started, so the final comparison sees
    // the bloom calls alone.
    effects->calls.clear();
    map->SetBloomEnable(true);
    EXPECT_TRUE(map->MapCamera->allowHDR());
    EXPECT_TRUE(log.contains("-------------Map SetBloom:True"));
    map->SetBloomEnable(false);
    EXPECT_FALSE(map->MapCamera->allowHDR());
    EXPECT_TRUE(log.contains("-------------Map SetBloom:False"));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(effects->calls, (std::vector<std::string>{"bloom on", "bloom off"}));
}

TEST_F(MapStartUpTest, StartUpEnablesPathfindingWithTheObstacleLayersAndTheScanBlocksTheirCells) {
    box("ground", "Ground", {0, -0.5f, 0}, {20, 1, 20});
    box("wall", "Wall", {1.5f, 0.5f, 0.5f}, {1, 1, 1});
    box("ditch", "Ditch", {-1.5f, 0.5f, 0.5f}, {1, 1, 1});
    box("unit", "Default", {0.5f, 0.5f, -1.5f}, {1, 1, 1});

    SceneObject* astar = SceneObject::create("Astar");
    // Both the object and its pathfinder start switched off, so the checks after the step prove
    // that the map turned them on.
    astar->setActive(false);
    auto* pathfinder = astar->addComponent<Pathfinder>();
    // The scan is made by hand further down, once the map has set the collision mask that it
    // depends on.
    pathfinder->scanOnStartup = false;
    pathfinder->setEnabled(false);
    auto* graph = astar->addComponent<GridGraph>();
    graph->width = 8;
    graph->depth = 8;
    // A probe 0.8 wide stays inside its own unit cell. For node (4, 4), centred on x 0.5, it
    // reaches x 0.9, while the wall begins at x 1, so the neighbour of a blocked cell stays
    // walkable.
    graph->collisionDiameter = 0.8f;
    // Masks hold one bit per layer, so Ground on layer 9 gives 1 << 9 = 512.
    graph->heightMask = 1 << engine->layers().nameToLayer("Ground");
    graph->fromHeight = 10;

    SceneObject* root = SceneObject::create("Map");
    // Placed on the map's own object: SetRVOFPS reaches it later although the test never hands the
    // map a reference.
    auto* simulator = root->addComponent<RVOSimulator>();
    auto* map = root->addComponent<GameMapBehaviour>();
    map->AstarObject = astar;
    engine->step(0.02);  // the start-up step runs before the first frame
    EXPECT_TRUE(astar->activeSelf());
    EXPECT_TRUE(pathfinder->enabled());
    const LayerTable& layers = engine->layers();
    // Ground and Default are absent from the mask, which is why neither the floor nor the unit's
    // box blocks a cell.
    EXPECT_EQ(graph->collisionMask, layers.getMask({"Obstacle", "Wall", "Ditch", "EnemyDoor", "StaticGrid"}));

    pathfinder->scan();
    // Node (x, z) covers [x - 4, x - 3] x [z - 4, z - 3].
    EXPECT_FALSE(graph->node(5, 4)->walkable) << "the wall's cell";
    // The ditch spans x -2 to -1 and z 0 to 1, which is node (2, 4) by the rule above.
    EXPECT_FALSE(graph->node(2, 4)->walkable) << "the ditch's cell";
    EXPECT_TRUE(graph->node(4, 2)->walkable) << "a collider on another layer does not block";
    EXPECT_TRUE(graph->node(4, 4)->walkable);

    map->SetRVOFPS(45);
    EXPECT_EQ(simulator->desiredSimulationFPS, 45);
    // Without a pathfinding system or a simulator nothing happens.
    auto* lone = SceneObject::create("Lone")->addComponent<GameMapBehaviour>();
    // Called directly because no engine step follows. It has to cope with an AstarObject that was
    // never set.
    lone->Start();
    lone->SetRVOFPS(10);
    // The other map's pathfinder is still in the scene at this point and must not be picked up.
    EXPECT_EQ(lone->FindPathfinder(), nullptr);
}

TEST_F(MapStartUpTest, LimitTilesTagTheirCellsWhenAPathfindingSystemIsActive) {
    mgd_limit record;
    record.row = 1;
    record.col = 1;
    record.tagIndex = 5;
    record.tagName = "river";
    // No pathfinding system: the index stays on the tile only.
    SceneObject* early = SceneObject::create("early");
    auto* earlyTag = early->addComponent<AreaTag>();
    // The null colour grid means the restore does not place the tile, so in this test the
    // positions are the ones set by hand. The area is added first because the restore looks for it
    // when it passes the tag on.
    early->addComponent<MapGridLimit>()->RecoverFromData(nullptr, record);
    EXPECT_EQ(earlyTag->tag, 0);
    // Removes the untagged area before the graph exists, so the scans below deal with the later
    // areas alone.
    engine->world().destroy(early);
    engine->step(0.02);

    SceneObject* astar = SceneObject::create("Astar");
    auto* pathfinder = astar->addComponent<Pathfinder>();
    pathfinder->scanOnStartup = false;
    auto* graph = astar->addComponent<GridGraph>();
    graph->width = 6;
    graph->depth = 6;
    // This scene has no ground and no colliders, so both checks are off and the nodes depend on
    // nothing but their tags.
    graph->heightCheck = false;
    graph->collisionCheck = false;

    SceneObject* limitObject = SceneObject::create("limit");
    limitObject->transform()->setPosition({0.5f, 0, 0.5f});
    auto* area = limitObject->addComponent<AreaTag>();
    auto* limit = limitObject->addComponent<MapGridLimit>();
    limit->RecoverFromData(nullptr, record);
    EXPECT_EQ(limit->m_tagIndex, 5);
    EXPECT_EQ(limit->tagName, "river");
    EXPECT_EQ(area->tag, 5);
    pathfinder->scan();
    // The 1 x 1 area at (0.5, 0.5) covers node (3, 3) only.
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(graph->node(x, z)->tag, x == 3 && z == 3 ? 5 : 0) << x << ", " << z;

    // A copy tags its own area; a wider area reaches more nodes at the next scan.
    SceneObject* copyObject = SceneObject::create("copy");
    auto* copyArea = copyObject->addComponent<AreaTag>();
    // Around (-2, -2) this spans -3 to -1 on both axes, which holds the node centres -2.5 and
    // -1.5, so two by two nodes.
    copyArea->size = {2, 1, 2};
    copyObject->addComponent<MapGridLimit>()->Copy(*limit);
    copyObject->transform()->setPosition({-2, 0, -2});  // the copy took the other tile's position
    EXPECT_EQ(copyArea->tag, 5);
    pathfinder->scan();
    int tagged = 0;
    // Counts over the whole graph, so a tag on a wrong node would show up as well as a missing
    // one.
    for (const GridNode& node : graph->nodes())
        tagged += node.tag == 5 ? 1 : 0;
    EXPECT_EQ(tagged, 5) << "one node of the first area and four of the second";

    // A tag set otherwise comes back when the area over it goes; the gone area's nodes lose its tag.
    graph->setTag(3, 3, 9);
    pathfinder->scan();
    // The 9 set by hand and the area's 5 compete for the same node here. The scan shows the 5
    // without losing the 9.
    EXPECT_EQ(graph->node(3, 3)->tag, 5) << "the area wins while it stands";
    engine->world().destroy(limitObject);
    engine->world().destroy(copyObject);
    engine->step(0.02);
    pathfinder->scan();
    // The value set through setTag lies beneath the area's tag and has survived two scans, so it
    // shows again once no area covers the node.
    EXPECT_EQ(graph->node(3, 3)->tag, 9);
    int left = 0;
    for (const GridNode& node : graph->nodes())
        left += node.tag == 5 ? 1 : 0;
    EXPECT_EQ(left, 0);
}

// Checks that the tagged region matches the cell as the tilted grid lays it out, which is longer
// along z than the area's own 2.5.
TEST_F(MapStartUpTest, ARestoredLimitTagsTheWholeTiltedCell) {
    SceneObject* astar = SceneObject::create("Astar");
    auto* pathfinder = astar->addComponent<Pathfinder>();
    pathfinder->scanOnStartup = false;
    auto* graph = astar->addComponent<GridGraph>();
    // Half-unit nodes around cell (1, 1) of the default grid: x -10, z -10 x 2.5 / sin 55 = -30.52 (shifted
    // along x so that no node centre lies on the cell's border).
    graph->width = 10;
    graph->depth = 10;
    // Fine nodes make the stretch countable. Centres along x run from -12.35 in steps of 0.5, and
    // the cell from -11.25 to -8.75 holds those from -10.85 to -8.85. Without the shift, centres
    // would fall exactly on both borders.
    graph->nodeSize = 0.5f;
    graph->center = {-10.1f, 0, -30.5181f};
    graph->heightCheck = false;
    graph->collisionCheck = false;
    auto* colorGrid = SceneObject::create("ColorGrid")->addComponent<ColorGridBehaviour>();
    SceneObject* limitObject = SceneObject::create("limit");
    limitObject->addComponent<AreaTag>()->size = {2.5f, 1, 2.5f};
    mgd_limit record;
    record.row = 1;
    record.col = 1;
    record.tagIndex = 7;
    // The colour grid moves the tile onto cell (1, 1), so the restore has to come before the scan.
    limitObject->addComponent<MapGridLimit>()->RecoverFromData(colorGrid, record);
    pathfinder->scan();
    // The cell spans 2.5 along x (5 node centres) and 2.5 / sin 55 = 3.05 along z (the 6 within 1.526).
    int tagged = 0;
    for (const GridNode& node : graph->nodes())
        tagged += node.tag == 7 ? 1 : 0;
    // Five columns by six rows. An area left at 2.5 along z would reach 1.25 either side and catch
    // just five rows, 25 nodes.
    EXPECT_EQ(tagged, 30);

}

}  // namespace
}  // namespace fern::host::test
