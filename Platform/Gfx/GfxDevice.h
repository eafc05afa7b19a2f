// The graphics device: the adapter service (display modes, format and multisample checks,
// capabilities, device creation), the device (reset, present, scenes, clears, state, drawing) and
// its resources (textures with mip levels, surfaces, render targets, depth-stencil surfaces, vertex
// and index buffers), all of which keep their bytes in memory. The renderer calls it on the main
// thread only.
//
// Rules a caller keeps:
// - Every object is reference counted: a creation or a Get... that hands out an object counts one
//   reference, which the caller gives back with Release. Binding an object to the device (texture,
//   stream, indices, render target, shaders, declaration) makes the device hold one more, except the
//   swap chain's own back buffer and depth-stencil surface. A texture level counts on its texture.
// - Calls check their arguments: a bad one (a size of 0, a level or rect out of range, a lock past
//   the end) answers kGfxInvalidCall and changes nothing. Each call is one record of the call log.
// - Default-pool resources are lost at a reset: Reset fails (kGfxInvalidCall) while any of them is
//   alive, or while the caller holds the back buffer or the automatic depth-stencil surface.
// - After a lost device (Present answers kGfxDeviceLost), poll TestCooperativeLevel until it answers
//   kGfxDeviceNotReset, then Reset.
//
// The layer behaves as its GfxHost (GfxHost.h) says: the capability and format profile, injected
// faults, the call log and the back end that shows the pixels. Without a host installed, the default
// host answers: a capable adapter and the headless back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Platform/Gfx/GfxTypes.h"

namespace Platform
{
class GfxDevice;
class GfxHost;
enum class GfxOperation : uint8_t;
class GfxTexture;

class GfxObject
{
  public:
    GfxObject(const GfxObject&) = delete;
    GfxObject& operator=(const GfxObject&) = delete;

    // Both answer the new count. A release past zero does nothing and answers 0.
    virtual uint32_t AddRef() noexcept;
    virtual uint32_t Release() noexcept;
    virtual uint32_t RefCount() const noexcept { return References; }

  protected:
    GfxObject() = default;
    virtual ~GfxObject() = default;
    // The count reached zero: destroys the object unless its owner keeps it.
    virtual void OnLastRelease() noexcept { delete this; }

  private:
    uint32_t References = 1;
};

class GfxResource : public GfxObject
{
  public:
    GfxResourceType GetType() const noexcept { return Type; }
    GfxPool GetPool() const noexcept { return Pool; }
    uint32_t GetUsage() const noexcept { return Usage; }
    // Managed resources: a hint to bring the resource into video memory.
    void PreLoad() noexcept;
    // The host of the device that made it.
    GfxHost& Host() const noexcept;

    // A back end's own record of this resource (a GL texture name, say); 0 when it keeps none.
    uintptr_t backendData = 0;

  protected:
    GfxResource(GfxDevice& device, GfxResourceType type, GfxPool pool, uint32_t usage, uint64_t videoBytes,
                bool counted);
    ~GfxResource() override;

    GfxDevice* Device;

  private:
    friend class GfxDevice;
    GfxResourceType Type;
    GfxPool Pool;
    uint32_t Usage;
    uint64_t VideoBytes; // counted against the video memory while alive (default pool only)
    bool Counted;        // a resource of its own (not a texture level or a swap-chain surface)
};

class GfxSurface final : public GfxResource
{
  public:
    GfxResult GetDesc(GfxSurfaceDesc* desc) const noexcept;
    // Null rect: the whole surface. Fails for surfaces that cannot be locked, a rect outside the
    // surface or empty, and a surface already locked.
    GfxResult LockRect(GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) noexcept;
    GfxResult UnlockRect() noexcept;
    bool IsLocked() const noexcept { return Locked; }

    // Texture levels count their references on their texture.
    uint32_t AddRef() noexcept override;
    uint32_t Release() noexcept override;
    uint32_t RefCount() const noexcept override;
    GfxTexture* GetContainer() const noexcept { return Container; }

    // The stored pixels, for the layer, its back ends and tests (rows Pitch() bytes apart).
    uint32_t Width() const noexcept { return Desc.width; }
    uint32_t Height() const noexcept { return Desc.height; }
    GfxFormat Format() const noexcept { return Desc.format; }
    uint32_t Pitch() const noexcept { return RowPitch; }
    uint32_t RowCount() const noexcept { return Rows; }
    uint8_t* Bytes();
    size_t ByteCount() const noexcept { return size_t(RowPitch) * Rows; }

