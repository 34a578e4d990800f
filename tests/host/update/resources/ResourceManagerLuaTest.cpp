/*
 * Runs scripts against the resource manager through its Lua binding and checks what they see. Each
 * test fills a manifest in C++, hands it to the manager, then lets a script call the global rm and
 * leave its findings in Lua globals. The C++ side reads those back with eval once the script has
 * returned or enough frames have run. The global holds a plain pointer to the manager, so scripts
 * may use rm only while that object lives.
 */
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"

namespace fern::host::test {
namespace {

class ResourceManagerLuaTest : public ResourceTest {
protected:
    void SetUp() override {
        // The base must come first: it registers the bindings and creates the manager whose
        // pointer is pushed below.
        ResourceTest::SetUp();
        lua::Stack<RM*>::push(L, manager);
        lua_setglobal(L, "rm");
    }
};

TEST_F(ResourceManagerLuaTest, ScriptsLoadBundlesAndAskWhereModelsAre) {
    auto config = makeConfig();
    addFile(*config, "hero.ab", 1);
    const std::string net = addFile(*config, "far.ab", 2);
    manager->SetFilesConfig(config);
    // The callbacks have run by the time doString returns, as the checks below step no frame.
    // Inside the first one the node is released last, so the final lookup shows that a released
    // node gives nil.
    lua.doString(R"(
        results = {}
        rm:LoadModelAB("Hero", function(ok, node)
            results[#results + 1] = tostring(ok)
            text = node:LoadTextAsset("readme").text
            same = node:Load("readme", "TextAsset") == node:LoadTextAsset("readme")
            raw = node:Load("readme").assetType
            no_picture = node:LoadTexture("readme") == nil and node:Load("readme", "Sprite") == nil
            node:ReleaseAB(true)
            gone = node:LoadTextAsset("readme") == nil
        end)
        rm:LoadModelAB("far", function(ok, node) results[#results + 1] = tostring(ok) .. tostring(node) end)
        rm:LoadModelAB("far")
        local direct = rm:LoadModelAB_async("hero")
        direct_text = direct:LoadTextAsset("readme").text
        missing = rm:LoadModelAB_async("far") == nil
        local_hero, local_far = rm:IsModelPositionLocal("hero"), rm:IsModelPositionLocal("far")
        size_far, size_unknown = rm:GetModelResSize("far"), rm:GetModelResSize("unknown")
        full, version = rm.ResourceFull, rm.ResourceVersion
        edit = rm:Edit_LoadPrefab("x") == nil and rm:LoadInSidePrefab("nothing/here") == nil
    )");
    // "Hero" finds hero.ab and adds "true". "far" is at position 2, so its callback gets false and
    // nil, joined to "falsenil". The third call has no callback and adds nothing.
    EXPECT_EQ(eval<std::string>("table.concat(results, ' ')"), "true falsenil");
    EXPECT_EQ(eval<std::string>("text"), "content of hero.ab");
    EXPECT_EQ(eval<std::string>("direct_text"), "content of hero.ab");
    EXPECT_TRUE(eval<bool>("same"));
    EXPECT_EQ(eval<std::string>("raw"), "bytes");
    EXPECT_TRUE(eval<bool>("no_picture"));
    EXPECT_TRUE(eval<bool>("gone"));
    EXPECT_TRUE(eval<bool>("missing"));
    EXPECT_TRUE(eval<bool>("local_hero"));
    EXPECT_FALSE(eval<bool>("local_far"));
    EXPECT_EQ(eval<int>("size_far"), static_cast<int>(net.size()));
    EXPECT_EQ(eval<int>("size_unknown"), 0);
    EXPECT_FALSE(eval<bool>("full"));
    EXPECT_EQ(eval<int>("version"), 7);
    EXPECT_TRUE(eval<bool>("edit"));
}

TEST_F(ResourceManagerLuaTest, ScriptsRunTheBackgroundDownload) {
    auto config = makeConfig();
    addFile(*config, "pack_1.ab", 2);
    manager->SetFilesConfig(config);
    // The closing call also carries code 0, so the "not done" test keeps it from overwriting the
    // model name recorded when pack_1 started.
    lua.doString(R"(
        seen = {}
        rm:StartDLNetResource(function(name, code, done)
            seen[#seen + 1] = name .. ',' .. code .. ',' .. tostring(done)
            if code == 0 and not done then current = rm:GetDlCurModelName() end
        end, 5)
        state = rm:GetDLState()
    )");
    EXPECT_EQ(eval<int>("state"), 0);
    ASSERT_TRUE(stepUntil([&] { return manager->m_dlState == 200; }));
    // One file gives three calls: its start with code 0, its success with code 1, then a closing
    // call with an empty name and done set.
    EXPECT_EQ(eval<std::string>("table.concat(seen, ' ')"), "pack_1,0,false pack_1,1,false ,0,true");
    EXPECT_EQ(eval<std::string>("current"), "pack_1");
    EXPECT_TRUE(eval<bool>("rm.ResourceFull"));
}

TEST_F(ResourceManagerLuaTest, CleanGameDataForgetsEverythingAndQuits) {
    auto config = makeConfig();
    addFile(*config, "a.ab", 2);
    addFile(*config, "b.ab", 2);
    manager->SetFilesConfig(config);
    // Puts the manifest on disk synchronously, so its absence later shows a removal and not a file
    // that never existed.
    manager->SaveFilesConfig();
    manager->ChangeFilePosition("a.ab", 1);  // a save on its way
    manager->ChangeFilePosition("b.ab", 1);  // and one waiting for it
    Prefs::shared().setInt("_stage_index_", 3);
    lua.doString("rm:CleanGameData()");
    EXPECT_FALSE(Prefs::shared().hasKey("_stage_index_"));
    EXPECT_FALSE(std::filesystem::exists(writable() / "filesconfig_v102.bytes"));
    EXPECT_TRUE(log.contains("CleanGameData"));
    EXPECT_TRUE(engine->quitRequested());
    // Nothing brings the manifest back on the way out.
    for (int i = 0; i < 3; ++i)
        engine->step(1.0 / 30);
    // Destroying a manager normally flushes its pending position changes, so this is the last
    // chance for the two changes above to recreate the file. The pointer is cleared because it
    // would dangle.
    manager->sceneObject()->world().destroyImmediate(manager->sceneObject());
    manager = nullptr;
    FileWrite::waitAll();
    EXPECT_FALSE(std::filesystem::exists(writable() / "filesconfig_v102.bytes"));
}

}  // namespace
}  // namespace fern::host::test
