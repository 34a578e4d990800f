// The battle map's hot paths: the ditch join pass (every ditch against one neighbour set, and for contrast
// each ditch building its own), restoring whole maps from the demo's tile templates (21 x 9 with 60 tiles,
// 100 x 100 with 2,000), scanning a restored map's pathfinding grid, and decoding map data. items/s counts tiles; a pass that stays linear keeps its
// items/s as the tile count grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/LayerTable.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Collider.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/DitchCells.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapComponents.h"
#include "host/map/MapData.h"
#include "host/map/MapDataCodec.h"
#include "host/map/MapGridDitch.h"

namespace {

using namespace fern;
using namespace fern::host;

std::string demoFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "demo" / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An engine on a scratch application folder with the demo's layers and tile templates.
class MapFixture {
public:
    MapFixture() : dir_(makeDir()), engine_(dir_), render_(engine_, std::make_unique<NullDevice>()) {
        registerMapComponents();
        for (const char* name : {"wall", "ditch", "enemyDoor", "box", "mine"}) {
            std::string error;
            templates_.push_back(Template::parse(
                demoFile(std::string("Publish/bundles/demo_maps/Grids/") + name + ".template.json"), name,
                name, error));
        }
        SceneObject* gridObject = SceneObject::create("ColorGrid");
        grid_ = gridObject->addComponent<ColorGridBehaviour>();
    }
    ~MapFixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    bool works() const {
        for (const auto& t : templates_)
            if (!t) return false;
        return true;
    }
    Engine& engine() { return engine_; }
    ColorGridBehaviour& grid() { return *grid_; }
    const Template& wall() const { return *templates_[0]; }
    const Template& ditch() const { return *templates_[1]; }
    const Template& door() const { return *templates_[2]; }
    const Template& box() const { return *templates_[3]; }
    const Template& mine() const { return *templates_[4]; }

private:
    static std::filesystem::path makeDir() {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("fern-bench-map-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Data");
        std::ofstream(dir / "Data/layers.json") << demoFile("Data/layers.json");
        return dir;
    }

