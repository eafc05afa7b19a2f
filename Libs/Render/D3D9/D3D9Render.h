// cTD3D9Render: the renderer driver "D3D9RENDER" over the platform graphics device (Platform/Gfx).
// One instance, built by RegisterRenderDrivers. Init creates the adapter service and lists the
// display modes; OpenWindow creates and probes the device and loads the built-in materials; every
// frame runs BeginFrame (which waits for and resets a lost device), the views and EndFrame;
// ResizeWindow switches between a window and a full screen by resetting the device; CloseWindow and
// Shutdown take it all down again, in that order. Everything the default pool holds (the "unmanaged
// resources") is released before each reset and made again after it. The renderer writes its progress
// to "logs/d3drender.log" and, with the Verbose option, its device checks to "logs/d3dresult.log".
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceStateCache.h"
#include "Libs/Render/D3D9/RenderLog.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Render/D3D9/RenderQueue.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/GfxDevice.h"

// Bits of the renderer's state word.
constexpr uint32_t kD3DStateDxt = 1;        // DXT1 and DXT5 textures can be made
constexpr uint32_t kD3DStateMiniFormats = 2; // A4R4G4B4 and R5G6B5 textures can be made
constexpr uint32_t kD3DStateInFrame = 4;
constexpr uint32_t kD3DStateInView = 8;
constexpr uint32_t kD3DStateDeviceLost = 16;
constexpr uint32_t kD3DStateBusy = 32; // OpenWindow, CloseWindow or ResizeWindow is running

// Option bits (options file).
constexpr uint32_t kOptionDisableSmartManagement = 1;
constexpr uint32_t kOptionExperimentalPostEffect = 2;
constexpr uint32_t kOptionSoftwareVertexProcessing = 4;
constexpr uint32_t kOptionUltraHiresShadow = 8;
constexpr uint32_t kOptionVerbose = 16;
constexpr uint32_t kOptionVsync = 32;
constexpr uint32_t kOptionThoseWereTheTimes = 64;

// Shadow-map methods.
constexpr int32_t kShadowMapNone = 0;
constexpr int32_t kShadowMapDepthTexture = 1;
constexpr int32_t kShadowMapPixelShader = 2;

// Driver state bits of a renderer.
constexpr uint32_t kRenderInitialised = kDriverInitialised;
constexpr uint32_t kRenderDeviceReady = kDriverWindowOpen;

// The message boxes of a failed OpenWindow.
inline constexpr const char* kOpenWindowErrorCaption = "ERROR";
inline constexpr const char* kNoHardwareTnLText =
    "The program requires hardware T&L and stencil support (thus 32bpp desktop!). OpenWindow failed.";
inline constexpr const char* kNoDx9DriverText = "This program requires DX9 level driver. OpenWindow failed.";

// The video-memory probe: 2048 x 2048 targets of 16 MB each, up to the size below which the display
// modes are thinned.
constexpr int32_t kVideoMemoryProbeStep = 16;
constexpr int32_t kVideoMemoryProbeLimit = 96;

// The quad index buffer: 32768 quads of six 16-bit indices.
constexpr uint32_t kQuadCount = 32768;
constexpr uint32_t kQuadIndexBufferBytes = kQuadCount * 6 * 2;

// The options of the options file, with their defaults.
struct tRenderOptions
{
    uint32_t bits = 0;
    int32_t adapter = 0;
    int32_t antialias = 0;
    int32_t refresh = 0;
    // "ThoseWereTheTimes": stored only.
    float thoseInner = 1.0f;
    float thoseOuter = 1.2f;
    int32_t thoseNoise = 192;
    int32_t thoseUpdate = 50;
    float thoseTile = 4.0f;
    int32_t thoseBar = 100;
    int32_t thoseBarMin = 10;
    int32_t thoseBarMax = 80;
    int32_t thoseBarColor = 32;
    int32_t thoseColor = 192;
};

