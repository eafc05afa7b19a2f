/*
 * Brings the Direct3D 9 device up, changes its size and takes it down again. Init makes the
 * graphics service and sets the flag that OpenWindow insists on; OpenWindow then creates the
 * device and probes it before loading anything, because the materials and vertex shaders depend on
 * the shadow-map method found. A busy bit in the state word keeps opening, closing and resizing
 * from running inside one another. The ready flag tells the other methods whether the device may
 * be used: a failed reset clears it but keeps the device, which a later resize can revive or a
 * close can release.
 */
#include "Libs/Render/D3D9/D3D9Render.h"

#include "Libs/Render/D3D9/RenderShaders.h"

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImageFile.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"

using namespace Platform;

namespace
{
// Half a texel of a 2048 map beyond the centre.
constexpr tMatrix4 kShadowTextureAdjust{0.5f, 0.0f, 0.0f, 0.0f, 0.0f,           -0.5f,          0.0f, 0.0f,
                                        0.0f, 0.0f, 1.0f, 0.0f, 0.500244140625f, 0.500244140625f, 0.0f, 1.0f};
// Written only by Check, so the result of a call made directly, such as CreateDevice, does not
// appear here. Being a global, it is shared by all renderer instances.
GfxResult g_LastDeviceResult = kGfxOk;
cFrameOverlay* g_FrameOverlay = nullptr;

constexpr tMatrix4 kTextureBias{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f,
                                0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f,  0.0f, 1.0f};

// A windowed device takes the client size of its window: the graphics layer learns it from the
// desktop, which knows the program's windows (tests may tell the layer sizes of windows of their own).
void TellWindowSize(uintptr_t window)
{
    UiRect client;
    // An empty client area is not passed on, so a zero size never reaches the graphics layer from
    // here.
    if (window != kNoWindow && GetDesktop().GetClientRect(window, client) && !client.IsEmpty())
        GfxHost::Current().SetWindowClientSize(window, uint32_t(client.Width()), uint32_t(client.Height()));
}
} // namespace

// A writable copy of the constant; each new renderer sets it back to the initial value.
tMatrix4 g_ShadowTextureAdjust = kShadowTextureAdjust;

void SetFrameOverlay(cFrameOverlay* overlay)
{
    // Only the pointer is kept, so whoever set it must set null again before the overlay is
    // destroyed.
    g_FrameOverlay = overlay;
}

cFrameOverlay* GetFrameOverlay()
{
    return g_FrameOverlay;
}

cString GetRenderDataFolder()
{
    // Callers append names that begin with a slash, as in folder + "/td3dmats.inf". Without an
    // engine, or with an empty path, the default folder serves.
    if (g_Engine != nullptr && !g_Engine->GetPath().IsEmpty())
        return g_Engine->GetPath();
    return cString(cTEngine::kDefaultPath);
}

cTD3D9Render::cTD3D9Render()
{
    m_TextureMatrices[0] = kTextureBias;
    m_TextureMatrices[1] = kTextureBias;
    // Made here and kept for the renderer's whole life, unlike the render log, which comes with
    // Init and goes with Shutdown.
    m_ResultLog = std::make_unique<cRenderLog>(cString(kResultLogName));
    g_ShadowTextureAdjust = kShadowTextureAdjust;
}

cTD3D9Render::~cTD3D9Render()
{
    // The references are dropped by hand while every member still exists; left to the language,
    // members would go in reverse order of declaration.
    m_ScreenDrawItem.material = nullptr;
    ClearFrameQueues();
    m_ShadowViewport.reset();
    m_ShadowCamera = nullptr;
    m_GlowSlot = nullptr;
    for (tRefPtr<cTMaterial>& material : m_GlowMaterials)
        material = nullptr;
    ReleaseMaterials();
}

GfxResult cTD3D9Render::GetLastDeviceResult()
{
    return g_LastDeviceResult;
}

// Hands the result back unchanged, so a device call can be wrapped inside a condition. The result
// is stored even when there is no step text or the verbose option is off.
GfxResult cTD3D9Render::Check(const char* step, GfxResult result)
{
    g_LastDeviceResult = result;
    if (step != nullptr && (m_Options.bits & kOptionVerbose) != 0 && m_ResultLog)
        m_ResultLog->Print("CHECK: %s... %s (%x)\n", step, GfxSucceeded(result) ? "OK" : "FAILED",
                           uint32_t(result));
    return result;
}

