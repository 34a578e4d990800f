#include "FernpackTestSupport.h"
#include "engine/core/Engine.h"
#include "host/update/Crypto.h"

namespace fern::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "fernTestPass#15";
constexpr const char* kIv = "MDEyMzQ1Njc4OWFiY2RlZg==";  // "0123456789abcdef"

class FernpackCipherTest : public ::testing::Test {
protected:
    ToolRun encrypt(const fs::path& src, const fs::path& dst) {
        return runTool({"encrypt-lua", src.string(), dst.string(), "--set",
                        std::string("crypto_password1=") + kPassword, "--set",
                        std::string("crypto_iv=") + kIv});
    }

    TempDir dir;
    // The host deciphers with the settings of the running engine.
    Engine engine{dir.path(),
                  Settings(Settings::Values{{"crypto_password1", kPassword}, {"crypto_iv", kIv}})};
};

TEST_F(FernpackCipherTest, EncipheredScriptDeciphersWithTheHostsLoader) {
    const std::string source = "-- a script\nlocal text = \"héllo\"\nreturn text\n";
    dir.write("Main.lua", source);
    ToolRun run = encrypt(dir / "Main.lua", dir / "out/Main.lua");
    ASSERT_EQ(run.code, 0) << run.err;
    auto written = readTextFile(dir / "out/Main.lua");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->back(), '\n');
    EXPECT_EQ(written->find('\n'), written->size() - 1);  // one line of Base64 text
    EXPECT_EQ(host::Crypto::AESDecodeLuaFile((dir / "out/Main.lua").string()), source);
}

TEST_F(FernpackCipherTest, FolderIsMirroredAndEmptyScriptsAreSkipped) {
    dir.write("scripts/GameMain.lua", "GameMain = 1\n");
    dir.write("scripts/ui/Panel.lua", "return {}\n");
    dir.write("scripts/ui/empty.lua", "");
    dir.write("scripts/notes.txt", "not a script");
    ToolRun run = encrypt(dir / "scripts", dir / "enc");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(host::Crypto::AESDecodeLuaFile((dir / "enc/GameMain.lua").string()), "GameMain = 1\n");
    EXPECT_EQ(host::Crypto::AESDecodeLuaFile((dir / "enc/ui/Panel.lua").string()), "return {}\n");
    EXPECT_FALSE(fs::exists(dir / "enc/ui/empty.lua"));
    EXPECT_FALSE(fs::exists(dir / "enc/notes.txt"));
    EXPECT_NE(run.out.find("skipped empty"), std::string::npos);
}

TEST_F(FernpackCipherTest, ErrorsExitNonZero) {
    dir.write("empty/readme.txt", "no scripts");
    dir.write("a.lua", "x = 1");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"encrypt-lua", (dir / "missing.lua").string(), (dir / "x.lua").string()}, 1, "missing.lua"},
        {{"encrypt-lua", (dir / "empty").string(), (dir / "x").string()}, 1, "holds no .lua script"},
        {{"encrypt-lua", (dir / "a.lua").string(), (dir / "b.lua").string(), "--set", "crypto_iv=%%%"},
         1,
         "cannot encipher"},
        {{"encrypt-lua", (dir / "a.lua").string(), (dir / "b.lua").string(), "--set", "crypto_password1="},
         1,
         "must not be empty"},
        {{"encrypt-lua", (dir / "a.lua").string()}, 2, "encrypt-lua takes SRC and DST"},
        {{"encrypt-lua", (dir / "a.lua").string(), (dir / "b.lua").string(), "--set", "novalue"},
         1,
         "--set takes key=value"},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "b.lua"));
}

}  // namespace
}  // namespace fern::test
