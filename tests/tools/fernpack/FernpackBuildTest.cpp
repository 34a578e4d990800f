#include <functional>

#include "FernpackTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "host/core/ScriptBundle.h"
#include "host/i18n/CxLanguageDatas.h"
#include "host/update/FilesConfig.h"
#include "host/update/ManifestSignature.h"
#include "host/update/ResVRespones.h"
#include "host/update/UGFileUtil.h"

namespace fern::test {
namespace {

namespace fs = std::filesystem;
using host::UGFileUtil;
using host::Update_1_2::FilesConfig;

std::string assetText(AssetBundle& bundle, const std::string& name, AssetType type) {
    Asset* asset = bundle.loadAsset(name, type);
    EXPECT_NE(asset, nullptr) << name;
    return asset ? std::string(asset->bytes().begin(), asset->bytes().end()) : std::string();
}

class FernpackBuildTest : public ::testing::Test {
protected:
    TempDir dir;
    ResourceFolder folder{dir};
};

TEST_F(FernpackBuildTest, ManifestListsEveryFileWithItsHashSizeAndClassification) {
    ToolRun run = folder.build();
    ASSERT_EQ(run.code, 0) << run.err;

    std::string error;
    auto manifest =
        FilesConfig::LoadFile(folder.out / "StreamingAssets/filesconfig_v102.bytes", true, &error);
    ASSERT_NE(manifest, nullptr) << error;
    EXPECT_EQ(manifest->version, 3);
    EXPECT_EQ(manifest->appversion, "1.2.0");
    EXPECT_EQ(manifest->platform, "linux");
    EXPECT_EQ(manifest->timeString, "2026-12-01 10:00:00");
    EXPECT_TRUE(manifest->luaAB);
    EXPECT_EQ(manifest->hash, manifest->configHash());

    std::vector<std::string> names;
    std::int64_t total = 0;
    for (const auto& node : manifest->list) {
        names.push_back(node->fileName);
        total += node->size;
        // The server copy is published under name_hash and the content matches the hash and size.
        std::vector<std::uint8_t> published = fileBytes(folder.out / "server/assets" / node->HashFileName());
        EXPECT_EQ(UGFileUtil::MD5EncryptBytes(published, false), node->hash) << node->fileName;
        EXPECT_EQ(static_cast<std::int64_t>(published.size()), node->size) << node->fileName;
        bool inApp = fs::exists(folder.out / "StreamingAssets" / node->fileName);
        EXPECT_EQ(inApp, node->position == 0) << node->fileName;
        if (inApp) {
            EXPECT_EQ(fileBytes(folder.out / "StreamingAssets" / node->fileName), published);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"gamescripts.ab", "language1_3_en.bytes",
                                               "language1_3_fr.bytes", "languageDesc.bytes",
                                               "maps/map1.bytes", "notes.txt", "panel_dice.ab"}));
    EXPECT_EQ(manifest->size, total);

    // Classification comes from the extended-resource rules; the net-only folder stays on the server.
    const FilesConfig::FileNode* dice = manifest->getFileNode("panel_dice.ab");
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->property, 15);
    EXPECT_EQ(dice->requireType, 1);
    const FilesConfig::FileNode* map = manifest->getFileNode("maps/map1.bytes");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->position, 2);
    EXPECT_EQ(map->requireType, 0);
    EXPECT_EQ(map->property, -1);

    // The server's manifest is the same bytes under its hash.
    EXPECT_EQ(fileBytes(folder.out / "server/configs" / (manifest->hash + ".bytes")),
              fileBytes(folder.out / "StreamingAssets/filesconfig_v102.bytes"));
}

TEST_F(FernpackBuildTest, VersionAnswerAnnouncesTheManifestAsTheHostReadsIt) {
    ASSERT_EQ(folder.build({"--min-app-version", "1.1.0", "--store-url", "https://store.example/app"}).code,
              0);
    auto manifest = FilesConfig::LoadFile(folder.out / "StreamingAssets/filesconfig_v102.bytes", true);
    ASSERT_NE(manifest, nullptr);
    auto text = readTextFile(folder.out / "server/update.json");
    ASSERT_TRUE(text);
    auto parsed = host::Update_1_2::ResVRespones::Parse(*text);
    ASSERT_TRUE(parsed.answer) << parsed.error;
    EXPECT_EQ(parsed.answer->time, 3);
    EXPECT_EQ(parsed.answer->hash, manifest->hash);
    std::string version, store;
    host::Update_1_2::ResVRespones::SplitVersion(parsed.rawVersion, version, store);
    EXPECT_EQ(version, "1.1.0");
    EXPECT_EQ(store, "https://store.example/app");
}

