// The graphics layer's basic values: result codes, formats, pools, usage and lock flags, the present
// parameters, the capabilities and the small records the device calls take. Numbers keep the values
// that the program's data uses: render materials store state numbers and state values as numbers,
// and the logs print result codes and format numbers.
#pragma once

#include <cstdint>

namespace Platform
{
// Negative means failure; logs print the code in hexadecimal.
using GfxResult = int32_t;

constexpr GfxResult kGfxOk = 0;
constexpr GfxResult kGfxFailed = int32_t(0x80004005u);
constexpr GfxResult kGfxOutOfMemory = int32_t(0x8007000Eu);
constexpr GfxResult kGfxInvalidCall = int32_t(0x8876086Cu);
constexpr GfxResult kGfxNotFound = int32_t(0x88760866u);
constexpr GfxResult kGfxNotAvailable = int32_t(0x8876086Au);
constexpr GfxResult kGfxOutOfVideoMemory = int32_t(0x8876017Cu);
constexpr GfxResult kGfxDeviceLost = int32_t(0x88760868u);
constexpr GfxResult kGfxDeviceNotReset = int32_t(0x88760869u);
constexpr GfxResult kGfxDriverInternalError = int32_t(0x88760827u);

constexpr bool GfxSucceeded(GfxResult result) { return result >= 0; }

constexpr uint32_t GfxFourCc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

enum class GfxFormat : uint32_t
{
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28,
    A2R10G10B10 = 35,
    A16B16G16R16 = 36,
    L8 = 50,
    A4L4 = 52,
    D16Lockable = 70,
    D32 = 71,
    D24S8 = 75,
    D24X8 = 77,
    D16 = 80,
    VertexData = 100,
    Index16 = 101,
    Index32 = 102,
    R16F = 111,
    A16B16G16R16F = 113,
    R32F = 114,
    Dxt1 = GfxFourCc('D', 'X', 'T', '1'),
    Dxt5 = GfxFourCc('D', 'X', 'T', '5'),
};

enum class GfxPool : uint32_t
{
    Default = 0,     // lost at a reset: must be released before it
    Managed = 1,     // survives a reset
    SystemMemory = 2,
    Scratch = 3,     // plain memory, never bound to the device
};
constexpr int32_t kGfxPoolCount = 4;

enum class GfxResourceType : uint32_t
{
    Surface = 1,
    Texture = 3,
    VertexBuffer = 6,
    IndexBuffer = 7,
};

// Usage flags.
constexpr uint32_t kGfxUsageRenderTarget = 0x00000001;
constexpr uint32_t kGfxUsageDepthStencil = 0x00000002;
constexpr uint32_t kGfxUsageWriteOnly = 0x00000008;
constexpr uint32_t kGfxUsageDynamic = 0x00000200;

// Lock flags.
constexpr uint32_t kGfxLockReadOnly = 0x00000010;
constexpr uint32_t kGfxLockNoSysLock = 0x00000800;
constexpr uint32_t kGfxLockNoOverwrite = 0x00001000;
constexpr uint32_t kGfxLockDiscard = 0x00002000;

// Clear flags.
constexpr uint32_t kGfxClearTarget = 0x1;
constexpr uint32_t kGfxClearZBuffer = 0x2;
constexpr uint32_t kGfxClearStencil = 0x4;

// Device creation flags.
constexpr uint32_t kGfxCreateSoftwareVertexProcessing = 0x00000020;
constexpr uint32_t kGfxCreateHardwareVertexProcessing = 0x00000040;

// Presentation intervals.
constexpr uint32_t kGfxPresentIntervalDefault = 0;
constexpr uint32_t kGfxPresentIntervalOne = 1;
constexpr uint32_t kGfxPresentIntervalImmediate = 0x80000000u;

// Capability bits of GfxCaps::devCaps2.
constexpr uint32_t kGfxDevCaps2StreamOffset = 0x00000001;

enum class GfxMultisample : uint32_t
{
    None = 0,
    NonMaskable = 1,
    Samples2 = 2,
    Samples4 = 4,
    Samples8 = 8,
};

enum class GfxSwapEffect : uint32_t
{
    Discard = 1,
    Flip = 2,
    Copy = 3,
};

enum class GfxPrimitiveType : uint32_t
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum class GfxTextureFilter : uint32_t
{
    None = 0,
    Point = 1,
    Linear = 2,
    Anisotropic = 3,
};

// Shader version words as the capabilities report them and shader code begins with.
constexpr uint32_t GfxVertexShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr uint32_t GfxPixelShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFF0000u | (major << 8) | minor; }
constexpr uint32_t kGfxShaderEndToken = 0x0000FFFFu;