  private:
    friend class GfxDevice;
    friend class GfxTexture;
    enum class Role
    {
        Plain,
        RenderTarget,
        DepthStencil,
        Level,
        SwapChain, // the back buffer or the automatic depth-stencil surface: the device owns it
    };

    GfxSurface(GfxDevice& device, const GfxSurfaceDesc& desc, Role role, bool lockable, GfxTexture* container,
               uint64_t videoBytes);
    ~GfxSurface() override = default;

    GfxSurfaceDesc Desc;
    Role SurfaceRole;
    bool Lockable;
    bool Locked = false;
    bool LockedReadOnly = false;
    GfxTexture* Container;
    uint32_t RowPitch;
    uint32_t Rows;
    std::vector<uint8_t> Storage; // made on first use
};

class GfxTexture final : public GfxResource
{
  public:
    uint32_t GetLevelCount() const noexcept { return uint32_t(Levels.size()); }
    GfxResult GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) const noexcept;
    // Counts one reference on the texture.
    GfxResult GetSurfaceLevel(uint32_t level, GfxSurface** surface) noexcept;
    GfxResult LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) noexcept;
    GfxResult UnlockRect(uint32_t level) noexcept;
    // The level itself, without a reference (null out of range); for the layer, back ends and tests.
    GfxSurface* Level(uint32_t level) const noexcept;

  private:
    friend class GfxDevice;
    GfxTexture(GfxDevice& device, uint32_t usage, GfxPool pool, uint64_t videoBytes);
    ~GfxTexture() override;

    std::vector<GfxSurface*> Levels;
};

class GfxBuffer : public GfxResource
{
  public:
    GfxResult GetDesc(GfxBufferDesc* desc) const noexcept;
    // offset and size in bytes; size 0 locks from offset to the end. Fails outside the buffer,
    // on an empty range and on a buffer already locked. Discard and no-overwrite locks need a dynamic
    // buffer; a no-overwrite lock fails over bytes a draw has read since the last discard.
    GfxResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) noexcept;
    GfxResult Unlock() noexcept;
    bool IsLocked() const noexcept { return Locked; }
    uint32_t LastLockFlags() const noexcept { return LastFlags; }
    // The byte range of the last lock, for back ends that copy only what changed.
    uint32_t LastLockBegin() const noexcept { return LockedBegin; }
    uint32_t LastLockEnd() const noexcept { return LockedEnd; }
    uint32_t Size() const noexcept { return Desc.size; }
    uint8_t* Bytes();
    // The device notes the bytes [begin, end) that a draw read; a discard forgets them.
    void NoteRead(uint64_t begin, uint64_t end) noexcept;
    uint64_t ReadBegin() const noexcept { return ReadFrom; }
    uint64_t ReadEnd() const noexcept { return ReadTo; }

  protected:
    GfxBuffer(GfxDevice& device, const GfxBufferDesc& desc, uint64_t videoBytes);

  private:
    GfxBufferDesc Desc;
    bool Locked = false;
    bool LockedReadOnly = false;
    uint32_t LastFlags = 0;
    uint64_t ReadFrom = 0; // bytes read by draws since the last discard; empty when equal
    uint64_t ReadTo = 0;
    uint32_t LockedBegin = 0;
    uint32_t LockedEnd = 0;
    std::vector<uint8_t> Storage;
};

class GfxVertexBuffer final : public GfxBuffer
{
  private:
    friend class GfxDevice;
    using GfxBuffer::GfxBuffer;
};

class GfxIndexBuffer final : public GfxBuffer
{
  public:
    uint32_t IndexSize() const noexcept;

  private:
    friend class GfxDevice;
    using GfxBuffer::GfxBuffer;
};

// Shaders and vertex declarations: device objects that no pool holds.
class GfxDeviceChild : public GfxObject
{
  protected:
    explicit GfxDeviceChild(GfxDevice& device);
    ~GfxDeviceChild() override;
    GfxDevice* Device;
};

class GfxShader final : public GfxDeviceChild
{
  public:
    bool IsPixelShader() const noexcept { return Pixel; }
    const std::vector<uint32_t>& Code() const noexcept { return Tokens; }
    // Owned by the back end: what it made of the code, so that it translates each shader once.
    uintptr_t backendData = 0;

  private:
    friend class GfxDevice;
    GfxShader(GfxDevice& device, bool pixel, std::vector<uint32_t> tokens);
    bool Pixel;
    std::vector<uint32_t> Tokens;
};

class GfxVertexDeclaration final : public GfxDeviceChild
{
  public:
    // Without the end marker.
    const std::vector<GfxVertexElement>& Elements() const noexcept { return List; }