int32_t cTD3D9Render::Init()
{
    // The log comes first, because the Log helpers write nothing without it and messages from
    // reading the options would be lost. The options come next, since the adapter number used
    // below is one of them.
    m_RenderLog = std::make_unique<cRenderLog>(cString(kRenderLogName));
    ReadRendererOptions();

    LogText("INFO: Creating D3D... ");
    // A second Init without Shutdown keeps the service it made.
    if (m_System == nullptr)
        m_System = CreateGfxSystem();
    if (m_System == nullptr)
    {
        LogText("FAILED!\n");
        return 0;
    }
    LogText("OK\n");
    LogText("INFO: Enumerating video modes... ");
    // Emptied so that a repeated Init lists the modes afresh; this also brings back modes that
    // ProbeVideoMemory removed.
    m_ScreenModes.SetCount(0);
    const uint32_t adapter = uint32_t(m_Options.adapter);
    const uint32_t count = m_System->GetAdapterModeCount(adapter, GfxFormat::X8R8G8B8);
    for (uint32_t i = 0; i < count; ++i)
    {
        GfxDisplayMode mode;
        if (!GfxSucceeded(m_System->EnumAdapterModes(adapter, GfxFormat::X8R8G8B8, i, &mode)))
            continue;
        // An adapter lists a resolution once per refresh rate, so only width and height are
        // compared: 1024 x 768 at 60 Hz and at 75 Hz makes one entry.
        bool known = false;
        for (const tScreenMode& entry : m_ScreenModes)
            known = known || (entry.width == int32_t(mode.width) && entry.height == int32_t(mode.height));
        if (!known)
            m_ScreenModes.Add(tScreenMode{int32_t(mode.width), int32_t(mode.height)});
    }
    if (!m_ScreenModes.IsEmpty())
    {
        // The list keeps the adapter's order and is not sorted; the last distinct mode is the one
        // reported.
        const tScreenMode& last = m_ScreenModes[m_ScreenModes.GetCount() - 1];
        Log("%i X %i maximum resolution\n", last.width, last.height);
        SetFlags(GetFlags() | kRenderInitialised);
    }
    else
        LogText("FAILED!\n");
    return (GetFlags() & kRenderInitialised) != 0 ? 1 : 0;
}

void cTD3D9Render::Shutdown()
{
    // From here on Log and LogText do nothing, as they test this pointer.
    m_RenderLog.reset();
    // The service also goes when Init made it but listed no mode, so that nothing leaks.
    ReleaseGfxObject(m_System);
    SetFlags(GetFlags() & ~kRenderInitialised);
}

