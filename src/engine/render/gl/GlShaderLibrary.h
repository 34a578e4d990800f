#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Shader.h"

namespace fern {

// One linked GLSL program and what it reads: its active uniforms by name, with their types.
struct GlProgram {
    struct Uniform {
        std::string name;
        GLint location = -1;
        GLenum type = 0;
    };
    GLuint id = 0;
    std::vector<Uniform> uniforms;
    GLint viewProjection = -1;  // "fern_MatrixVP"
};

// The shaders of GLSL files of our own: one file per shader, named inside the file by
//   #pragma fern shader "Name/Of/Shader"
//   #pragma fern passes N             (default 1)
//   #pragma fern keywords A B ...     (optional: keywords that pick a variant)
//   #pragma fern property _Name float 0.5 | color 1 1 1 1 | vector 0 0 0 0 | texture
//                                     (optional: what a new material of the shader starts from)
//   #pragma fern blend <pass> one one (optional: that pass adds onto its target instead of replacing it)
// with the vertex stage inside `#ifdef VERTEX` and the fragment stage inside `#ifdef FRAGMENT`. A program is
// compiled for one pass (PASS_<n> defined) and the declared keywords that are enabled, on first use. Sources
// keep to what OpenGL 3.3 core and OpenGL ES 3.0 both accept; the version line comes from here. A shader
// that does not compile or link is logged once with its name, file and the compiler's line, and counts as
// not supported.
class GlShaderLibrary {
public:
    struct Source {
        std::string name;
        std::filesystem::path file;
        std::string text;
        int passes = 1;
        std::vector<std::string> keywords;
        std::vector<ShaderProperty> properties;
        std::vector<int> additivePasses;  // passes declared `blend <pass> one one`
        // The programs of a shader without keywords, one per pass, built on first use (null: it failed).
        mutable std::vector<std::unique_ptr<GlProgram>> plain;
        mutable std::vector<bool> plainBuilt;
    };

    // Folders are read in order; a later file of the same name does not replace an earlier one.
    explicit GlShaderLibrary(const std::vector<std::filesystem::path>& folders, bool gles = false);
    ~GlShaderLibrary();
    GlShaderLibrary(const GlShaderLibrary&) = delete;
    GlShaderLibrary& operator=(const GlShaderLibrary&) = delete;

    const std::map<std::string, Source>& sources() const { return sources_; }
    const Source* find(const std::string& name) const;
    // Null when the shader is unknown, the pass does not exist, or the variant does not build.
    const GlProgram* program(const std::string& name, int pass, const std::set<std::string>& enabledKeywords);
    // The same for a source already found; keywords are asked for only when the shader declares some (the
    // common case, a shader without variants, costs a vector index).
    template <class Keywords>
    const GlProgram* program(const Source& source, int pass, Keywords&& enabledKeywords) {
        if (pass < 0 || pass >= source.passes) return nullptr;
        if (source.keywords.empty()) return plainProgram(source, pass);
        return program(source.name, pass, enabledKeywords());
    }
    // The shader exists and its first pass builds.
    bool supported(const std::string& name);

    // Adds a shader from text (tests, and built-in fallbacks); false when the text names no shader.
    bool addSource(const std::string& text, const std::filesystem::path& file);

private:
    const GlProgram* plainProgram(const Source& source, int pass);
    std::unique_ptr<GlProgram> build(const Source& source, int pass, const std::vector<std::string>& keywords);

    bool gles_;
    std::map<std::string, Source> sources_;
    std::map<std::string, std::unique_ptr<GlProgram>> programs_;  // by variant key; null: it failed
};

}  // namespace fern