// A draw item as far as the window code sets it up: the material and where its technique starts.
struct tCasterDrawItem
{
    tRefPtr<cTMaterial> material;
    int32_t technique = 0;
    int32_t pass = 0;
};

class cRenderPass;

// Vertex-shader registers of the frame: fog (89), ambient (90) and the four corner vectors (91 to 94).
constexpr uint32_t kFogConstantRegister = 89;

// The glow's two 256 x 256 render targets.
constexpr uint32_t kGlowSize = 256;
// Active-effects bit: the glow resources exist.
constexpr uint32_t kEffectGlow = 1;

// A vertex-shader set: normal, coloured, caster and receiver shader, and its kind.
struct tVertexShaderSet
{
    Platform::GfxShader* shaders[4] = {};
    int32_t kind = 0;
};

// What is drawn over every frame's views into the same back buffer before it is presented (the editors'
// drawn front end), given the device and the window whose client area the back buffer is. Not owned;
// null for none.
class cFrameOverlay
{
public:
    virtual ~cFrameOverlay() = default;
    virtual void DrawOverlay(Platform::GfxDevice& device, uintptr_t deviceWindow) = 0;
};
void SetFrameOverlay(cFrameOverlay* overlay);
cFrameOverlay* GetFrameOverlay();

class cTD3D9Render : public cTRender
{
public:
    static constexpr const char* kTypeName = "D3D9RENDER";
    static constexpr const char* kRenderLogName = "d3drender";
    static constexpr const char* kResultLogName = "d3dresult";
    static constexpr const char* kOptionsFile = "/td3doptions.inf";
    static constexpr const char* kMaterialsFile = "/td3dmats.inf";
    static constexpr const char* kEffectMaterialsFile = "/td3deff.inf";

    cTD3D9Render();
    // Releases the engine objects it holds; the device and the adapter service belong to CloseWindow
    // and Shutdown.
    ~cTD3D9Render() override;

    // Reads the options (without the options file: the defaults, and an error line), creates the
    // adapter service and lists the distinct 32-bit resolutions. Nonzero when at least one exists.
    int32_t Init() override;
    void Shutdown() override;
    cString GetTypeName() override { return kTypeName; }
    // The driver reset after a level load: the unmanaged resources are released and made again.
    void NewScene() override { ResetResources(); }
    void ResetResources();

    int32_t OpenWindow(WindowHandle deviceWindow, WindowHandle focusWindow) override;
    void CloseWindow() override;
    void ResizeWindow(int32_t width, int32_t height) override;
    void BeginFrame() override;
    void EndFrame() override;
    void BeginView(cTViewport* viewport) override;
    void EndView() override;
    // Queue records in the open view of a ready device, holding what the records count.
    void SubmitModel(const tRefPtr<cTModel>& model) override;
    void SubmitSprite(const tRefPtr<cTSprite>& sprite) override;
    void SubmitLight(const tRefPtr<cTLight>& light) override;
    // A light node as a point entry of the open view: its kind is the entry's index (-1 gives none),
    // a directional kind (1, 2 or 5) has no place of its own and takes the view camera's position,
    // the two values are its attenuation and range and the flag word its mask. Recorded for the
    // frame and dropped with it; drawing reads none of them.
    void SubmitLightIndex(const tRefPtr<cTLight>& light) override;
    void SubmitGeometry(const tRefPtr<cTObject>& first, const tRefPtr<cTObject>& second,
                        const tRefPtr<cTObject>& third, const tRefPtr<cTObject>& fourth, const tMatrix4& matrix,
                        int32_t flags) override;
    // The box against the current view, then against the shadow frustum while a shadow map exists.
    uint32_t IsBoxVisible(const tBoundingBox* localBox, const tMatrix4& worldMatrix) override;
    void SetOverlayTexture(const tRefPtr<cTTexture>& texture, const tMatrix4& matrix) override;
    int32_t GetTriangleCount() override { return m_TriangleCount; }
    int32_t GetModelCount() override { return m_ModelCount; }
    int32_t GetFaceCount() override { return m_LastFrameFaces; }
    void GetScreenSize(int32_t& width, int32_t& height) override;
    // The front buffer as a BMP file; nothing without a device or before the first size is known.
    bool SaveScreenshot(cString fileName) override;
    // Gives the object the device item of its class and answers the requests it may send.
    uint32_t OnObjectRegistered(cTObject* object) override;
    // Acts on the object's current request through its item; 0 while the device is not up, for an
    // object without item and for requests its kind does not take. 1 from an extension that was
    // attached to the vertex shaders.
    int32_t LoadObject(cTObject* object) override;
    // Deletes the object's item, also while the device is lost or closed.
    void OnObjectUnregistered(cTObject* object) override;

