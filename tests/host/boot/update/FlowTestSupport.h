/*
 * Provides manifest builders and a fixture that plays one start of the application against a
 * loopback server. Tests pack files into the application folder, boot the engine and managers,
 * store writable files and script the server's answers, then create the update scene and step
 * frames until it is ready or shows a tip. Writable paths and resource URLs come from the running
 * configuration, so the helpers that use them belong after boot. Results are read back from the
 * disk, the log and the tip panel.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "host/core/DeviceManager.h"
#include "host/core/GameConfig.h"
#include "host/boot/GameManager.h"
#include "host/boot/LuaManager.h"
#include "host/i18n/CxLanguageManager.h"
#include "host/i18n/LanguageComponents.h"
#include "host/ui/PanelComponents.h"
#include "host/ui/PanelManager.h"
#include "host/update/FilesConfig.h"
#include "host/boot/GameLoadPanel.h"
#include "host/update/ResourceManager.h"
#include "host/update/UGFileUtil.h"
#include "host/boot/UpdateFlowComponents.h"
#include "host/boot/UpdateScene.h"
#include "host/boot/UpdateTipPanel.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/MisbehavingServer.h"
#include "support/TempDir.h"

namespace fern::host::test {

using FilesConfig = Update_1_2::FilesConfig;

// The game server and the static resource server on one loopback port.
using ResServer = fern::test::MisbehavingServer;

// The node of that name, or (a test failure and) a stand-in no real node matches, so that a missing node fails
// the test instead of crashing it.
inline const FilesConfig::FileNode& nodeIn(const FilesConfig& config, const std::string& name) {
    if (const FilesConfig::FileNode* found = config.GetFileNodeByName(name)) return *found;
    ADD_FAILURE() << "the manifest has no node " << name;
    // Static because a reference to it is returned and has to outlive the call.
    static const FilesConfig::FileNode missing{"<missing>", "<missing>", -1, 255, 255, -2};
    return missing;
}

inline std::string md5(const std::string& s) {
    return UGFileUtil::MD5EncryptString(s, false);
}

// Hash and size are taken from the content, so the node matches a file served or stored with that
// same text; "abc" gives a size of 3. A test that wants a mismatch changes the returned node or
// serves other content.
inline FilesConfig::NodePtr node(const std::string& name, const std::string& content, std::uint8_t position,
                                 std::uint8_t requireType = 0) {
    auto n = std::make_shared<FilesConfig::FileNode>();
    n->fileName = name;
    n->hash = md5(content);
    n->size = static_cast<std::int64_t>(content.size());
    n->position = position;
    n->requireType = requireType;
    return n;
}

// The hash is taken as given and not computed from the nodes. The time string follows the version,
// so version 7 gives "t7". Nodes are shared pointers, so one put into two manifests changes in
// both.
inline std::shared_ptr<Update_1_2::FilesConfig> manifest(std::int32_t version, const std::string& hash,
                                                         const std::string& appversion,
                                                         std::vector<FilesConfig::NodePtr> nodes) {
    auto c = std::make_shared<Update_1_2::FilesConfig>();
    c->version = version;
    c->hash = hash;
    c->appversion = appversion;
    c->timeString = "t" + std::to_string(version);
    c->list = std::move(nodes);
    return c;
}

// The string is only a container for bytes here; building it from a range keeps zero bytes that a
// C string would cut off.
inline std::string bytesOf(const Update_1_2::FilesConfig& c) {
    auto b = c.toBytes();
    return std::string(b.begin(), b.end());
}

// One start of the application at the update scene: an application folder with the demo's built-in
// templates, an engine on the null render device, a game manager holding a resource manager, and the
// loopback servers as the game and resource servers. The running application is version 1.0.0.
class UpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(app / "Data/StreamingAssets");
        std::filesystem::copy(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Resources",
                              app / "Data/Resources", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/layers.json",
                                   app / "Data/layers.json");
        std::filesystem::create_directories(app / "Data/StreamingAssets");
        // The preferences are shared by the whole process, so they are cleared here and again in
        // TearDown to keep tests independent of their order.
        Prefs::shared().deleteAll();
    }
    void TearDown() override {
        // The event system and the render system were built on the engine, so both have to go
        // before it.
        events.reset();
        render.reset();
        engine.reset();
        Prefs::shared().deleteAll();
        GameConfig::resetFields();
        DeviceManager::resetCache();
        LuaManager::LuaUseAB = false;
    }

    // Needs only the folder, so it can run before boot. The manifest and the files are written
    // independently, which lets a test pack a manifest that lists a file it leaves out.
    void packInApp(const Update_1_2::FilesConfig& packed, const std::map<std::string, std::string>& files) {
        app.write("Data/StreamingAssets/filesconfig_v102.bytes", bytesOf(packed));
        for (auto& [name, content] : files)
            app.write("Data/StreamingAssets/" + name, content);
    }

    // Creates the engine and the managers; the writable folder exists from here on.
    void boot(const Settings::Values& extra = {}) {
        // The base URL ends in a slash, so "res/" is appended without one. Entries in extra
        // replace these defaults.
        Settings::Values values{{"app_version", "1.0.0"},
                                {"edit_resources", "0"},
                                {"screen_width", "1080"},
                                {"screen_height", "1920"},
                                {"server_url", server.baseUrl()},
                                {"res_url", server.baseUrl() + "res/"}};
        for (const auto& [key, value] : extra)
            values[key] = value;
        engine = std::make_unique<Engine>(app.path(), Settings(values));
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerUiComponents();
        registerPanelComponents();
        registerLanguageComponents();
        registerUpdateFlowComponents();
        // Both caches are cleared once this engine's settings exist and before the managers are
        // created, so that values kept from an earlier engine do not reach them.
        GameConfig::resetFields();
        DeviceManager::resetCache();
        manager = GameManager::Instance();
        // The resource manager sits on the game manager's own object and is assigned by hand,
        // because these tests drive the update flow without the rest of the game's start.
        manager->_resManager = manager->sceneObject()->addComponent<Game::ResourceManager>();
        events = std::make_unique<EventSystem>(*engine);
    }

    // Taps the button where a player would, at a screen point whose topmost graphic is the button's (or one
    // of its children's), and runs the frame that delivers it.
    void tap(const Ref<Button>& held) {
        Button* button = held.get();
        ASSERT_NE(button, nullptr);
        const Transform* target = button->sceneObject()->transform();
        std::optional<Vector2> point;
        const int width = engine->screen().width();
        const int height = engine->screen().height();
        // Probes a grid at 5, 15, 25 and so on, at most 108 * 192 = 20736 points on the default
        // 1080 x 1920 screen. It stops at the first match; a visible area narrower than 10 pixels
        // can fall between the points.
        for (int y = 5; y < height && !point; y += 10)
            for (int x = 5; x < width && !point; x += 10) {
                const std::vector<Graphic*> hits = GraphicRaycaster::raycast(Vector2(float(x), float(y)));
                // Only the front hit counts, so a button covered by another panel is not tapped
                // and the test fails instead.
                if (!hits.empty() && hits.front()->sceneObject()->transform()->isChildOf(target))
                    point = Vector2(float(x), float(y));
            }
        ASSERT_TRUE(point) << "nothing of " << button->sceneObject()->name() << " is on top anywhere";
        // Press and release go to the same point within one frame, which makes them a click and
        // not a drag.
        events->pointerDown(0, *point);
        events->pointerUp(0, *point);
        engine->step(1.0 / 30);
    }

    // With no name this is the writable folder itself. The path is asked for on each call because
    // it depends on the engine that is running.
    std::filesystem::path writable(const std::string& name = {}) const {
        return std::filesystem::path(UGFileUtil::ResPath_OutApp()) / name;
    }
    // Simulates what an earlier run left behind, so it has to be called after boot and before
    // runScene. The files need not match the manifest, which allows damaged or incomplete
    // leftovers.
    void storeWritable(const Update_1_2::FilesConfig& config,
                       const std::map<std::string, std::string>& files = {}) {
        std::filesystem::create_directories(writable());
        ASSERT_TRUE(config.SaveFile(writable("filesconfig_v102.bytes")));
        for (auto& [name, content] : files)
            ASSERT_TRUE(writeFileAtomic(writable(name), content));
    }
    // The manifest on disk once the saves still on their way have landed.
    std::unique_ptr<Update_1_2::FilesConfig> savedManifest() const {
        // Without this wait the file could still be the version before the latest save.
        manager->_resManager->settleManifestWrite();
        return Update_1_2::FilesConfig::LoadFile(writable("filesconfig_v102.bytes"), true);
    }
    std::string readWritable(const std::string& name) const {
        // The marker makes a comparison fail with a readable text when the file does not exist.
        return readTextFile(writable(name)).value_or("<missing>");
    }

    // The server path of a file of the resource server.
    std::string resPath(const std::string& relative) const {
        // Cuts the server's base URL off but keeps its final slash. If the base has 9 characters
        // and the root is the base plus "res/", the cut at 8 leaves "/res/", to which the relative
        // name is added.
        return GameConfig::ResRootUrl().substr(server.baseUrl().size() - 1) + relative;
    }
    std::string versionPath() const { return "/update"; }
    void answerVersion(const std::string& body, int status = 200, int delayMs = 0) {
        server.set(versionPath(), {status, body, delayMs, false});
    }
    // The hash is part of the served file name and is passed apart from the content, so a test can
    // serve wrong content under the right address.
    void serveAsset(const std::string& name, const std::string& content, const std::string& hash) {
        server.set(resPath("assets/" + name + "_" + hash), {200, content, 0, false});
    }

    Game::UpdateScene* runScene() {
        scene = SceneObject::create("UpdateScene")->addComponent<Game::UpdateScene>();
        return scene;
    }
    // Null until runScene has been called, and tipShown relies on that to answer false instead of
    // reading a missing panel.
    Game::UpdateTipPanel* tip() const { return scene ? scene->m_updateTipPanel.get() : nullptr; }
    bool tipShown() const { return tip() && tip()->sceneObject()->activeSelf(); }
    // Looks through the whole log, so once true it stays true for the rest of the test and a later
    // wait on it returns at once.
    bool finished() const { return log.contains("OnResourceReady"); }

    // Steps frames until `done` holds (false when it never did within a few seconds of wall time).
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        // The condition is tested before each step, so nothing is stepped if it already holds, and
        // once more after the last frame. The default 3000 frames advance the game by 100 seconds
        // but sleep at least 6 seconds of real time, which lets the server and worker threads make
        // progress.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->step(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // The flow comes to rest in one of two ways, ready or waiting for the player at a tip, so the
    // caller still has to check which one it was.
    bool stepUntilSettled() {
        return stepUntil([this] { return finished() || tipShown(); });
    }

    // Declared first and so destroyed last: the server, the log and the folder are still there
    // when the engine goes.
    ResServer server;
    fern::test::LogCapture log;
    fern::test::TempDir app;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<EventSystem> events;
    // Neither pointer owns its object; both are stale after the engine is reset.
    GameManager* manager = nullptr;
    Game::UpdateScene* scene = nullptr;
};

}  // namespace fern::host::test
