// The machine the graphics layer runs on, as tests set it up: the adapter's display modes, the
// formats and multisample types it accepts, its capabilities and video memory (the profile), the
// window sizes, scripted faults, the call log and the back end. A host made on the stack installs
// itself as the current one until it is destroyed (hosts nest); objects keep the host they were made
// under, which must outlive them. Without an installed host the process default answers: the default
// profile, the headless back end and no call log.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Gfx/GfxBackend.h"
#include "Platform/Gfx/GfxTypes.h"

namespace Platform
{
// A resource a device can make: (usage flags it may be made with, resource type, format).
struct GfxFormatSupport
{
    uint32_t usage = 0;
    GfxResourceType type = GfxResourceType::Texture;
    GfxFormat format = GfxFormat::Unknown;
};

struct GfxMultisampleSupport
{
    GfxFormat format = GfxFormat::Unknown;
    GfxMultisample type = GfxMultisample::NonMaskable;
    uint32_t qualityLevels = 1;
};

struct GfxProfile
{
    uint32_t adapterCount = 1;
    // Every adapter lists the same modes.
    std::vector<GfxDisplayMode> modes;
    std::vector<GfxFormatSupport> formats;
    std::vector<GfxMultisampleSupport> multisample;
    GfxCaps caps;
    // Default-pool resources count against it; the swap chain does not.
    uint64_t videoMemoryBytes = 128ull << 20;
    // The client size of a window the host was not told about.
    uint32_t windowWidth = 800;
    uint32_t windowHeight = 600;

    // A DirectX 9 class card: 32-bit and 16-bit modes from 640 x 480 to 1920 x 1200 at 60 and 75 Hz,
    // 32-bit, 16-bit, DXT1/DXT5 and R16F textures, D16/D24S8/D24X8 depth, vertex and pixel shaders 2.0.
    static GfxProfile Default();
};

enum class GfxOperation : uint8_t
{
    CreateSystem,
    CreateDevice,
    CreateTexture,
    CreateOffscreenSurface,
    CreateRenderTarget,
    CreateDepthStencil,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateShader,
    CreateVertexDeclaration,
    Reset,
    Present, // a scripted kGfxDeviceLost loses the device
    StretchRect,
    Count,
};

// One device call: its name ("CreateTexture"), its key arguments as text and its result.
struct GfxCall
{
    std::string name;
    std::string arguments;
    GfxResult result = kGfxOk;
};

class GfxHost
{
  public:
    GfxHost();
    ~GfxHost();
    GfxHost(const GfxHost&) = delete;
    GfxHost& operator=(const GfxHost&) = delete;

    // Read when a system or device is made and at every check: change it before making them.
    GfxProfile& Profile() noexcept { return Machine; }

    // Not owned; null gives back the headless back end.
    void SetBackend(GfxBackend* backend) noexcept { Chosen = backend; }
    GfxBackend& Backend() noexcept { return Chosen ? *Chosen : Headless; }

    void SetWindowClientSize(uintptr_t window, uint32_t width, uint32_t height);
    void GetWindowClientSize(uintptr_t window, uint32_t& width, uint32_t& height) const;

    // Faults. The nth attempt of the operation from now on (1 = the next) and the count - 1 after it
    // (count < 0: every one from then on) fail with result.
    void FailOperation(GfxOperation operation, int32_t nth, GfxResult result = kGfxOutOfVideoMemory,
                       int32_t count = 1);
    // The nth Present from now on loses the device.
    void LoseDeviceAtPresent(int32_t nth) { FailOperation(GfxOperation::Present, nth, kGfxDeviceLost); }
    // The answers of the next TestCooperativeLevel calls, in order. kGfxDeviceLost and
    // kGfxDeviceNotReset also put the device in that state; other answers leave it as it is. With
    // the script used up, a lost device answers kGfxDeviceNotReset (and becomes resettable).
    void ScriptCooperativeLevel(std::vector<GfxResult> answers);
    // Attempts of the operation so far.
    int32_t Attempts(GfxOperation operation) const noexcept { return Counts[size_t(operation)]; }

    // The call log: on in a host made on the stack, off in the process default.
    void EnableCallLog(bool enable) noexcept { Logging = enable; }
    const std::vector<GfxCall>& Calls() const noexcept { return Log; }
    std::vector<std::string> CallNames() const;
    int32_t CountCalls(std::string_view name) const noexcept;
    // The last call of that name, or null.
    const GfxCall* LastCall(std::string_view name) const noexcept;
    void ClearCalls() noexcept { Log.clear(); }

    // For the layer.
    bool Logs() const noexcept { return Logging; }
    void Record(std::string_view name, std::string arguments, GfxResult result);
    // Record with printf-style arguments (integers and texts), formatted only while logging.
    void Note(std::string_view name, GfxResult result, const char* format, ...) noexcept
        __attribute__((format(printf, 4, 5)));
    // Counts one attempt; answers the scripted failure or kGfxOk.
    GfxResult Attempt(GfxOperation operation) noexcept;
    // Pops the next scripted answer; false when there is none.
    bool NextCooperativeAnswer(GfxResult& answer) noexcept;

    // The installed host, else the process default.
    static GfxHost& Current() noexcept;

  private:
    struct DefaultTag
    {
    };
    explicit GfxHost(DefaultTag);

    struct Fault
    {
        int32_t first = 0;
        int32_t count = 1;
        GfxResult result = kGfxFailed;
    };

    GfxProfile Machine;
    GfxBackend* Chosen = nullptr;
    HeadlessGfxBackend Headless;
    std::map<uintptr_t, std::pair<uint32_t, uint32_t>> WindowSizes;
    std::vector<Fault> Faults[size_t(GfxOperation::Count)];
    int32_t Counts[size_t(GfxOperation::Count)] = {};
    std::vector<GfxResult> CooperativeScript;
    size_t CooperativeNext = 0;
    bool Logging = true;
    std::vector<GfxCall> Log;
    GfxHost* Previous = nullptr;
    bool Installed = false;
};
} // namespace Platform