// keygen makes a key the host's check accepts; build --sign publishes the signature of the exact manifest
// bytes beside them, which the public key verifies and a changed byte fails.
TEST_F(FernpackBuildTest, SignedBuildsPublishAManifestSignatureTheHostVerifies) {
    const fs::path keyFile = dir / "keys/manifest.key";
    fs::create_directories(keyFile.parent_path());
    ToolRun keygen = runTool({"keygen", keyFile.string()});
    ASSERT_EQ(keygen.code, 0) << keygen.err;
    EXPECT_EQ(fs::status(keyFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string publicHex = readTextFile(keyFile.string() + ".pub").value_or("").substr(0, 64);
    EXPECT_NE(keygen.out.find("manifest_public_key=" + publicHex), std::string::npos) << keygen.out;
    // A second keygen never replaces the key.
    EXPECT_EQ(runTool({"keygen", keyFile.string()}).code, 1);
    auto key = host::Update_1_2::ManifestKey::parse(publicHex);
    ASSERT_TRUE(key);

    ToolRun build = folder.build({"--sign", keyFile.string()});
    ASSERT_EQ(build.code, 0) << build.err;
    auto manifest = FilesConfig::LoadFile(folder.out / "StreamingAssets/filesconfig_v102.bytes", true);
    ASSERT_NE(manifest, nullptr);
    std::vector<std::uint8_t> bytes = fileBytes(folder.out / "server/configs" / manifest->HashBytesName());
    const std::vector<std::uint8_t> signature =
        fileBytes(folder.out / "server/configs" / (manifest->HashBytesName() + ".sig"));
    ASSERT_EQ(signature.size(), 64u);
    EXPECT_TRUE(key->verifies(bytes, signature));
    bytes[bytes.size() / 3] ^= 0x20;
    EXPECT_FALSE(key->verifies(bytes, signature));
    // Unsigned builds publish no signature.
    TempDir other;
    ResourceFolder plain(other);
    ASSERT_EQ(plain.build().code, 0);
    EXPECT_FALSE(fs::exists(plain.out / "server/configs" / (manifest->HashBytesName() + ".sig")));
}

TEST_F(FernpackBuildTest, ScriptBundleIsSignedAndOpensWithTheHostsKey) {
    ASSERT_EQ(folder.build().code, 0);
    std::vector<std::uint8_t> file = fileBytes(folder.out / "StreamingAssets/gamescripts.ab");
    EXPECT_TRUE(host::ScriptBundle::IsEnciphered(file));
    EXPECT_EQ(host::ScriptBundle::Open(file, host::Xxtea::FitKey("otherKey10")).bundle, nullptr);

    host::ScriptBundle::Opened opened = host::ScriptBundle::Open(file, host::Xxtea::FitKey(kTestXxteaKey));
    ASSERT_NE(opened.bundle, nullptr) << opened.error;
    EXPECT_EQ(opened.bundle->allAssetNames(),
              (std::vector<std::string>{"Assets/GameScripts/Demo/Panel.lua.bytes",
                                        "Assets/GameScripts/GameMain.lua.bytes"}));
    EXPECT_EQ(assetText(*opened.bundle, "Assets/GameScripts/GameMain.lua.bytes", AssetType::Bytes),
              "GameMain = { started = true }\n");
}

TEST_F(FernpackBuildTest, PlainScriptsGiveAnUnsignedBundle) {
    ASSERT_EQ(folder.build({"--plain-scripts"}).code, 0);
    std::vector<std::uint8_t> file = fileBytes(folder.out / "StreamingAssets/gamescripts.ab");
    EXPECT_FALSE(host::ScriptBundle::IsEnciphered(file));
    AssetBundleLoad load = AssetBundle::loadFromMemory(file);
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(assetText(*load.bundle, "Assets/GameScripts/Demo/Panel.lua.bytes", AssetType::Bytes),
              "return 'panel'\n");
}

TEST_F(FernpackBuildTest, AssetBundlesTypeTheirAssetsByFileKind) {
    ASSERT_EQ(folder.build().code, 0);
    AssetBundleLoad load = AssetBundle::loadFromFile(folder.out / "StreamingAssets/panel_dice.ab");
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.bundle->assetTypeOf("Dice"), AssetType::Template);
    EXPECT_EQ(load.bundle->assetTypeOf("icons/dice"), AssetType::Texture);
    EXPECT_EQ(load.bundle->assetTypeOf("rules.txt"), AssetType::Bytes);
    EXPECT_EQ(assetText(*load.bundle, "Dice", AssetType::Template), R"({"format": 1, "objects": []})");
    EXPECT_EQ(assetText(*load.bundle, "rules.txt", AssetType::Bytes), "roll twice");
}

TEST_F(FernpackBuildTest, LanguageFilesAndDataConfigurationReadBack) {
    ASSERT_EQ(folder.build().code, 0);
    host::CxLanguage::CxLanguageDatas::GameUseLanguageDesc desc;
    desc.FromBytes(fileBytes(folder.out / "StreamingAssets/languageDesc.bytes"));
    ASSERT_EQ(desc.languages.size(), 2u);
    EXPECT_EQ(desc.languages[1].langType, "fr");
    host::CxLanguage::CxLanguageDatas::GameUseLanguageData french;
    french.FromBytes(fileBytes(folder.out / "StreamingAssets/language1_3_fr.bytes"));
    EXPECT_EQ(french.GetText("Common.OK"), "D'accord");

    EXPECT_EQ(readTextFile(folder.out / "StreamingAssets/local_dataconfig.xml"),
              readTextFile(folder.src / "local_dataconfig.xml"));
    EXPECT_EQ(readTextFile(folder.out / "server/config/maintenance.xml"),
              readTextFile(folder.src / "config/maintenance.xml"));
}

TEST_F(FernpackBuildTest, ScriptsAndLanguageTableMayComeFromElsewhere) {
    dir.write("elsewhere/scripts/GameMain.lua", "GameMain = 'elsewhere'\n");
    fs::copy_file(folder.src / "language.json", dir / "elsewhere/table.json");
    fs::remove_all(folder.src / "GameScripts");
    fs::remove(folder.src / "language.json");
    ToolRun run = folder.build({"--plain-scripts", "--scripts", (dir / "elsewhere/scripts").string(),
                                "--language", (dir / "elsewhere/table.json").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    AssetBundleLoad load = AssetBundle::loadFromFile(folder.out / "StreamingAssets/gamescripts.ab");
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(assetText(*load.bundle, "Assets/GameScripts/GameMain.lua.bytes", AssetType::Bytes),
              "GameMain = 'elsewhere'\n");
    EXPECT_TRUE(fs::exists(folder.out / "StreamingAssets/language1_3_fr.bytes"));

    ToolRun missing = folder.build({"--scripts", (dir / "nowhere").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
}

struct BadBuild {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    std::vector<std::string> args;  // {SRC} and {OUT} are replaced
    int code;
    const char* message;
};

class FernpackBuildErrorTest : public ::testing::TestWithParam<BadBuild> {};

TEST_P(FernpackBuildErrorTest, FailsClearlyAndWritesNothing) {
    TempDir dir;
    ResourceFolder folder(dir);
    GetParam().prepare(dir);
    std::vector<std::string> args = {"build"};
    for (std::string arg : GetParam().args) {
        if (arg.starts_with("{SRC}")) arg = folder.src.string() + arg.substr(5);
        if (arg.starts_with("{OUT}")) arg = folder.out.string() + arg.substr(5);
        args.push_back(arg);
    }
    ToolRun run = runTool(args);
    EXPECT_EQ(run.code, GetParam().code);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder.out / "StreamingAssets/filesconfig_v102.bytes"));
}

const auto kNothing = [](const TempDir&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, FernpackBuildErrorTest,
    ::testing::Values(
        BadBuild{"MissingSource",
                 [](const TempDir& d) { fs::remove_all(d / "src"); },
                 {"{SRC}", "{OUT}"},
                 1,
                 "is not a folder"},
        BadBuild{"EmptySource",
                 [](const TempDir& d) {
                     fs::remove_all(d / "src");
                     fs::create_directories(d / "src");
                 },
                 {"{SRC}", "{OUT}"},
                 1,
                 "holds no resource"},
        BadBuild{"TwoSourcesForOneName",
                 [](const TempDir& d) { d.write("src/files/gamescripts.ab", "x"); },
                 {"{SRC}", "{OUT}"},
                 1,
                 "two sources make the resource 'gamescripts.ab'"},
        BadBuild{"UnknownNetOnlyName",
                 kNothing,
                 {"{SRC}", "{OUT}", "--net-only", "nothing.ab"},
                 1,
                 "--net-only nothing.ab names no resource"},
        BadBuild{"BadLanguageTable",
                 [](const TempDir& d) { d.write("src/language.json", "{ not json"); },
                 {"{SRC}", "{OUT}"},
                 1,
                 "language"},
        BadBuild{"OutputInsideSource", kNothing, {"{SRC}", "{SRC}/out"}, 1, "must not lie inside"},
        BadBuild{"BadVersion", kNothing, {"{SRC}", "{OUT}", "--version", "three"}, 2, "--version takes"},
        BadBuild{"MissingOutput", kNothing, {"{SRC}"}, 2, "build takes SRC and OUT"},
        BadBuild{"UnknownOption", kNothing, {"{SRC}", "{OUT}", "--fast"}, 2, "unknown option --fast"},
        BadBuild{"EmptyKey", kNothing, {"{SRC}", "{OUT}", "--set", "xxtea_key="}, 1, "xxtea_key is empty"},
        BadBuild{
            "MissingSigningKey", kNothing, {"{SRC}", "{OUT}", "--sign", "{SRC}/none.key"}, 1, "none.key"},
        BadBuild{"NotASigningKey",
                 [](const TempDir& d) { d.write("src/files/not.key", "-----BEGIN PRIVATE KEY-----\nxx\n"); },
                 {"{SRC}", "{OUT}", "--sign", "{SRC}/files/not.key"},
                 1,
                 "holds no private key in PEM form"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fern::test