struct GfxDisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    GfxFormat format = GfxFormat::Unknown;
};

struct GfxPresentParameters
{
    // 0 x 0 in a window: the device window's client size (written back by creation and reset).
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    GfxFormat backBufferFormat = GfxFormat::Unknown;
    uint32_t backBufferCount = 1;
    GfxMultisample multisampleType = GfxMultisample::None;
    uint32_t multisampleQuality = 0;
    GfxSwapEffect swapEffect = GfxSwapEffect::Discard;
    uintptr_t deviceWindow = 0; // 0: the focus window
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    GfxFormat autoDepthStencilFormat = GfxFormat::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0; // 0 lets the device choose
    uint32_t presentationInterval = kGfxPresentIntervalDefault;
};

// The device capabilities the renderer reads.
struct GfxCaps
{
    uint32_t devCaps2 = kGfxDevCaps2StreamOffset;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t maxActiveLights = 8;
    uint32_t maxStreams = 16;
    uint32_t maxSimultaneousTextures = 8;
    uint32_t maxTextureBlendStages = 8;
    uint32_t maxPrimitiveCount = 0xFFFFF;
    uint32_t maxVertexIndex = 0xFFFFF;
    uint32_t vertexShaderVersion = GfxVertexShaderVersion(2, 0);
    uint32_t pixelShaderVersion = GfxPixelShaderVersion(2, 0);
    uint32_t maxVertexShaderConstants = 256;
};

// Left and top inside, right and bottom outside.
struct GfxRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct GfxViewport
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct GfxLockedRect
{
    int32_t pitch = 0; // bytes from one row (of blocks, for compressed formats) to the next
    void* bits = nullptr;
};

