/*
 * Brings up an OpenGL context through EGL in a fixed order: display, initialisation, API binding,
 * context creation, making it current. A step that fails puts its reason in the caller's string,
 * and once the display is initialised a failure also undoes the earlier steps through Close. A
 * non-null Context marks the object as open, so a repeated Open returns at once.
 */
#include "Platform/Gfx/Gl/GlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace Platform
{
namespace
{
// Reading the EGL error also resets it, so call this straight after the failed step and before
// Close, whose own EGL calls would replace the code.
std::string EglError(const char* step)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", step, unsigned(eglGetError()));
    return text;
}
} // namespace

GlContext::~GlContext() { Close(); }

bool GlContext::Open(std::string& error)
{
    if (Context)
        return true;
    // Without the client extensions there is no surfaceless platform to ask for.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    {
        error = "EGL has no surfaceless platform";
        return false;
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        error = EglError("eglGetPlatformDisplay");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        error = EglError("eglInitialize");
        return false;
    }
    // Kept from here on so that Close can undo a later failure; the returns above leave the
    // members null.
    Display = display;
    Initialised = true;
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        error = EglError("eglBindAPI");
        Close();
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        error = EglError("eglCreateContext (OpenGL 4.5 core)");
        Close();
        return false;
    }
    Context = context;
    if (!MakeCurrent())
    {
        error = EglError("eglMakeCurrent");
        Close();
        return false;
    }
    return true;
}

void GlContext::Close() noexcept
{
    if (Display)
    {
        // Released first, because EGL puts off destroying a context that is still current.
        eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (Context)
            eglDestroyContext(Display, Context);
        if (Initialised)
            eglTerminate(Display);
        eglReleaseThread();
    }
    // Cleared so that a second Close, such as the destructor's after a failed Open, does nothing.
    Context = nullptr;
    Display = nullptr;
    Initialised = false;
}

bool GlContext::MakeCurrent() noexcept
{
    return Context && eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context);
}

std::string GlContext::Renderer() const
{
    if (!Context)
        return {};
    // Null when the query fails, and a std::string must not be built from null.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text ? text : "";
}
} // namespace Platform