    // Inspection.
    uint32_t GetStateWord() const { return m_State; }
    const tRenderOptions& GetOptions() const { return m_Options; }
    int32_t GetShadowMapMethod() const { return m_ShadowMapMethod; }
    int32_t GetVideoMemory() const { return m_VideoMemory; }
    Platform::GfxDevice* GetDevice() const { return m_Device; }
    const Platform::GfxPresentParameters& GetPresentParameters() const { return m_PresentParameters; }
    const Platform::GfxCaps& GetCaps() const { return m_Caps; }
    const tArray<cString>& GetMaterialNames() const { return m_MaterialNames; }
    const tArray<cRenderMaterial*>& GetRenderMaterials() const { return m_RenderMaterials; }
    const tRefPtr<cTMaterial>& GetDefaultMaterial() const { return m_DefaultMaterial; }
    const tCasterDrawItem& GetCasterDrawItem() const { return m_CasterDrawItem; }
    const tCasterDrawItem& GetAlphaCasterDrawItem() const { return m_AlphaCasterDrawItem; }
    const tDeviceStateCache& GetStateCache() const { return m_Cache; }
    // For measurement only: while on, every draw item binds its record and applies its pass afresh and
    // every state goes to the device whatever the caches hold (they still learn each value), which is
    // what drawing would cost without them. Off unless a benchmark turns it on.
    void BypassStateCaches(bool on) { m_BypassCaches = on; }
    Platform::GfxIndexBuffer* GetQuadIndexBuffer() const { return m_QuadIndices; }
    int32_t GetPresentedFrames() const { return m_PresentedFrames; }
    const tMatrix4& GetTextureMatrix(int32_t index) const { return m_TextureMatrices[index]; }
    static constexpr int32_t kTextureMatrixCount = 13;

    const tVertexShaderSet& GetInterpolationShaders() const { return m_InterpolationShaders; }
    const tVertexShaderSet& GetSkinShaders() const { return m_SkinShaders; }
    int32_t GetViewCount() const { return m_ViewCount; }
    const tArray<tModelRecord>& GetModelRecords() const { return m_ModelRecords; }
    // Null out of range.
    tModelRecord* ModelRecordAt(int32_t index)
    {
        return m_ModelRecords.IsValidIndex(index) ? &m_ModelRecords[index] : nullptr;
    }
    const tArray<tDrawItem>& GetDrawItems() const { return m_DrawItems; }
    const tArray<tSpriteRecord>& GetSpriteRecords() const { return m_SpriteRecords; }
    const tModelRecord* GetCurrentModelRecord() const { return m_CurrentRecord; }
    const tDrawItem* GetCurrentDrawItem() const { return m_CurrentItem; }
    const tDynamicVertexBuffer* GetDynamicVertexBufferRecord(int32_t stride) const
    {
        return stride >= 0 && stride < kDynamicVertexBufferStrides ? m_DynamicBuffers[stride] : nullptr;
    }
    uint32_t GetAppliedFeatures() const { return m_AppliedFeatures; }
    uint32_t GetActiveEffects() const { return m_ActiveEffects; }
    Platform::GfxTexture* GetGlowTexture(int32_t which) const { return m_GlowTextures[which]; }

