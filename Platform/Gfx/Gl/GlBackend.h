// The OpenGL back end of the graphics layer. The layer keeps every resource's bytes and rules; this
// back end mirrors them in OpenGL objects (textures, renderbuffer-free framebuffer objects over
// textures, buffers), draws the device's draw calls with programs generated from the device state,
// and brings drawn pixels back into the bytes when the layer reads them (lock, copy, present,
// screenshot). Each mirror knows which side is newer, so bytes move only when they must.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Gfx/GfxBackend.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlContext.h"

namespace Platform
{
struct GlFixedFunctionKey;
struct GlVertexLayout;
struct GlShaderTranslation;

struct GlStatistics
{
    uint64_t draws = 0;
    uint64_t triangles = 0; // of the draws above
    uint64_t pixels = 0;    // samples that passed the depth test, while counted (CountPixels)
    uint64_t skippedDraws = 0; // draw calls this back end cannot translate (they draw nothing)
    uint64_t shaderTranslations = 0;
    uint64_t programHits = 0;
    uint64_t programMisses = 0;
    uint64_t textureUploads = 0;
    uint64_t bufferUploads = 0;
    uint64_t readBacks = 0;
    uint64_t presents = 0;
    uint64_t glCalls = 0; // every OpenGL call this back end issued (the conventions set at opening aside)
};

// What the draws between two marks counted, and what the process spent on them in processor time (every
// thread's, the rasteriser's workers too).
struct GlSpan
{
    GlStatistics counts;
    double processorSeconds = 0.0;
};

// One draw as recorded while asked (RecordDraws): where it drew, what it read, what it covered.
struct GlDrawRecord
{
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    uint32_t triangles = 0;
    uint64_t pixels = 0; // samples that passed the depth test
    uint32_t textureWidth = 0; // stage 0's texture; 0 without one
    uint32_t textureHeight = 0;
    uint32_t textureLevels = 0;
    bool shaders = false;
    bool blended = false;
    bool depthWritten = false;
};

class GlBackend final : public GfxBackend
{
  public:
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Makes the context; false with the reason. OpenSwapChain makes it on first use too.
    bool Open(std::string& error);
    bool IsOpen() const noexcept { return Context.IsOpen(); }
    // Why the last Open failed, or a program failed to build.
    const std::string& LastError() const noexcept { return Error; }
    std::string Renderer() const { return Context.Renderer(); }
    const GlStatistics& Statistics() const noexcept { return Stats; }
    // Compressed textures go to OpenGL as blocks; not on a software rasteriser, nor without S3TC, where
    // they are decoded at upload.
    bool CompressedTextures() const noexcept { return S3tc; }
    // Counts the pixels the draws write while on (an occlusion query kept open; off by default, as it adds
    // to each pixel's work); Statistics().pixels has them once it is off again.
    void CountPixels(bool on);
    // A span of frames: each mark first waits for the GL work so far, so the span holds its own frames'
    // work and none of a level's load before it or of the shutdown after it.
    void BeginSpan();
    GlSpan EndSpan();
    // Records each draw with its own pixel count while on (a query around every draw, which waits for
    // it: for finding where a frame's pixels go, never for timing); the records made since the last take.
    void RecordDraws(bool on) { Recording = on; }
    std::vector<GlDrawRecord> TakeDrawRecords() { return std::exchange(Records, {}); }

    // Called by Present with the back buffer's pixels (blue, green, red, alpha bytes, row 0 at the top),
    // already brought back by the layer; a window shows them. Without one, the picture stays offscreen.
    using Presenter = std::function<void(const uint8_t* pixels, uint32_t pitch, uint32_t width, uint32_t height)>;
    void SetPresenter(Presenter presenter) { Show = std::move(presenter); }
    // Told why the context could not be made, once per failed attempt.
    void SetFailureReport(std::function<void(const std::string&)> report) { Report = std::move(report); }