  private:
    friend class GfxDevice;
    GfxVertexDeclaration(GfxDevice& device, std::vector<GfxVertexElement> elements);
    std::vector<GfxVertexElement> List;
};

struct GfxStreamBinding
{
    GfxVertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

constexpr uint32_t kGfxShaderIntConstants = 16;
constexpr uint32_t kGfxShaderBoolConstants = 16;

// Everything set on the device, as a back end needs it at a draw call. Pointers are held bindings.
struct GfxDeviceState
{
    uint32_t renderStates[kGfxRenderStateLimit] = {};
    uint32_t stageStates[kGfxStageCount][kGfxTextureStageStateLimit] = {};
    uint32_t samplerStates[kGfxSamplerCount][kGfxSamplerStateLast + 1] = {};
    GfxTexture* textures[kGfxSamplerCount] = {};
    std::vector<GfxStreamBinding> streams;
    GfxIndexBuffer* indices = nullptr;
    GfxVertexDeclaration* declaration = nullptr;
    uint32_t fvf = 0;
    GfxShader* vertexShader = nullptr;
    GfxShader* pixelShader = nullptr;
    std::vector<float> vertexConstants; // four floats per register
    std::vector<float> pixelConstants;
    // The integer (four a register) and boolean constants of version 2.0 shaders; a boolean is true when not 0.
    int32_t vertexIntConstants[kGfxShaderIntConstants][4] = {};
    int32_t pixelIntConstants[kGfxShaderIntConstants][4] = {};
    int32_t vertexBoolConstants[kGfxShaderBoolConstants] = {};
    int32_t pixelBoolConstants[kGfxShaderBoolConstants] = {};
    std::map<uint32_t, GfxMatrix> transforms;
    GfxMaterial material;
    std::map<uint32_t, GfxLight> lights;
    std::map<uint32_t, bool> lightsEnabled;
    GfxSurface* renderTarget = nullptr;
    GfxSurface* depthStencil = nullptr;
    GfxViewport viewport;
    // Honoured while kGfxRsScissorTestEnable is not 0; the whole target after a reset or a new target.
    GfxRect scissor;
};

struct GfxDrawCall
{
    GfxPrimitiveType type = GfxPrimitiveType::TriangleList;
    bool indexed = false;
    int32_t baseVertex = 0;     // indexed only
    uint32_t minIndex = 0;      // indexed only
    uint32_t vertexCount = 0;   // indexed only: vertices the indices reach
    uint32_t start = 0;         // first vertex, or first index when indexed
    uint32_t primitiveCount = 0;
};

class GfxDevice final : public GfxObject
{
  public:
    // Lost-device protocol.
    GfxResult TestCooperativeLevel() noexcept;
    // Writes the back-buffer size it used back into params.
    GfxResult Reset(GfxPresentParameters* params) noexcept;
    GfxResult Present() noexcept;

    GfxResult BeginScene() noexcept;
    GfxResult EndScene() noexcept;
    // Fills the viewport (cut by rects when count is not 0) of the render target and the
    // depth-stencil surface.
    GfxResult Clear(uint32_t count, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                    uint32_t stencil) noexcept;

    GfxResult GetDeviceCaps(GfxCaps* caps) const noexcept;
    // Whole megabytes of video memory not taken by default-pool resources, in bytes.
    uint32_t GetAvailableTextureMem() const noexcept;
    GfxResult EvictManagedResources() noexcept;

