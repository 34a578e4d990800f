/*
 * Checks how a device gets its performance level, where 0 is the strongest and 2 the weakest, and
 * how that level hides scene decoration. Adding GameConfig to an object runs the probe, which
 * takes a valid stored level if there is one; otherwise it scores Android hardware, reads the
 * iPhone model number or settles on 0, and stores the result. Settings and stored levels therefore
 * have to be in place before probe() is called. The last tests pass a level to CxPerformanceReg,
 * directly or through GameConfig::fields().
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/core/ConfigComponents.h"
#include "host/core/CxPerformanceReg.h"

namespace fern::host::test {
namespace {

// Adds the component the way the game manager does, which runs the probe.
int probe() {
    SceneObject::create("GameManager")->addComponent<GameConfig>();
    return GameConfig::fields().PerformanceLevel;
}

// The numbers stand in the order of the score formula below, and name becomes the test's suffix.
struct AndroidCase {
    const char* name;
    int gMem, gShdr, mem, procC, procF;
    int level;
};

class AndroidProbeTest : public ConfigTest, public ::testing::WithParamInterface<AndroidCase> {};

TEST_P(AndroidProbeTest, ScoreBandsGiveTheLevelAndAreStored) {
    const AndroidCase& c = GetParam();
    boot({{"platform", "android"},
          {"graphics_memory_mb", std::to_string(c.gMem)},
          {"graphics_shader_level", std::to_string(c.gShdr)},
          {"system_memory_mb", std::to_string(c.mem)},
          {"processor_count", std::to_string(c.procC)},
          {"processor_frequency_mhz", std::to_string(c.procF)}});
    EXPECT_EQ(probe(), c.level);
    // The default of -1 is no valid level, so a probe that stored nothing fails here instead of
    // passing as level 0.
    EXPECT_EQ(Prefs::shared().getInt("_performance_level_", -1), c.level);
    EXPECT_TRUE(log.contains("---------------------Performance------------------------"));
    EXPECT_TRUE(log.contains("gMem:" + std::to_string(c.gMem)));
    EXPECT_TRUE(log.contains("gShdr:" + std::to_string(c.gShdr)));
    EXPECT_TRUE(log.contains("mem:" + std::to_string(c.mem)));
    EXPECT_TRUE(log.contains("procC:" + std::to_string(c.procC)));
    EXPECT_TRUE(log.contains("procF:" + std::to_string(c.procF)));
    EXPECT_TRUE(log.contains("PerformanceLevel:" + std::to_string(c.level)));
}

// Score = (gMem/1024 + gShdr/25 + mem/3072 + procC/3 + procF/1024) / 5.
INSTANTIATE_TEST_SUITE_P(Scores, AndroidProbeTest,
                         ::testing::Values(AndroidCase{"exactly7", 0, 0, 0, 105, 0, 1},
                                           AndroidCase{"below7", 0, 0, 0, 104, 0, 2},
                                           AndroidCase{"exactly12", 0, 0, 0, 180, 0, 0},
                                           AndroidCase{"below12", 0, 0, 0, 179, 0, 1},
                                           // 2 + 1.8 + 4 + 2.666.. + 2 = 12.466.. / 5: a weak phone
                                           AndroidCase{"mixed", 2048, 45, 12288, 8, 2048, 2},
                                           AndroidCase{"strong", 20480, 500, 61440, 48, 20480, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IPhoneCase {
    const char* name;
    const char* model;
    int level;
};

class IPhoneProbeTest : public ConfigTest, public ::testing::WithParamInterface<IPhoneCase> {};

// Only the number before the comma counts: 13 gives level 0, 10 and 7 give 1, and 6 gives 2. A
// model without digits there counts as 0 and lands in level 2. The huge number must stay large
// instead of wrapping round to a small or negative one.
TEST_P(IPhoneProbeTest, ModelNumberGivesTheLevel) {
    const IPhoneCase& c = GetParam();
    boot({{"platform", "iphone"}, {"device_model", c.model}});
    EXPECT_EQ(probe(), c.level);
    EXPECT_EQ(Prefs::shared().getInt("_performance_level_", -1), c.level);
    // The probe logs the model in lower case. The cast to unsigned char is needed because tolower
    // is undefined for negative char values.
    std::string lower = c.model;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(log.contains("model device:" + lower));
    // The hardware score plays no part on an iPhone, so its inputs are not logged.
    EXPECT_FALSE(log.contains("gMem:"));
}

INSTANTIATE_TEST_SUITE_P(Models, IPhoneProbeTest,
                         ::testing::Values(IPhoneCase{"iPhone7", "iPhone7,2", 1},
                                           IPhoneCase{"iPhone13", "iPhone13,4", 0},
                                           IPhoneCase{"iPhone10", "iPhone10,3", 1},
                                           IPhoneCase{"iPhone6", "iPhone6,1", 2},
                                           IPhoneCase{"noDigits", "iPad", 2}, IPhoneCase{"empty", "", 2},
                                           IPhoneCase{"digitsAfterComma", "iPhone,99", 2},
                                           IPhoneCase{"hugeNumber", "iPhone99999999999999999999999", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Digits are gathered across the letters between them, so i1p2h3 reads as 123, and the 4 after the
// comma is dropped.
TEST_F(ConfigTest, ModelNumberReadsEveryDigitOfTheFirstPiece) {
    EXPECT_EQ(GameConfig::ModelNumber("iphone10,3"), 10);
    EXPECT_EQ(GameConfig::ModelNumber("i1p2h3,4"), 123);
    EXPECT_EQ(GameConfig::ModelNumber("ipad"), 0);
}

// 400 processors alone score 400 / 3 / 5 = 26.7, which would be level 0. Getting 1 shows that the
// stored level was used.
TEST_F(ConfigTest, StoredLevelSkipsTheProbe) {
    boot({{"platform", "android"}, {"processor_count", "400"}});
    Prefs::shared().setInt("_performance_level_", 1);
    EXPECT_EQ(probe(), 1);
    EXPECT_FALSE(log.contains("Performance"));
    EXPECT_FALSE(log.contains("gMem:"));
}

TEST_F(ConfigTest, ProbeRunsOncePerInstallation) {
    boot({{"platform", "android"}, {"processor_count", "10"}});
    EXPECT_EQ(probe(), 2);
    log.clear();
    // A new probe would now give level 0. The answer stays 2 because the first probe stored it.
    engine->settings().set("processor_count", "400");
    EXPECT_EQ(probe(), 2);
    EXPECT_FALSE(log.contains("gMem:"));
}

// Valid levels run from 0 to 2. A stored 7 is reported, ignored and then overwritten by the new
// result.
TEST_F(ConfigTest, StoredLevelOutsideTheBandsIsProbedAgain) {
    boot({{"platform", "linux"}});
    Prefs::shared().setInt("_performance_level_", 7);
    EXPECT_EQ(probe(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "stored level 7"));
    EXPECT_EQ(Prefs::shared().getInt("_performance_level_", -1), 0);
}

TEST_F(ConfigTest, OtherPlatformsStayHighAndStoreIt) {
    for (const char* platform : {"linux", "windows", "osx"}) {
        // A single processor would add next to nothing to an Android score; here it must have no
        // effect.
        boot({{"platform", platform}, {"processor_count", "1"}});
        EXPECT_EQ(probe(), 0) << platform;
        EXPECT_EQ(Prefs::shared().getInt("_performance_level_", -1), 0) << platform;
        EXPECT_TRUE(log.contains("PerformanceLevel:0"));
        EXPECT_FALSE(log.contains("gMem:"));
        // Lets go of this platform's engine before the next round boots another.
        engine.reset();
    }
}

// Level 0 hides nothing, level 2 hides all targets, and level 1 hides the first MiddleCount
// entries. An empty entry uses up a place, so a count of 2 hides only a. A count of 9 stops at the
// end of the list, and -3 hides none.
TEST_F(ConfigTest, PerformanceRegHidesTargetsByLevel) {
    boot();
    struct {
        int level;
        int middle;
        std::vector<bool> activeAfter;  // for targets a, (empty), b, c
    } cases[] = {{0, 1, {true, true, true}},
                 {1, 2, {false, true, true}},  // the empty entry counts in the first two
                 {1, 9, {false, false, false}},
                 {1, -3, {true, true, true}},
                 {2, 0, {false, false, false}}};
    for (const auto& c : cases) {
        // Fresh objects for each case, since a target hidden by one case would start the next one
        // inactive.
        SceneObject* a = SceneObject::create("a");
        SceneObject* b = SceneObject::create("b");
        SceneObject* d = SceneObject::create("c");
        auto* reg = SceneObject::create("Decor")->addComponent<CxPerformanceReg>();
        reg->Targets = {Ref<SceneObject>(a), Ref<SceneObject>(), Ref<SceneObject>(b), Ref<SceneObject>(d)};
        reg->MiddleCount = c.middle;
        reg->Apply(c.level);
        EXPECT_EQ(a->activeSelf(), c.activeAfter[0]) << c.level << "/" << c.middle;
        EXPECT_EQ(b->activeSelf(), c.activeAfter[1]) << c.level << "/" << c.middle;
        EXPECT_EQ(d->activeSelf(), c.activeAfter[2]) << c.level << "/" << c.middle;
    }
}

TEST_F(ConfigTest, PerformanceRegFromASceneActsWhenCreated) {
    // The scene names the component by its type, so the type has to be registered before the scene
    // loads.
    registerConfigComponents();
    app.write("Data/Scenes/Decor.scene.json", R"({"format": 1, "objects": [
        {"name": "Decor", "components": [{"type": "CxPerformanceReg", "MiddleCount": 1,
                                          "Targets": [{"ref": "Tree"}, null, {"ref": "Rock"}]}],
         "children": [{"name": "Tree"}, {"name": "Rock"}]}]})");
    boot();
    // Set before loading, because the component reads the level as it is created. With a
    // MiddleCount of 1 only Tree is hidden; the null entry and Rock come after it.
    GameConfig::fields().PerformanceLevel = 1;
    std::string error;
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Decor", &error)) << error;
    SceneObject* decor = SceneObject::find("Decor");
    ASSERT_NE(decor, nullptr);
    EXPECT_FALSE(decor->transform()->find("Tree")->sceneObject()->activeSelf());
    EXPECT_TRUE(decor->transform()->find("Rock")->sceneObject()->activeSelf());
}

}  // namespace
}  // namespace fern::host::test
