#pragma once

#include <memory>
#include <string>

namespace fern {

// Where the OpenGL device's calls go: a current OpenGL 3.3 core context. The device draws every frame into
// a framebuffer of its own (so frames read back the same way in a window and headless); present() shows it.
class GlContext {
public:
    virtual ~GlContext() = default;

    virtual bool makeCurrent() = 0;
    // Shows the finished frame, held in `framebuffer` (width x height); headless contexts show nothing.
    virtual void present(unsigned /*framebuffer*/, int /*width*/, int /*height*/) {}
    virtual std::string description() const = 0;
};

// A context without any surface on Mesa's surfaceless EGL platform: works on any machine with Mesa (the
// software rasteriser included), no display needed. Null, with the reason in `error`, where EGL or the
// platform is missing.
std::unique_ptr<GlContext> createSurfacelessContext(std::string* error);

}  // namespace fern