    // Resources.
    GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                            GfxPool pool, GfxTexture** texture) noexcept;
    GfxResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format, GfxPool pool,
                                          GfxSurface** surface) noexcept;
    GfxResult CreateRenderTarget(uint32_t width, uint32_t height, GfxFormat format, GfxMultisample multisample,
                                 uint32_t quality, bool lockable, GfxSurface** surface) noexcept;
    GfxResult CreateDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format,
                                        GfxMultisample multisample, uint32_t quality, bool discard,
                                        GfxSurface** surface) noexcept;
    GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                 GfxVertexBuffer** buffer) noexcept;
    GfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                GfxIndexBuffer** buffer) noexcept;
    // Shader code: a version token, instructions, the end token; bytes a multiple of 4.
    GfxResult CreateVertexShader(const void* code, size_t bytes, GfxShader** shader) noexcept;
    GfxResult CreatePixelShader(const void* code, size_t bytes, GfxShader** shader) noexcept;
    // count includes the end marker, which must be last.
    GfxResult CreateVertexDeclaration(const GfxVertexElement* elements, size_t count,
                                      GfxVertexDeclaration** declaration) noexcept;

    // Targets and the front buffer.
    GfxResult GetRenderTarget(uint32_t index, GfxSurface** surface) noexcept;
    GfxResult SetRenderTarget(uint32_t index, GfxSurface* surface) noexcept; // also resets the viewport
    GfxResult GetDepthStencilSurface(GfxSurface** surface) noexcept;
    GfxResult SetDepthStencilSurface(GfxSurface* surface) noexcept;
    GfxResult GetBackBuffer(uint32_t swapChain, uint32_t index, GfxSurface** surface) noexcept;
    // Copies what the last Present showed into an A8R8G8B8 system-memory or scratch surface of the
    // same size.
    GfxResult GetFrontBufferData(uint32_t swapChain, GfxSurface* surface) noexcept;
    // Between default-pool surfaces of the same format (or X8R8G8B8 and A8R8G8B8). A copy of the same
    // size is exact; scaling takes the nearest pixel with filter None or Point and weighs the four
    // nearest with Linear, which formats of integer channels take; another filter is refused.
    GfxResult StretchRect(GfxSurface* source, const GfxRect* sourceRect, GfxSurface* target,
                          const GfxRect* targetRect, GfxTextureFilter filter) noexcept;
    GfxResult GetViewport(GfxViewport* viewport) const noexcept;
    GfxResult SetViewport(const GfxViewport& viewport) noexcept;
    // The rectangle draws keep to while kGfxRsScissorTestEnable is on; clears and copies ignore it.
    // One inside the render target and not inverted (empty is allowed: nothing is drawn).
    GfxResult GetScissorRect(GfxRect* rect) const noexcept;
    GfxResult SetScissorRect(const GfxRect& rect) noexcept;

    // State.
    GfxResult SetRenderState(uint32_t state, uint32_t value) noexcept;
    GfxResult GetRenderState(uint32_t state, uint32_t* value) const noexcept;
    GfxResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) noexcept;
    GfxResult GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const noexcept;
    GfxResult SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) noexcept;
    GfxResult GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const noexcept;
    GfxResult SetTexture(uint32_t stage, GfxTexture* texture) noexcept;
    GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset, uint32_t stride) noexcept;
    GfxResult SetIndices(GfxIndexBuffer* buffer) noexcept;
    GfxResult SetVertexDeclaration(GfxVertexDeclaration* declaration) noexcept;
    GfxResult SetFVF(uint32_t fvf) noexcept;
    GfxResult SetVertexShader(GfxShader* shader) noexcept;
    GfxResult SetPixelShader(GfxShader* shader) noexcept;
    GfxResult SetVertexShaderConstantF(uint32_t start, const float* values, uint32_t registers) noexcept;
    GfxResult SetPixelShaderConstantF(uint32_t start, const float* values, uint32_t registers) noexcept;
    GfxResult SetVertexShaderConstantI(uint32_t start, const int32_t* values, uint32_t registers) noexcept;
    GfxResult SetPixelShaderConstantI(uint32_t start, const int32_t* values, uint32_t registers) noexcept;
    GfxResult SetVertexShaderConstantB(uint32_t start, const int32_t* values, uint32_t count) noexcept;
    GfxResult SetPixelShaderConstantB(uint32_t start, const int32_t* values, uint32_t count) noexcept;
    GfxResult SetTransform(uint32_t slot, const GfxMatrix& matrix) noexcept;
    GfxResult SetMaterial(const GfxMaterial& material) noexcept;
    GfxResult SetLight(uint32_t index, const GfxLight& light) noexcept;
    GfxResult LightEnable(uint32_t index, bool enable) noexcept;

    // Drawing: checked against the bound buffers and handed to the back end.
    GfxResult DrawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) noexcept;
    GfxResult DrawIndexedPrimitive(GfxPrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                   uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) noexcept;

    // Inspection, for back ends and tests.
    const GfxDeviceState& State() const noexcept { return Current; }
    const GfxPresentParameters& PresentParameters() const noexcept { return Params; }
    int32_t LiveResourceCount(GfxPool pool) const noexcept;
    uint64_t DefaultPoolBytes() const noexcept { return VideoBytesInUse; }
    int32_t PresentCount() const noexcept { return Presents; }
    int32_t EvictionCount() const noexcept { return Evictions; }
    bool IsInScene() const noexcept { return InScene; }
    bool IsLost() const noexcept { return Status != kGfxOk; }
    GfxHost& Host() const noexcept { return *OwnerHost; }

    uint32_t Release() noexcept override;
    uint32_t RefCount() const noexcept override { return ExternalReferences; }
    uint32_t AddRef() noexcept override;

  private:
    friend class GfxSystem;
    friend class GfxResource;
    friend class GfxDeviceChild;
    friend class GfxSurface;
    friend class GfxBuffer;

    GfxDevice(GfxHost& host, uintptr_t focusWindow, const GfxCaps& caps);
    ~GfxDevice() override;

    GfxResult CreateSwapChain(GfxPresentParameters& params);
    void ReleaseSwapChain();
    void CopyFront(const uint8_t* source); // into FrontBuffer, opaque for an X8R8G8B8 back buffer
    void ResetState();
    void UnbindAll();
    template <typename T>
    void BindTyped(T*& slot, T* object);
    GfxResult Admit(GfxResult checked, GfxOperation operation, GfxPool pool, uint64_t bytes);
    template <typename T>
    GfxResult CreateBuffer(const char* call, GfxOperation operation, const GfxBufferDesc& desc, T** buffer);
    GfxResult CheckTarget(GfxSurface* surface, bool depth) const;
    GfxResult ValidateDraw(const GfxDrawCall& call) const;
    void NoteStreamsRead(const GfxDrawCall& call);
    GfxResult CreateSurface(const char* call, uint32_t width, uint32_t height, GfxFormat format, GfxPool pool,
                            GfxMultisample multisample, uint32_t quality, bool lockable, uint32_t role,
                            GfxSurface** surface);
    GfxResult CreateShader(bool pixel, const void* code, size_t bytes, GfxShader** shader);
    GfxResult SetShader(bool pixel, GfxShader* shader) noexcept;
    GfxResult SetShaderConstants(std::vector<float>& constants, const char* call, uint32_t start,
                                 const float* values, uint32_t registers);
    GfxResult SetShaderConstants(int32_t* constants, uint32_t limit, uint32_t width, const char* call,
                                 uint32_t start, const int32_t* values, uint32_t registers);
    void ResourceMade(GfxResource& resource);
    void ResourceGone(GfxResource& resource);
    void Hold() noexcept { ++InternalReferences; }
    void Drop() noexcept;

    GfxHost* OwnerHost;
    uintptr_t FocusWindow;
    GfxCaps Caps;
    GfxPresentParameters Params;
    GfxDeviceState Current;
    GfxSurface* BackBuffer = nullptr;
    GfxSurface* AutoDepthStencil = nullptr;
    std::vector<uint8_t> FrontBuffer; // A8R8G8B8, the size of the back buffer
    bool FrontKept = false;           // the back end holds the newer front buffer (KeptFront)
    uint32_t FrontWidth = 0;
    uint32_t FrontHeight = 0;
    GfxResult Status = kGfxOk; // kGfxOk, kGfxDeviceLost or kGfxDeviceNotReset
    bool InScene = false;
    uint32_t ExternalReferences = 1;
    uint32_t InternalReferences = 0; // resources and children still alive
    bool Released = false;
    int32_t LiveByPool[kGfxPoolCount] = {};
    uint64_t VideoBytesInUse = 0;
    int32_t Presents = 0;
    int32_t Evictions = 0;
};