// Fills the parameters from the stored size, the windows and the options. It runs before each
// device creation and each reset in ResizeWindow, so a changed size takes effect there.
void cTD3D9Render::BuildPresentParameters()
{
    GfxPresentParameters& params = m_PresentParameters;
    params = GfxPresentParameters{};
    // The stored size also selects the mode: 1024 x 768 gives a full screen of that size, while a
    // zero in either direction gives a window.
    if (m_BackBufferWidth != 0 && m_BackBufferHeight != 0)
    {
        params.backBufferWidth = uint32_t(m_BackBufferWidth);
        params.backBufferHeight = uint32_t(m_BackBufferHeight);
        params.backBufferFormat = GfxFormat::X8R8G8B8;
        params.fullScreenRefreshRate = uint32_t(m_Options.refresh);
        params.windowed = false;
        params.deviceWindow = m_FocusWindow;
        params.presentationInterval =
            (m_Options.bits & kOptionVsync) != 0 ? kGfxPresentIntervalOne : kGfxPresentIntervalImmediate;
    }
    else
    {
        // Zero makes Direct3D take the size from the client area of the device window.
        params.backBufferWidth = 0;
        params.backBufferHeight = 0;
        params.backBufferFormat = GfxFormat::A8R8G8B8;
        params.fullScreenRefreshRate = 0;
        params.windowed = true;
        params.deviceWindow = m_DeviceWindow;
        // The vsync option counts only in full screen; a window presents immediately.
        params.presentationInterval = kGfxPresentIntervalImmediate;
    }
    params.backBufferCount = 1;
    params.multisampleType = GfxMultisample::None;
    params.multisampleQuality = 0;
    // Direct3D 9 allows multisampling only with the discard swap effect, so the antialias settings
    // below rely on this choice.
    params.swapEffect = GfxSwapEffect::Discard;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = GfxFormat::D24S8;
    params.flags = 0;

    if (m_Options.antialias == 0 || m_System == nullptr)
        return;
    const uint32_t adapter = uint32_t(m_Options.adapter);
    uint32_t levels = 0;
    // The back buffer and the depth buffer must both support the multisample type, as they are
    // used together. If either query fails, the parameters stay at no multisampling.
    if (!GfxSucceeded(m_System->CheckDeviceMultiSampleType(adapter, params.backBufferFormat, params.windowed,
                                                           GfxMultisample::NonMaskable, &levels)))
        return;
    if (!GfxSucceeded(m_System->CheckDeviceMultiSampleType(adapter, GfxFormat::D24S8, params.windowed,
                                                           GfxMultisample::NonMaskable, &levels)))
        return;
    params.multisampleType = GfxMultisample::NonMaskable;
    // A device reporting no quality level at all gets quality 0 rather than a wrapped count.
    params.multisampleQuality = m_Options.antialias == 1 || levels == 0 ? 0 : levels - 1;
}

// Estimates the memory by creating render targets until one fails or the limit is reached, then
// thins the list of display modes on a small card. A result of 0 means that nothing was measured.
void cTD3D9Render::ProbeVideoMemory()
{
    m_VideoMemory = 0;
    if ((m_Options.bits & kOptionDisableSmartManagement) != 0)
        return;
    LogText("INFO: Detecting available videomemory... ");
    tArray<GfxSurface*> probes{32};
    // Only "below 96 MB" matters, so the probe stops there: a real device is never filled.
    while (m_VideoMemory < kVideoMemoryProbeLimit)
    {
        GfxSurface* surface = nullptr;
        const GfxResult result = Check("Detecting More Memory",
                                       m_Device->CreateRenderTarget(2048, 2048, GfxFormat::X8R8G8B8,
                                                                    GfxMultisample::None, 0, false, &surface));
        if (!GfxSucceeded(result) || surface == nullptr)
            break;
        probes.Add(surface);
        // Six targets reach the limit of 96. If the fourth creation fails, the estimate is 48 MB.
        m_VideoMemory += kVideoMemoryProbeStep;
    }
    // The targets serve only to measure and are given back before the real resources are made.
    for (GfxSurface* surface : probes)
        surface->Release();
    if (m_VideoMemory != 0)
        Log("roughly %i MB\n", m_VideoMemory);
    else
        LogText("FAILED!\n");
    // Zero is left out because it says nothing about the card, and reaching the limit counts as
    // enough memory. Below it, 1280 x 1024 is removed and 1024 x 768 stays. Running backwards
    // keeps RemoveAt from shifting entries not yet visited.
    if (m_VideoMemory > 0 && m_VideoMemory < kVideoMemoryProbeLimit)
        for (int32_t i = m_ScreenModes.GetCount() - 1; i >= 0; --i)
            if (m_ScreenModes[i].width > 1024 || m_ScreenModes[i].height > 768)
                m_ScreenModes.RemoveAt(i);
}