    // Model drawing. Binding a record makes the device ready to draw its model, applying an item sets
    // up its pass, drawing an item does both when needed and issues its draw call; null forgets the
    // current record or item.
    void BindModelRecord(tModelRecord* record);
    void ApplyDrawItem(const tDrawItem* item);
    void DrawItem(const tDrawItem& item);
    // Writes a sprite or ribbon record's camera-facing quads into the 24-byte dynamic buffer.
    void ExpandCameraFacing(tModelRecord& record);
    // The cached declaration of the mask pair, made when absent; -1 when it cannot be made.
    int32_t FindVertexDeclaration(uint32_t interleavedMask, uint32_t separateMask);
    // The declaration of a fixed-function vertex format made current; answers its stride.
    int32_t SetVertexFormat(uint32_t fvf);
    const tArray<tVertexDeclarationEntry>& GetVertexDeclarations() const { return m_Declarations; }
    int32_t GetFrameViewCount() const { return m_ViewsInFrame; }
    const tViewRecord& GetView(int32_t index) const { return m_Views[index]; }
    const tViewRecord* GetCurrentView() const { return m_CurrentView; }
    const tArray<tMatrixEntry>& GetMatrixEntries() const { return m_MatrixEntries; }
    const tDrawItem& GetScreenItem() const { return m_ScreenItem; }
    // The shadow map that exists now (0 none) and its matrices; the frustum is in force only in a frame
    // whose sun light has been submitted.
    int32_t GetShadowMode() const { return m_ShadowMode; }
    int32_t GetShadowSize() const { return m_ShadowSize; }
    Platform::GfxTexture* GetShadowDepthTexture() const { return m_ShadowDepthTexture; }
    Platform::GfxTexture* GetShadowColourTexture() const { return m_ShadowColourTexture; }
    Platform::GfxSurface* GetShadowDepthSurface() const { return m_ShadowDepthSurface; }
    const tRefPtr<cTCamera>& GetShadowCamera() const { return m_ShadowCamera; }
    cTViewport* GetShadowViewport() const { return m_ShadowViewport.get(); }
    const tMatrix4& GetShadowView() const { return m_ShadowView; }
    const tMatrix4& GetShadowProjection() const { return m_ShadowProjection; }
    const tMatrix4& GetShadowViewProjection() const { return m_ShadowViewProjection; }
    bool HasFrameShadowProjection() const { return m_ShadowMode != kShadowMapNone && m_ShadowFrame == GetFrameCounter(); }
    const tRefPtr<cTMaterial>& GetAlphaCasterMaterial() const { return m_AlphaCasterMaterial; }
    const tRefPtr<cTMaterial>& GetCasterMaterial() const { return m_CasterMaterial; }
    // The glow's texture slot and its three materials (blur, composite, downsample), null while off.
    const tRefPtr<cTTexture>& GetGlowSlot() const { return m_GlowSlot; }
    const tRefPtr<cTMaterial>& GetGlowMaterial(int32_t which) const { return m_GlowMaterials[which]; }
    // Items left undrawn because their model's device buffers are missing.
    int32_t GetSkippedItemCount() const { return m_SkippedItems; }
    // The shared dynamic vertex buffer of that vertex size, made on first use; null for a stride of
    // 128 or more. A record whose buffer could not be made has none.
    tDynamicVertexBuffer* GetDynamicVertexBuffer(int32_t stride);
    // Creates and releases what the changed requested features need (bit 0 the glow targets, bit 2 the
    // bump maps, bit 3 the shadow map); called at the start of every frame's end and before a reset.
    void ApplyFeatureChanges();

    // The last device result of a call that may write a check line.
    static Platform::GfxResult GetLastDeviceResult();

private:
    void ReadRendererOptions();
    void BuildPresentParameters();
    // Stores the result as the last device result and, in verbose mode and with a step text, writes a
    // check line.
    Platform::GfxResult Check(const char* step, Platform::GfxResult result);
    void ProbeVideoMemory();
    void ChooseShadowMapMethod();
    bool CheckTextureFormats(const char* what, Platform::GfxFormat first, const char* firstStep,
                             Platform::GfxFormat second, const char* secondStep);
    void LoadMaterials();
    void LoadVertexShaders();
    tRefPtr<cTMaterial> MakeBuiltInMaterial(const char* name, uint32_t flags);
    void PointCasterAt(tCasterDrawItem& item, const tRefPtr<cTMaterial>& material);
    void ReleaseMaterials();
    void ReleaseVertexShaders();

