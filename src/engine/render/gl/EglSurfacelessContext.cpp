#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/render/gl/GlContext.h"

namespace fern {

namespace {

class EglSurfacelessContext : public GlContext {
public:
    ~EglSurfacelessContext() override {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        // The display stays initialized: it is one per process and the next device takes it again, and
        // terminating it would unload Mesa's driver, whose own small allocations at exit then show as leaks
        // of an unknown module that no suppression can name.
    }

    bool open(std::string* error) {
        auto fail = [error](std::string why) {
            if (error) *error = std::move(why);
            return false;
        };
        // Without a client library there is nothing to ask; epoxy would abort on the first call.
        if (!epoxy_has_egl()) return fail("no EGL library on this machine");
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!clientExtensions || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) return fail("EGL: no surfaceless display");
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            display_ = EGL_NO_DISPLAY;
            return fail("EGL: the surfaceless display does not initialize");
        }
        if (!epoxy_has_egl_extension(display_, "EGL_KHR_surfaceless_context"))
            return fail("EGL: no surfaceless contexts (EGL_KHR_surfaceless_context)");
        if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL: no desktop OpenGL");
        // The default surface type asks for windows, which this platform has none of.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1)
            return fail("EGL: no OpenGL configuration");
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) return fail("EGL: no OpenGL 3.3 core context");
        if (!makeCurrent()) return fail("EGL: the context cannot be made current");
        return true;
    }

    bool makeCurrent() override {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }

    std::string description() const override {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string("EGL surfaceless, ") + (renderer ? renderer : "unknown renderer");
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<GlContext> createSurfacelessContext(std::string* error) {
    auto context = std::make_unique<EglSurfacelessContext>();
    if (!context->open(error)) return nullptr;
    return context;
}

}  // namespace fern
