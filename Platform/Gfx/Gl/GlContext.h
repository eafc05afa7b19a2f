// An OpenGL 4.5 core context without a window: EGL on Mesa's surfaceless platform, so a machine
// without a display (CI, headless runs) draws real pixels into framebuffer objects. One context per
// process is current on the main thread while the back end uses it.
#pragma once

#include <string>

namespace Platform
{
class GlContext
{
  public:
    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False with the reason in error when EGL has no display or the context cannot be made.
    bool Open(std::string& error);
    void Close() noexcept;
    bool IsOpen() const noexcept { return Context != nullptr; }
    bool MakeCurrent() noexcept;
    // "llvmpipe (...)" and the like; empty while closed.
    std::string Renderer() const;

  private:
    void* Display = nullptr;
    void* Context = nullptr;
    bool Initialised = false;
};
} // namespace Platform
