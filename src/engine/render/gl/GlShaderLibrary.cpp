#include "engine/render/gl/GlShaderLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fern {

namespace {

// Also bounds the per-pass vectors that plainProgram allocates.
constexpr int kMaxPasses = 16;

// `#pragma fern <what> <rest>`: the rest of the line, or nothing when the line is not such a pragma.
bool fernPragma(const std::string& line, const std::string& what, std::string& rest) {
    std::istringstream in(line);
    std::string pragma, fern, key;
    in >> pragma >> fern >> key;
    if (pragma != "#pragma" || fern != "fern" || key != what) return false;
    std::getline(in, rest);
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return true;
}

std::string compileLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null and is 0 when there is no log. The buffer
    // gets at least one byte, and trailing nulls and newlines are trimmed below.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

}  // namespace

GlShaderLibrary::GlShaderLibrary(const std::vector<std::filesystem::path>& folders, bool gles) : gles_(gles) {
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        // With an error_code a missing folder yields false instead of an exception, so it is
        // skipped.
        if (!std::filesystem::is_directory(folder, ec)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".glsl") files.push_back(entry.path());
        // Directory order is unspecified. Sorting makes it repeatable which file wins when two in
        // a folder name the same shader, since addSource keeps the first.
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!addSource(text.str(), file))
                Log::warning("shader file " + file.string() + " names no shader (#pragma fern shader \"Name\")");
        }
    }
}

// GlProgram does not free its GL object itself, so the ids in both caches are deleted by hand.
GlShaderLibrary::~GlShaderLibrary() {
    for (auto& [key, program] : programs_)
        if (program) glDeleteProgram(program->id);
    for (auto& [name, source] : sources_)
        for (auto& program : source.plain)
            if (program) glDeleteProgram(program->id);
}

// Expects `pass` to be already checked against source.passes, as both program() overloads do,
// because it indexes the vectors directly. The source is const, but its cache fields are mutable.
const GlProgram* GlShaderLibrary::plainProgram(const Source& source, int pass) {
    if (source.plain.empty()) {
        source.plain.resize(static_cast<size_t>(source.passes));
        source.plainBuilt.assign(static_cast<size_t>(source.passes), false);
    }
    const auto index = static_cast<size_t>(pass);
    // A null in `plain` could mean either not built yet or failed; plainBuilt tells the two apart,
    // so a broken shader is compiled and logged once.
    if (!source.plainBuilt[index]) {
        source.plain[index] = build(source, pass, {});
        source.plainBuilt[index] = true;
    }
    return source.plain[index].get();
}

bool GlShaderLibrary::addSource(const std::string& text, const std::filesystem::path& file) {
    Source source;
    source.file = file;
    std::istringstream in(text);
    std::string line, rest;
    std::ostringstream kept;
    while (std::getline(in, line)) {
        if (fernPragma(line, "shader", rest)) {
            // Quotes are optional: without a surrounding pair the whole rest of the line is the
            // name.
            if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
            source.name = rest;
            line.clear();
        } else if (fernPragma(line, "passes", rest)) {
            // Shaders have a few passes; a number out of reason is a broken file, not a request for millions.
            const long passes = std::strtol(rest.c_str(), nullptr, 10);
            // `passes 40` becomes 16; 0, a negative number or a word becomes 1.
            source.passes = static_cast<int>(std::clamp(passes, 1L, static_cast<long>(kMaxPasses)));
            line.clear();
        } else if (fernPragma(line, "property", rest)) {
            std::istringstream words(rest);
            std::string name, kind;
            words >> name >> kind;
            float v[4] = {0, 0, 0, 0};
            // Numbers left out stay 0, so `color 1 1 1` gives an alpha of 0, and `float` uses just
            // the first value.
            for (float& f : v) words >> f;
            if (kind == "float")
                source.properties.push_back({name, v[0]});
            else if (kind == "color")
                source.properties.push_back({name, Color{v[0], v[1], v[2], v[3]}});
            else if (kind == "vector")
                source.properties.push_back({name, Vector4{v[0], v[1], v[2], v[3]}});
            else if (kind == "texture")
                source.properties.push_back({name, Ref<Texture>()});
            else
                Log::warning("shader file " + file.string() + ": property '" + name + "' of unknown kind '" +
                             kind + "'");
            line.clear();
        } else if (fernPragma(line, "blend", rest)) {
            std::istringstream words(rest);
            int pass = -1;
            std::string from, to;
            words >> pass >> from >> to;
            if (from == "one" && to == "one")
                source.additivePasses.push_back(pass);
            else
                Log::warning("shader file " + file.string() + ": blend '" + rest + "' is not 'one one'");
            line.clear();
        } else if (fernPragma(line, "keywords", rest)) {
            std::istringstream words(rest);
            for (std::string word; words >> word;) source.keywords.push_back(word);
            line.clear();
        }
        // Pragmas become blank lines, so the compiler's line numbers are the file's.
        kept << line << '\n';
    }
    // The name may stand anywhere in the text, so this can be checked only after the last line.
    if (source.name.empty()) return false;
    source.text = kept.str();
    // emplace leaves an existing shader of the same name in place. The result is still true,
    // because the text did name a shader.
    sources_.emplace(source.name, std::move(source));
    return true;
}

