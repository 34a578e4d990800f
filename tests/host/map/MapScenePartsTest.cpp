/*
 * Tests the components that dress a map scene: the map root, the target switcher, the ground
 * picture, the ground cell layout and the environment settings. The fixture runs a real engine and
 * render system over a null device, so components are created, stepped and read back without a
 * graphics card. Some effects are checked straight after a component is added or a method is
 * called. Those that belong to the frame loop need engine->step first, and the environment's
 * results are then read from the render system's shader globals and quality settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector4.h"
#include "engine/render/Light.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/EnvironmentObject.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapComponents.h"
#include "host/map/MapSceneParts.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

class MapScenePartsTest : public ::testing::Test {
protected:
    // The render system is built on the engine, so the engine comes first.
    void SetUp() override {
        engine = std::make_unique<Engine>(dir.path());
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerMapComponents();
    }
    // Teardown runs in the opposite order, because the render system was given a reference to the
    // engine.
    void TearDown() override {
        render.reset();
        engine.reset();
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
};

TEST_F(MapScenePartsTest, TheMapRootHidesTheGridsDebugDrawingAndDefaultsItsPathfindingObject) {
    SceneObject* root = SceneObject::create("Map");
    SceneObject* grid = SceneObject::create("ColorGrid");
    grid->transform()->setParent(root->transform());
    SceneObject* debug = SceneObject::create("debug");
    debug->transform()->setParent(grid->transform());
    // The grid and its debug child have to be in place before this line: the component does its
    // set-up while it is being added, and the checks follow without a frame step.
    auto* map = root->addComponent<GameMapBehaviour>();
    EXPECT_FALSE(debug->activeSelf());
    EXPECT_EQ(map->AstarObject.get(), root);
    EXPECT_FLOAT_EQ(map->CameraSize, 40.0f);

    SceneObject* other = SceneObject::create("Other");
    SceneObject* astar = SceneObject::create("Astar");
    // Adding the component to an inactive object holds back its set-up, which leaves time to
    // assign AstarObject. Activating the object then runs the set-up with the field already
    // filled.
    other->setActive(false);
    auto* second = other->addComponent<GameMapBehaviour>();
    second->AstarObject = astar;
    other->setActive(true);
    EXPECT_EQ(second->AstarObject.get(), astar) << "a given pathfinding object stays";
}

TEST_F(MapScenePartsTest, MatRenderHolderShowsOneTargetAndTheFirstForAnIndexPastTheEnd) {
    auto* holder = SceneObject::create("Holder")->addComponent<MatRenderHolder>();
    std::vector<SceneObject*> targets;
    for (const char* name : {"a", "b", "c"}) {
        targets.push_back(SceneObject::create(name));
        holder->ObjectTargets.push_back(targets.back());
    }
    auto shown = [&] {
        std::string out;
        for (SceneObject* t : targets)
            out += t->activeSelf() ? '+' : '-';
        return out;
    };
    holder->ShowObject(1);
    EXPECT_EQ(shown(), "-+-");
    holder->ShowObject(5);
    EXPECT_EQ(shown(), "+--") << "three targets, index 5: the first";
    // A negative index hides everything; it doesn't fall back to the first target as an index past
    // the end does.
    holder->ShowObject(-1);
    EXPECT_EQ(shown(), "---");
    // With the first slot empty, index 3 is still past the end of the three slots, so the fallback
    // has to skip the null and settle on b.
    holder->ObjectTargets[0] = nullptr;
    holder->ShowObject(3);
    EXPECT_TRUE(targets[1]->activeSelf()) << "the first present target";
    EXPECT_FALSE(targets[2]->activeSelf());
}

TEST_F(MapScenePartsTest, GroundReSizeFitsThePictureToTheCameraHeight) {
    SceneObject* ground = SceneObject::create("Ground");
    auto* resize = ground->addComponent<GroundReSize>();
    // The arguments are the camera's half height and its tilt in degrees, as the scales below
    // show.
    resize->FreshSize(40, 90);
    expectVector(ground->transform()->localScale(), {1, 1, 1}, "no picture: only the position is reset");
    Texture2D picture(16, 1024, TextureFormat::RGBA32, "ground");  // 10.24 units high
    ground->addComponent<SpriteRenderer>()->sprite = &picture;
    ground->transform()->setLocalPosition({3, 4, 5});
    resize->FreshSize(40, 90);
    expectVector(ground->transform()->localPosition(), {0, 0, 0}, "position");
    // A half height of 40 means 80 units to fill, and 80 / 10.24 = 7.8125. At a tilt of 90 the
    // sine is 1, so both axes get the same scale.
    expectVector(ground->transform()->localScale(), {7.8125f, 7.8125f, 1}, "tilt 90");
    resize->FreshSize(40, 30);
    // The height is divided by the sine of the tilt: 7.8125 / sin 30 = 15.625. The width stays as
    // it was.
    expectVector(ground->transform()->localScale(), {7.8125f, 15.625f, 1}, "stretched for a tilt of 30");
    // The limit is in pixels, at 100 to the unit. The picture now counts as 5 units high instead
    // of 10.24, so the scale becomes 80 / 5 = 16.
    resize->ValueHeight = 500;  // at most 5 units
    resize->FreshSize(40, 90);
    expectVector(ground->transform()->localScale(), {16, 16, 1}, "limited height");
}

TEST_F(MapScenePartsTest, TheGroundRootLaysOutOneRowPerFrameAfterTwoWaitingFrames) {
    SceneObject* gridObject = SceneObject::create("ColorGrid");
    auto* grid = gridObject->addComponent<ColorGridBehaviour>();
    std::string error;
    std::unique_ptr<Template> cell = Template::parse(R"({"format": 1, "objects": [{"name": "cell"}]})",
                                                     "cell", "cell.template.json", error);
    ASSERT_TRUE(cell) << error;
    SceneObject* rootObject = SceneObject::create("Ground");
    auto* root = rootObject->addComponent<GroundGridRoot>();
    root->m_colorGrid = grid;
    root->pfb_grid = cell.get();
    std::vector<int> counts;
    // Two waiting frames and 17 rows take 19 frames. The two left over show that the layout stops
    // after its last row.
    for (int frame = 0; frame < 21; ++frame) {
        engine->step(0.02);
        counts.push_back(rootObject->transform()->childCount());
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 9) << "the first row after two waiting frames";
    EXPECT_EQ(counts[3], 18);
    EXPECT_EQ(counts.back(), 17 * 9) << "rows 5 to 21";
    // 2.5 / sin 55 = 3.0519364; the first ground row is row index 4: -30.519364 + 4 x 3.0519364.
    Transform* first = rootObject->transform()->child(0);
    // Nine columns 2.5 apart are centred on x = 0, so the first is at -4 x 2.5 = -10 and the last
    // at 10.
    expectVector(first->localPosition(), {-10, 0, -18.311619f}, "first cell");
    expectVector(first->localScale(), {0.9765625f, 1.1921627f, 1}, "k = 2.5 / 2.56, k / sin 55");
    expectVector(first->localEulerAngles(), {90, 0, 0}, "lying flat");
    // The last child is at row index 20: -30.519364 + 20 x 3.0519364 = 30.519364.
    expectVector(rootObject->transform()->child(17 * 9 - 1)->localPosition(), {10, 0, 30.519364f},
                 "last cell");
}

TEST_F(MapScenePartsTest, AGroundRootWithoutItsGridOrCellMakesNothing) {
    SceneObject* rootObject = SceneObject::create("Ground");
    // This root is given neither a grid nor a cell, and stepping it must do no harm.
    rootObject->addComponent<GroundGridRoot>();
    SceneObject* gridObject = SceneObject::create("ColorGrid");
    auto* grid = gridObject->addComponent<ColorGridBehaviour>();
    // The second root has both its grid and its cell, so only the missing rows can keep it from
    // making children.
    grid->Rows = 0;
    std::string error;
    std::unique_ptr<Template> cell = Template::parse(R"({"format": 1, "objects": [{"name": "cell"}]})",
                                                     "cell", "cell.template.json", error);
    SceneObject* emptyGrid = SceneObject::create("Ground2");
    auto* second = emptyGrid->addComponent<GroundGridRoot>();
    second->m_colorGrid = grid;
    second->pfb_grid = cell.get();
    // Five frames go past the two waiting ones, so rows would have started to appear if there were
    // any to lay out.
    for (int i = 0; i < 5; ++i)
        engine->step(0.02);
    EXPECT_EQ(rootObject->transform()->childCount(), 0);
    EXPECT_EQ(emptyGrid->transform()->childCount(), 0) << "no rows";
}

TEST_F(MapScenePartsTest, TheEnvironmentPushesFogSunAndShadowsEveryFrame) {
    SceneObject* object = SceneObject::create("Environment");
    // The light is added before the environment, which picks it up from the same object without
    // being told.
    auto* light = object->addComponent<Light>();
    light->lightType = LightType::Directional;
    object->transform()->setEulerAngles({90, 0, 0});  // pointing down
    auto* environment = object->addComponent<EnvironmentObject>();
    EXPECT_EQ(environment->directionalLight.get(), light);
    EXPECT_TRUE(environment->Init());
    // Only distances are set here. The fog mode is left at its default, which the keywords below
    // show to be linear.
    environment->data.fogStartDistance = 100;
    environment->data.fogEndDistance = 300;
    environment->data.shadowDistance = 80;
    engine->step(0.02);
    // Held by reference, so the same variable shows the new values after each later step.
    ShaderGlobals& globals = render->shaderGlobals();
    EXPECT_TRUE(globals.isKeywordEnabled("EDITOR_OFF"));
    EXPECT_FALSE(globals.isKeywordEnabled("EDITOR_ON"));
    EXPECT_TRUE(globals.isKeywordEnabled("LINEAR_FOG_ON"));
    EXPECT_FALSE(globals.isKeywordEnabled("EXP_FOG_ON"));
    EXPECT_FLOAT_EQ(render->quality().shadowDistance(), 80.0f);
    const auto sun = std::get<Vector4>(*globals.find("_SunDir"));
    // Turning the forward axis by 90 degrees about x points it straight down, so y is -1.
    EXPECT_NEAR(sun.y, -1.0f, 1e-5f);
    const auto fog = std::get<Vector4>(*globals.find("_FogParam"));
    EXPECT_FLOAT_EQ(fog.x, 0.012f);
    // The linear fog ramp is distance x z + w. With start 100 and end 300, z = -1 / 200 = -0.005
    // and w = 300 / 200 = 1.5, which gives 1 at distance 100 and 0 at distance 300.
    EXPECT_FLOAT_EQ(fog.z, -0.005f);
    EXPECT_FLOAT_EQ(fog.w, 1.5f);
    const auto fogColor = std::get<Color>(*globals.find("_FogColor"));
    EXPECT_FLOAT_EQ(fogColor.g, 0.92156863f);

    // Changing the mode has to switch the old keyword off as well as the new one on, so that two
    // fog variants are not enabled together.
    environment->data.fogMode = 3;
    engine->step(0.02);
    EXPECT_TRUE(globals.isKeywordEnabled("EXP2_FOG_ON"));
    EXPECT_FALSE(globals.isKeywordEnabled("LINEAR_FOG_ON"));
    environment->data.fogMode = 7;  // changes nothing
    engine->step(0.02);
    // The keyword set for mode 3 stays on, since an unknown mode neither picks a variant nor
    // clears the current one.
    EXPECT_TRUE(globals.isKeywordEnabled("EXP2_FOG_ON"));
    environment->data.fog = false;
    // End now equals start, 100 and 100, and the ramp would divide by zero. The values become z =
    // 0 and w = 1 instead, a constant 1 at any distance.
    environment->data.fogEndDistance = 100;  // no width: no ramp
    engine->step(0.02);
    EXPECT_FALSE(globals.isKeywordEnabled("EXP2_FOG_ON"));
    const auto flat = std::get<Vector4>(*globals.find("_FogParam"));
    EXPECT_FLOAT_EQ(flat.z, 0.0f);
    EXPECT_FLOAT_EQ(flat.w, 1.0f);
}

TEST_F(MapScenePartsTest, SceneFilesGiveTheEnvironmentRecord) {
    std::string error;
    // The record sits under the component's "data" key and names only some of the fields.
    std::unique_ptr<Template> tmpl = Template::parse(
        R"({"format": 1, "objects": [{"name": "env", "components": [{"type": "EnvironmentObject",
            "data": {"fogMode": 2, "fogDensity": 0.5, "LinearFogColor": [0, 1, 0, 1], "shadow": false}}]}]})",
        "env", "env.template.json", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* made = instantiate(*tmpl, nullptr, &error);
    ASSERT_TRUE(made) << error;
    const EnvironmentData& data = made->getComponent<EnvironmentObject>()->data;
    EXPECT_EQ(data.fogMode, 2);
    EXPECT_FLOAT_EQ(data.fogDensity, 0.5f);
    EXPECT_FALSE(data.shadow);
    EXPECT_FLOAT_EQ(data.fogEndDistance, 300.0f) << "fields left out keep their defaults";
    std::unique_ptr<Template> bad = Template::parse(
        R"({"format": 1, "objects": [{"name": "env", "components": [{"type": "EnvironmentObject",
            "data": {"fogMod": 2}}]}]})",
        "bad", "bad.template.json", error);
    // The misspelt field doesn't stop the template from parsing. The record is only checked when
    // the component is made, so the refusal comes from instantiate.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(instantiate(*bad, nullptr, &error));
    EXPECT_NE(error.find("unknown field in the environment record"), std::string::npos) << error;
}

}  // namespace
}  // namespace fern::host::test
