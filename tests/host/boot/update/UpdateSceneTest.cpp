/*
 * Runs the whole start-up update flow against a temporary application folder and a local resource
 * server, and checks where it ends: the game starts, a dialog waits, or the application quits. A
 * test sets up the packed files, the writable files and the server's answers, calls runScene(),
 * and steps the engine until the flow settles. The flow goes from the packed manifest to the
 * writable one, then to the version query, the announced manifest and the downloads. Node
 * positions record where a file lives: 0 in the package, 1 in the writable folder, 2 still on the
 * server. The results are read from the log, the saved manifest, the files on disk and the
 * server's request counts.
 */
#include <cctype>
#include <optional>

#include "FlowTestSupport.h"
#include "support/Ed25519TestKey.h"

namespace fern::host::test {
namespace {

using Game::UpdateScene;
using Game::UpdateTipPanel;

// The content used for gamescripts.ab. In this file node() takes a file's content and derives the
// hash from it, so the same string has to be given to the manifest and to the stored or served
// file.
const std::string kScripts = "script bundle bytes";

// A start whose writable manifest is current (same application version, version 5), so the flow goes
// straight to the version query.
class CurrentManifestFlow : public UpdateFlowTest {
protected:
    // Both manifests have version 5, but their hashes differ ("packed5" and "cur5"), so a test can
    // tell which one is in force. The script bundle is added at position 1 together with its file,
    // so there is nothing to unpack. Callers pass just the extra nodes, and the contents of those
    // that should already be on disk.
    void bootCurrent(std::vector<FilesConfig::NodePtr> writableNodes = {},
                     const std::map<std::string, std::string>& files = {}) {
        packInApp(*manifest(5, "packed5", "1.0.0", {node("gamescripts.ab", kScripts, 0)}),
                  {{"gamescripts.ab", kScripts}});
        boot();
        writableNodes.insert(writableNodes.begin(), node("gamescripts.ab", kScripts, 1));
        std::map<std::string, std::string> all = files;
        all["gamescripts.ab"] = kScripts;
        storeWritable(*manifest(5, "cur5", "1.0.0", writableNodes), all);
    }
};

TEST_F(UpdateFlowTest, FirstStartUnpacksTheScriptBundleAndAcceptsTheSavedManifest) {
    // No writable manifest is stored, which makes this a first start. The server announces the
    // packed version and hash, so no download mixes with the unpacking.
    packInApp(
        *manifest(3, "packed3", "1.0.0", {node("gamescripts.ab", kScripts, 0), node("maps.ab", "maps", 0)}),
        {{"gamescripts.ab", kScripts}, {"maps.ab", "maps"}});
    answerVersion(R"({"time":"3","version":"1.0.0","hash":"packed3"})");
    boot();
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_TRUE(log.contains("files config out app not exist"));
    EXPECT_TRUE(log.contains("正在解包文件:>"));
    EXPECT_EQ(readWritable("gamescripts.ab"), kScripts);
    EXPECT_FALSE(std::filesystem::exists(writable("maps.ab"))) << "only the script bundle is unpacked";
    auto saved = savedManifest();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->appversion, "1.0.0");
    EXPECT_EQ(nodeIn(*saved, "gamescripts.ab").position, 1);
    // Files that are not unpacked keep position 0 in the saved manifest, which goes on pointing at
    // the packed copy.
    EXPECT_EQ(nodeIn(*saved, "maps.ab").position, 0);
    // The colon matters: the earlier "not exist" line has none after "app", so this matches only
    // the later reading of the manifest that was just saved.
    EXPECT_TRUE(log.contains("files config out app:"));
    EXPECT_TRUE(log.contains("res not need update"));
    EXPECT_TRUE(log.contains("update resource finish"));
}

TEST_F(UpdateFlowTest, OnAPhoneThePackedFilesAreReadThroughWebRequests) {
    packInApp(*manifest(3, "packed3", "1.0.0", {node("gamescripts.ab", kScripts, 0)}),
              {{"gamescripts.ab", kScripts}});
    answerVersion(R"({"time":"3","version":"1.0.0","hash":"packed3"})");
    boot({{"platform", "android"}});
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_TRUE(log.contains("in app list:file://"));
    EXPECT_EQ(readWritable("gamescripts.ab"), kScripts);
}

TEST_F(UpdateFlowTest, AfterAnUpgradeFilesWithUnchangedHashesStayInTheWritableFolder) {
    // The packed bundle differs from the stored one only in what the old release wrote; the hashes say the
    // stored copy is the current one, so it must not be overwritten by unpacking.
    const std::string stored = "stored copy";
    // The node carries the hash of "stored copy" while the packed bytes say "packed copy". If the
    // bundle were unpacked after all, the content check below would see the difference.
    auto packedScripts = node("gamescripts.ab", stored, 0);
    packInApp(*manifest(7, "packed7", "1.0.0",
                        {packedScripts, node("keep.ab", "keep", 0), node("changed.ab", "new", 0)}),
              {{"gamescripts.ab", "packed copy"}, {"keep.ab", "keep"}, {"changed.ab", "new"}});
    answerVersion(R"({"time":"7","version":"1.0.0","hash":"packed7"})");
    boot();
    // Application version 0.9.0 against the packed 1.0.0 is what makes this an upgrade. The stored
    // manifest is then not used as it is, but its hashes still decide which files can stay at
    // position 1.
    storeWritable(*manifest(6, "old6", "0.9.0",
                            {node("gamescripts.ab", stored, 1), node("keep.ab", "keep", 1),
                             node("changed.ab", "old", 1)}),
                  {{"gamescripts.ab", stored}, {"keep.ab", "keep"}, {"changed.ab", "old"}});
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_TRUE(log.contains("out app resource version not value appversion = 0.9.0;version = 6"));
    EXPECT_FALSE(log.contains("正在解包文件:>")) << "the script bundle already sits in the writable folder";
    EXPECT_EQ(readWritable("gamescripts.ab"), stored);
    auto saved = savedManifest();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->appversion, "1.0.0");
    EXPECT_EQ(saved->version, 7);
    EXPECT_EQ(nodeIn(*saved, "keep.ab").position, 1);
    EXPECT_EQ(nodeIn(*saved, "changed.ab").position, 0)
        << "a changed hash falls back to the packed copy";
}

