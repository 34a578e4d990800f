#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapComponents.h"
#include "host/map/MapFunctionality.h"
#include "host/map/MapGridBase.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

inline void expectVector(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// An engine with the map components registered and a map root: the root's GameMapBehaviour, its colour
// grid (default 21 x 9 grid, cell 2.5, tilt 55) and its Functionality transform, under which tiles go.
class MapSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(dir.path());
        registerMapComponents();
        root = SceneObject::create("Map");
        map = root->addComponent<GameMapBehaviour>();
        SceneObject* grid = SceneObject::create("ColorGrid");
        grid->transform()->setParent(root->transform());
        colorGrid = grid->addComponent<ColorGridBehaviour>();
        SceneObject* functionality = SceneObject::create("Functionality");
        functionality->transform()->setParent(root->transform());
        functionality->addComponent<MapFunctionality>();
        map->ColorGrid = grid;
        map->Functionality = functionality->transform();
    }
    void TearDown() override {
        MapGridBase::SetGameRunning(true);
        templates.clear();
        engine.reset();
    }

    // A tile made from a template document (one object in the scene format), under Functionality.
    template <class Tile>
    Tile* tileFrom(const std::string& json) {
        std::string error;
        auto tmpl = Template::parse(json, "tile", "tile.template.json", error);
        EXPECT_TRUE(tmpl) << error;
        if (!tmpl) return nullptr;
        SceneObject* made = instantiate(*tmpl, map->Functionality.get(), &error);
        EXPECT_TRUE(made) << error;
        templates.push_back(std::move(tmpl));
        return made ? made->getComponent<Tile>() : nullptr;
    }
    // A bare tile object of a kind under Functionality.
    template <class Tile>
    Tile* tile(const std::string& name, int32_t row, int32_t col) {
        SceneObject* object = SceneObject::create(name);
        object->transform()->setParent(map->Functionality.get());
        Tile* t = object->addComponent<Tile>();
        t->Row = row;
        t->Col = col;
        return t;
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::vector<std::unique_ptr<Template>> templates;
    SceneObject* root = nullptr;
    GameMapBehaviour* map = nullptr;
    ColorGridBehaviour* colorGrid = nullptr;
};

}  // namespace fern::host::test