    // Texture requests (TextureRequests.cpp).
    void LoadTexture(cTTexture& texture, cTextureItem& item, uint32_t request);
    void LoadTextureFromPixels(cTTexture& texture, cTextureItem& item, uint32_t request);
    void LoadTextureFromFile(cTTexture& texture, cTextureItem& item);
    // The texture detail: the loaded texture's top levels dropped, none below 4 x 4.
    void SkipTopLevels(cTextureItem& item);
    void AcquireTexture(cTTexture& texture, cTextureItem& item);
    void CompressTexture(cTTexture& texture, cTextureItem& item);
    void MinimizeTexture(cTextureItem& item);
    // Level 0 converted into a new one-level texture of the format, which takes the old one's place;
    // when the new texture or a level cannot be had, the old one stays.
    void ExchangeTexture(cTextureItem& item, const Platform::GfxSurfaceDesc& desc, Platform::GfxFormat format,
                         const char* createStep, const char* oldStep, const char* newStep, const char* convertStep);

    void LoadBuffer(cTElementBuffer& buffer, cBufferItem& item, uint32_t request);
    void PackInfluences(cTInfluenceBuffer& influences, cInfluenceItem& item, uint32_t request);
    void BindMaterial(const cTObject& material, cMaterialItem& item);
    void BuildModelLayout(cTModel& model, cModelItem& item);
    void BindVertexAnimation(cTModel& model, cModelItem& item);
    int32_t AttachVertexAnimation(cTVertexanimExtension& extension);
    int32_t AttachSkin(cTSkinExtension& skin);

    void InitUnmanagedResources();
    void ReleaseUnmanagedResources();
    void ClearFrameQueues();
    bool IsQueueing() const;
    void ReleaseDynamicBuffersOfObjects();
    void ReleaseDynamicVertexBuffers();
    void EnablePostEffects();
    void DisablePostEffects();
    void ReleaseGlowTargets();
    // Textures with a normal-map variant load again (on) or give their texture back (off).
    void ChangeBumpMaps(bool on);
    // Shadow maps (ShadowMaps.cpp).
    void ChangeShadowMap(bool on);
    void CreateShadowMap();
    void ReleaseShadowMap();
    void BeginShadowPass();
    // Glow (PostEffects.cpp).
    void DrawGlow(const Platform::GfxViewport& viewport);
    void ApplyEffectPass(const tRefPtr<cTMaterial>& material);
    void SetGlowSlot(Platform::GfxTexture* texture);
    // Every texture loaded from a file is asked to load again at the new texture detail.
    void ApplyTextureDetail();
    // The caster pass of a model into the shadow map and the shadow projection of a sun light; both
    // only while a shadow map exists.
    void DrawShadowCasters(tModelRecord& record);
    void UpdateShadowProjection(const tLightRecord& light);
    // Texture matrix 2 for the view's camera from this frame's shadow view-projection.
    void SetShadowTextureMatrix(const tMatrix4& camera);
    void RecoverLostDevice();
    void ResendFogStates();
    void ClearTextureStages();
    void SetRenderStateCached(uint32_t state, uint32_t value);
    void SetStageStateCached(uint32_t stage, uint32_t type, uint32_t value);
    void SetSamplerStateCached(uint32_t sampler, uint32_t type, uint32_t value);
    void CreateQuadIndexBuffer();
    // Frame drawing.
    void DrawView(tViewRecord& view);
    void SetViewLights(const tViewRecord& view);
    void ResetViewState();
    void DrawSprites(const tViewRecord& view, bool background);
    void DrawSprite(const tSpriteRecord& sprite);
    void SetFogAndMaterial(const tViewRecord& view);
    void FillSortList(const tViewRecord& view, bool opaque);
    void ReleaseVertexDeclarations();
    // Model drawing.
    void RefreshModelBuffers(tModelRecord& record);
    const float* ComputeRecordLight(tModelRecord& record);
    void QueueModelGroups(tModelRecord& record, int32_t recordIndex, cTModel& model, cModelItem& item);
    bool BindStreams(tModelRecord& record, cModelItem& item);
    void SetTextureCached(uint32_t stage, Platform::GfxTexture* texture);
    void SetStreamCached(uint32_t stream, Platform::GfxVertexBuffer* buffer, uint32_t offset, uint32_t stride);
    void SetIndicesCached(Platform::GfxIndexBuffer* indices);
    void SetDeclarationCached(Platform::GfxVertexDeclaration* declaration);
    void SetTextureMatrixCached(uint32_t stage, int32_t matrix);
    void UnbindVertexShader();
    void ApplyStages(const tDrawItem& item, const cRenderPass& pass);
    uint32_t StreamLimit() const;
    uint32_t StageLimit() const;
    uint32_t LightLimit() const;