// Reads m_Caps, so GetDeviceCaps must have run. It records only what the hardware can do; whether
// a shadow map exists at the moment is kept in m_ShadowMode.
void cTD3D9Render::ChooseShadowMapMethod()
{
    LogText("INFO: Querying shadowmap support... ");
    m_ShadowMapMethod = kShadowMapNone;
    const uint32_t adapter = uint32_t(m_Options.adapter);
    if (m_Caps.vertexShaderVersion >= GfxVertexShaderVersion(1, 1))
    {
        // The depth texture is preferred. The R16F colour target is tried only when that check
        // fails and pixel shaders 2.0 are present.
        if (GfxSucceeded(Check("Detecting nVidia ShadowMap",
                               m_System->CheckDeviceFormat(adapter, GfxFormat::X8R8G8B8, kGfxUsageDepthStencil,
                                                           GfxResourceType::Texture, GfxFormat::D16))))
            m_ShadowMapMethod = kShadowMapDepthTexture;
        else if (m_Caps.pixelShaderVersion >= GfxPixelShaderVersion(2, 0) &&
                 GfxSucceeded(Check("Detecting PixelShader ShadowMap",
                                    m_System->CheckDeviceFormat(adapter, GfxFormat::X8R8G8B8, kGfxUsageRenderTarget,
                                                                GfxResourceType::Texture, GfxFormat::R16F))))
            m_ShadowMapMethod = kShadowMapPixelShader;
    }
    if (m_ShadowMapMethod != kShadowMapNone)
        m_Capabilities |= kRenderCanShadow;
    LogText(m_ShadowMapMethod == kShadowMapDepthTexture ? "nVidia\n"
            : m_ShadowMapMethod == kShadowMapPixelShader ? "Pixel Shader\n"
                                                         : "None\n");
}

bool cTD3D9Render::CheckTextureFormats(const char* what, GfxFormat first, const char* firstStep, GfxFormat second,
                                       const char* secondStep)
{
    const uint32_t adapter = uint32_t(m_Options.adapter);
    // Both formats are needed for a yes. When the first fails the second is not queried, so
    // verbose mode writes no check line for it.
    const bool ok =
        GfxSucceeded(Check(firstStep, m_System->CheckDeviceFormat(adapter, GfxFormat::X8R8G8B8, 0,
                                                                  GfxResourceType::Texture, first))) &&
        GfxSucceeded(Check(secondStep, m_System->CheckDeviceFormat(adapter, GfxFormat::X8R8G8B8, 0,
                                                                   GfxResourceType::Texture, second)));
    Log("INFO: Querying %s support... %s\n", what, ok ? "OK" : "FAILED!");
    return ok;
}

void cTD3D9Render::LoadMaterials()
{
    LogText("INFO: Loading materials\n");
    Indent();
    const cString folder = GetRenderDataFolder();
    tMaterialReadContext context;
    context.device = m_Device;
    context.shadowMapMethod = m_ShadowMapMethod;
    context.maxSimultaneousTextures = m_Caps.maxSimultaneousTextures;
    context.log = m_RenderLog.get();
    LoadMaterialFile(folder + kMaterialsFile, m_RenderMaterials, context);
    // Names are collected between the two loads, so materials from the effect file join
    // m_RenderMaterials but not this list.
    for (cRenderMaterial* material : m_RenderMaterials)
        m_MaterialNames.Add(material->GetName());
    LoadMaterialFile(folder + kEffectMaterialsFile, m_RenderMaterials, context);
    Unindent();
    LogText("INFO: Loading materials OK\n");
}

void cTD3D9Render::LoadVertexShaders()
{
    // Returning here leaves the shader slots as they are, which is null for a newly opened device.
    if (m_Caps.vertexShaderVersion < GfxVertexShaderVersion(1, 1) || m_Caps.maxStreams < 16)
    {
        LogText("INFO: Skipping vertex shaders (no support)\n");
        return;
    }
    LogText("INFO: Loading vertex shaders\n");
    Indent();
    // The order is that of the slots in tVertexShaderSet: normal, coloured, caster, receiver. Both
    // name tables must keep it.
    static const char* const kInterpolation[4] = {"interpolate.vs", "interpolate-colored.vs", "interpolate-cast.vs",
                                                  "interpolate-receive.vs"};
    static const char* const kSkin[4] = {"skin.vs", "skin-colored.vs", "skin-cast.vs", "skin-receive.vs"};
    // A shader that cannot be loaded leaves its slot empty: models needing it draw without shaders.
    for (int32_t slot = 0; slot < 4; ++slot)
        m_InterpolationShaders.shaders[slot] =
            CreateVertexShaderFromFile(*m_Device, cString(kInterpolation[slot]), m_ShadowMapMethod);
    m_InterpolationShaders.kind = 1;
    for (int32_t slot = 0; slot < 4; ++slot)
        m_SkinShaders.shaders[slot] = CreateVertexShaderFromFile(*m_Device, cString(kSkin[slot]), m_ShadowMapMethod);
    m_SkinShaders.kind = 2;
    Unindent();
    LogText("INFO: Loading vertex shaders OK\n");
}