TEST_F(UpdateFlowTest, AnUnreadablePackedManifestAsksAndQuits) {
    // Written by hand rather than through packInApp(), because the content must not parse as a
    // manifest. With no manifest to fall back on, the dialog offers one button, and that button
    // quits.
    app.write("Data/StreamingAssets/filesconfig_v102.bytes", "not a manifest");
    boot();
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_FALSE(finished());
    ASSERT_TRUE(tipShown());
    EXPECT_FALSE(tip()->m_twoButtons->activeSelf());
    EXPECT_TRUE(tip()->m_singleOkButton->sceneObject()->activeSelf());
    tap(tip()->m_singleOkButton);
    EXPECT_TRUE(engine->quitRequested());
}

// One answer to the version query and what the flow should make of it. The name serves both as the
// test's suffix and as the text printed on a failure.
struct VersionCase {
    const char* name;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
    std::string body;
    int status;
    // How long the server holds back the answer. The 4000 of the last case lies past the three
    // seconds the flow waits.
    int delayMs;
    std::vector<std::string> logs;  // lines that must appear
    bool requestsConfig;            // whether configs/abc.bytes is asked for
};

class VersionAnswerTest : public CurrentManifestFlow, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionAnswerTest, DecidesWhetherToFetchTheAnnouncedManifest) {
    const VersionCase& c = GetParam();
    bootCurrent();
    answerVersion(c.body, c.status, c.delayMs);
    runScene();
    // The cases end in one of two ways, finished or with a dialog open, so the wait accepts either
    // and the checks below tell them apart.
    ASSERT_TRUE(stepUntil([this] { return finished() || tipShown(); }, 6000));
    for (const std::string& line : c.logs)
        EXPECT_TRUE(log.contains(line)) << line;
    // The exact count also shows that a failed manifest request is not repeated before the player
    // has been asked.
    EXPECT_EQ(server.requests(resPath("configs/abc.bytes")), c.requestsConfig ? 1 : 0);
    if (c.requestsConfig) {
        // The resource server has no such manifest: the retry dialog asks.
        EXPECT_TRUE(log.contains("get files config failed:"));
        EXPECT_TRUE(tipShown());
        EXPECT_TRUE(tip()->m_twoButtons->activeSelf());
    } else {
        EXPECT_TRUE(finished()) << "the start goes on with the local manifest";
    }
}