    template <typename... Args>
    void Log(const char* format, Args... args)
    {
        if (m_RenderLog)
            m_RenderLog->Print(format, args...);
    }
    void LogText(const char* text)
    {
        if (m_RenderLog)
            m_RenderLog->Print("%s", text);
    }
    void Indent()
    {
        if (m_RenderLog)
            m_RenderLog->Indent();
    }
    void Unindent()
    {
        if (m_RenderLog)
            m_RenderLog->Unindent();
    }

    // Direct3D objects.
    Platform::GfxSystem* m_System = nullptr;
    Platform::GfxDevice* m_Device = nullptr;
    Platform::GfxPresentParameters m_PresentParameters;
    Platform::GfxCaps m_Caps;

    // Window and state.
    WindowHandle m_DeviceWindow = 0;
    WindowHandle m_FocusWindow = 0;
    int32_t m_VideoMemory = 0; // megabytes, 0 when not measured
    uint32_t m_State = 0;
    int32_t m_BackBufferWidth = 0;
    int32_t m_BackBufferHeight = 0;

    int32_t m_ShadowMapMethod = kShadowMapNone;

    std::unique_ptr<cRenderLog> m_RenderLog;
    std::unique_ptr<cRenderLog> m_ResultLog;

    tRenderOptions m_Options;
    int32_t m_PresentedFrames = 0;

    Platform::GfxIndexBuffer* m_QuadIndices = nullptr;

    tArray<cRenderMaterial*> m_RenderMaterials;
    tArray<cString> m_MaterialNames;
    tArray<cString> m_UnknownMaterialNames; // reported once each
    Platform::GfxMaterial m_FixedMaterial;

    // Built-in engine materials.
    tRefPtr<cTMaterial> m_DefaultMaterial;
    tRefPtr<cTMaterial> m_ScreenQuadMaterial;
    tRefPtr<cTMaterial> m_CasterMaterial;
    tRefPtr<cTMaterial> m_AlphaCasterMaterial;
    tRefPtr<cTMaterial> m_FullMaterial;
    tRefPtr<cTMaterial> m_FullAlphaMaterial;
    tRefPtr<cTMaterial> m_FullAlpha2Material;

    tCasterDrawItem m_ScreenDrawItem;
    tCasterDrawItem m_CasterDrawItem;
    tCasterDrawItem m_AlphaCasterDrawItem;
    tMatrix4 m_TextureMatrices[kTextureMatrixCount];
    Platform::GfxSurface* m_BackBufferSurface = nullptr;
    Platform::GfxSurface* m_DepthStencilSurface = nullptr;
    tDeviceStateCache m_Cache;
    bool m_BypassCaches = false;

    tVertexShaderSet m_InterpolationShaders;
    tVertexShaderSet m_SkinShaders;