tRefPtr<cTMaterial> cTD3D9Render::MakeBuiltInMaterial(const char* name, uint32_t flags)
{
    // Engine objects need the running engine's object manager.
    if (g_Engine == nullptr || g_Engine->GetObjectManager() == nullptr)
        return nullptr;
    tRefPtr<cTMaterial> material = new cTMaterial();
    // Registration comes before the load request, because the renderer gives an object its device
    // item when it is registered and LoadObject answers 0 for an object without one. Flags and
    // name are set in between, so they are in place when the load is requested.
    material->Register();
    material->SetFlags(material->GetFlags() | flags);
    if (name != nullptr)
        material->SetName(cString(name));
    material->RequestLoad(1);
    return material;
}

void cTD3D9Render::PointCasterAt(tCasterDrawItem& item, const tRefPtr<cTMaterial>& material)
{
    item.material = material;
    item.technique = 0;
    item.pass = 0;
}

int32_t cTD3D9Render::OpenWindow(WindowHandle deviceWindow, WindowHandle focusWindow)
{
    // A call that cannot proceed reports whether a device is ready, not whether this call did
    // anything; the windows passed in are then ignored.
    if ((GetFlags() & kRenderInitialised) == 0 || (m_State & kD3DStateBusy) != 0 || m_System == nullptr)
        return (GetFlags() & kRenderDeviceReady) != 0 ? 1 : 0;
    // The window is open already: CloseWindow comes first.
    if (m_Device != nullptr)
        return (GetFlags() & kRenderDeviceReady) != 0 ? 1 : 0;

    LogText("INFO: Openwindow\n");
    Indent();
    m_State |= kD3DStateBusy;
    m_DeviceWindow = deviceWindow;
    m_FocusWindow = focusWindow;
    // Must come before CreateDevice, which in windowed mode takes its size from the window.
    TellWindowSize(deviceWindow);
    BuildPresentParameters();

    const uint32_t processing = (m_Options.bits & kOptionSoftwareVertexProcessing) != 0
                                    ? kGfxCreateSoftwareVertexProcessing
                                    : kGfxCreateHardwareVertexProcessing;
    m_System->CreateDevice(uint32_t(m_Options.adapter), focusWindow, processing, &m_PresentParameters, &m_Device);
    // The pointer, not the returned result, decides whether creation succeeded.
    if (m_Device == nullptr)
    {
        LogText("ERROR: Openwindow FAILED! No T&L or 32bpp support\n");
        Unindent();
        // The busy bit is still set while the box is up, so window messages handled meanwhile
        // cannot start another open, close or resize.
        ShowMessageBox(kNoWindow, kNoHardwareTnLText, kOpenWindowErrorCaption, kBoxOk);
        m_State &= ~kD3DStateBusy;
        return 0;
    }

    // Runs before materials, shaders and unmanaged resources are made, so that they do not lower
    // the estimate.
    ProbeVideoMemory();

    m_Device->GetDeviceCaps(&m_Caps);
    if ((m_Caps.devCaps2 & kGfxDevCaps2StreamOffset) == 0)
    {
        LogText("ERROR: no DX9 level driver. Please update\n");
        Unindent();
        ReleaseGfxObject(m_Device);
        ShowMessageBox(kNoWindow, kNoDx9DriverText, kOpenWindowErrorCaption, kBoxOk);
        m_State &= ~kD3DStateBusy;
        return 0;
    }
    // A device offering 8 lights is treated as having 4; one offering fewer keeps its own number.
    if (m_Caps.maxActiveLights > 4)
        m_Caps.maxActiveLights = 4;
    // Has to be set before the built-in materials are made, because LoadObject answers 0 while the
    // device is not up.
    SetFlags(GetFlags() | kRenderDeviceReady);

    ChooseShadowMapMethod();
    // Cleared before the test, so that a bit from an earlier device does not survive a failed
    // check.
    m_State &= ~kD3DStateMiniFormats;
    if (CheckTextureFormats("miniformat", GfxFormat::A4R4G4B4, "Detecting A4R4G4B4 Texture", GfxFormat::R5G6B5,
                            "Detecting R5G6B5 Texture"))
        m_State |= kD3DStateMiniFormats;
    m_State &= ~kD3DStateDxt;
    if (CheckTextureFormats("DXT", GfxFormat::Dxt1, "Detecting DXT1 Texture", GfxFormat::Dxt5,
                            "Detecting DXT5 Texture"))
        m_State |= kD3DStateDxt;

    InitUnmanagedResources();
    LoadMaterials();

    m_DefaultMaterial = MakeBuiltInMaterial(nullptr, 0);
    m_ScreenQuadMaterial = MakeBuiltInMaterial("D3DFSQUAD", kMaterialTwoSided);
    LoadVertexShaders();
    m_FullMaterial = MakeBuiltInMaterial("D3DFULL", 0);
    m_FullAlphaMaterial = MakeBuiltInMaterial("D3DFULLALPHA", 0);
    m_FullAlpha2Material = MakeBuiltInMaterial("D3DFULLALPHA2", 0);
    if (m_ShadowMapMethod != kShadowMapNone)
    {
        // With a depth texture the depth buffer itself is the shadow map, so the plain materials
        // will do. The pixel-shader method renders into a colour target and uses materials of its
        // own.
        const bool depth = m_ShadowMapMethod == kShadowMapDepthTexture;
        m_CasterMaterial = MakeBuiltInMaterial(depth ? "D3DFULL" : "D3DSHADOWMAP", 0);
        PointCasterAt(m_CasterDrawItem, m_CasterMaterial);
        m_AlphaCasterMaterial = MakeBuiltInMaterial(depth ? "D3DFULLALPHA" : "D3DSHADOWMAPALPHA", 0);
        PointCasterAt(m_AlphaCasterDrawItem, m_AlphaCasterMaterial);
    }

    Unindent();
    LogText("INFO: Openwindow OK\n\n");
    m_State &= ~kD3DStateBusy;
    return 1;
}