// All cases start from version 5 with hash "cur5". Time "6" is newer and leads to a manifest
// request, unless the hash matches; "CUR5" does, because case is ignored, and "ABC" is requested
// as abc.bytes. A time sent as the number 6 reads as zero and so is not newer, while 6000000000,
// which is too large for 32 bits, does count. BadJson contains the words time, version and hash,
// so it gets as far as the parser and fails there. Failed answers never block the start.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionAnswerTest,
    ::testing::Values(
        VersionCase{"StringTimeSameVersion",
                    R"({"time":"5","version":"1.0.0","hash":"abc"})",
                    200,
                    0,
                    {"vstr:1.0.0", "app not need update", "res not need update"},
                    false},
        VersionCase{"StringTimeNewer",
                    R"({"time":"6","version":"1.0.0","hash":"ABC"})",
                    200,
                    0,
                    {"res need update", "start request files config:"},
                    true},
        VersionCase{"NewerButSameHash",
                    R"({"time":"6","version":"1.0.0","hash":"CUR5"})",
                    200,
                    0,
                    {"res not need update"},
                    false},
        VersionCase{"NumberTimeReadsZero",
                    R"({"time":6,"version":"1.0.0","hash":"abc"})",
                    200,
                    0,
                    {"res not need update"},
                    false},
        VersionCase{"LongNumberTimeCounts",
                    R"({"time":6000000000,"version":"1.0.0","hash":"abc"})",
                    200,
                    0,
                    {"res need update"},
                    true},
        VersionCase{
            "MissingHash", R"({"time":"6","version":"1.0.0"})", 200, 0, {"resource version info:"}, false},
        VersionCase{
            "BadJson", R"(time version hash {{)", 200, 0, {"resource version info to json failed"}, false},
        VersionCase{"ServerError", "oops", 500, 0, {"check resource update net work error:"}, false},
        VersionCase{"NoAnswerWithin3s",
                    R"({"time":"6","version":"1.0.0","hash":"abc"})",
                    200,
                    4000,
                    {"check resource update net work error:"},
                    false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// The body has no hash, so it is turned away before parsing. The missing "vstr:" line proves it,
// since that is logged once the version has been read.
TEST_F(CurrentManifestFlow, AnAnswerMissingAWordIsNotParsed) {
    bootCurrent();
    answerVersion(R"({"time":"6","version":"1.0.0"})");
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_FALSE(log.contains("vstr:"));
}

TEST_F(CurrentManifestFlow, AnApplicationTooOldOpensTheStoreAndNeverGoesOn) {
    bootCurrent();
    // The version field holds two parts joined by an underscore: the required application version
    // and the store page. 1.2.0 is above the running 1.0.0. The time is newer as well, but the
    // application check comes first, so the manifest must not be requested.
    answerVersion(R"({"time":"9","version":"1.2.0_https://store.example/app","hash":"abc"})");
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(log.contains("app need update"));
    ASSERT_TRUE(tipShown());
    // Automatic closing is off, so opening the store leaves the dialog in place and the player
    // cannot get past it.
    EXPECT_FALSE(tip()->m_autoClose);
    tap(tip()->m_singleOkButton);
    EXPECT_EQ(engine->application().lastOpenedURL(), "https://store.example/app");
    EXPECT_TRUE(tipShown()) << "the gate stays open";
    // Some further steps give the flow a chance to slip past the dialog, which the two checks
    // below rule out.
    for (int i = 0; i < 10; ++i)
        engine->step(1.0 / 30);
    EXPECT_FALSE(finished());
    EXPECT_EQ(server.requests(resPath("configs/abc.bytes")), 0);
}

TEST_F(CurrentManifestFlow, AnApplicationTooOldWithoutAStoreQuits) {
    bootCurrent();
    // A difference in the last part of the version, 1.0.1 against 1.0.0, is enough. Without a
    // store part after an underscore, the button quits instead of opening a page.
    answerVersion(R"({"time":"9","version":"1.0.1","hash":"abc"})");
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(tipShown());
    tip()->OnOk();
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_TRUE(engine->application().lastOpenedURL().empty());
}

TEST_F(CurrentManifestFlow, ANewerManifestIsMergedAndOnlyChangedAndNewFilesAreFetched) {
    // Each extra node covers one outcome of the merge: same.ab is unchanged, changed.ab gets a new
    // hash, and optional.ab changes just its requireType from 1 to 0. new.ab appears only in the
    // announced manifest.
    bootCurrent({node("same.ab", "same", 1), node("changed.ab", "v1", 1), node("optional.ab", "opt", 1, 1)},
                {{"same.ab", "same"}, {"changed.ab", "v1"}, {"optional.ab", "opt"}});
    auto announced = manifest(
        6, "abc", "1.0.0",
        {node("gamescripts.ab", kScripts, 2), node("same.ab", "same", 2), node("changed.ab", "v2", 2),
         node("new.ab", "brand new", 2), node("optional.ab", "opt", 2, 0)});
    // Set so that the check of LuaManager::LuaUseAB below can follow the flag from the announced
    // manifest to the Lua side.
    announced->luaAB = true;
    server.set(resPath("configs/abc.bytes"), {200, bytesOf(*announced), 0, false});
    answerVersion(R"({"time":"6","version":"1.0.0","hash":"abc"})");
    // Only the two files that need fetching are served. The announced manifest gives every file
    // position 2, so a merge that copied positions would ask for the others too and fail.
    serveAsset("changed.ab", "v2", md5("v2"));
    serveAsset("new.ab", "brand new", md5("brand new"));
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(finished());
    EXPECT_EQ(readWritable("changed.ab"), "v2");
    EXPECT_EQ(readWritable("new.ab"), "brand new");
    EXPECT_EQ(readWritable("same.ab"), "same");
    // Assets are requested as the name, an underscore and the MD5 of the content. A count of zero
    // shows that an unchanged hash causes no request, even where requireType changed.
    EXPECT_EQ(server.requests(resPath("assets/same.ab_" + md5("same"))), 0);
    EXPECT_EQ(server.requests(resPath("assets/optional.ab_" + md5("opt"))), 0);
    auto saved = savedManifest();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->version, 6);
    EXPECT_EQ(saved->hash, "abc");
    // A downloaded file moves from position 2 to 1 in the saved manifest. Without that, the next
    // start would fetch it again.
    for (const char* name : {"same.ab", "changed.ab", "new.ab", "gamescripts.ab"})
        EXPECT_EQ(nodeIn(*saved, name).position, 1) << name;
    EXPECT_EQ(nodeIn(*saved, "changed.ab").hash, md5("v2"));
    EXPECT_EQ(nodeIn(*saved, "optional.ab").requireType, 0);
    EXPECT_TRUE(LuaManager::LuaUseAB);
    auto* panel = scene->m_updatePanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->m_process);
    EXPECT_FLOAT_EQ(panel->m_process->value(), 1.0f);
}

TEST_F(CurrentManifestFlow, AnAnnouncedManifestWithABadTrailerAsksAndRetriesTheQuery) {
    bootCurrent();
    std::string bytes = bytesOf(*manifest(6, "abc", "1.0.0", {node("x.ab", "x", 2)}));
    // XOR with a non-zero value is certain to change the last byte, so the trailer no longer
    // matches the content.
    bytes.back() ^= 0x5a;
    server.set(resPath("configs/abc.bytes"), {200, bytes, 0, false});
    answerVersion(R"({"time":"6","version":"1.0.0","hash":"abc"})");
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(tipShown());
    EXPECT_TRUE(log.contains("get files config failed:"));
    // Retry begins again at the version query, not at the manifest. Announcing version 5 this time
    // leaves nothing to update, so the flow finishes, and the server has counted two version
    // queries.
    answerVersion(R"({"time":"5","version":"1.0.0","hash":"abc"})");
    tap(tip()->m_okButton);  // "update.retry": the version query again
    EXPECT_FALSE(tipShown());
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_EQ(server.requests(versionPath()), 2);
}

// With manifest_public_key set, an announced manifest is taken only with a valid Ed25519 signature of its
// bytes beside it; anything else is refused like a malformed manifest: logged, the retry dialog, the manifest
// in force unchanged. Without a key, unsigned manifests are taken as before.
struct SignedCase {
    // Names the test and is printed on failure. The remaining fields choose the configured key,
    // what the server hands out, and the log text expected when the manifest is refused.
    const char* name;
    friend void PrintTo(const SignedCase& c, std::ostream* os) { *os << c.name; }
    enum class Key { Signer, SignerUpperCase, Other, Unreadable, None } key;
    enum class Served {
        Signed,
        FlippedSignatureByte,
        FlippedManifestByte,
        NoSignature,
        ShortSignature
    } served;
    const char* refusal;  // nullptr: taken
};

class SignedManifestTest : public CurrentManifestFlow, public ::testing::WithParamInterface<SignedCase> {
protected:
    // A function-local static, so the key pair is built once on first use and shared by the cases.
    // It stands for the publisher who signs the manifests.
    static const fern::test::Ed25519TestKey& signer() {
        static const fern::test::Ed25519TestKey key;
        return key;
    }
};

TEST_P(SignedManifestTest, AnnouncedManifestsAreTakenOnlyWithAValidSignatureWhenAKeyIsSet) {
    const SignedCase& c = GetParam();
    const fern::test::Ed25519TestKey other;
    std::string bytes = bytesOf(*manifest(6, "abc", "1.0.0", {node("x.ab", "x", 2)}));
    // Signed before the switch below alters anything. FlippedManifestByte depends on this order,
    // because its signature must belong to the unaltered bytes.
    std::optional<std::string> signature = signer().sign(bytes);
    switch (c.served) {
        case SignedCase::Served::Signed:
            break;
        // The length stays 64, so this case passes the length check and must fail in the
        // verification itself.
        case SignedCase::Served::FlippedSignatureByte:
            (*signature)[17] ^= 0x01;
            break;
        case SignedCase::Served::FlippedManifestByte:
            // Changed after signing; the trailer still matches, so only the signature catches it.
            bytes[bytes.size() / 2] ^= 0x01;
            break;
        // An empty optional keeps the .sig file from being served further down, so the request for
        // it finds nothing.
        case SignedCase::Served::NoSignature:
            signature.reset();
            break;
        case SignedCase::Served::ShortSignature:
            signature->pop_back();
            break;
    }
    std::string publicKey;
    switch (c.key) {
        case SignedCase::Key::Signer:
            publicKey = signer().publicHex();
            break;
        case SignedCase::Key::SignerUpperCase:
            publicKey = signer().publicHex();
            // The cast to unsigned char is required because std::toupper is undefined for negative
            // char values. The hexadecimal digits must be accepted in either case.
            for (char& ch : publicKey)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            break;
        case SignedCase::Key::Other:
            publicKey = other.publicHex();
            break;
        case SignedCase::Key::Unreadable:
            // These are hexadecimal digits, but three instead of 64. A key that cannot be read has
            // to refuse the manifest, not switch the check off.
            publicKey = "abc";
            break;
        case SignedCase::Key::None:
            break;
    }
    bootCurrent();
    // Has to be set before runScene() starts the flow that reads it.
    engine->settings().set("manifest_public_key", publicKey);
    server.set(resPath("configs/abc.bytes"), {200, bytes, 0, false});
    // The signature lies beside the manifest, under the same path with .sig added.
    if (signature) server.set(resPath("configs/abc.bytes.sig"), {200, *signature, 0, false});
    answerVersion(R"({"time":"6","version":"1.0.0","hash":"abc"})");
    serveAsset("x.ab", "x", md5("x"));
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    auto saved = savedManifest();
    ASSERT_TRUE(saved);
    // A case without a refusal text must go all the way: the manifest is merged, and the file it
    // adds is downloaded and stored.
    if (!c.refusal) {
        EXPECT_TRUE(finished());
        EXPECT_EQ(saved->version, 6);
        EXPECT_EQ(readWritable("x.ab"), "x");
        return;
    }
    ASSERT_TRUE(tipShown());
    EXPECT_TRUE(log.contains("files config refused: " + server.baseUrl()));
    EXPECT_TRUE(log.contains(c.refusal));
    EXPECT_TRUE(log.contains("the current manifest stays in force"));
    EXPECT_TRUE(log.contains("get files config failed:"));
    // A refused manifest leaves no trace: the saved version and hash are the old ones, and the
    // file that only it lists was never requested.
    EXPECT_EQ(saved->version, 5);
    EXPECT_EQ(saved->hash, "cur5");
    EXPECT_EQ(server.requests(resPath("assets/x.ab_" + md5("x"))), 0);
}

using Key = SignedCase::Key;
using Served = SignedCase::Served;
// Ed25519 signatures have 64 bytes, and public keys have 32, written as 64 hexadecimal digits; the
// length messages follow from this. The three cases with nullptr are accepted: a good signature,
// the same key in upper case, and no key at all. Each refused case expects its own reason in the
// log, so a refusal on other grounds does not pass.
INSTANTIATE_TEST_SUITE_P(
    Signatures, SignedManifestTest,
    ::testing::Values(
        SignedCase{"GoodSignature", Key::Signer, Served::Signed, nullptr},
        SignedCase{"UpperCaseKey", Key::SignerUpperCase, Served::Signed, nullptr},
        SignedCase{"FlippedSignatureByte", Key::Signer, Served::FlippedSignatureByte,
                   "does not verify with manifest_public_key"},
        SignedCase{"FlippedManifestByte", Key::Signer, Served::FlippedManifestByte,
                   "does not verify with manifest_public_key"},
        SignedCase{"AnotherKeysSignature", Key::Other, Served::Signed,
                   "does not verify with manifest_public_key"},
        SignedCase{"MissingSignature", Key::Signer, Served::NoSignature, "has no signature"},
        SignedCase{"ShortSignature", Key::Signer, Served::ShortSignature, "is 63 bytes, not 64"},
        SignedCase{"UnreadableKey", Key::Unreadable, Served::Signed, "not 64 hexadecimal digits"},
        SignedCase{"NoKeyUnsigned", Key::None, Served::NoSignature, nullptr}),
    [](const ::testing::TestParamInfo<SignedCase>& info) { return std::string(info.param.name); });

// The announced version and hash equal the current ones, so this also shows that a node at
// position 2 is downloaded without a newer manifest.
TEST_F(CurrentManifestFlow, ADownloadedLanguageFileIsLoadedBeforeTheGameStarts) {
    const auto demoAssets = std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/StreamingAssets";
    const std::string desc = readTextFile(demoAssets / "languageDesc.bytes").value();
    const std::string english = readTextFile(demoAssets / "language1_3_en.bytes").value();
    app.write("Data/StreamingAssets/languageDesc.bytes", desc);
    // The same text is also packed, so reading it correctly proves nothing about its source. That
    // is why LangFilePosition is checked for 1, the writable folder.
    app.write("Data/StreamingAssets/language1_3_en.bytes", english);
    bootCurrent({node("language1_3_en.bytes", english, 2)});
    answerVersion(R"({"time":"5","version":"1.0.0","hash":"cur5"})");
    serveAsset("language1_3_en.bytes", english, md5(english));
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(finished());
    EXPECT_EQ(readWritable("language1_3_en.bytes"), english);
    EXPECT_EQ(CxLanguage::CxLanguageManager::Instance()->LangFilePosition, 1)
        << "the texts came from the download";
    EXPECT_FALSE(scene->needReloadLanguage);
    EXPECT_TRUE(log.contains("_loadDataLanguage:"));
}

// The ways in which the download of the second file goes wrong, each set up on the server in the
// switch below.
enum class Fault { WrongHash, ServerError, CutConnection, EndlessBody, Trickle };

class DownloadFaultTest : public CurrentManifestFlow, public ::testing::WithParamInterface<Fault> {};

// Two files are missing, and just the second is faulty. This shows that a failure neither stores
// broken data nor loses the file that arrived intact.
TEST_P(DownloadFaultTest, NothingIsStoredAndTheRetryFetchesOnlyWhatIsMissing) {
    const std::string first = std::string(4096, 'a');
    const std::string second = std::string(8192, 'b');
    bootCurrent({node("first.ab", first, 2), node("second.ab", second, 2)});
    answerVersion(R"({"time":"5","version":"1.0.0","hash":"cur5"})");
    serveAsset("first.ab", first, md5(first));
    const std::string secondPath = resPath("assets/second.ab_" + md5(second));
    switch (GetParam()) {
        case Fault::WrongHash:
            // The wrong content has the expected 8192 bytes, so the size gives nothing away and
            // the hash has to catch it.
            server.set(secondPath, {200, std::string(8192, 'c'), 0, false});
            break;
        case Fault::ServerError:
            server.set(secondPath, {500, "broken", 0, false});
            break;
        case Fault::CutConnection:
            // The last field makes the server drop the connection, although the body itself is the
            // right one.
            server.set(secondPath, {200, second, 0, true});
            break;
        case Fault::EndlessBody: {
            // 1.5 GB of filler made as it is sent, for a file of 8 kB: the download stops at the first bytes
            // past the manifest's size.
            ResServer::Answer endless;
            endless.floodBytes = 1536ull * 1024 * 1024;
            server.set(secondPath, endless);
            break;
        }
        case Fault::Trickle: {
            ResServer::Answer trickle;
            trickle.body = second;
            trickle.trickleMs = 50;
            server.set(secondPath, trickle);
            // The rate floor and its window are set here so that the case does not hang on the
            // engine's defaults. The transfer is given up for being too slow, although its content
            // is correct.
            engine->settings().set("download_min_rate", "200");
            engine->settings().set("download_min_rate_window", "1");
            break;
        }
    }
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_FALSE(finished());
    ASSERT_TRUE(tipShown());
    EXPECT_TRUE(tip()->m_twoButtons->activeSelf()) << "retry or skip";
    EXPECT_TRUE(log.contains("_IEUpdateResource result:2"));
    EXPECT_EQ(readWritable("first.ab"), first);
    // A failed download must not leave a file under the final name, where a later start could take
    // it for complete.
    EXPECT_FALSE(std::filesystem::exists(writable("second.ab")));
    auto saved = savedManifest();
    ASSERT_TRUE(saved);
    // The manifest is saved even though the update failed. This is what lets the retry, or a later
    // start, skip first.ab.
    EXPECT_EQ(nodeIn(*saved, "first.ab").position, 1) << "stored files keep their saved position";
    EXPECT_EQ(nodeIn(*saved, "second.ab").position, 2);

    // Replaces the faulty answer at the same path, so the retry gets the right content.
    serveAsset("second.ab", second, md5(second));
    tap(tip()->m_okButton);  // "update.retry"
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(finished());
    EXPECT_EQ(readWritable("second.ab"), second);
    // first.ab was requested once over both attempts, second.ab twice: the failure and the retry.
    // A higher count would mean that files are fetched again without need.
    EXPECT_EQ(server.requests(resPath("assets/first.ab_" + md5(first))), 1);
    EXPECT_EQ(server.requests(secondPath), 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest,
                         ::testing::Values(Fault::WrongHash, Fault::ServerError, Fault::CutConnection,
                                           Fault::EndlessBody, Fault::Trickle),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // There is no default label, so compilers can warn when a new Fault
                             // is left out. The return after the switch covers values outside the
                             // enumeration.
                             switch (info.param) {
                                 case Fault::WrongHash:
                                     return std::string("WrongHash");
                                 case Fault::ServerError:
                                     return std::string("ServerError");
                                 case Fault::CutConnection:
                                     return std::string("CutConnection");
                                 case Fault::EndlessBody:
                                     return std::string("EndlessBody");
                                 case Fault::Trickle:
                                     return std::string("Trickle");
                             }
                             return std::string("Unknown");
                         });

// Answers with no size to check against are held to the setting "web_max_answer_bytes": an endless version
// answer or manifest is a failed answer, and the start goes on as for any other.
TEST_F(CurrentManifestFlow, EndlessVersionAnswersAndManifestsAreCutAtTheAnswerCap) {
    bootCurrent();
    // Far above the ordinary answers in this test, and far below the 1610612736 bytes that the
    // endless ones would send.
    engine->settings().set("web_max_answer_bytes", "4096");
    ResServer::Answer endless;
    endless.floodBytes = 1536ull * 1024 * 1024;
    server.set(versionPath(), endless);
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    // A version answer that fails does not stop the start, which goes on with the local manifest.
    // In the second half the announced manifest fails, and that opens the dialog.
    EXPECT_TRUE(finished());
    EXPECT_TRUE(log.contains("check resource update net work error:the answer is larger than 4096 bytes"));

    // Cleared so that the checks below cannot match lines from the first run.
    log.clear();
    answerVersion(R"({"time":"6","version":"1.0.0","hash":"abc"})");
    server.set(resPath("configs/abc.bytes"), endless);
    // The old scene object is removed before the flow is started again in the same engine. The
    // files in the writable folder stay, as they would between two starts.
    engine->world().destroyImmediate(scene->sceneObject());
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(tipShown());
    EXPECT_TRUE(log.contains("get files config failed:the answer is larger than 4096 bytes"));
}

// A required file the server cannot serve asks for a retry, until the server publishes a manifest without it:
// from then on it is no longer required, and no later start asks for it.
class DroppedRequiredFileTest : public CurrentManifestFlow, public ::testing::WithParamInterface<std::string> {};

// The retry is the turning point: the version query now announces version 6, the merge drops the
// node at position 2, and nothing is left to fetch. kept.ab is listed in both manifests and must
// come through untouched.
TEST_P(DroppedRequiredFileTest, IsNoLongerAskedForOnceTheNewestManifestDropsIt) {
    const std::string fileName = GetParam();
    // The file is never given to the server, so every attempt to download it fails.
    bootCurrent({node(fileName, "never served", 2), node("kept.ab", "kept", 1)}, {{"kept.ab", "kept"}});
    answerVersion(R"({"time":"5","version":"1.0.0","hash":"cur5"})");
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(tipShown()) << "the retry dialog";

    auto newer = manifest(6, "abc", "1.0.0", {node("gamescripts.ab", kScripts, 2), node("kept.ab", "kept", 2)});
    server.set(resPath("configs/abc.bytes"), {200, bytesOf(*newer), 0, false});
    answerVersion(R"({"time":"6","version":"1.0.0","hash":"abc"})");
    tap(tip()->m_okButton);  // "update.retry"
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(finished());
    auto saved = savedManifest();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetFileNodeByName(fileName), nullptr);
    EXPECT_EQ(nodeIn(*saved, "kept.ab").position, 1);
    EXPECT_EQ(readWritable("kept.ab"), "kept");

    // The next start takes the saved manifest and has nothing left to download.
    log.clear();
    // The server still announces version 6 with hash "abc", which the saved manifest now matches.
    // This start can therefore finish without a dialog only if the dropped file is gone from the
    // saved manifest for good.
    engine->world().destroyImmediate(scene->sceneObject());
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_FALSE(tipShown());
}

