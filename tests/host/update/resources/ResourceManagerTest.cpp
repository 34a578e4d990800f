/*
 * Tests the resource manager and its bundle nodes from C++, with real files in a temporary folder
 * and a loopback server. What a query or load gives depends on the position in each manifest node:
 * 0 for the application's folder, 1 for the writable folder, 2 for a file still on the server.
 * Loads and downloads can change that position, and the manager then writes the manifest back,
 * often in the background. A test that reads the saved manifest therefore first settles the write,
 * saves synchronously or waits for the file to change.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ResourceTestSupport.h"
#include "engine/core/TextAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "host/update/ABNode.h"
#include "support/PngEncode.h"

namespace fern::host::test {
namespace {

TEST_F(ResourceTest, ModelQueriesFollowTheManifest) {
    auto config = makeConfig();
    const std::string inApp = addFile(*config, "ui/panel.ab", 0);
    const std::string hero = addFile(*config, "hero.ab", 1);
    const std::string net = addFile(*config, "stage_2.ab", 2);
    // Without a manifest the version is 1; afterwards it is the 7 that makeConfig sets.
    EXPECT_EQ(manager->ResourceVersion(), 1);
    manager->SetFilesConfig(config);
    EXPECT_EQ(manager->ResourceVersion(), 7);
    EXPECT_FALSE(manager->ResourceFull);

    struct Case {
        const char* model;
        bool local;
        std::int32_t size;
    };
    // Lookups ignore case and accept the name with or without ".ab". A file still on the server
    // has a known size but is not local, while an unknown or empty name gives false and 0.
    const Case cases[] = {
        {"ui/panel", true, static_cast<std::int32_t>(inApp.size())},
        {"UI/Panel.ab", true, static_cast<std::int32_t>(inApp.size())},
        {"HERO", true, static_cast<std::int32_t>(hero.size())},
        {"Stage_2", false, static_cast<std::int32_t>(net.size())},
        {"unknown", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(manager->IsModelPositionLocal(c.model), c.local);
        EXPECT_EQ(manager->GetModelResSize(c.model), c.size);
    }
    // In edit mode the manifest is bypassed: even an unknown model counts as local, sizes are 0
    // and no bundle is opened, although hero.ab lies on disk.
    manager->UseEditResouce = true;
    EXPECT_TRUE(manager->IsModelPositionLocal("unknown"));
    EXPECT_EQ(manager->GetModelResSize("stage_2"), 0);
    EXPECT_EQ(manager->LoadModelAB_async("hero"), nullptr);
}

TEST_F(ResourceTest, InitializeIsReadyWithAManifestOrInEditMode) {
    std::vector<bool> seen;
    // The callback captures a local by reference, which works here because each answer arrives
    // before the test ends. With neither a manifest nor edit mode the answer is false.
    manager->Initialize([&](bool ready) { seen.push_back(ready); });
    manager->UseEditResouce = true;
    manager->Initialize([&](bool ready) { seen.push_back(ready); });
    // Edit mode goes off again so that the third answer rests on the manifest alone.
    manager->UseEditResouce = false;
    manager->SetFilesConfig(makeConfig());
    manager->Initialize([&](bool ready) { seen.push_back(ready); });
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

TEST_F(ResourceTest, SaveAndChangePositionWriteTheManifestWithTheRunningVersion) {
    // The last argument is requireType. Required files still on the server are those with type 0
    // and position 2: b.ab drops out by its type and d.ab by its position, which leaves a.ab and
    // c.ab in manifest order.
    auto config = makeConfig();
    addFile(*config, "a.ab", 2, -1, 0);
    addFile(*config, "b.ab", 2, -1, 1);
    addFile(*config, "c.ab", 2, -1, 0);
    addFile(*config, "d.ab", 0, -1, 0);
    manager->SetFilesConfig(config);
    const auto required = manager->GetRequireFilesPosNet();
    ASSERT_EQ(required.size(), 2u);
    EXPECT_EQ(required[0]->fileName, "a.ab");
    EXPECT_EQ(required[1]->fileName, "c.ab");

    manager->ChangeFilePosition("a.ab", 1);
    manager->ChangeFilePosition("a.ab", 1);  // unchanged: nothing logged or written
    manager->ChangeFilePosition("missing.ab", 1);
    EXPECT_EQ(countLog("ChangeFilePosition:a.ab pos:1"), 1);
    // The position change is saved in the background, so reading the file without settling could
    // find nothing or an older state.
    manager->settleManifestWrite();
    auto saved = FilesConfig::LoadFile(writable() / "filesconfig_v102.bytes", true);
    ASSERT_NE(saved, nullptr);
    // The saved version is the app_version from the fixture's settings; makeConfig sets none.
    EXPECT_EQ(saved->appversion, "2.5");
    EXPECT_EQ(saved->GetFileNodeByName("a.ab")->position, 1);
    EXPECT_FALSE(std::filesystem::exists(writable() / "filesconfig_v102.json"));

    // With a.ab and b.ab at 1 and d.ab at 0, c.ab alone keeps the resources incomplete. Moving it
    // to 0 completes them, since both 0 and 1 count as present.
    manager->ChangeFilePosition("b.ab", 1);
    EXPECT_FALSE(manager->ResourceFull);
    // The readable JSON copy appears beside the binary manifest once this flag is on; the save
    // above left none. The flag is static, and the fixture's TearDown resets it.
    RM::s_DebugBuild = true;
    manager->ChangeFilePosition("c.ab", 0);
    EXPECT_TRUE(manager->ResourceFull);
    manager->settleManifestWrite();
    auto json = readTextFile(writable() / "filesconfig_v102.json");
    ASSERT_TRUE(json);
    EXPECT_NE(json->find("\"c.ab\""), std::string::npos);
}

// Position changes are saved in the background; changes made while a write is on its way or before the next
// may start go out together, and whatever way the saves end (frames running on, settled, a synchronous save,
// the manager destroyed), the file holds the last state.
TEST_F(ResourceTest, BackgroundManifestSavesEndWithTheLastState) {
    // Reads the manifest back from disk, not from memory, as one digit per node in list order:
    // "1122" means a and b are in the writable folder and c and d on the server. It gives an empty
    // string while the file does not exist or load.
    const auto positions = [&] {
        auto saved = FilesConfig::LoadFile(writable() / "filesconfig_v102.bytes", true);
        std::string out;
        if (saved)
            for (const auto& node : saved->list)
                out += std::to_string(node->position);
        return out;
    };
    auto config = makeConfig();
    for (const char* name : {"a.ab", "b.ab", "c.ab", "d.ab"})
        addFile(*config, name, 2);
    manager->SetFilesConfig(config);

    manager->ChangeFilePosition("a.ab", 1);
    manager->ChangeFilePosition("b.ab", 1);
    // Stepping frames is what drives this save, with no settle call. The deadline turns a save
    // that never lands into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (positions() != "1122" && std::chrono::steady_clock::now() < deadline)
        engine->step(1.0 / 30);
    EXPECT_EQ(positions(), "1122");

    manager->ChangeFilePosition("c.ab", 1);
    manager->settleManifestWrite();
    EXPECT_EQ(positions(), "1112");

    // These two changes start from "1112": d goes to 1 and a back to 2, giving "2111". The
    // synchronous save must win over any background write already started with an earlier state.
    manager->ChangeFilePosition("d.ab", 1);
    manager->ChangeFilePosition("a.ab", 2);
    manager->SaveFilesConfig();
    EXPECT_EQ(positions(), "2111");
    FileWrite::waitAll();
    EXPECT_EQ(positions(), "2111");  // no older write lands after the synchronous save

    // From "2111", b and c go to 2, giving "2221". Nothing settles or saves here, so the
    // destruction itself has to get the last state out.
    manager->ChangeFilePosition("b.ab", 2);
    manager->ChangeFilePosition("c.ab", 2);
    manager->sceneObject()->world().destroyImmediate(manager->sceneObject());
    manager = nullptr;
    FileWrite::waitAll();
    EXPECT_EQ(positions(), "2221");
}

// One picture of a bundle gives a texture and a sprite over the whole of it, each decoded once; a name without
// a picture, or a picture that does not decode, gives nothing; releasing with its objects destroys both.
TEST_F(ResourceTest, BundlePicturesComeOutAsTexturesAndSprites) {
    // Six RGBA pixels of four bytes each, laid out as 3 by 2. The unequal sides would expose
    // swapped width and height.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                              9,   9, 9, 255, 8, 8,   8, 255, 7, 7, 7,   255};
    AssetBundleWriter writer;
    ASSERT_TRUE(writer.add("icon", AssetType::Texture, fern::test::encodePng(3, 2, PNG_FORMAT_RGBA, pixels)));
    ASSERT_TRUE(writer.add("broken", AssetType::Texture, std::string("not a picture")));
    ASSERT_TRUE(writer.add("readme", AssetType::Bytes, std::string("text")));
    AssetBundleLoad opened = AssetBundle::loadFromMemory(writer.toBytes(), "pictures.ab");
    ASSERT_TRUE(opened) << opened.error;
    Game::ABNode node(std::move(opened.bundle));

    Texture2D* texture = node.LoadTexture("icon");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // Asking again returns the same object, so callers share one texture and releasing the node
    // takes it from all of them.
    EXPECT_EQ(node.LoadTexture("icon"), texture);
    Sprite* sprite = node.LoadSprite("icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect().width, 3);
    EXPECT_EQ(sprite->rect().height, 2);
    EXPECT_EQ(node.LoadSprite("icon"), sprite);

    EXPECT_EQ(node.LoadSprite("readme"), nullptr);
    EXPECT_EQ(node.LoadTexture("missing"), nullptr);
    EXPECT_EQ(node.LoadSprite("broken"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "ABNode.LoadTexture:"));

    // The handles are taken before the release because the raw pointers dangle after it; alive()
    // can still be asked once the object is gone.
    Ref<Texture2D> heldTexture(texture);
    Ref<Sprite> heldSprite(sprite);
    node.ReleaseAB(true);
    EXPECT_FALSE(heldTexture.alive());
    EXPECT_FALSE(heldSprite.alive());
    EXPECT_EQ(node.LoadSprite("icon"), nullptr);
}

TEST_F(ResourceTest, BundlesOpenFromTheirFolderAndReleaseCleanly) {
    auto config = makeConfig();
    addFile(*config, "inapp.ab", 0);
    addFile(*config, "out.ab", 1);
    addFile(*config, "net.ab", 2);
    manager->SetFilesConfig(config);

    // A file at position 2 and a name missing from the manifest both give null; a load does not
    // start a download.
    EXPECT_EQ(manager->LoadModelAB_async("net"), nullptr);
    EXPECT_EQ(manager->LoadModelAB_async("nothing"), nullptr);
    for (const char* model : {"inapp", "out"}) {
        SCOPED_TRACE(model);
        std::unique_ptr<Game::ABNode> node = manager->LoadModelAB_async(model);
        ASSERT_NE(node, nullptr);
        TextAsset* text = node->LoadTextAsset("readme");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), std::string("content of ") + model + ".ab");
        // The repeated load must return the cached object, which is why one release is enough to
        // end it.
        EXPECT_EQ(node->LoadTextAsset("readme"), text);
        EXPECT_EQ(node->LoadPrefab("readme"), nullptr);  // a text is no template
        Ref<TextAsset> held(text);
        node->ReleaseAB(true);
        EXPECT_FALSE(held.alive());
        EXPECT_EQ(node->LoadTextAsset("readme"), nullptr);
        EXPECT_EQ(node->Load("readme"), nullptr);
    }
    EXPECT_TRUE(log.contains("LoadModelAB_async:" + (inApp() / "inapp.ab").generic_string()));
}

TEST_F(ResourceTest, LoadModelABReportsOnceAndADamagedWritableCopyIsClearedForDownload) {
    auto config = makeConfig();
    addFile(*config, "good.ab", 1);
    addFile(*config, "bad.ab", 1);
    addFile(*config, "packed_bad.ab", 0);
    // addFile wrote valid bundles, so the damage is done afterwards. The manifest still lists both
    // files as present.
    ASSERT_TRUE(writeFileAtomic(writable() / "bad.ab", std::string_view("not a bundle")));
    ASSERT_TRUE(writeFileAtomic(inApp() / "packed_bad.ab", std::string_view("not a bundle")));
    manager->SetFilesConfig(config);
    // Completeness follows the positions in the manifest, not the contents, so the damaged files
    // do not show yet.
    EXPECT_TRUE(manager->ResourceFull);

    std::vector<bool> results;
    auto record = [&](std::unique_ptr<Game::ABNode> node) { results.push_back(node != nullptr); };
    manager->LoadModelAB("good", record);
    manager->LoadModelAB("bad", record);
    manager->LoadModelAB("packed_bad", record);
    manager->LoadModelAB("nothing", record);
    // A null callback is accepted and reports nothing, hence four results for five calls.
    manager->LoadModelAB("good", nullptr);
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, false}));

    EXPECT_FALSE(std::filesystem::exists(writable() / "bad.ab"));
    // The damaged file is deleted and its node goes back to 2, so the next download fetches it
    // again. That also makes the resources incomplete.
    EXPECT_EQ(config->GetFileNodeByName("bad.ab")->position, 2);
    EXPECT_FALSE(manager->ResourceFull);
    EXPECT_TRUE(
        std::filesystem::exists(inApp() / "packed_bad.ab"));  // the application's copy is never touched
    EXPECT_EQ(config->GetFileNodeByName("packed_bad.ab")->position, 0);
    EXPECT_TRUE(log.contains("LoadAB: Delete Invalid AB"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "LoadAB:加载AssetBundle失败:"));
    // No settle call comes before this read, so the reset position must already be on disk when
    // LoadModelAB returns. Otherwise a restart would still list the deleted file as present.
    auto saved = FilesConfig::LoadFile(writable() / "filesconfig_v102.bytes", true);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetFileNodeByName("bad.ab")->position, 2);
    engine->step(1.0 / 30);
}

TEST_F(ResourceTest, ANodeNameLeavingTheFolderIsNeverReadOrWritten) {
    auto config = makeConfig();
    addFile(*config, "fine.ab", 2);
    addFile(*config, "later.ab", 2);
    // The manifest refuses such names itself; a node renamed afterwards must still stay inside.
    for (const char* bad : {"../outside.ab", "/tmp/abs.ab", "sub\\win.ab", "c:evil.ab"}) {
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = bad;
        EXPECT_FALSE(config->addFile(node)) << bad;
    }
    // Writing to the node directly gets past the check in addFile. The lookup is rebuilt so that
    // it matches the new name.
    config->list[1]->fileName = "../outside.ab";
    config->InitFilesDict();
    manager->SetFilesConfig(config);
    EXPECT_EQ(RM::BundlePath(*config->list[1]), "");
    // Position 1 makes the load consider the file on disk, so the null result comes from the name
    // and not from a pending download. Position 2 afterwards makes the download meet the same
    // node.
    config->list[1]->position = 1;
    EXPECT_EQ(manager->LoadModelAB_async("../outside"), nullptr);
    config->list[1]->position = 2;

    manager->StartDLNetResource(listener(), 1);
    // A refused node must not stall the queue: the run still reaches 200 and fine.ab arrives.
    ASSERT_TRUE(stepUntil([&] { return manager->m_dlState == 200; }));
    // This is where "../outside.ab" would land if it were joined to the writable folder.
    EXPECT_FALSE(std::filesystem::exists(writable().parent_path() / "outside.ab"));
    EXPECT_TRUE(std::filesystem::exists(writable() / "fine.ab"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "refused the file node \"../outside.ab\""));
}

}  // namespace
}  // namespace fern::host::test