void cTD3D9Render::ReleaseMaterials()
{
    // LoadMaterials appends to this list, so names left in it would appear twice after the window
    // is opened again.
    m_MaterialNames.SetCount(0);
    m_UnknownMaterialNames.SetCount(0);
    m_FullMaterial = nullptr;
    m_FullAlphaMaterial = nullptr;
    m_FullAlpha2Material = nullptr;
    // The draw items hold references of their own; clearing only the material members would keep
    // the caster materials alive.
    m_AlphaCasterDrawItem.material = nullptr;
    m_AlphaCasterMaterial = nullptr;
    m_CasterDrawItem.material = nullptr;
    m_CasterMaterial = nullptr;
    m_ScreenQuadMaterial = nullptr;
    m_DefaultMaterial = nullptr;
    m_ShadowMapTexture = nullptr;
    FreeRenderMaterials(m_RenderMaterials);
}

void cTD3D9Render::ReleaseVertexShaders()
{
    for (tVertexShaderSet* set : {&m_InterpolationShaders, &m_SkinShaders})
        for (GfxShader*& shader : set->shaders)
            ReleaseGfxObject(shader);
}

void cTD3D9Render::CloseWindow()
{
    if ((GetFlags() & kRenderDeviceReady) == 0 || (m_State & kD3DStateBusy) != 0)
    {
        // A device left not ready by a failed reset is still released.
        if (m_Device != nullptr && (m_State & kD3DStateBusy) == 0)
        {
            // In ResizeWindow the unmanaged resources went before the reset that failed, so this
            // path calls the single releases, which also cover what the materials, declarations
            // and shaders still hold.
            ReleaseMaterials();
            ClearFrameQueues();
            ReleaseDynamicVertexBuffers();
            ReleaseGlowTargets();
            ReleaseShadowMap();
            ReleaseVertexDeclarations();
            ReleaseVertexShaders();
            ReleaseGfxObject(m_Device);
        }
        return;
    }
    m_State |= kD3DStateBusy;
    LogText("INFO: Closewindow\n");
    Indent();
    // Whatever was made from the device goes before the device itself. Releasing it also nulls
    // m_Device, which is what lets OpenWindow run again.
    ReleaseMaterials();
    ReleaseUnmanagedResources();
    ReleaseVertexDeclarations();
    ReleaseVertexShaders();
    ReleaseGfxObject(m_Device);
    SetFlags(GetFlags() & ~kRenderDeviceReady);
    Unindent();
    LogText("INFO: Closewindow OK\n\n");
    m_State &= ~kD3DStateBusy;
}

