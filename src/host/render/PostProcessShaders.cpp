/*
 * Fills a shader registry from the table of names and pass counts; names already present are
 * skipped, so a repeated call adds nothing.
 */
#include "host/render/PostProcessShaders.h"

#include <string>

#include "engine/render/Shader.h"

namespace fern::host {

namespace {
// Image effects draw after everything else.
constexpr int kImageEffectQueue = 4000;
// Lower than the image effect queue, so UI shaders sort before it.
constexpr int kUiQueue = 3000;
}  // namespace

void declarePostProcessShaders(ShaderRegistry& shaders) {
    for (const PostProcessShader& s : kPostProcessShaders) {
        if (shaders.get(s.name)) continue;
        const bool ui = s.name.starts_with("UI/");
        shaders.add(std::string(s.name), {}, ui ? kUiQueue : kImageEffectQueue, s.passes);
    }
}

}  // namespace fern::host