    tRefPtr<cTTexture> m_ShadowMapTexture;
    tMatrix4 m_ShadowMapMatrix;

    // Views and frame queues of the current frame. The view list keeps its records (and their light
    // storage) from frame to frame; m_ViewsInFrame of them are in use.
    int32_t m_ViewCount = 0;
    tArray<tViewRecord> m_Views{kGrowBy32};
    int32_t m_ViewsInFrame = 0;
    tViewRecord* m_CurrentView = nullptr;
    tArray<tModelRecord> m_ModelRecords{kGrowBy32};
    tArray<tDrawItem> m_DrawItems{kGrowBy32};
    tArray<tMatrixEntry> m_MatrixEntries{kGrowBy32};
    tArray<tSpriteRecord> m_SpriteRecords{kGrowBy32};
    tArray<tSortEntry> m_SortWork{kGrowBy32};
    tArray<tSortEntry> m_SortScratch{kGrowBy32};
    uint32_t m_SortCounts[256] = {};
    tArray<tVertexDeclarationEntry> m_Declarations{kGrowBy32};
    tMatrix4 m_CurrentViewProjection = tMatrix4::Identity;
    tMatrix4 m_ShadowViewProjection = tMatrix4::Identity;
    int32_t m_ShadowMode = kShadowMapNone; // the shadow map that exists now
    bool m_InScene = false;
    tDrawItem m_ScreenItem;
    int32_t m_SkippedItems = 0;
    float m_VertexConstants[kExtraConstantEnd * 4] = {}; // staging of registers 0 to 88
    float m_PixelConstants[8] = {};
    float m_FogConstants[4] = {}; // register 89, kept from the last view with a fog range
    // The shadow map: textures and their level-0 surfaces (kind 2 has a plain depth surface), the
    // camera and viewport of the sun, and the frame whose sun set the matrices.
    Platform::GfxTexture* m_ShadowDepthTexture = nullptr;
    Platform::GfxTexture* m_ShadowColourTexture = nullptr;
    Platform::GfxSurface* m_ShadowDepthSurface = nullptr;
    Platform::GfxSurface* m_ShadowColourSurface = nullptr;
    int32_t m_ShadowSize = 2048;
    tRefPtr<cTCamera> m_ShadowCamera;
    std::unique_ptr<cTViewport> m_ShadowViewport;
    tMatrix4 m_ShadowView = tMatrix4::Identity;
    tMatrix4 m_ShadowProjection = tMatrix4::Identity;
    int32_t m_ShadowFrame = -1;
    tDrawItem m_CasterItem;
    tDrawItem m_AlphaCasterItem;
    tModelRecord* m_CurrentRecord = nullptr;
    const tDrawItem* m_CurrentItem = nullptr;
    tDynamicVertexBuffer* m_DynamicBuffers[kDynamicVertexBufferStrides] = {};

    // Features as last applied, and what they made.
    uint32_t m_AppliedFeatures = 0;
    int32_t m_AppliedTextureDetail = 0;
    uint32_t m_ActiveEffects = 0;
    Platform::GfxTexture* m_GlowTextures[2] = {};
    Platform::GfxSurface* m_GlowSurfaces[2] = {};
    tRefPtr<cTTexture> m_GlowSlot;
    tRefPtr<cTMaterial> m_GlowMaterials[3]; // "D3DEFFECT1" to "D3DEFFECT3"
    int32_t m_GlowFailedFrame = -1;        // the frame whose back-buffer copy failed

    // Frame statistics.
    int32_t m_TriangleCount = 0;
    int32_t m_ModelCount = 0;
    int32_t m_LastFrameFaces = 0;
};

// The texture-adjust matrix of the shadow maps.
extern tMatrix4 g_ShadowTextureAdjust;

// The engine's data folder ("inf"), in which the option, material and shader files lie.
cString GetRenderDataFolder();

// Gives back one reference of a graphics object and forgets it.
template <typename T>
void ReleaseGfxObject(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