struct GfxSurfaceDesc
{
    GfxFormat format = GfxFormat::Unknown;
    GfxResourceType type = GfxResourceType::Surface;
    uint32_t usage = 0;
    GfxPool pool = GfxPool::Default;
    GfxMultisample multisampleType = GfxMultisample::None;
    uint32_t multisampleQuality = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct GfxBufferDesc
{
    GfxFormat format = GfxFormat::VertexData; // Index16 or Index32 for index buffers
    GfxResourceType type = GfxResourceType::VertexBuffer;
    uint32_t usage = 0;
    GfxPool pool = GfxPool::Default;
    uint32_t size = 0;
    uint32_t fvf = 0;
};

struct GfxMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

struct GfxColourValue
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

struct GfxMaterial
{
    GfxColourValue diffuse;
    GfxColourValue ambient;
    GfxColourValue specular;
    GfxColourValue emissive;
    float power = 0;
};

struct GfxLight
{
    uint32_t type = 3; // 1 point, 2 spot, 3 directional
    GfxColourValue diffuse;
    GfxColourValue specular;
    GfxColourValue ambient;
    float position[3] = {};
    float direction[3] = {0, 0, 1};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
};

// One element of a vertex declaration; the list ends with kGfxDeclarationEnd.
struct GfxVertexElement
{
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
};
constexpr uint16_t kGfxDeclarationEndStream = 0xFF;
constexpr uint8_t kGfxDeclarationTypeUnused = 17;
constexpr GfxVertexElement kGfxDeclarationEnd{kGfxDeclarationEndStream, 0, kGfxDeclarationTypeUnused, 0, 0, 0};

// Transform slots.
constexpr uint32_t kGfxTransformView = 2;
constexpr uint32_t kGfxTransformProjection = 3;
constexpr uint32_t kGfxTransformTexture0 = 16; // + stage, stages 0 to 7
constexpr uint32_t kGfxTransformWorld = 256;

// Render states (the device's numbering; see kGfxRenderStates for all of them).
constexpr uint32_t kGfxRsZEnable = 7;
constexpr uint32_t kGfxRsFillMode = 8;
constexpr uint32_t kGfxRsZWriteEnable = 14;
constexpr uint32_t kGfxRsAlphaTestEnable = 15;
constexpr uint32_t kGfxRsSrcBlend = 19;
constexpr uint32_t kGfxRsDestBlend = 20;
constexpr uint32_t kGfxRsCullMode = 22;
constexpr uint32_t kGfxRsZFunc = 23;
constexpr uint32_t kGfxRsAlphaRef = 24;
constexpr uint32_t kGfxRsAlphaFunc = 25;
constexpr uint32_t kGfxRsAlphaBlendEnable = 27;
constexpr uint32_t kGfxRsFogEnable = 28;
constexpr uint32_t kGfxRsSpecularEnable = 29;
constexpr uint32_t kGfxRsFogColor = 34;
constexpr uint32_t kGfxRsFogTableMode = 35;
constexpr uint32_t kGfxRsFogStart = 36;
constexpr uint32_t kGfxRsFogEnd = 37;
constexpr uint32_t kGfxRsFogDensity = 38;
constexpr uint32_t kGfxRsStencilEnable = 52;
constexpr uint32_t kGfxRsTextureFactor = 60;
constexpr uint32_t kGfxRsClipping = 136;
constexpr uint32_t kGfxRsLighting = 137;
constexpr uint32_t kGfxRsAmbient = 139;
constexpr uint32_t kGfxRsFogVertexMode = 140;
constexpr uint32_t kGfxRsColorVertex = 141;
constexpr uint32_t kGfxRsLocalViewer = 142;
constexpr uint32_t kGfxRsNormalizeNormals = 143;
constexpr uint32_t kGfxRsColorWriteEnable = 168;
constexpr uint32_t kGfxRsBlendOp = 171;
// Draws keep inside the device's scissor rectangle while it is not 0.
constexpr uint32_t kGfxRsScissorTestEnable = 174;
constexpr uint32_t kGfxRsSlopeScaleDepthBias = 175;
constexpr uint32_t kGfxRsDepthBias = 195;

// Values of some render states.
constexpr uint32_t kGfxZBufferTrue = 1;
constexpr uint32_t kGfxCompareLessEqual = 4;
constexpr uint32_t kGfxCullNone = 1;
constexpr uint32_t kGfxCullClockwise = 2;
constexpr uint32_t kGfxCullCounterClockwise = 3;

// Every render state the device defines (103), in ascending order.
constexpr uint32_t kGfxRenderStates[] = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,  38,
    48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139,
    140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209};
constexpr uint32_t kGfxRenderStateLimit = 210; // above the largest state number

// Texture stage states (18 types) of stages 0 to kGfxStageCount - 1.
constexpr uint32_t kGfxTssColorOp = 1;
constexpr uint32_t kGfxTssBumpEnvMat00 = 7;
constexpr uint32_t kGfxTssBumpEnvMat11 = 10;
constexpr uint32_t kGfxTssTexCoordIndex = 11;
constexpr uint32_t kGfxTssTextureTransformFlags = 24;
constexpr uint32_t kGfxTextureStageStates[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};
constexpr uint32_t kGfxTextureStageStateLimit = 33;
constexpr uint32_t kGfxStageCount = 8;

// Sampler states are numbered 1 to kGfxSamplerStateLast, samplers 0 to kGfxSamplerCount - 1.
constexpr uint32_t kGfxSampAddressU = 1;
constexpr uint32_t kGfxSampAddressV = 2;
constexpr uint32_t kGfxSampMagFilter = 5;
constexpr uint32_t kGfxSampMinFilter = 6;
constexpr uint32_t kGfxSampMipFilter = 7;
constexpr uint32_t kGfxSampMipMapLodBias = 8;
constexpr uint32_t kGfxSamplerStateLast = 13;
constexpr uint32_t kGfxSamplerCount = 16;
} // namespace Platform