    std::filesystem::path dir_;
    Engine engine_;
    RenderSystem render_;
    std::vector<std::unique_ptr<Template>> templates_;
    ColorGridBehaviour* grid_ = nullptr;
};

// n ditch cells on a 100-column grid in runs of four with a gap, so that runs, ends and corners all occur.
std::vector<std::shared_ptr<mgd_base>> ditchRecords(int n) {
    std::vector<std::shared_ptr<mgd_base>> records;
    for (int i = 0, cell = 0; i < n; ++cell) {
        if (cell % 5 == 4) continue;
        auto r = std::make_shared<mgd_ditch>();
        r->row = 1 + cell / 100;
        r->col = 1 + cell % 100;
        records.push_back(std::move(r));
        ++i;
    }
    return records;
}

std::vector<MapGridDitch*> ditchTiles(MapFixture& f, const std::vector<std::shared_ptr<mgd_base>>& records,
                                      Transform* parent) {
    std::vector<MapGridDitch*> tiles;
    for (const auto& record : records) {
        auto* tile = instantiate(f.ditch(), parent)->getComponent<MapGridDitch>();
        tile->RecoverFromData(&f.grid(), *record);
        tiles.push_back(tile);
    }
    return tiles;
}

void BM_DitchJoinAll(benchmark::State& state) {
    MapFixture f;
    if (!f.works()) return state.SkipWithError("no tile templates");
    const auto records = ditchRecords(static_cast<int>(state.range(0)));
    SceneObject* root = SceneObject::create("Functionality");
    const auto tiles = ditchTiles(f, records, root->transform());
    for (auto _ : state)
        MapGridDitch::FreshAll(tiles, records);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DitchJoinAll)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The join pass without the scene: the neighbour set made once from the records, then the twelve neighbour
// questions each ditch asks (N, K and G of its four sides). This is the part whose cost is the algorithm's;
// the pass above adds the pieces' activation, whose memory traffic grows with the scene.
void BM_DitchNeighbourSet(benchmark::State& state) {
    const auto records = ditchRecords(static_cast<int>(state.range(0)));
    static constexpr int kOffsets[12][2] = {{0, 1},  {-1, 0}, {-1, 1}, {1, 0},  {0, 1},  {1, 1},
                                            {0, -1}, {1, 0},  {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};
    for (auto _ : state) {
        const DitchCells cells(records);
        int found = 0;
        for (const auto& r : records)
            for (const auto& o : kOffsets)
                found += cells.has(r->row + o[0], r->col + o[1]) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DitchNeighbourSet)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Each ditch against the records on its own (what a script calling FreshDitches per tile does): every call
// builds the neighbour set again, so the pass grows with the square of the ditch count.
void BM_DitchJoinOneByOne(benchmark::State& state) {
    MapFixture f;
    if (!f.works()) return state.SkipWithError("no tile templates");
    const auto records = ditchRecords(static_cast<int>(state.range(0)));
    SceneObject* root = SceneObject::create("Functionality");
    const auto tiles = ditchTiles(f, records, root->transform());
    for (auto _ : state)
        for (MapGridDitch* tile : tiles)
            tile->FreshDitches(records);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DitchJoinOneByOne)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

// A map of rows x cols with `tiles` tiles: a fifth each of walls, ditches (in runs), doors, boxes and mines.
std::unique_ptr<MapData> mixedMap(int rows, int cols, int tiles) {
    auto data = std::make_unique<MapData>();
    data->Walls.emplace();
    data->Ditches.emplace();
    data->EnemyDoors.emplace();
    data->Boxes.emplace();
    data->Mines.emplace();
    for (int i = 0; i < tiles; ++i) {
        const int cell = i * (rows * cols) / tiles;
        const int row = 1 + cell / cols;
        const int col = 1 + cell % cols;
        auto fill = [&](auto record) {
            record->row = row;
            record->col = col;
            record->gridName = "tile_" + std::to_string(i);
            return record;
        };
        switch (i % 5) {
            case 0: {
                auto wall = fill(std::make_shared<mgd_wall>());
                wall->Top = true;
                data->Walls->push_back(wall);
                break;
            }
            case 1:
                data->Ditches->push_back(fill(std::make_shared<mgd_ditch>()));
                break;
            case 2:
                data->EnemyDoors->push_back(fill(std::make_shared<mgd_enemy_door>()));
                break;
            case 3:
                data->Boxes->push_back(fill(std::make_shared<mgd_box>()));
                break;
            default:
                data->Mines->push_back(fill(std::make_shared<mgd_mine>()));
                break;
        }
    }
    return data;
}

// Tiles made from their templates, restored and placed, the ditches joined; then the map is taken down again.
void BM_RestoreMap(benchmark::State& state) {
    MapFixture f;
    if (!f.works()) return state.SkipWithError("no tile templates");
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    const int count = static_cast<int>(state.range(2));
    f.grid().Rows = rows;
    f.grid().Cols = cols;
    const auto data = mixedMap(rows, cols, count);
    std::vector<std::shared_ptr<mgd_base>> ditchList(data->Ditches->begin(), data->Ditches->end());
    for (auto _ : state) {
        SceneObject* root = SceneObject::create("Functionality");
        auto restore = [&](const auto& records, const Template& tmpl) {
            for (const auto& record : *records)
                instantiate(tmpl, root->transform())
                    ->getComponent<MapGridBase>()
                    ->RecoverFromData(&f.grid(), *record);
        };
        restore(data->Walls, f.wall());
        restore(data->Ditches, f.ditch());
        restore(data->EnemyDoors, f.door());
        restore(data->Boxes, f.box());
        restore(data->Mines, f.mine());
        std::vector<MapGridDitch*> ditches;
        for (Component* c : root->getComponentsInChildren(MapGridDitch::staticType()))
            ditches.push_back(static_cast<MapGridDitch*>(c));
        MapGridDitch::FreshAll(ditches, ditchList);
        state.PauseTiming();
        f.engine().world().destroy(root);
        f.engine().step(0.02);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RestoreMap)->Args({21, 9, 60})->Args({100, 100, 2000})->Unit(benchmark::kMillisecond);

// The pathfinding grid of a restored 21 x 9 map with 60 tiles scanned against the tiles' colliders: a
// 45 x 129 grid of half-unit nodes over the whole map, as the Battle scene has it. items/s counts nodes.
void BM_ScanMap(benchmark::State& state) {
    MapFixture f;
    if (!f.works()) return state.SkipWithError("no tile templates");
    const auto data = mixedMap(21, 9, 60);
    SceneObject* root = SceneObject::create("Functionality");
    auto restore = [&](const auto& records, const Template& tmpl) {
        for (const auto& record : *records)
            instantiate(tmpl, root->transform())->getComponent<MapGridBase>()->RecoverFromData(&f.grid(), *record);
    };
    restore(data->Walls, f.wall());
    restore(data->Ditches, f.ditch());
    restore(data->EnemyDoors, f.door());
    restore(data->Boxes, f.box());
    restore(data->Mines, f.mine());
    SceneObject* ground = SceneObject::create("Ground");
    ground->setLayer(f.engine().layers().nameToLayer("Ground"));
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({30, 1, 80});
    SceneObject* astar = SceneObject::create("Astar");
    auto* pathfinder = astar->addComponent<Pathfinder>();
    pathfinder->scanOnStartup = false;
    auto* graph = astar->addComponent<GridGraph>();
    graph->width = 45;
    graph->depth = 129;
    graph->nodeSize = 0.5f;
    graph->collisionDiameter = 0.9f;
    graph->heightMask = f.engine().layers().getMask({"Ground"});
    graph->fromHeight = 10;
    auto* map = SceneObject::create("Map")->addComponent<GameMapBehaviour>();
    map->AstarObject = astar;
    map->Start();
    for (auto _ : state)
        pathfinder->scan();
    int blocked = 0;
    for (const GridNode& node : graph->nodes())
        blocked += node.walkable ? 0 : 1;
    state.counters["blocked"] = blocked;
    state.SetItemsProcessed(state.iterations() * 45 * 129);
}
BENCHMARK(BM_ScanMap)->Unit(benchmark::kMillisecond);

void BM_DecodeMapData(benchmark::State& state) {
    const auto data = mixedMap(100, 100, static_cast<int>(state.range(0)));
    const std::vector<uint8_t> bytes = MapDataCodec::ToBytes(*data);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(MapDataCodec::FromBytes(bytes, error));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeMapData)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