// The second name has 60000 characters, far more than common file systems allow for one file. It
// has to end in the same retry dialog as a file that is merely missing.
INSTANTIATE_TEST_SUITE_P(Unservable, DroppedRequiredFileTest,
                         ::testing::Values(std::string("gone.ab"), std::string(60000, 'n')),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows only letters, digits and underscores in test
                             // names, so the file names cannot be used directly. The length tells
                             // the two cases apart.
                             return info.param.size() > 100 ? std::string("AHugeName") : std::string("Missing");
                         });

TEST_F(CurrentManifestFlow, SkipQuitsTheApplication) {
    // Nothing serves missing.ab, so its download fails and brings up the dialog with two buttons.
    // Cancel, the skip button, ends the application instead of starting the game without the file.
    bootCurrent({node("missing.ab", "m", 2)});
    answerVersion(R"({"time":"5","version":"1.0.0","hash":"cur5"})");
    runScene();
    ASSERT_TRUE(stepUntilSettled());
    ASSERT_TRUE(tipShown());
    tap(tip()->m_cancelButton);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_FALSE(finished());
}

TEST_F(UpdateFlowTest, WithoutAGameManagerTheEntrySceneIsLoaded) {
    packInApp(*manifest(1, "p", "1.0.0", {}), {});
    // The engine is built by hand instead of through boot(), and only the components of the flow
    // are registered, so there is no game manager when UpdateScene starts.
    engine = std::make_unique<Engine>(app.path());
    registerUpdateFlowComponents();
    auto* s = SceneObject::create("UpdateScene")->addComponent<UpdateScene>();
    // Checked before the first step, so the load must already be requested while the component is
    // being added.
    EXPECT_TRUE(engine->scenes().hasPendingLoad()) << "the entry scene is on its way";
    engine->step(1.0 / 30);
    EXPECT_FALSE(s->m_updateTipPanel);
    // A packed manifest is there to be read, so the missing log line shows that the flow stopped
    // before it got that far.
    EXPECT_FALSE(log.contains("in app list:"));
}

TEST_F(UpdateFlowTest, TheDemoSceneCarriesTheFlow) {
    std::filesystem::create_directories(app / "Data/Scenes");
    // The scene file of the demo is used as it is, so a renamed object or a component missing from
    // it makes this test fail.
    std::filesystem::copy_file(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Scenes/Update.scene.json",
                               app / "Data/Scenes/Update.scene.json");
    packInApp(*manifest(2, "p2", "1.0.0", {node("gamescripts.ab", kScripts, 0)}),
              {{"gamescripts.ab", kScripts}});
    answerVersion(R"({"time":"2","version":"1.0.0","hash":"p2"})");
    boot();
    std::string error;
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Update", &error)) << error;
    SceneObject* holder = SceneObject::find("UpdateScene");
    ASSERT_NE(holder, nullptr);
    // The fixture's scene pointer is filled by hand, because the component comes from the loaded
    // scene and not from runScene().
    scene = holder->getComponent<UpdateScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntilSettled());
    EXPECT_TRUE(finished());
    EXPECT_EQ(readWritable("gamescripts.ab"), kScripts);
}

}  // namespace
}  // namespace fern::host::test