void cTD3D9Render::ResizeWindow(int32_t width, int32_t height)
{
    if ((m_State & kD3DStateBusy) != 0)
        return;
    m_State |= kD3DStateBusy;
    LogText("INFO: Resizewindow\n");
    Indent();
    // Stored even without a device, since OpenWindow builds its parameters from these values.
    m_BackBufferWidth = width;
    m_BackBufferHeight = height;
    TellWindowSize(m_DeviceWindow);
    if (m_Device == nullptr)
    {
        // Nothing to reset before the window opened; the size is used when it does.
    }
    else if ((GetFlags() & kRenderDeviceReady) == 0)
    {
        BuildPresentParameters();
        // A further try after a failed reset. Nothing is released first, and the ready flag
        // returns only on success; another failure leaves the device waiting for the next call.
        if (GfxSucceeded(Check("Resetting Device in ResizeWindow (not opened)", m_Device->Reset(&m_PresentParameters))))
        {
            InitUnmanagedResources();
            SetGeneration(GetGeneration() + 1);
            SetFlags(GetFlags() | kRenderDeviceReady);
        }
    }
    else
    {
        // Direct3D 9 refuses a reset while any resource in the default pool is alive.
        ReleaseUnmanagedResources();
        BuildPresentParameters();
        // On failure the ready flag is cleared: IsQueueing then answers false, GetScreenSize gives
        // 0 x 0, and the next resize takes the branch above. The generation goes up only after a
        // successful reset.
        if (GfxSucceeded(Check("Resetting Device in ResizeWindow", m_Device->Reset(&m_PresentParameters))))
        {
            InitUnmanagedResources();
            SetGeneration(GetGeneration() + 1);
        }
        else
            SetFlags(GetFlags() & ~kRenderDeviceReady);
    }
    Unindent();
    LogText("INFO: Resizewindow OK\n\n");
    m_State &= ~kD3DStateBusy;
}

void cTD3D9Render::GetScreenSize(int32_t& width, int32_t& height)
{
    const bool ready = (GetFlags() & kRenderDeviceReady) != 0;
    width = ready ? m_BackBufferWidth : 0;
    height = ready ? m_BackBufferHeight : 0;
}

bool cTD3D9Render::SaveScreenshot(cString fileName)
{
    if (m_Device == nullptr || m_BackBufferWidth <= 0 || m_BackBufferHeight <= 0)
        return false;
    GfxSurface* surface = nullptr;
    // Front buffer data is delivered as A8R8G8B8 whatever the display format, so the receiving
    // surface must have that format.
    if (!GfxSucceeded(m_Device->CreateOffscreenPlainSurface(uint32_t(m_BackBufferWidth), uint32_t(m_BackBufferHeight),
                                                            GfxFormat::A8R8G8B8, GfxPool::Scratch, &surface)))
        return false;
    // A failed copy skips the file. The surface is released in either case.
    const bool saved = GfxSucceeded(m_Device->GetFrontBufferData(0, surface)) &&
                       GfxSucceeded(SaveSurfaceToFile(fileName.GetText(), GfxImageFileFormat::Bmp, surface, nullptr));
    surface->Release();
    return saved;
}

void cTD3D9Render::SetOverlayTexture(const tRefPtr<cTTexture>& texture, const tMatrix4& matrix)
{
    // The reference is held until another texture is set or ReleaseMaterials drops it, so closing
    // the window also ends the overlay texture.
    m_ShadowMapTexture = texture;
    m_ShadowMapMatrix = matrix;
}

bool cTD3D9Render::IsQueueing() const
{
    // The flag is tested as well as the pointer, because a device whose reset failed still exists
    // but is not ready.
    return (m_State & kD3DStateInView) != 0 && (GetFlags() & kRenderDeviceReady) != 0 && m_Device != nullptr;
}