// The adapter service.
class GfxSystem final : public GfxObject
{
  public:
    uint32_t GetAdapterCount() const noexcept;
    // 0 for an adapter that does not exist.
    uint32_t GetAdapterModeCount(uint32_t adapter, GfxFormat format) const noexcept;
    GfxResult EnumAdapterModes(uint32_t adapter, GfxFormat format, uint32_t index, GfxDisplayMode* mode) const noexcept;
    // kGfxNotAvailable when the adapter cannot make a resource of that type, format and usage.
    GfxResult CheckDeviceFormat(uint32_t adapter, GfxFormat adapterFormat, uint32_t usage, GfxResourceType type,
                                GfxFormat format) const noexcept;
    // qualityLevels (may be null) receives the number of quality levels.
    GfxResult CheckDeviceMultiSampleType(uint32_t adapter, GfxFormat format, bool windowed,
                                         GfxMultisample multisample, uint32_t* qualityLevels) const noexcept;
    GfxResult GetDeviceCaps(uint32_t adapter, GfxCaps* caps) const noexcept;
    // Writes the back-buffer size it used back into params.
    GfxResult CreateDevice(uint32_t adapter, uintptr_t focusWindow, uint32_t behaviourFlags,
                           GfxPresentParameters* params, GfxDevice** device) noexcept;

    GfxHost& Host() const noexcept { return *OwnerHost; }

  private:
    friend GfxSystem* CreateGfxSystem() noexcept;
    explicit GfxSystem(GfxHost& host) : OwnerHost(&host) {}
    GfxHost* OwnerHost;
};

// The adapter service of the current host (GfxHost.h); null when it cannot be made.
GfxSystem* CreateGfxSystem() noexcept;
} // namespace Platform
