/*
 * Shared helpers for the fernpack tests: they run the tool inside the test process and prepare a
 * small source tree for it. A test creates a temporary directory, constructs the folder object on
 * it to write the sources, and then calls build(), which passes a fixed command line to the tool
 * and returns its exit code and captured output.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Fernpack.h"
#include "engine/io/Files.h"
#include "support/TempDir.h"

namespace fern::test {

// build() passes this as the setting xxtea_key, so a test that reads the script bundle back needs
// the same value.
inline constexpr const char* kTestXxteaKey = "fernTest10";

// The initial code -1 is none of the tool's own exit codes 0, 1 and 2.
struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline ToolRun runTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ToolRun run;
    run.code = tools::runFernpack(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A file that cannot be read fails the test but does not stop it; the caller goes on with an empty
// vector.
inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes = readFile(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// A small resource folder with one source of every kind the build takes.
class ResourceFolder {
public:
    explicit ResourceFolder(const TempDir& dir) : src(dir / "src"), out(dir / "out") {
        dir.write("src/GameScripts/GameMain.lua", "GameMain = { started = true }\n");
        dir.write("src/GameScripts/Demo/Panel.lua", "return 'panel'\n");
        // Lies among the scripts without being a .lua file.
        dir.write("src/GameScripts/readme.txt", "not a script");
        dir.write("src/bundles/Panel_Dice/Dice.template.json", R"({"format": 1, "objects": []})");
        // Only the eight-byte PNG signature, with no image data behind it.
        dir.write("src/bundles/Panel_Dice/icons/dice.png", std::string("\x89PNG\r\n\x1a\n", 8));
        dir.write("src/bundles/Panel_Dice/rules.txt", "roll twice");
        // The serve tests rely on these exact seven bytes for their range arithmetic.
        dir.write("src/files/maps/map1.bytes", "map one");
        dir.write("src/files/notes.txt", "plain file");
        // This file and config/maintenance.xml differ in the name attribute, "packed" against
        // "server", so a mix-up of the two would show.
        dir.write("src/local_dataconfig.xml",
                  "<maintenance><a id=\"1\" name=\"packed\" enable=\"true\"/></maintenance>");
        dir.write("src/config/maintenance.xml",
                  "<maintenance><a id=\"1\" name=\"server\" enable=\"true\"/></maintenance>");
        dir.write("src/language.json", R"({
            "_languageDesc": {"languages": [
                {"langType": "en", "langName": "English", "uiText": "English", "useInGamme": true},
                {"langType": "fr", "langName": "French", "uiText": "Francais", "useInGamme": true}]},
            "lDatas": {"Common.OK": {"datas": {"en": "OK", "fr": "D'accord"}}}
        })");
    }

    // The build every test starts from: version 3, the map folder left on the server.
    ToolRun build(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {
            "build",      src.string(), out.string(),
            "--version",  "3",          "--app-version",
            "1.2.0",      "--time",     "2026-12-01 10:00:00",
            "--platform", "linux",      "--net-only",
            "maps/",      "--set",      std::string("xxtea_key=") + kTestXxteaKey};
        // Extra arguments follow the fixed ones. The build command reads --version, --app-version,
        // --time and --platform with last() and collects --net-only with all().
        args.insert(args.end(), extra.begin(), extra.end());
        return runTool(args);
    }

    std::filesystem::path src;
    std::filesystem::path out;
};

}  // namespace fern::test