const GlShaderLibrary::Source* GlShaderLibrary::find(const std::string& name) const {
    auto it = sources_.find(name);
    return it == sources_.end() ? nullptr : &it->second;
}

const GlProgram* GlShaderLibrary::program(const std::string& name, int pass,
                                          const std::set<std::string>& enabledKeywords) {
    const Source* source = find(name);
    if (!source || pass < 0 || pass >= source->passes) return nullptr;
    if (source->keywords.empty()) return plainProgram(*source, pass);
    // Walking the declared list rather than the enabled set drops keywords this shader does not
    // know, so unrelated ones cause no extra variants, and fixes the order used in the key.
    std::vector<std::string> keywords;
    for (const std::string& k : source->keywords)
        if (enabledKeywords.count(k)) keywords.push_back(k);
    // Pass 1 of shader "A" with keywords X and Y gets the key "A#1 X Y".
    std::string key = name + "#" + std::to_string(pass);
    for (const std::string& k : keywords) key += " " + k;
    auto it = programs_.find(key);
    // A null result is stored too, so a variant that fails is not built again on the next draw.
    if (it == programs_.end()) it = programs_.emplace(key, build(*source, pass, keywords)).first;
    return it->second.get();
}

bool GlShaderLibrary::supported(const std::string& name) {
    // This may compile: the first call builds pass 0 without keywords and leaves it in the cache
    // for later draws.
    return program(name, 0, {}) != nullptr;
}

std::unique_ptr<GlProgram> GlShaderLibrary::build(const Source& source, int pass,
                                                  const std::vector<std::string>& keywords) {
    // GLSL wants #version before anything else, so it opens the prelude. ES fragment shaders have
    // no default float precision, hence the precision lines.
    std::string prelude = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                : "#version 330 core\n";
    prelude += "#define PASS_" + std::to_string(pass) + "\n";
    for (const std::string& k : keywords) prelude += "#define " + k + "\n";
    const std::string what = "shader '" + source.name + "' (" + source.file.filename().string() + ") pass " +
                             std::to_string(pass);

    GLuint stages[2] = {0, 0};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    // Both stages compile the same text, and the define picks the half to use. `#line` restarts
    // the count so the prelude's lines do not shift the numbers in compiler messages.
    const char* defines[2] = {"#define VERTEX\n#line 1\n", "#define FRAGMENT\n#line 1\n"};
    bool ok = true;
    // Stops at the first stage that fails. A stage not reached keeps id 0, which the cleanup below
    // skips.
    for (int i = 0; i < 2 && ok; ++i) {
        const std::string text = prelude + defines[i] + source.text;
        const char* pointer = text.c_str();
        stages[i] = glCreateShader(kinds[i]);
        glShaderSource(stages[i], 1, &pointer, nullptr);
        glCompileShader(stages[i]);
        GLint status = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &status);
        if (!status) {
            Log::error(what + " does not compile (" + (i == 0 ? "vertex" : "fragment") +
                       " stage), so it is not supported: " + compileLog(stages[i], false));
            ok = false;
        }
    }
    auto program = std::make_unique<GlProgram>();
    if (ok) {
        program->id = glCreateProgram();
        glAttachShader(program->id, stages[0]);
        glAttachShader(program->id, stages[1]);
        // Attribute bindings take effect at link time, so they must precede glLinkProgram. Fixed
        // slots let all programs share one vertex layout.
        glBindAttribLocation(program->id, 0, "a_position");
        glBindAttribLocation(program->id, 1, "a_uv");
        glBindAttribLocation(program->id, 2, "a_color");
        glLinkProgram(program->id);
        GLint status = 0;
        glGetProgramiv(program->id, GL_LINK_STATUS, &status);
        if (!status) {
            Log::error(what + " does not link, so it is not supported: " + compileLog(program->id, true));
            // Deleted here because the unique_ptr frees only the struct, and a null return leaves
            // nobody holding the id.
            glDeleteProgram(program->id);
            ok = false;
        }
    }
    // Runs on success and failure alike. A shader still attached to a program is only marked for
    // deletion and goes away with that program.
    for (GLuint stage : stages)
        if (stage) glDeleteShader(stage);
    if (!ok) return nullptr;

    GLint count = 0;
    glGetProgramiv(program->id, GL_ACTIVE_UNIFORMS, &count);
    // Linking drops uniforms the shader does not use, so this lists just the ones worth setting.
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program->id, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        GlProgram::Uniform u{std::string(name, static_cast<size_t>(length)), -1, type};
        u.location = glGetUniformLocation(program->id, u.name.c_str());
        // The view-projection matrix gets its own field and stays out of `uniforms`, so code
        // walking that list does not meet it.
        if (u.name == "fern_MatrixVP")
            program->viewProjection = u.location;
        else
            program->uniforms.push_back(std::move(u));
    }
    return program;
}

}  // namespace fern
