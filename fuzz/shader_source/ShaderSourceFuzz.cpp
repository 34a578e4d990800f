// Reads arbitrary bytes as a GLSL shader file of ours. Any crash or sanitizer report is a bug in the reader; a
// file it accepts must name a shader with at least one pass, and keep its line count (pragmas become blank
// lines, so the compiler's line numbers stay the file's).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/gl/GlShaderLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fern::GlShaderLibrary library({});
    if (!library.addSource(text, "fuzz.glsl")) return 0;
    if (library.sources().size() != 1) __builtin_trap();
    const fern::GlShaderLibrary::Source& source = library.sources().begin()->second;
    if (source.name.empty() || source.passes < 1) __builtin_trap();
    size_t lines = 0;
    for (char c : source.text) lines += c == '\n';
    size_t inputLines = 0;
    for (char c : text) inputLines += c == '\n';
    if (lines < inputLines) __builtin_trap();
    return 0;
}
