#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/render/PostProcessShaders.h"
#include "support/TempDir.h"

namespace fern::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file of a shader: its name with the folders joined by '-' ("Hidden/RiviveBloom" in
// Hidden-RiviveBloom.glsl), so that every shader sits in the one folder the device reads.
fs::path shaderFile(const fs::path& root, std::string name) {
    std::replace(name.begin(), name.end(), '/', '-');
    return root / (name + ".glsl");
}

// The keywords a shader file tests: the identifiers of #ifdef, #ifndef and defined(...), but the stage and
// pass macros.
std::set<std::string> keywordsOf(const std::string& source) {
    std::set<std::string> keywords;
    const std::regex use(R"((?:#ifn?def\s+|defined\s*\(\s*)([A-Z][A-Z0-9_]*))");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), use); it != std::sregex_iterator(); ++it) {
        const std::string k = (*it)[1];
        if (k != "VERTEX" && k != "FRAGMENT" && !k.starts_with("PASS_")) keywords.insert(k);
    }
    return keywords;
}

bool haveValidator() {
    return std::system("glslangValidator --version > /dev/null 2>&1") == 0;
}

// Every shader the stack and the UI effects make materials from has a GLSL file whose passes all compile for
// desktop GL 3.3 and for GLSL ES 3.00, with the keywords off and with every keyword on. All units go to one
// run of the validator (its start-up dominates otherwise); file names say which unit failed.
TEST(ShaderSourcesTest, EveryPassCompilesForBothProfiles) {
    if (!haveValidator()) GTEST_SKIP() << "glslangValidator is not installed (scripts/setup installs glslang-tools)";
    TempDir tmp;
    const fs::path root = fs::path(FERN_SOURCE_DIR) / "demo/Data/Shaders";
    std::string units;
    int count = 0;
    for (const host::PostProcessShader& shader : host::kPostProcessShaders) {
        const fs::path file = shaderFile(root, std::string(shader.name));
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(file));
        const std::string source = readFile(file);
        EXPECT_NE(source.find("#pragma fern shader \"" + std::string(shader.name) + "\"\n"), std::string::npos);
        EXPECT_NE(source.find("#pragma fern passes " + std::to_string(shader.passes) + "\n"), std::string::npos);
        // Every keyword the file reads is declared, or the device would never build that variant.
        std::string declared;
        if (const size_t at = source.find("#pragma fern keywords "); at != std::string::npos)
            declared = " " + source.substr(at + 22, source.find('\n', at) - at - 22) + " ";
        std::string allOn;
        for (const std::string& k : keywordsOf(source)) {
            EXPECT_NE(declared.find(" " + k + " "), std::string::npos) << k << " is read but not declared";
            allOn += "#define " + k + "\n";
        }
        std::string base = std::string(shader.name);
        std::replace(base.begin(), base.end(), '/', '_');
        const std::pair<const char*, const char*> profiles[] = {
            {"gl330", "#version 330 core\n"}, {"es300", "#version 300 es\nprecision highp float;\n"}};
        for (const auto& [profile, prologue] : profiles) {
            for (const bool on : {false, true}) {
                for (int pass = 0; pass < shader.passes; ++pass) {
                    for (const char* stage : {"vert", "frag"}) {
                        const std::string name = base + "." + profile + (on ? ".keywords" : ".plain") + ".pass" +
                                                 std::to_string(pass) + "." + stage;
                        std::ofstream(tmp.path() / name)
                            << prologue << (std::string(stage) == "vert" ? "#define VERTEX\n" : "#define FRAGMENT\n")
                            << "#define PASS_" << pass << "\n" << (on ? allOn : std::string()) << source;
                        units += " " + (tmp.path() / name).string();
                        ++count;
                    }
                }
            }
        }
    }
    const fs::path log = tmp.path() / "log.txt";
    const std::string command = "glslangValidator" + units + " > " + log.string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(log);
    EXPECT_GT(count, 200);
}

// The keywords the stack switches on each material are the ones its program reads.
TEST(ShaderSourcesTest, EachProgramReadsTheKeywordsItsMaterialIsSwitchedWith) {
    const fs::path root = fs::path(FERN_SOURCE_DIR) / "demo/Data/Shaders";
    const std::pair<const char*, std::vector<const char*>> contract[] = {
        {"Hidden/VirazoZuvoZizeded",
         {"BLOOM_ON", "COVERPLAYER_ON", "LUMAOCCLUSION_ON", "LUMAOCCLUSION_DEBUG", "DEPTHOFFIELD_ON",
          "EYEADAPTION_ON", "VOLUMELIGHT_ON", "TONEMAPPING_ACES", "TONEMAPPING_FILMIC", "COLORLOOKUP_ON", "OVERLAY_ON",
          "VIGNETTE_ON"}},
        {"Hidden/RiviveOpaquePostProcess", {"TONEMAPPING_ACES", "TONEMAPPING_FILMIC", "COLORLOOKUP_ON"}},
        {"Hidden/RiviveLumaOcclusion", {"DIRECTIONAL_ON"}},
        {"Hidden/RiviveGenLut", {"COLORGRADING_ON"}},
        {"Hidden/RiviveFinalPass", {"FXAA_NORMAL"}},
    };
    for (const auto& [shader, keywords] : contract) {
        const std::set<std::string> read = keywordsOf(readFile(shaderFile(root, shader)));
        for (const char* k : keywords) EXPECT_TRUE(read.count(k)) << shader << " does not read " << k;
    }
}

}  // namespace
}  // namespace fern::test