    GfxResult OpenSwapChain(const GfxPresentParameters& params) override;
    void CloseSwapChain() override;
    void ReadBack(GfxSurface& surface) override;
    void ContentsChanged(GfxResource& resource) override;
    bool Filled(GfxSurface& surface, const GfxRect& area, uint64_t value) override;
    bool Copied(GfxSurface& source, const GfxRect& from, GfxSurface& target, const GfxRect& to,
                GfxTextureFilter filter) override;
    void ResourceDestroyed(GfxResource& resource) override;
    void Draw(const GfxDeviceState& state, const GfxDrawCall& call) override;
    void Present(GfxSurface& backBuffer) override;
    bool KeptFront(GfxSurface& backBuffer) override;
    bool ReadFront(GfxSurface& backBuffer, uint8_t* bytes) override;
    // Off: every present reads the picture back as it is drawn, as with a window (the benches' baseline).
    void KeepFrontsInOpenGl(bool on) { KeepFronts = on; }

  private:
    struct Mirror;
    struct Program;
    struct Bound;

    Mirror* MirrorOf(GfxResource& resource);
    Mirror* SurfaceMirror(GfxSurface& surface, uint32_t& level);
    bool EnsureTexture(Mirror& mirror, GfxResource& resource);
    void UploadTexture(Mirror& mirror, GfxResource& resource);
    bool PrepareTexture(GfxResource& resource, Mirror*& mirror);
    bool PrepareBuffer(GfxBuffer& buffer, GLuint& name);
    GLuint Framebuffer(GLuint colour, uint32_t colourLevel, GLuint depth, bool stencil);
    void ForgetFramebuffers(GLuint texture);
    bool ClearedWhole(Mirror& mirror, uint32_t level, GfxSurface& surface, const GfxRect& area, uint64_t value);
    GLuint Sampler(const uint32_t* states);
    Program* FixedFunctionProgram(const GlFixedFunctionKey& key);
    Program* LinkProgram(std::string_view cacheKey, const std::string& vertex, const std::string& fragment);
    // Shader draws: each shader translated once; programs by the shader pair and, where the fixed
    // pipeline supplies a stage, its key.
    const GlShaderTranslation* Translation(GfxShader& shader);
    Program* ShaderProgram(const GlFixedFunctionKey& key, GfxShader* vertex, GfxShader* pixel);
    void SetShaderUniforms(Program& program, const GfxDeviceState& state);
    void ApplyRasterState(const GfxDeviceState& state, bool depth, bool stencil);
    void SetUniforms(Program& program, const GfxDeviceState& state, const GlFixedFunctionKey& key);
    bool BindVertexInput(const GfxDeviceState& state, const GlVertexLayout& layout);
    void Enable(uint32_t capability, bool on);
    // What OpenGL no longer holds once a name is deleted.
    void ForgetBoundTexture(GLuint name);
    void ForgetBoundBuffer(GLuint name);
    GlSpan MarkSpan();

    GlContext Context;
    std::string Error;
    bool S3tc = false;
    GlStatistics Stats;
    Presenter Show;
    bool KeepFronts = true;
    GLuint PixelQuery = 0;
    bool Recording = false;
    std::vector<GlDrawRecord> Records;
    GlSpan SpanStart;
    std::function<void(const std::string&)> Report;
    GLuint VertexArray = 0;
    std::map<const Mirror*, std::unique_ptr<Mirror>> Mirrors;
    std::map<std::tuple<GLuint, uint32_t, GLuint>, GLuint> Framebuffers;
    std::map<std::array<uint32_t, kGfxSamplerStateLast + 1>, GLuint> Samplers;
    std::map<std::string, std::unique_ptr<Program>, std::less<>> Programs;
    // The state last given to OpenGL, so that a draw sends only what changed.
    std::unique_ptr<Bound> Current;
    // The program of copies between mirrors, made on first use.
    Program* CopyProgram = nullptr;
    GLint CopyFrom = -1;
    GLint CopyTo = -1;
    GLint CopyLevel = -1;
    std::vector<std::unique_ptr<GlShaderTranslation>> Translations;
};

// What this back end does not draw taken out of the machine's profile: depth-stencil textures are not
// compared when sampled, so a renderer asking for them is told they cannot be made.
void AdaptProfileToGl(GfxProfile& profile);
// The display modes a run without a display offers (800 x 600, 1024 x 768, 1280 x 1024, 1920 x 1080 at
// 60 Hz in both display formats), or, given sizes (a display's), those instead; sizes below 1 are left out.
void SetProfileDisplayModes(GfxProfile& profile, const std::vector<std::pair<int32_t, int32_t>>& sizes = {});
} // namespace Platform
