/*
 * Keeps the graphics device's state and resources in memory and checks calls before acting on
 * them. A typical method validates its arguments, asks the host through Attempt where the
 * operation can be made to fail, logs the outcome with Note, and then changes Current or hands
 * work to the back end. A back end may hold newer pixels than the bytes kept here, so ReadBack
 * comes before bytes are read and ContentsChanged after they are written. Bound objects are held
 * by reference, and the device's own memory lasts until both its external and internal references
 * are gone.
 */
#include "Platform/Gfx/GfxDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxShaderCheck.h"
#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
// Limits the device does not state, kept so that a wrong size fails instead of exhausting memory.
constexpr uint32_t kMaxSurfaceSide = 16384;
// 256 MiB. A larger buffer is answered with kGfxOutOfMemory rather than kGfxInvalidCall, before
// anything is allocated.
constexpr uint32_t kMaxBufferBytes = 256u << 20;
// Registers of four floats each, so ResetState makes room for 128 floats.
constexpr uint32_t kPixelShaderConstants = 32;
constexpr size_t kMaxDeclarationElements = 65; // 64 and the end marker
constexpr uint32_t kLockableBackBuffer = 0x1;   // present-parameter flag

// Render states are stored as 32-bit integers, so a float state keeps its bit pattern: 1.0f is
// stored as 0x3F800000.
uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// Whole thousandths, so that the log never depends on how the C library prints floats.
int32_t Thousandths(float value) { return int32_t(value * 1000.0f); }

// The two formats share a layout of four bytes a pixel and differ in whether the top byte is
// alpha, which is why StretchRect may copy between them.
bool IsBackBufferFormat(GfxFormat format) { return format == GfxFormat::A8R8G8B8 || format == GfxFormat::X8R8G8B8; }

// An entry has to carry all the requested usage bits, and extra bits do no harm. With usage 0, any
// entry of that type and format is enough.
bool Supports(const GfxProfile& profile, uint32_t usage, GfxResourceType type, GfxFormat format)
{
    for (const GfxFormatSupport& support : profile.formats)
        if (support.type == type && support.format == format && (support.usage & usage) == usage)
            return true;
    return false;
}

// qualityLevels is a count, so quality runs from 0 to one less: an entry with 1 level takes
// quality 0 alone. Without multisampling the quality has to be 0 and the table is not consulted.
bool SupportsMultisample(const GfxProfile& profile, GfxFormat format, GfxMultisample type, uint32_t quality)
{
    if (type == GfxMultisample::None)
        return quality == 0;
    for (const GfxMultisampleSupport& support : profile.multisample)
        if (support.format == format && support.type == type)
            return quality < support.qualityLevels;
    return false;
}

// Bytes of a declaration element of that type.
uint32_t DeclarationTypeBytes(uint8_t type)
{
    static constexpr uint8_t kBytes[kGfxDeclarationTypeUnused] = {4, 8, 12, 16, 4, 4, 4, 8, 4,
                                                                  4, 8, 4,  8,  4, 4, 4, 8};
    return type < kGfxDeclarationTypeUnused ? kBytes[type] : 0;
}

// Strips and fans share vertices between neighbours, lists do not: 4 triangles take 12 vertices as
// a list and 6 as a strip or fan. ValidateDraw and NoteStreamsRead both rely on it to find the end
// of the range a draw reads.
uint32_t VerticesFor(GfxPrimitiveType type, uint32_t primitives)
{
    switch (type)
    {
    case GfxPrimitiveType::PointList:
        return primitives;
    case GfxPrimitiveType::LineList:
        return primitives * 2;
    case GfxPrimitiveType::LineStrip:
        return primitives + 1;
    case GfxPrimitiveType::TriangleList:
        return primitives * 3;
    case GfxPrimitiveType::TriangleStrip:
    case GfxPrimitiveType::TriangleFan:
        return primitives + 2;
    }
    return 0;
}

// Edges are half open, so rectangles that merely touch share nothing: {0, 0, 10, 10} and {10, 0,
// 20, 10} give left 10 and right 10, and the answer is false. out is written in that case too and
// must not be used as an area.
bool Intersect(const GfxRect& a, const GfxRect& b, GfxRect& out)
{
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// An empty rectangle is refused as well. With left and top not negative, and right and bottom
// beyond them, the casts to unsigned cannot turn a negative number into a large one.
bool InsideSurface(const GfxRect& rect, const GfxSurface& surface)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           uint32_t(rect.right) <= surface.Width() && uint32_t(rect.bottom) <= surface.Height();
}

// Fills count bytes with the pixel of size bytes repeated: one pixel, then doubling copies.
void FillPattern(uint8_t* out, size_t count, const uint8_t* pixel, size_t size)
{
    if (count == 0)
        return;
    // A pixel made of one repeated byte, such as 0 or 0xFFFFFFFF, is a plain memset.
    if (std::all_of(pixel, pixel + size, [&](uint8_t b) { return b == pixel[0]; }))
    {
        std::memset(out, pixel[0], count);
        return;
    }
    // With a 4-byte pixel and 20 bytes to fill, filled goes 4, 8, 16, 20. Each copy starts at the
    // beginning of out and lands on a whole number of pixels, so the pattern stays in step; source
    // and target do not overlap because step is at most filled.
    size_t filled = std::min(size, count);
    std::memcpy(out, pixel, filled);
    while (filled < count)
    {
        const size_t step = std::min(filled, count - filled);
        std::memcpy(out + filled, out, step);
        filled += step;
    }
}

// Writes value into the bits of mask of every pixel of rect (already inside the surface). A mask that
// covers the whole pixel fills the first row and copies it; otherwise each pixel keeps its other bits.
void FillPixels(GfxSurface& surface, const GfxRect& rect, uint64_t value, uint64_t mask)
{
    const uint32_t size = DescribeGfxFormat(surface.Format()).blockBytes;
    // For pixels of 8 bytes the shift would be by 64, which C++ leaves undefined, so that size
    // gets its mask directly. A 2-byte pixel gives 0xFFFF.
    const uint64_t pixelBits = size >= 8 ? ~0ull : (1ull << (8 * size)) - 1;
    uint8_t* bytes = surface.Bytes();
    const size_t rowBytes = size_t(rect.right - rect.left) * size;
    const auto rowAt = [&](int32_t y) { return bytes + size_t(y) * surface.Pitch() + size_t(rect.left) * size; };
    if ((mask & pixelBits) == pixelBits)
    {
        uint8_t pixel[8] = {};
        StoreLittleEndian(pixel, value, size);
        uint8_t* first = rowAt(rect.top);
        // The finished first row is the source for the other rows, so the pattern is built once.
        FillPattern(first, rowBytes, pixel, size);
        for (int32_t y = rect.top + 1; y < rect.bottom; ++y)
            std::memcpy(rowAt(y), first, rowBytes);
        return;
    }
    for (int32_t y = rect.top; y < rect.bottom; ++y)
    {
        uint8_t* pixel = rowAt(y);
        if (size == 4)
        {
            // Depth without stencil or stencil without depth: a plain loop the compiler widens.
            const uint32_t keep = ~uint32_t(mask);
            // A depth-only clear of D24S8 has the mask 0xFFFFFF00, so keep is 0x000000FF and each
            // pixel's stencil byte survives.
            const uint32_t put = uint32_t(value & mask);
            for (int32_t x = rect.left; x < rect.right; ++x, pixel += 4)
            {
                // The word goes through memcpy and not a pointer cast, so neither alignment nor
                // aliasing matters, and the conversions make the arithmetic the same on a
                // big-endian machine.
                uint32_t word;
                std::memcpy(&word, pixel, 4);
                word = FromLittleEndian32(word);
                word = ToLittleEndian32((word & keep) | put);
                std::memcpy(pixel, &word, 4);
            }
            continue;
        }
        // Other pixel sizes take the slower way: each pixel is loaded as a number, its masked bits
        // are replaced and the rest is put back.
        for (int32_t x = rect.left; x < rect.right; ++x, pixel += size)
            StoreLittleEndian(pixel, (LoadLittleEndian(pixel, size) & ~mask) | (value & mask), size);
    }
}

// Sets the top byte of every 32-bit pixel: X8R8G8B8 shown or read as A8R8G8B8 is opaque.
// Copies count bytes of 32-bit pixels with the top byte set, in one pass of whole words that the
// compiler can widen; out may be in.
void CopyOpaque(uint8_t* out, const uint8_t* in, size_t count)
{
    // Converted once, so that the 0xFF ends up in the fourth byte in memory whatever the machine's
    // byte order.
    const uint32_t alpha = ToLittleEndian32(0xFF000000u);
    // One to three bytes left over at the end are not touched.
    for (size_t i = 0; i + 4 <= count; i += 4)
    {
        uint32_t word;
        std::memcpy(&word, in + i, 4);
        word |= alpha;
        std::memcpy(out + i, &word, 4);
    }
}

void MakeOpaque(uint8_t* bytes, size_t count)
{
    CopyOpaque(bytes, bytes, count);
}

// A copy takes no filter, point or linear; linear only where the channels are integers.
bool FilterFits(GfxTextureFilter filter, GfxFormat format)
{
    uint8_t widths[4];
    return filter == GfxTextureFilter::None || filter == GfxTextureFilter::Point ||
           (filter == GfxTextureFilter::Linear && GfxChannelWidths(format, widths) > 0);
}

// The pixel at (x, y) of the source rect's pixel grid (pixel centres at whole numbers), weighted from
// its four neighbours channel by channel and rounded; positions outside the rect take its edge pixels.
void SampleBilinear(GfxSurface& surface, const GfxRect& rect, double x, double y, uint8_t* out)
{
    uint8_t widths[4];
    const uint32_t channels = GfxChannelWidths(surface.Format(), widths);
    const uint32_t size = DescribeGfxFormat(surface.Format()).blockBytes;
    const double maxX = double(rect.right - rect.left - 1);
    const double maxY = double(rect.bottom - rect.top - 1);
    // Clamping comes before the split into whole and fraction, so at the last column x0 is maxX,
    // the fraction is 0 and x1 stays on the same pixel. A rectangle one pixel wide therefore needs
    // no special case.
    x = std::clamp(x, 0.0, maxX);
    y = std::clamp(y, 0.0, maxY);
    const int64_t x0 = int64_t(x);
    const int64_t y0 = int64_t(y);
    const int64_t x1 = std::min<int64_t>(x0 + 1, int64_t(maxX));
    const int64_t y1 = std::min<int64_t>(y0 + 1, int64_t(maxY));
    const double fx = x - double(x0);
    const double fy = y - double(y0);
    const uint8_t* bytes = surface.Bytes();
    // px and py count from the rectangle's corner, not the surface's.
    const auto load = [&](int64_t px, int64_t py) {
        return LoadLittleEndian(bytes + size_t(rect.top + py) * surface.Pitch() + size_t(rect.left + px) * size, size);
    };
    const uint64_t p00 = load(x0, y0);
    const uint64_t p10 = load(x1, y0);
    const uint64_t p01 = load(x0, y1);
    const uint64_t p11 = load(x1, y1);
    uint64_t result = 0;
    uint32_t shift = 0;
    // Channels are taken from the lowest bits upwards, shift being the sum of the widths done so
    // far. Bits that belong to no channel come out as 0.
    for (uint32_t c = 0; c < channels; ++c)
    {
        const uint64_t mask = (1ull << widths[c]) - 1;
        const auto channel = [&](uint64_t pixel) { return double((pixel >> shift) & mask); };
        // Blends along x in both rows, then along y. With upper neighbours 10 and 20, fx 0.25 and
        // fy 0, the value is 12.5 and llround makes it 13.
        const double top = channel(p00) + (channel(p10) - channel(p00)) * fx;
        const double bottom = channel(p01) + (channel(p11) - channel(p01)) * fx;
        const double value = top + (bottom - top) * fy;
        result |= (uint64_t(std::llround(value)) & mask) << shift;
        shift += widths[c];
    }
    StoreLittleEndian(out, result, size);
}

// Everything starts at 0 and the table then overwrites the states it lists, so a state missing
// from it defaults to 0. The Z test starts switched on just when the swap chain came with its own
// depth buffer.
void DefaultRenderStates(uint32_t (&states)[kGfxRenderStateLimit], bool depth)
{
    std::fill(std::begin(states), std::end(states), 0u);
    const float one = 1.0f;
    const std::pair<uint32_t, uint32_t> defaults[] = {
        {kGfxRsZEnable, depth ? kGfxZBufferTrue : 0},
        {kGfxRsFillMode, 3},
        {9, 2}, // Gouraud shading
        {kGfxRsZWriteEnable, 1},
        {16, 1}, // last pixel
        {kGfxRsSrcBlend, 2},
        {kGfxRsDestBlend, 1},
        {kGfxRsCullMode, kGfxCullCounterClockwise},
        {kGfxRsZFunc, kGfxCompareLessEqual},
        {kGfxRsAlphaFunc, 8},
        {kGfxRsFogEnd, FloatBits(one)},
        {kGfxRsFogDensity, FloatBits(one)},
        {53, 1},
        {54, 1},
        {55, 1},
        {56, 8},
        {58, 0xFFFFFFFFu},
        {59, 0xFFFFFFFFu},
        {kGfxRsTextureFactor, 0xFFFFFFFFu},
        {kGfxRsClipping, 1},
        {kGfxRsLighting, 1},
        {kGfxRsColorVertex, 1},
        {kGfxRsLocalViewer, 1},
        {145, 1},
        {146, 2},
        {154, FloatBits(one)},
        {155, FloatBits(one)},
        {158, FloatBits(one)},
        {161, 1},
        {162, 0xFFFFFFFFu},
        {166, FloatBits(64.0f)},
        {kGfxRsColorWriteEnable, 0xF},
        {kGfxRsBlendOp, 1},
        {172, 3},
        {173, 1},
        {178, FloatBits(one)},
        {179, FloatBits(one)},
        {182, FloatBits(one)},
        {186, 1},
        {187, 1},
        {188, 1},
        {189, 8},
        {190, 0xF},
        {191, 0xF},
        {192, 0xF},
        {193, 0xFFFFFFFFu},
        {207, 2},
        {208, 1},
        {209, 1},
    };
    for (const auto& [state, value] : defaults)
        states[state] = value;
}

// The binary search needs kGfxRenderStates to be in ascending order; a state added out of place
// could be reported as unknown.
bool IsRenderState(uint32_t state)
{
    return std::binary_search(std::begin(kGfxRenderStates), std::end(kGfxRenderStates), state);
}

// Runs body; an allocation that fails inside it answers kGfxOutOfMemory.
template <typename Body>
GfxResult Guarded(Body&& body) noexcept
{
    // The public methods are noexcept, so an exception that got past them would end the program.
    // Any exception is turned into this one result, whatever its kind.
    try
    {
        return body();
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
}

// A linear search, so unlike the render states this table may be in any order.
bool IsStageState(uint32_t type)
{
    return std::find(std::begin(kGfxTextureStageStates), std::end(kGfxTextureStageStates), type) !=
           std::end(kGfxTextureStageStates);
}
} // namespace

GfxDevice::GfxDevice(GfxHost& host, uintptr_t focusWindow, const GfxCaps& caps)
    : OwnerHost(&host), FocusWindow(focusWindow), Caps(caps)
{
}

GfxDevice::~GfxDevice() = default;

uint32_t GfxDevice::AddRef() noexcept { return ++ExternalReferences; }

// The last external release unbinds and closes everything at once, but the object itself is
// deleted only when InternalReferences is 0 as well. A call with no references left answers 0 and
// does nothing.
uint32_t GfxDevice::Release() noexcept
{
    if (ExternalReferences == 0)
        return 0;
    if (--ExternalReferences > 0)
        return ExternalReferences;
    OwnerHost->Note("ReleaseDevice", kGfxOk, "live default %d, managed %d, system %d, scratch %d", LiveByPool[0],
                    LiveByPool[1], LiveByPool[2], LiveByPool[3]);
    // Unbinding comes before Released is set: if releasing what was bound ends in Drop, a Released
    // that was already true could delete the device in the middle of this method.
    UnbindAll();
    ReleaseSwapChain();
    OwnerHost->Backend().CloseSwapChain();
    // Resources still held keep the memory of the device alive until they go.
    Released = true;
    // After this delete no member may be touched, which is why the answer is a constant.
    if (InternalReferences == 0)
        delete this;
    return 0;
}

// Gives back one internal reference. The device is deleted here when its external references went
// first; otherwise Release does it.
void GfxDevice::Drop() noexcept
{
    if (InternalReferences > 0)
        --InternalReferences;
    if (Released && InternalReferences == 0)
        delete this;
}

// Bytes are added for uncounted resources too, while the counts per pool leave them out.
// ResourceGone must find the same Pool, Counted and VideoBytes, or the totals drift.
void GfxDevice::ResourceMade(GfxResource& resource)
{
    if (resource.Counted)
        ++LiveByPool[uint32_t(resource.Pool)];
    VideoBytesInUse += resource.VideoBytes;
}

void GfxDevice::ResourceGone(GfxResource& resource)
{
    if (resource.Counted)
        --LiveByPool[uint32_t(resource.Pool)];
    VideoBytesInUse -= resource.VideoBytes;
    OwnerHost->Backend().ResourceDestroyed(resource);
}

int32_t GfxDevice::LiveResourceCount(GfxPool pool) const noexcept
{
    // A pool value outside the enum's range answers 0 instead of indexing past the array.
    return uint32_t(pool) < uint32_t(kGfxPoolCount) ? LiveByPool[uint32_t(pool)] : 0;
}

GfxResult GfxDevice::Admit(GfxResult checked, GfxOperation operation, GfxPool pool, uint64_t bytes)
{
    // Only calls that pass their checks count as attempts of the operation.
    if (!GfxSucceeded(checked))
        return checked;
    // The host sees the attempt even when the memory check then refuses it. That check concerns
    // the default pool alone: with 60 MB in use and a budget of 64, a resource of 8 MB fails there
    // but passes in the managed pool.
    const GfxResult result = OwnerHost->Attempt(operation);
    if (GfxSucceeded(result) && pool == GfxPool::Default &&
        VideoBytesInUse + bytes > OwnerHost->Profile().videoMemoryBytes)
        return kGfxOutOfVideoMemory;
    return result;
}

// Swap chain.

GfxResult GfxDevice::CreateSwapChain(GfxPresentParameters& params)
{
    const GfxProfile& profile = OwnerHost->Profile();
    // Works on a copy, so a refused call leaves the caller's parameters as they were; the
    // filled-in values are written back at the end.
    GfxPresentParameters used = params;
    const uintptr_t window = used.deviceWindow ? used.deviceWindow : FocusWindow;
    if (used.backBufferCount == 0)
        used.backBufferCount = 1;
    if (window == 0 || used.backBufferCount > 3)
        return kGfxInvalidCall;
    if (used.windowed)
    {
        uint32_t width = 0;
        uint32_t height = 0;
        // In a window, a missing size is taken from the client area and a missing format becomes
        // X8R8G8B8. An empty client area leaves the size 0, which the common check further down
        // refuses.
        OwnerHost->GetWindowClientSize(window, width, height);
        if (used.backBufferWidth == 0)
            used.backBufferWidth = width;
        if (used.backBufferHeight == 0)
            used.backBufferHeight = height;
        if (used.backBufferFormat == GfxFormat::Unknown)
            used.backBufferFormat = GfxFormat::X8R8G8B8;
        if (used.fullScreenRefreshRate != 0)
            return kGfxInvalidCall;
    }
    else
    {
        // Full screen fills in nothing: size, format and, unless it is 0, the refresh rate have to
        // match one entry of the profile's mode list.
        const bool listed = std::any_of(profile.modes.begin(), profile.modes.end(), [&](const GfxDisplayMode& mode) {
            return mode.width == used.backBufferWidth && mode.height == used.backBufferHeight &&
                   mode.format == used.backBufferFormat &&
                   (used.fullScreenRefreshRate == 0 || used.fullScreenRefreshRate == mode.refreshRate);
        });
        if (!listed)
            return kGfxInvalidCall;
    }
    if (!IsBackBufferFormat(used.backBufferFormat) || used.backBufferWidth == 0 || used.backBufferHeight == 0 ||
        used.backBufferWidth > kMaxSurfaceSide || used.backBufferHeight > kMaxSurfaceSide)
        return kGfxInvalidCall;
    // Multisampled back buffers are accepted with the Discard effect alone, and a depth buffer
    // made along with them has to support the same sample type and quality.
    if (!SupportsMultisample(profile, used.backBufferFormat, used.multisampleType, used.multisampleQuality) ||
        (used.multisampleType != GfxMultisample::None && used.swapEffect != GfxSwapEffect::Discard))
        return kGfxInvalidCall;
    if (used.enableAutoDepthStencil &&
        (!DescribeGfxFormat(used.autoDepthStencilFormat).depth ||
         !Supports(profile, kGfxUsageDepthStencil, GfxResourceType::Surface, used.autoDepthStencilFormat) ||
         !SupportsMultisample(profile, used.autoDepthStencilFormat, used.multisampleType, used.multisampleQuality)))
        return kGfxInvalidCall;
    // The back end is asked before anything here is released, so its refusal leaves the present
    // surfaces and state in place.
    const GfxResult opened = OwnerHost->Backend().OpenSwapChain(used);
    if (!GfxSucceeded(opened))
        return opened;

    // Unbinding has to happen while BackBuffer and AutoDepthStencil still point to the old
    // surfaces. BindTyped recognises them by these pointers as not counted; after a change it
    // would release an old back buffer one time too many.
    UnbindAll();
    ReleaseSwapChain();
    GfxSurfaceDesc desc;
    desc.format = used.backBufferFormat;
    desc.usage = kGfxUsageRenderTarget;
    desc.pool = GfxPool::Default;
    desc.multisampleType = used.multisampleType;
    desc.multisampleQuality = used.multisampleQuality;
    desc.width = used.backBufferWidth;
    desc.height = used.backBufferHeight;
    BackBuffer = new GfxSurface(*this, desc, GfxSurface::Role::SwapChain, (used.flags & kLockableBackBuffer) != 0,
                                nullptr, 0);
    if (used.enableAutoDepthStencil)
    {
        desc.format = used.autoDepthStencilFormat;
        desc.usage = kGfxUsageDepthStencil;
        AutoDepthStencil = new GfxSurface(*this, desc, GfxSurface::Role::SwapChain,
                                          DescribeGfxFormat(desc.format).lockableDepth, nullptr, 0);
    }
    // GetFrontBufferData compares the caller's surface with this size. The old picture is dropped,
    // so until the next Present a screenshot comes out black.
    FrontWidth = used.backBufferWidth;
    FrontHeight = used.backBufferHeight;
    FrontBuffer.clear();
    FrontKept = false;
    Params = used;
    params = used;
    ResetState();
    return kGfxOk;
}

void GfxDevice::ReleaseSwapChain()
{
    FrontKept = false;
    // Swap-chain surfaces are cleared from Current without a Release of their own, because binding
    // them took no reference; the one reference given up here is the device's.
    for (GfxSurface** surface : {&BackBuffer, &AutoDepthStencil})
    {
        if (!*surface)
            continue;
        if (Current.renderTarget == *surface)
            Current.renderTarget = nullptr;
        if (Current.depthStencil == *surface)
            Current.depthStencil = nullptr;
        (*surface)->Release();
        *surface = nullptr;
    }
}

// Puts Current back to its start values. Objects are unbound first, since overwriting the pointers
// would lose the references the device holds. The swap-chain surfaces and Params must be in place
// already, because the targets, viewport, scissor and depth default are taken from them.
void GfxDevice::ResetState()
{
    UnbindAll();
    DefaultRenderStates(Current.renderStates, AutoDepthStencil != nullptr);
    for (uint32_t stage = 0; stage < kGfxStageCount; ++stage)
    {
        uint32_t* states = Current.stageStates[stage];
        std::fill(states, states + kGfxTextureStageStateLimit, 0u);
        states[kGfxTssColorOp] = stage == 0 ? 4 : 1; // modulate / disable
        states[2] = 2;                               // colour argument 1: texture
        states[3] = 1;                               // colour argument 2: current
        states[4] = stage == 0 ? 2 : 1;              // alpha: select argument 1 / disable
        states[5] = 2;
        states[6] = 1;
        states[kGfxTssTexCoordIndex] = stage;
        states[26] = 1;
        states[27] = 1;
        states[28] = 1;
    }
    for (auto& sampler : Current.samplerStates)
    {
        std::fill(std::begin(sampler), std::end(sampler), 0u);
        sampler[kGfxSampAddressU] = 1;
        sampler[kGfxSampAddressV] = 1;
        sampler[3] = 1; // address W
        sampler[kGfxSampMagFilter] = uint32_t(GfxTextureFilter::Point);
        sampler[kGfxSampMinFilter] = uint32_t(GfxTextureFilter::Point);
        sampler[10] = 1; // anisotropy
    }
    // One entry per stream the caps allow; SetStreamSource takes its upper limit from the size of
    // this vector.
    Current.streams.assign(Caps.maxStreams, GfxStreamBinding{});
    Current.fvf = 0;
    // Four floats to a register; SetShaderConstants takes its upper limit from the size of this
    // vector too.
    Current.vertexConstants.assign(size_t(Caps.maxVertexShaderConstants) * 4, 0.0f);
    Current.pixelConstants.assign(size_t(kPixelShaderConstants) * 4, 0.0f);
    std::memset(Current.vertexIntConstants, 0, sizeof Current.vertexIntConstants);
    std::memset(Current.pixelIntConstants, 0, sizeof Current.pixelIntConstants);
    std::memset(Current.vertexBoolConstants, 0, sizeof Current.vertexBoolConstants);
    std::memset(Current.pixelBoolConstants, 0, sizeof Current.pixelBoolConstants);
    Current.transforms.clear();
    Current.material = GfxMaterial{};
    Current.lights.clear();
    Current.lightsEnabled.clear();
    // Assigned directly rather than through BindTyped: swap-chain surfaces are bound without a
    // reference.
    Current.renderTarget = BackBuffer;
    Current.depthStencil = AutoDepthStencil;
    Current.viewport = GfxViewport{0, 0, Params.backBufferWidth, Params.backBufferHeight, 0.0f, 1.0f};
    Current.scissor = GfxRect{0, 0, int32_t(Params.backBufferWidth), int32_t(Params.backBufferHeight)};
    // A reset in the middle of a scene ends that scene.
    InScene = false;
}

template <typename T>
void GfxDevice::BindTyped(T*& slot, T* object)
{
    if (slot == object)
        return;
    // The device holds what is bound; the swap chain is its own already.
    const auto counted = [this](T* bound) {
        if constexpr (std::is_same_v<T, GfxSurface>)
            return bound && bound != BackBuffer && bound != AutoDepthStencil;
        else
            return bound != nullptr;
    };
    // The new object is held before the old one is let go, and the slot is changed before Release
    // runs, so the slot does not point at an object that the release destroyed.
    if (counted(object))
        object->AddRef();
    T* previous = slot;
    slot = object;
    if (counted(previous))
        previous->Release();
}

void GfxDevice::UnbindAll()
{
    for (GfxTexture*& texture : Current.textures)
        BindTyped<GfxTexture>(texture, nullptr);
    for (GfxStreamBinding& stream : Current.streams)
    {
        BindTyped<GfxVertexBuffer>(stream.buffer, nullptr);
        stream.offset = 0;
        stream.stride = 0;
    }
    BindTyped<GfxIndexBuffer>(Current.indices, nullptr);
    BindTyped<GfxVertexDeclaration>(Current.declaration, nullptr);
    BindTyped<GfxShader>(Current.vertexShader, nullptr);
    BindTyped<GfxShader>(Current.pixelShader, nullptr);
    BindTyped<GfxSurface>(Current.renderTarget, nullptr);
    BindTyped<GfxSurface>(Current.depthStencil, nullptr);
}

// Lost-device protocol.

GfxResult GfxDevice::TestCooperativeLevel() noexcept
{
    // The host may supply the answer. A supplied loss also becomes the device's status, whereas a
    // supplied success is merely reported and leaves Status alone.
    GfxResult answer = kGfxOk;
    if (OwnerHost->NextCooperativeAnswer(answer))
    {
        if (answer == kGfxDeviceLost || answer == kGfxDeviceNotReset)
            Status = answer;
    }
    else
    {
        // Whatever took the device away has let go of it by the first poll.
        if (Status == kGfxDeviceLost)
            Status = kGfxDeviceNotReset;
        // Without a supplied answer, polling a lost device answers kGfxDeviceNotReset at once. The
        // poll matters, because Reset refuses while Status is still kGfxDeviceLost.
        answer = Status;
    }
    OwnerHost->Note("TestCooperativeLevel", answer, "%s", "");
    return answer;
}

GfxResult GfxDevice::Reset(GfxPresentParameters* params) noexcept
{
    // The host sees the attempt even on a lost device. Null parameters fail without reaching it.
    GfxResult result = params ? OwnerHost->Attempt(GfxOperation::Reset) : kGfxInvalidCall;
    if (GfxSucceeded(result) && Status == kGfxDeviceLost)
        result = kGfxDeviceLost;
    // What the reset would destroy must be gone already.
    const bool held = (BackBuffer && BackBuffer->RefCount() > 1) || (AutoDepthStencil && AutoDepthStencil->RefCount() > 1);
    // Swap-chain surfaces carry one reference of the device's own, so a count above 1 means that
    // somebody else still has one. Other resources in the default pool show up in LiveByPool.
    // Either refuses the reset, while managed, system and scratch resources may stay.
    if (GfxSucceeded(result) && (LiveByPool[uint32_t(GfxPool::Default)] > 0 || held))
        result = kGfxInvalidCall;
    if (GfxSucceeded(result))
        result = Guarded([&] { return CreateSwapChain(*params); });
    // A failed reset leaves the device lost until a reset succeeds.
    if (GfxSucceeded(result))
        Status = kGfxOk;
    else
        Status = result == kGfxDeviceLost ? kGfxDeviceLost : kGfxDeviceNotReset;
    // After a success params holds the values CreateSwapChain filled in, so the log shows the size
    // and format really used.
    OwnerHost->Note("Reset", result, "%ux%u %s, format %u, live default %d, swap chain held %d",
                    params ? params->backBufferWidth : 0, params ? params->backBufferHeight : 0,
                    params && params->windowed ? "windowed" : "full screen",
                    params ? uint32_t(params->backBufferFormat) : 0, LiveByPool[uint32_t(GfxPool::Default)],
                    held ? 1 : 0);
    return result;
}

GfxResult GfxDevice::Present() noexcept
{
    // Asked first, so a call on a lost device counts as an attempt too. A loss reported by the
    // host is remembered in Status, and later presents fail until a reset succeeds. A present
    // inside a scene is refused without changing the status.
    GfxResult result = OwnerHost->Attempt(GfxOperation::Present);
    if (Status != kGfxOk)
        result = kGfxDeviceLost;
    else if (result == kGfxDeviceLost)
        Status = kGfxDeviceLost;
    else if (GfxSucceeded(result) && (InScene || !BackBuffer))
        result = kGfxInvalidCall;
    if (GfxSucceeded(result))
        result = Guarded([&] {
            // Most frames are never read: a back end that keeps the picture itself brings it back only
            // for a screenshot.
            FrontKept = OwnerHost->Backend().KeptFront(*BackBuffer);
            if (!FrontKept)
            {
                OwnerHost->Backend().ReadBack(*BackBuffer);
                // The storage is kept from frame to frame: one copy, no allocation.
                FrontBuffer.resize(BackBuffer->ByteCount());
                CopyFront(BackBuffer->Bytes());
            }
            OwnerHost->Backend().Present(*BackBuffer);
            ++Presents;
            return kGfxOk;
        });
    OwnerHost->Note("Present", result, "frame %d", Presents);
    return result;
}

// Fills FrontBuffer, whose size must be set beforehand, from a picture laid out like the back
// buffer. The X8 format gets opaque alpha on the way, since screenshots are handed out as
// A8R8G8B8. source may be FrontBuffer itself, after ReadFront; then just the alpha step is left to
// do.
void GfxDevice::CopyFront(const uint8_t* source)
{
    if (BackBuffer->Format() == GfxFormat::X8R8G8B8)
        CopyOpaque(FrontBuffer.data(), source, FrontBuffer.size());
    else if (source != FrontBuffer.data())
        std::memcpy(FrontBuffer.data(), source, FrontBuffer.size());
}

// A second BeginScene fails but the scene stays open, so one EndScene still closes it.
GfxResult GfxDevice::BeginScene() noexcept
{
    const GfxResult result = InScene ? kGfxInvalidCall : kGfxOk;
    InScene = true;
    OwnerHost->Note("BeginScene", result, "%s", "");
    return result;
}

GfxResult GfxDevice::EndScene() noexcept
{
    const GfxResult result = InScene ? kGfxOk : kGfxInvalidCall;
    InScene = false;
    OwnerHost->Note("EndScene", result, "%s", "");
    return result;
}

GfxResult GfxDevice::Clear(uint32_t count, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                           uint32_t stencil) noexcept
{
    const uint32_t known = kGfxClearTarget | kGfxClearZBuffer | kGfxClearStencil;
    GfxSurface* target = Current.renderTarget;
    GfxSurface* depth = Current.depthStencil;
    const GfxFormatInfo depthInfo = depth ? DescribeGfxFormat(depth->Format()) : GfxFormatInfo{};
    GfxResult result = kGfxOk;
    // The range test is negated as a whole so that a NaN depth is refused too. It applies even
    // when only the colour is cleared.
    if (flags == 0 || (flags & ~known) != 0 || (count > 0 && !rects) || !(z >= 0.0f && z <= 1.0f))
        result = kGfxInvalidCall;
    else if (((flags & kGfxClearTarget) && !target) || ((flags & (kGfxClearZBuffer | kGfxClearStencil)) && !depth) ||
             ((flags & kGfxClearStencil) && !depthInfo.stencil))
        result = kGfxInvalidCall;
    OwnerHost->Note("Clear", result, "count %u, flags 0x%x, colour 0x%08x, z %d/1000, stencil %u", count, flags,
                    colour, Thousandths(z), stencil);
    if (!GfxSucceeded(result))
        return result;

    const GfxViewport& view = Current.viewport;
    const GfxRect viewRect{int32_t(view.x), int32_t(view.y), int32_t(view.x + view.width),
                           int32_t(view.y + view.height)};
    const auto fill = [&](GfxSurface& surface, uint64_t value, uint64_t mask) {
        const GfxRect whole{0, 0, int32_t(surface.Width()), int32_t(surface.Height())};
        GfxRect area;
        // The depth surface can differ in size from the target the viewport was set for, so the
        // area is cut to each surface by itself.
        if (!Intersect(viewRect, whole, area))
            return;
        // What a back end drew there must be in the bytes before a part of them is overwritten.
        const uint32_t bytes = DescribeGfxFormat(surface.Format()).blockBytes;
        const uint64_t pixelMask = bytes >= 8 ? ~0ull : (1ull << (8 * bytes)) - 1;
        // True when each bit of the whole surface gets a new value, in which case fetching the old
        // pixels first would be wasted work.
        const bool everything = count == 0 && (mask & pixelMask) == pixelMask && area.left == 0 && area.top == 0 &&
                                area.right == whole.right && area.bottom == whole.bottom;
        // A back end that fills its mirror itself holds the newer pixels, as after a draw: the bytes wait
        // for a read back.
        bool mirrored = (mask & pixelMask) == pixelMask;
        // A count of 0 means one pass over the area; rectangles that miss it are skipped. The loop
        // stops at the first piece the back end declines, and then all pieces are filled again in
        // the bytes, including those it had taken.
        for (uint32_t i = 0; mirrored && i < std::max(count, 1u); ++i)
        {
            GfxRect piece = area;
            if (count == 0 || Intersect(area, rects[i], piece))
                mirrored = OwnerHost->Backend().Filled(surface, piece, value & pixelMask);
        }
        if (mirrored)
            return;
        // What a back end drew there must be in the bytes before a part of them is overwritten.
        if (!everything)
            OwnerHost->Backend().ReadBack(surface);
        for (uint32_t i = 0; i < std::max(count, 1u); ++i)
        {
            GfxRect piece = area;
            if (count == 0 || Intersect(area, rects[i], piece))
                FillPixels(surface, piece, value, mask);
        }
        // For a surface that is a level of a texture, the back end is told about the texture and
        // not the level.
        GfxTexture* container = surface.GetContainer();
        OwnerHost->Backend().ContentsChanged(container ? static_cast<GfxResource&>(*container) : surface);
    };
    return Guarded([&] {
        if ((flags & kGfxClearTarget) && target)
        {
            uint8_t pixel[8] = {};
            // A format that EncodeGfxColour does not handle is left alone, and the call still
            // succeeds.
            if (EncodeGfxColour(target->Format(), colour, pixel))
                fill(*target, LoadLittleEndian(pixel, DescribeGfxFormat(target->Format()).blockBytes), ~0ull);
        }
        if ((flags & (kGfxClearZBuffer | kGfxClearStencil)) && depth)
        {
            uint8_t pixel[8] = {};
            EncodeGfxDepth(depth->Format(), z, stencil, pixel);
            // In the D24 formats the low byte holds the stencil and the upper three the depth.
            // Clearing both in D24S8 gives the full mask 0xFFFFFFFF, which allows the fast path;
            // clearing one keeps the other's bits, pixel by pixel. In other formats the depth mask
            // covers the whole pixel.
            const bool d24 = depth->Format() == GfxFormat::D24S8 || depth->Format() == GfxFormat::D24X8;
            uint64_t mask = 0;
            if (flags & kGfxClearZBuffer)
                mask |= d24 ? 0xFFFFFF00ull : ~0ull;
            if (flags & kGfxClearStencil)
                mask |= 0xFFull;
            fill(*depth, LoadLittleEndian(pixel, depthInfo.blockBytes), mask);
        }
        return kGfxOk;
    });
}

GfxResult GfxDevice::GetDeviceCaps(GfxCaps* caps) const noexcept
{
    if (!caps)
        return kGfxInvalidCall;
    *caps = Caps;
    OwnerHost->Note("GetDeviceCaps", kGfxOk, "%s", "");
    return kGfxOk;
}

uint32_t GfxDevice::GetAvailableTextureMem() const noexcept
{
    const uint64_t total = OwnerHost->Profile().videoMemoryBytes;
    const uint64_t free = total > VideoBytesInUse ? total - VideoBytesInUse : 0;
    // Rounded down to whole megabytes and held to 4095 MB so that it fits the 32-bit answer: 10.5
    // MB free is told as 10485760.
    const uint64_t whole = std::min<uint64_t>((free >> 20) << 20, 0xFFF00000ull);
    OwnerHost->Note("GetAvailableTextureMem", kGfxOk, "%u MB", uint32_t(whole >> 20));
    return uint32_t(whole);
}

GfxResult GfxDevice::EvictManagedResources() noexcept
{
    // No bytes are moved or freed here; the call is merely counted and logged.
    ++Evictions;
    OwnerHost->Note("EvictManagedResources", kGfxOk, "managed %d", LiveByPool[uint32_t(GfxPool::Managed)]);
    return kGfxOk;
}

// Resources.

GfxResult GfxDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format,
                                   GfxPool pool, GfxTexture** texture) noexcept
{
    const GfxProfile& profile = OwnerHost->Profile();
    const GfxFormatInfo info = DescribeGfxFormat(format);
    const uint32_t targets = usage & (kGfxUsageRenderTarget | kGfxUsageDepthStencil);
    // An empty size gets 0 without asking GfxFullMipCount about it; the checks that follow refuse
    // such a texture.
    const uint32_t fullChain = width && height ? GfxFullMipCount(width, height) : 0;
    GfxResult result = kGfxOk;
    // Cleared first, so a caller that ignores a failure finds null and not an old pointer.
    if (texture)
        *texture = nullptr;
    // Rules kept here: targets live in the default pool and cannot be both colour and depth,
    // dynamic excludes managed, scratch takes no usage, and a depth format goes together with
    // depth usage. Scratch textures skip the profile's support list.
    if (!texture || width == 0 || height == 0 || width > Caps.maxTextureWidth || height > Caps.maxTextureHeight ||
        levels > fullChain || info.blockBytes == 0)
        result = kGfxInvalidCall;
    else if ((usage & ~(kGfxUsageRenderTarget | kGfxUsageDepthStencil | kGfxUsageDynamic)) != 0 ||
             targets == (kGfxUsageRenderTarget | kGfxUsageDepthStencil) ||
             (targets && pool != GfxPool::Default) || ((usage & kGfxUsageDynamic) && pool == GfxPool::Managed) ||
             (pool == GfxPool::Scratch && usage != 0) || (info.depth != ((usage & kGfxUsageDepthStencil) != 0)))
        result = kGfxInvalidCall;
    else if (pool != GfxPool::Scratch && !Supports(profile, usage, GfxResourceType::Texture, format))
        result = kGfxInvalidCall;
    const uint32_t count = levels == 0 ? fullChain : levels;
    uint64_t bytes = 0;
    // Adds up the levels, each side halving down to 1: 8x2 is followed by 4x1, 2x1 and 1x1. The
    // loop is skipped after a failed check, when the sizes may be meaningless.
    for (uint32_t level = 0, w = width, h = height; GfxSucceeded(result) && level < count; ++level)
    {
        bytes += uint64_t(GfxRowPitch(format, w)) * GfxRowCount(format, h);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    result = Admit(result, GfxOperation::CreateTexture, pool, bytes);
    GfxTexture* made = nullptr;
    if (GfxSucceeded(result))
        result = Guarded([&] {
            made = new GfxTexture(*this, usage, pool, bytes);
            // Targets cannot be locked, and in the default pool only dynamic textures can.
            const bool lockable = targets == 0 && (pool != GfxPool::Default || (usage & kGfxUsageDynamic));
            GfxSurfaceDesc desc;
            desc.format = format;
            desc.usage = usage;
            desc.pool = pool;
            desc.width = width;
            desc.height = height;
            // Reserved up front so that storing a level cannot fail once its surface is made,
            // which would leave a surface the texture does not know of.
            made->Levels.reserve(count);
            for (uint32_t level = 0; level < count; ++level)
            {
                // The levels are passed 0 bytes, since the texture was given the sum for the whole
                // chain.
                made->Levels.push_back(new GfxSurface(*this, desc, GfxSurface::Role::Level, lockable, made, 0));
                desc.width = std::max(1u, desc.width / 2);
                desc.height = std::max(1u, desc.height / 2);
            }
            return kGfxOk;
        });
    if (!GfxSucceeded(result) && made)
    {
        // An allocation may have failed with some levels already made; the texture is released and
        // the caller gets null.
        made->Release();
        made = nullptr;
    }
    OwnerHost->Note("CreateTexture", result, "%ux%u, levels %u, usage 0x%x, format %u, pool %u", width, height, levels,
                    usage, uint32_t(format), uint32_t(pool));
    if (made)
        *texture = made;
    return result;
}

GfxResult GfxDevice::CreateSurface(const char* call, uint32_t width, uint32_t height, GfxFormat format, GfxPool pool,
                                   GfxMultisample multisample, uint32_t quality, bool lockable, uint32_t role,
                                   GfxSurface** surface)
{
    const GfxProfile& profile = OwnerHost->Profile();
    // The role arrives as a number and decides the usage bits, the operation the host is asked
    // about and whether a depth format is required. Roles other than render target and depth
    // stencil are treated as plain offscreen surfaces.
    const auto kind = GfxSurface::Role(role);
    const GfxFormatInfo info = DescribeGfxFormat(format);
    const uint32_t usage = kind == GfxSurface::Role::RenderTarget   ? kGfxUsageRenderTarget
                           : kind == GfxSurface::Role::DepthStencil ? kGfxUsageDepthStencil
                                                                    : 0u;
    const GfxOperation operation = kind == GfxSurface::Role::RenderTarget   ? GfxOperation::CreateRenderTarget
                                   : kind == GfxSurface::Role::DepthStencil ? GfxOperation::CreateDepthStencil
                                                                            : GfxOperation::CreateOffscreenSurface;
    GfxResult result = kGfxOk;
    if (surface)
        *surface = nullptr;
    if (!surface || width == 0 || height == 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
        info.blockBytes == 0 || info.depth != (kind == GfxSurface::Role::DepthStencil) || pool == GfxPool::Managed)
        result = kGfxInvalidCall;
    else if (pool != GfxPool::Scratch && !Supports(profile, usage, GfxResourceType::Surface, format))
        result = kGfxInvalidCall;
    else if (!SupportsMultisample(profile, format, multisample, quality))
        result = kGfxInvalidCall;
    const uint64_t bytes = uint64_t(GfxRowPitch(format, width)) * GfxRowCount(format, height);
    result = Admit(result, operation, pool, bytes);
    GfxSurface* made = nullptr;
    if (GfxSucceeded(result))
    {
        GfxSurfaceDesc desc;
        desc.format = format;
        desc.usage = usage;
        desc.pool = pool;
        desc.multisampleType = multisample;
        desc.multisampleQuality = quality;
        desc.width = width;
        desc.height = height;
        result = Guarded([&] {
            made = new GfxSurface(*this, desc, kind, lockable, nullptr, bytes);
            return kGfxOk;
        });
    }
    OwnerHost->Note(call, result, "%ux%u, format %u, pool %u, multisample %u/%u, lockable %d", width, height,
                    uint32_t(format), uint32_t(pool), uint32_t(multisample), quality, lockable ? 1 : 0);
    if (made)
        *surface = made;
    return result;
}

GfxResult GfxDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format, GfxPool pool,
                                                 GfxSurface** surface) noexcept
{
    return CreateSurface("CreateOffscreenPlainSurface", width, height, format, pool, GfxMultisample::None, 0, true,
                         uint32_t(GfxSurface::Role::Plain), surface);
}

GfxResult GfxDevice::CreateRenderTarget(uint32_t width, uint32_t height, GfxFormat format, GfxMultisample multisample,
                                        uint32_t quality, bool lockable, GfxSurface** surface) noexcept
{
    return CreateSurface("CreateRenderTarget", width, height, format, GfxPool::Default, multisample, quality,
                         lockable, uint32_t(GfxSurface::Role::RenderTarget), surface);
}

GfxResult GfxDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format,
                                               GfxMultisample multisample, uint32_t quality, bool discard,
                                               GfxSurface** surface) noexcept
{
    (void)discard; // the stored depth stays valid either way
    return CreateSurface("CreateDepthStencilSurface", width, height, format, GfxPool::Default, multisample, quality,
                         DescribeGfxFormat(format).lockableDepth, uint32_t(GfxSurface::Role::DepthStencil), surface);
}

template <typename T>
GfxResult GfxDevice::CreateBuffer(const char* call, GfxOperation operation, const GfxBufferDesc& desc, T** buffer)
{
    const bool indices = desc.type == GfxResourceType::IndexBuffer;
    GfxResult result = kGfxOk;
    if (buffer)
        *buffer = nullptr;
    // An index buffer has to hold at least one index, 4 or 2 bytes, and a vertex buffer one byte.
    // Only write-only and dynamic usage is accepted, and the scratch pool is refused.
    if (!buffer || desc.size < (desc.format == GfxFormat::Index32 ? 4u : indices ? 2u : 1u) ||
        (indices && desc.format != GfxFormat::Index16 && desc.format != GfxFormat::Index32) ||
        (desc.usage & ~(kGfxUsageWriteOnly | kGfxUsageDynamic)) != 0 || desc.pool == GfxPool::Scratch ||
        ((desc.usage & kGfxUsageDynamic) && desc.pool == GfxPool::Managed))
        result = kGfxInvalidCall;
    else if (desc.size > kMaxBufferBytes)
        result = kGfxOutOfMemory;
    result = Admit(result, operation, desc.pool, desc.size);
    T* made = nullptr;
    if (GfxSucceeded(result))
        result = Guarded([&] {
            made = new T(*this, desc, desc.size);
            return kGfxOk;
        });
    OwnerHost->Note(call, result, "length %u, usage 0x%x, format %u, fvf 0x%x, pool %u", desc.size, desc.usage,
                    uint32_t(desc.format), desc.fvf, uint32_t(desc.pool));
    if (made)
        *buffer = made;
    return result;
}

GfxResult GfxDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                        GfxVertexBuffer** buffer) noexcept
{
    const GfxBufferDesc desc{GfxFormat::VertexData, GfxResourceType::VertexBuffer, usage, pool, length, fvf};
    return Guarded([&] { return CreateBuffer("CreateVertexBuffer", GfxOperation::CreateVertexBuffer, desc, buffer); });
}

GfxResult GfxDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                       GfxIndexBuffer** buffer) noexcept
{
    const GfxBufferDesc desc{format, GfxResourceType::IndexBuffer, usage, pool, length, 0};
    return Guarded([&] { return CreateBuffer("CreateIndexBuffer", GfxOperation::CreateIndexBuffer, desc, buffer); });
}

GfxResult GfxDevice::CreateShader(bool pixel, const void* code, size_t bytes, GfxShader** shader)
{
    GfxResult result = kGfxOk;
    if (shader)
        *shader = nullptr;
    std::vector<uint32_t> tokens;
    std::string refusal;
    // The shortest code accepted is two tokens, a version and an end marker.
    if (!shader || !code || bytes < 8 || bytes % 4 != 0)
        result = kGfxInvalidCall;
    else
    {
        tokens.resize(bytes / 4);
        const auto* in = static_cast<const uint8_t*>(code);
        for (size_t i = 0; i < tokens.size(); ++i)
            tokens[i] = uint32_t(LoadLittleEndian(in + 4 * i, 4));
        const uint32_t supported = pixel ? Caps.pixelShaderVersion : Caps.vertexShaderVersion;
        const uint32_t kind = pixel ? 0xFFFF0000u : 0xFFFE0000u;
        // The high half of the version token tells pixel code (0xFFFF) from vertex code (0xFFFE)
        // and the low half is the version. With caps of 0xFFFE0200, a token 0xFFFE0300 is refused
        // because 0x0300 is above 0x0200. Caps whose high half does not match, such as 0, refuse
        // all shaders of that kind.
        if ((tokens.front() & 0xFFFF0000u) != kind || (tokens.front() & 0xFFFFu) > (supported & 0xFFFFu) ||
            (supported & 0xFFFF0000u) != kind || tokens.back() != kGfxShaderEndToken)
            result = kGfxInvalidCall;
        else if (!GfxSucceeded(CheckShaderCode(code, bytes, pixel, Caps.maxVertexShaderConstants, &refusal)))
            result = kGfxInvalidCall;
    }
    // The managed pool and 0 bytes keep the video memory check out of it; past this point only the
    // host can refuse.
    result = Admit(result, GfxOperation::CreateShader, GfxPool::Managed, 0);
    GfxShader* made = nullptr;
    if (GfxSucceeded(result))
        result = Guarded([&] {
            made = new GfxShader(*this, pixel, std::move(tokens));
            return kGfxOk;
        });
    OwnerHost->Note(pixel ? "CreatePixelShader" : "CreateVertexShader", result, "%zu bytes%s%s", bytes,
                    refusal.empty() ? "" : ": ", refusal.c_str());
    if (made)
        *shader = made;
    return result;
}

GfxResult GfxDevice::CreateVertexShader(const void* code, size_t bytes, GfxShader** shader) noexcept
{
    return Guarded([&] { return CreateShader(false, code, bytes, shader); });
}

GfxResult GfxDevice::CreatePixelShader(const void* code, size_t bytes, GfxShader** shader) noexcept
{
    return Guarded([&] { return CreateShader(true, code, bytes, shader); });
}

GfxResult GfxDevice::CreateVertexDeclaration(const GfxVertexElement* elements, size_t count,
                                             GfxVertexDeclaration** declaration) noexcept
{
    GfxResult result = kGfxOk;
    if (declaration)
        *declaration = nullptr;
    if (!declaration || !elements || count == 0 || count > kMaxDeclarationElements ||
        elements[count - 1].stream != kGfxDeclarationEndStream || elements[count - 1].type != kGfxDeclarationTypeUnused)
        result = kGfxInvalidCall;
    // The stream test matters later: ValidateDraw and NoteStreamsRead index Current.streams with
    // these numbers unchecked, which works because that vector has Caps.maxStreams entries.
    for (size_t i = 0; GfxSucceeded(result) && i + 1 < count; ++i)
        if (elements[i].stream >= Caps.maxStreams || elements[i].type >= kGfxDeclarationTypeUnused)
            result = kGfxInvalidCall;
    result = Admit(result, GfxOperation::CreateVertexDeclaration, GfxPool::Managed, 0);
    GfxVertexDeclaration* made = nullptr;
    if (GfxSucceeded(result))
        result = Guarded([&] {
            // The end marker is left out, so Elements() can be walked without looking for it.
            made = new GfxVertexDeclaration(*this, std::vector<GfxVertexElement>(elements, elements + count - 1));
            return kGfxOk;
        });
    OwnerHost->Note("CreateVertexDeclaration", result, "%zu elements", count);
    if (made)
        *declaration = made;
    return result;
}

// Targets and the front buffer.

GfxResult GfxDevice::GetRenderTarget(uint32_t index, GfxSurface** surface) noexcept
{
    // There is one target, index 0. The caller receives a reference of its own and has to release
    // it; a back buffer still held this way makes Reset fail.
    GfxResult result = surface && index == 0 ? kGfxOk : kGfxInvalidCall;
    if (GfxSucceeded(result) && !Current.renderTarget)
        result = kGfxNotFound;
    if (surface)
        *surface = GfxSucceeded(result) ? Current.renderTarget : nullptr;
    if (GfxSucceeded(result))
        Current.renderTarget->AddRef();
    OwnerHost->Note("GetRenderTarget", result, "index %u", index);
    return result;
}

// Shared by both setters. Null counts as invalid here, so SetRenderTarget cannot unbind the
// target; SetDepthStencilSurface deals with null before it calls.
GfxResult GfxDevice::CheckTarget(GfxSurface* surface, bool depth) const
{
    if (!surface || surface->Device != this)
        return kGfxInvalidCall;
    const uint32_t needed = depth ? kGfxUsageDepthStencil : kGfxUsageRenderTarget;
    return (surface->GetUsage() & needed) != 0 ? kGfxOk : kGfxInvalidCall;
}

GfxResult GfxDevice::SetRenderTarget(uint32_t index, GfxSurface* surface) noexcept
{
    const GfxResult result = index == 0 ? CheckTarget(surface, false) : kGfxInvalidCall;
    OwnerHost->Note("SetRenderTarget", result, "index %u, %ux%u", index, surface ? surface->Width() : 0,
                    surface ? surface->Height() : 0);
    if (!GfxSucceeded(result))
        return result;
    BindTyped<GfxSurface>(Current.renderTarget, surface);
    // A new target sets viewport and scissor to its full size, even when the same surface is set
    // again, so a caller who wants smaller ones must set them afterwards.
    Current.viewport = GfxViewport{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    Current.scissor = GfxRect{0, 0, int32_t(surface->Width()), int32_t(surface->Height())};
    return result;
}

GfxResult GfxDevice::GetDepthStencilSurface(GfxSurface** surface) noexcept
{
    // kGfxNotFound tells a correct call on a device without a depth surface from a wrong argument.
    GfxResult result = surface ? kGfxOk : kGfxInvalidCall;
    if (GfxSucceeded(result) && !Current.depthStencil)
        result = kGfxNotFound;
    if (surface)
        *surface = GfxSucceeded(result) ? Current.depthStencil : nullptr;
    if (GfxSucceeded(result))
        Current.depthStencil->AddRef();
    OwnerHost->Note("GetDepthStencilSurface", result, "%s", "");
    return result;
}

GfxResult GfxDevice::SetDepthStencilSurface(GfxSurface* surface) noexcept
{
    // Null is allowed and leaves the device without a depth surface.
    const GfxResult result = surface ? CheckTarget(surface, true) : kGfxOk;
    OwnerHost->Note("SetDepthStencilSurface", result, "%ux%u", surface ? surface->Width() : 0,
                    surface ? surface->Height() : 0);
    if (GfxSucceeded(result))
        BindTyped<GfxSurface>(Current.depthStencil, surface);
    return result;
}

GfxResult GfxDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, GfxSurface** surface) noexcept
{
    const GfxResult result = surface && swapChain == 0 && index == 0 && BackBuffer ? kGfxOk : kGfxInvalidCall;
    if (surface)
        *surface = GfxSucceeded(result) ? BackBuffer : nullptr;
    if (GfxSucceeded(result))
        BackBuffer->AddRef();
    OwnerHost->Note("GetBackBuffer", result, "swap chain %u, index %u", swapChain, index);
    return result;
}

GfxResult GfxDevice::GetFrontBufferData(uint32_t swapChain, GfxSurface* surface) noexcept
{
    GfxResult result = kGfxOk;
    // The picture is copied as one block, so size and pixel format must agree with it. The surface
    // also has to be unlocked and in system memory or scratch.
    if (swapChain != 0 || !surface || surface->Format() != GfxFormat::A8R8G8B8 || surface->IsLocked() ||
        (surface->GetPool() != GfxPool::SystemMemory && surface->GetPool() != GfxPool::Scratch) ||
        surface->Width() != FrontWidth || surface->Height() != FrontHeight)
        result = kGfxInvalidCall;
    OwnerHost->Note("GetFrontBufferData", result, "swap chain %u, %ux%u", swapChain, surface ? surface->Width() : 0,
                    surface ? surface->Height() : 0);
    if (!GfxSucceeded(result))
        return result;
    return Guarded([&] {
        uint8_t* bytes = surface->Bytes();
        // The back end kept the last picture, so it is fetched now. FrontKept is cleared
        // afterwards, and further screenshots of the same frame come from FrontBuffer. If the back
        // end no longer has the picture, the empty buffer leads to the black one further down.
        if (FrontKept && BackBuffer)
        {
            FrontBuffer.resize(BackBuffer->ByteCount());
            if (OwnerHost->Backend().ReadFront(*BackBuffer, FrontBuffer.data()))
                CopyFront(FrontBuffer.data());
            else
                FrontBuffer.clear();
        }
        FrontKept = false;
        // Nothing presented yet: the screen is black.
        if (FrontBuffer.size() == surface->ByteCount())
            std::memcpy(bytes, FrontBuffer.data(), FrontBuffer.size());
        else
        {
            // Blue, green, red and alpha in memory order: opaque black.
            const uint8_t black[4] = {0, 0, 0, 0xFF};
            FillPattern(bytes, surface->ByteCount(), black, 4);
        }
        OwnerHost->Backend().ContentsChanged(*surface);
        return kGfxOk;
    });
}

GfxResult GfxDevice::StretchRect(GfxSurface* source, const GfxRect* sourceRect, GfxSurface* target,
                                 const GfxRect* targetRect, GfxTextureFilter filter) noexcept
{
    GfxResult result = kGfxOk;
    GfxRect from;
    GfxRect to;
    // Checking the source for compressed and depth formats covers the target too, because the
    // formats are equal or both are back-buffer formats. Copying a surface onto itself is refused.
    if (!source || !target || source == target || source->Device != this || target->Device != this ||
        source->GetPool() != GfxPool::Default || target->GetPool() != GfxPool::Default ||
        !(source->Format() == target->Format() || (IsBackBufferFormat(source->Format()) && IsBackBufferFormat(target->Format()))) ||
        DescribeGfxFormat(source->Format()).compressed ||
        DescribeGfxFormat(source->Format()).depth || source->IsLocked() || target->IsLocked() ||
        !FilterFits(filter, source->Format()))
        result = kGfxInvalidCall;
    else
    {
        from = sourceRect ? *sourceRect : GfxRect{0, 0, int32_t(source->Width()), int32_t(source->Height())};
        to = targetRect ? *targetRect : GfxRect{0, 0, int32_t(target->Width()), int32_t(target->Height())};
        // The rectangles are not clipped: one that is empty or reaches outside its surface fails
        // the call, and the host is not asked.
        if (!InsideSurface(from, *source) || !InsideSurface(to, *target))
            result = kGfxInvalidCall;
        else
            result = OwnerHost->Attempt(GfxOperation::StretchRect);
    }
    OwnerHost->Note("StretchRect", result, "%ux%u to %ux%u, filter %u", source ? source->Width() : 0,
                    source ? source->Height() : 0, target ? target->Width() : 0, target ? target->Height() : 0,
                    uint32_t(filter));
    if (!GfxSucceeded(result))
        return result;
    return Guarded([&] {
        // A back end that copies on its side ends the call here; the target's bytes are then out
        // of date until the next ReadBack.
        if (OwnerHost->Backend().Copied(*source, from, *target, to, filter))
            return kGfxOk;
        OwnerHost->Backend().ReadBack(*source);
        // The target is read back as well, since the copy may cover just a part of it and the
        // whole surface is reported changed afterwards.
        OwnerHost->Backend().ReadBack(*target);
        const uint32_t size = DescribeGfxFormat(source->Format()).blockBytes;
        // X8R8G8B8 into A8R8G8B8: the unused byte becomes opaque alpha.
        const bool opaque = source->Format() == GfxFormat::X8R8G8B8 && target->Format() == GfxFormat::A8R8G8B8;
        const uint8_t* in = source->Bytes();
        uint8_t* out = target->Bytes();
        // Kept in 64 bits so that products such as x * fromWidth cannot overflow.
        const int64_t fromWidth = from.right - from.left;
        const int64_t fromHeight = from.bottom - from.top;
        const int64_t toWidth = to.right - to.left;
        const int64_t toHeight = to.bottom - to.top;
        const auto sourcePixel = [&](int64_t x, int64_t y) { return in + size_t(y) * source->Pitch() + size_t(x) * size; };
        const bool sameSize = fromWidth == toWidth && fromHeight == toHeight;
        for (int64_t y = 0; y < toHeight; ++y)
        {
            uint8_t* row = out + size_t(to.top + y) * target->Pitch() + size_t(to.left) * size;
            // Linear sampling maps pixel centres: from 2 pixels to 4, x = 0, 1, 2, 3 become -0.25,
            // 0.25, 0.75 and 1.25, and SampleBilinear clamps the two outer ones to the edge. The
            // other filters pick whole pixels: the same case reads 0, 0, 1, 1. Equal sizes copy
            // row by row whatever the filter.
            if (sameSize)
                std::memcpy(row, sourcePixel(from.left, from.top + y), size_t(toWidth) * size);
            else if (filter == GfxTextureFilter::Linear)
                for (int64_t x = 0; x < toWidth; ++x)
                    SampleBilinear(*source, from, (double(x) + 0.5) * double(fromWidth) / double(toWidth) - 0.5,
                                   (double(y) + 0.5) * double(fromHeight) / double(toHeight) - 0.5, row + x * size);
            else
            {
                const int64_t sy = from.top + y * fromHeight / toHeight;
                for (int64_t x = 0; x < toWidth; ++x)
                    std::memcpy(row + x * size, sourcePixel(from.left + x * fromWidth / toWidth, sy), size);
            }
            if (opaque)
                MakeOpaque(row, size_t(toWidth) * size);
        }
        GfxTexture* container = target->GetContainer();
        OwnerHost->Backend().ContentsChanged(container ? static_cast<GfxResource&>(*container) : *target);
        return kGfxOk;
    });
}

GfxResult GfxDevice::GetViewport(GfxViewport* viewport) const noexcept
{
    if (!viewport)
        return kGfxInvalidCall;
    *viewport = Current.viewport;
    OwnerHost->Note("GetViewport", kGfxOk, "%u %u %u %u", viewport->x, viewport->y, viewport->width,
                    viewport->height);
    return kGfxOk;
}

GfxResult GfxDevice::SetViewport(const GfxViewport& viewport) noexcept
{
    const GfxSurface* target = Current.renderTarget;
    GfxResult result = kGfxOk;
    // The sums are taken in 64 bits, since x = 0xFFFFFFFF with a width of 2 would otherwise wrap
    // to 1 and pass. The negated comparisons refuse NaN in minZ or maxZ.
    if (!target || uint64_t(viewport.x) + viewport.width > target->Width() ||
        uint64_t(viewport.y) + viewport.height > target->Height() || !(viewport.minZ >= 0.0f) ||
        !(viewport.maxZ <= 1.0f) || viewport.minZ > viewport.maxZ)
        result = kGfxInvalidCall;
    OwnerHost->Note("SetViewport", result, "%u %u %u %u", viewport.x, viewport.y, viewport.width, viewport.height);
    if (GfxSucceeded(result))
        Current.viewport = viewport;
    return result;
}

GfxResult GfxDevice::GetScissorRect(GfxRect* rect) const noexcept
{
    if (!rect)
        return kGfxInvalidCall;
    *rect = Current.scissor;
    OwnerHost->Note("GetScissorRect", kGfxOk, "%d %d %d %d", rect->left, rect->top, rect->right, rect->bottom);
    return kGfxOk;
}

GfxResult GfxDevice::SetScissorRect(const GfxRect& rect) noexcept
{
    const GfxSurface* target = Current.renderTarget;
    GfxResult result = kGfxOk;
    // An empty rectangle is accepted here, unlike in a copy, but it must lie inside the target.
    // With left and top not negative and the corners in order, the unsigned casts are exact.
    if (!target || rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top ||
        uint32_t(rect.right) > target->Width() || uint32_t(rect.bottom) > target->Height())
        result = kGfxInvalidCall;
    OwnerHost->Note("SetScissorRect", result, "%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
    if (GfxSucceeded(result))
        Current.scissor = rect;
    return result;
}

// State.

GfxResult GfxDevice::SetRenderState(uint32_t state, uint32_t value) noexcept
{
    // The state number is checked, which is what guards the index into renderStates; the value is
    // stored as it comes.
    const GfxResult result = IsRenderState(state) ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetRenderState", result, "%u, 0x%x", state, value);
    if (GfxSucceeded(result))
        Current.renderStates[state] = value;
    return result;
}

GfxResult GfxDevice::GetRenderState(uint32_t state, uint32_t* value) const noexcept
{
    const GfxResult result = value && IsRenderState(state) ? kGfxOk : kGfxInvalidCall;
    if (GfxSucceeded(result))
        *value = Current.renderStates[state];
    OwnerHost->Note("GetRenderState", result, "%u", state);
    return result;
}

GfxResult GfxDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) noexcept
{
    const GfxResult result = stage < kGfxStageCount && IsStageState(type) ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetTextureStageState", result, "stage %u, %u, 0x%x", stage, type, value);
    if (GfxSucceeded(result))
        Current.stageStates[stage][type] = value;
    return result;
}

GfxResult GfxDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const noexcept
{
    const GfxResult result = value && stage < kGfxStageCount && IsStageState(type) ? kGfxOk : kGfxInvalidCall;
    if (GfxSucceeded(result))
        *value = Current.stageStates[stage][type];
    OwnerHost->Note("GetTextureStageState", result, "stage %u, %u", stage, type);
    return result;
}

GfxResult GfxDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) noexcept
{
    // Sampler state numbers start at 1, so entry 0 of each row is out of reach.
    const GfxResult result =
        sampler < kGfxSamplerCount && type >= 1 && type <= kGfxSamplerStateLast ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetSamplerState", result, "sampler %u, %u, 0x%x", sampler, type, value);
    if (GfxSucceeded(result))
        Current.samplerStates[sampler][type] = value;
    return result;
}

GfxResult GfxDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const noexcept
{
    const GfxResult result =
        value && sampler < kGfxSamplerCount && type >= 1 && type <= kGfxSamplerStateLast ? kGfxOk : kGfxInvalidCall;
    if (GfxSucceeded(result))
        *value = Current.samplerStates[sampler][type];
    OwnerHost->Note("GetSamplerState", result, "sampler %u, %u", sampler, type);
    return result;
}

GfxResult GfxDevice::SetTexture(uint32_t stage, GfxTexture* texture) noexcept
{
    // Null takes the texture off the stage. Textures in scratch or system memory are refused. The
    // limit on stages is kGfxSamplerCount, not the kGfxStageCount of the stage states.
    GfxResult result = stage < kGfxSamplerCount ? kGfxOk : kGfxInvalidCall;
    if (texture && (texture->Device != this || texture->GetPool() == GfxPool::Scratch ||
                    texture->GetPool() == GfxPool::SystemMemory))
        result = kGfxInvalidCall;
    OwnerHost->Note("SetTexture", result, "stage %u, %s", stage, texture ? "texture" : "none");
    if (GfxSucceeded(result))
        BindTyped<GfxTexture>(Current.textures[stage], texture);
    return result;
}

GfxResult GfxDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                                     uint32_t stride) noexcept
{
    // Null unbinds, though offset and stride are stored even then. With a buffer the offset has to
    // be below its size, and an offset other than 0 also needs the device capability.
    GfxResult result = stream < Current.streams.size() ? kGfxOk : kGfxInvalidCall;
    if (offset != 0 && !(Caps.devCaps2 & kGfxDevCaps2StreamOffset))
        result = kGfxInvalidCall;
    if (buffer && (buffer->Device != this || offset >= buffer->Size()))
        result = kGfxInvalidCall;
    OwnerHost->Note("SetStreamSource", result, "stream %u, %s, offset %u, stride %u", stream,
                    buffer ? "buffer" : "none", offset, stride);
    if (!GfxSucceeded(result))
        return result;
    BindTyped<GfxVertexBuffer>(Current.streams[stream].buffer, buffer);
    Current.streams[stream].offset = offset;
    Current.streams[stream].stride = stride;
    return result;
}

GfxResult GfxDevice::SetIndices(GfxIndexBuffer* buffer) noexcept
{
    const GfxResult result = !buffer || buffer->Device == this ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetIndices", result, "%s", buffer ? "buffer" : "none");
    if (GfxSucceeded(result))
        BindTyped<GfxIndexBuffer>(Current.indices, buffer);
    return result;
}

GfxResult GfxDevice::SetVertexDeclaration(GfxVertexDeclaration* declaration) noexcept
{
    const GfxResult result = !declaration || declaration->Device == this ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetVertexDeclaration", result, "%s", declaration ? "declaration" : "none");
    if (GfxSucceeded(result))
    {
        // Declaration and FVF code exclude each other: setting either clears the other, so
        // ValidateDraw can tell which one describes the vertices. Here that happens with a null
        // declaration too.
        BindTyped<GfxVertexDeclaration>(Current.declaration, declaration);
        Current.fvf = 0;
    }
    return result;
}

GfxResult GfxDevice::SetFVF(uint32_t fvf) noexcept
{
    OwnerHost->Note("SetFVF", kGfxOk, "0x%x", fvf);
    BindTyped<GfxVertexDeclaration>(Current.declaration, nullptr);
    Current.fvf = fvf;
    return kGfxOk;
}

GfxResult GfxDevice::SetShader(bool pixel, GfxShader* shader) noexcept
{
    // A pixel shader is refused in the vertex slot and the other way round; null unbinds.
    const GfxResult result =
        !shader || (shader->Device == this && shader->IsPixelShader() == pixel) ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note(pixel ? "SetPixelShader" : "SetVertexShader", result, "%s", shader ? "shader" : "none");
    if (GfxSucceeded(result))
        BindTyped<GfxShader>(pixel ? Current.pixelShader : Current.vertexShader, shader);
    return result;
}

GfxResult GfxDevice::SetVertexShader(GfxShader* shader) noexcept { return SetShader(false, shader); }
GfxResult GfxDevice::SetPixelShader(GfxShader* shader) noexcept { return SetShader(true, shader); }

GfxResult GfxDevice::SetShaderConstants(std::vector<float>& constants, const char* call, uint32_t start,
                                        const float* values, uint32_t registers)
{
    // The sum is taken in 64 bits so that it cannot wrap. For the 32 pixel registers, start 30
    // with 2 registers ends at 128 floats and fits, while 3 would end at 132 and are refused. Null
    // values are accepted when registers is 0.
    const uint64_t end = uint64_t(start) + registers;
    const GfxResult result = (values || registers == 0) && end * 4 <= constants.size() ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note(call, result, "start %u, registers %u", start, registers);
    if (GfxSucceeded(result) && registers > 0)
        std::copy(values, values + size_t(registers) * 4, constants.begin() + ptrdiff_t(start) * 4);
    return result;
}

GfxResult GfxDevice::SetVertexShaderConstantF(uint32_t start, const float* values, uint32_t registers) noexcept
{
    return SetShaderConstants(Current.vertexConstants, "SetVertexShaderConstantF", start, values, registers);
}

GfxResult GfxDevice::SetPixelShaderConstantF(uint32_t start, const float* values, uint32_t registers) noexcept
{
    return SetShaderConstants(Current.pixelConstants, "SetPixelShaderConstantF", start, values, registers);
}

// The counterpart for integer and boolean constants, which live in plain arrays: width is the
// number of values per register, 4 for integers and 1 for booleans, and limit counts registers.
GfxResult GfxDevice::SetShaderConstants(int32_t* constants, uint32_t limit, uint32_t width, const char* call,
                                        uint32_t start, const int32_t* values, uint32_t registers)
{
    const uint64_t end = uint64_t(start) + registers;
    const GfxResult result = (values || registers == 0) && end <= limit ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note(call, result, "start %u, registers %u", start, registers);
    if (GfxSucceeded(result) && registers > 0)
        std::copy(values, values + size_t(registers) * width, constants + size_t(start) * width);
    return result;
}

GfxResult GfxDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* values, uint32_t registers) noexcept
{
    return SetShaderConstants(&Current.vertexIntConstants[0][0], kGfxShaderIntConstants, 4,
                              "SetVertexShaderConstantI", start, values, registers);
}

GfxResult GfxDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* values, uint32_t registers) noexcept
{
    return SetShaderConstants(&Current.pixelIntConstants[0][0], kGfxShaderIntConstants, 4, "SetPixelShaderConstantI",
                              start, values, registers);
}

GfxResult GfxDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* values, uint32_t count) noexcept
{
    return SetShaderConstants(Current.vertexBoolConstants, kGfxShaderBoolConstants, 1, "SetVertexShaderConstantB",
                              start, values, count);
}

GfxResult GfxDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* values, uint32_t count) noexcept
{
    return SetShaderConstants(Current.pixelBoolConstants, kGfxShaderBoolConstants, 1, "SetPixelShaderConstantB",
                              start, values, count);
}

GfxResult GfxDevice::SetTransform(uint32_t slot, const GfxMatrix& matrix) noexcept
{
    // Slots taken: view, projection, one per texture stage, and the world range from
    // kGfxTransformWorld up to just below twice that number.
    const bool known = slot == kGfxTransformView || slot == kGfxTransformProjection ||
                       (slot >= kGfxTransformTexture0 && slot < kGfxTransformTexture0 + kGfxStageCount) ||
                       (slot >= kGfxTransformWorld && slot < 2 * kGfxTransformWorld);
    const GfxResult result = known ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetTransform", result, "%u", slot);
    if (!GfxSucceeded(result))
        return result;
    // Storing a slot for the first time may allocate, hence the guard.
    return Guarded([&] {
        Current.transforms[slot] = matrix;
        return kGfxOk;
    });
}

GfxResult GfxDevice::SetMaterial(const GfxMaterial& material) noexcept
{
    OwnerHost->Note("SetMaterial", kGfxOk, "%s", "");
    Current.material = material;
    return kGfxOk;
}

GfxResult GfxDevice::SetLight(uint32_t index, const GfxLight& light) noexcept
{
    // The type is checked but the index is not, since lights are kept in a map and not in an
    // array.
    const GfxResult result = light.type >= 1 && light.type <= 3 ? kGfxOk : kGfxInvalidCall;
    OwnerHost->Note("SetLight", result, "%u, type %u", index, light.type);
    if (!GfxSucceeded(result))
        return result;
    return Guarded([&] {
        Current.lights[index] = light;
        return kGfxOk;
    });
}

GfxResult GfxDevice::LightEnable(uint32_t index, bool enable) noexcept
{
    OwnerHost->Note("LightEnable", kGfxOk, "%u, %d", index, enable ? 1 : 0);
    return Guarded([&] {
        // A light that was already set keeps its values when enabled, and disabling one adds no
        // light.
        Current.lightsEnabled[index] = enable;
        // Enabling a light never set gives it the default light.
        if (enable)
            Current.lights.try_emplace(index);
        return kGfxOk;
    });
}

// Drawing.

GfxResult GfxDevice::ValidateDraw(const GfxDrawCall& call) const
{
    // Drawing needs an open scene and at least one primitive. The limit on primitives is checked
    // before VerticesFor multiplies the count.
    if (!InScene || call.primitiveCount == 0 || call.primitiveCount > Caps.maxPrimitiveCount)
        return kGfxInvalidCall;
    if (!Current.declaration && Current.fvf == 0 && !Current.vertexShader)
        return kGfxInvalidCall;
    // The vertices the call reaches, from the first to one past the last.
    int64_t first = call.start;
    // Without indices, a list of 4 triangles starting at vertex 6 covers vertices 6 up to, but not
    // including, 18.
    int64_t end = first + VerticesFor(call.type, call.primitiveCount);
    if (call.indexed)
    {
        // For indexed draws start counts indices, and that range is checked against the index
        // buffer. The vertices come from minIndex and vertexCount as the caller states them,
        // shifted by baseVertex: a base of -10 with a minIndex of 10 starts at vertex 0, and a
        // start below 0 is refused.
        const GfxIndexBuffer* indices = Current.indices;
        if (!indices || uint64_t(call.start) + VerticesFor(call.type, call.primitiveCount) >
                            indices->Size() / indices->IndexSize())
            return kGfxInvalidCall;
        first = int64_t(call.baseVertex) + call.minIndex;
        end = first + call.vertexCount;
        if (first < 0 || call.vertexCount == 0)
            return kGfxInvalidCall;
    }
    // Checked element by element, without a list of streams: a draw allocates nothing.
    const auto streamHolds = [&](uint32_t stream) {
        // Counted in whole strides: 6 vertices of 20 bytes from offset 40 need 160 bytes in the
        // buffer. With a stride of 0 just the offset counts.
        const GfxStreamBinding& binding = Current.streams[stream];
        return binding.buffer && uint64_t(binding.offset) + uint64_t(end) * binding.stride <= binding.buffer->Size();
    };
    if (Current.declaration)
    {
        for (const GfxVertexElement& element : Current.declaration->Elements())
        {
            // An element reaching past its stream's vertex would read the next vertex.
            const uint32_t stride = Current.streams[element.stream].stride;
            // An element of 12 bytes at offset 12 needs a stride of at least 24. A stride of 0 is
            // exempt, because then there is no next vertex to run into.
            if (stride != 0 && uint32_t(element.offset) + DeclarationTypeBytes(element.type) > stride)
                return kGfxInvalidCall;
            if (!streamHolds(element.stream))
                return kGfxInvalidCall;
        }
    }
    else if (!streamHolds(0))
        return kGfxInvalidCall;
    return kGfxOk;
}

// Tells the vertex buffers which byte range this draw reads. It may be called only after
// ValidateDraw has succeeded: it repeats the range arithmetic without the checks, and the cast to
// unsigned relies on the first vertex not being negative.
void GfxDevice::NoteStreamsRead(const GfxDrawCall& call)
{
    uint64_t first = call.start;
    uint64_t end = first + VerticesFor(call.type, call.primitiveCount);
    if (call.indexed)
    {
        first = uint64_t(int64_t(call.baseVertex) + call.minIndex);
        end = first + call.vertexCount;
    }
    const auto note = [&](uint32_t stream) {
        const GfxStreamBinding& binding = Current.streams[stream];
        if (binding.buffer)
            binding.buffer->NoteRead(binding.offset + first * binding.stride, binding.offset + end * binding.stride);
    };
    // Without a declaration the vertices come from stream 0 alone. With one, a stream used by
    // several elements is noted once for each.
    if (Current.declaration)
        for (const GfxVertexElement& element : Current.declaration->Elements())
            note(element.stream);
    else
        note(0);
}

GfxResult GfxDevice::DrawPrimitive(GfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) noexcept
{
    GfxDrawCall call;
    call.type = type;
    call.start = startVertex;
    call.primitiveCount = primitiveCount;
    // The call is logged whether or not it passes, but the back end gets to see only draws that
    // did.
    const GfxResult result = Guarded([&] { return ValidateDraw(call); });
    OwnerHost->Note("DrawPrimitive", result, "type %u, start %u, primitives %u", uint32_t(type), startVertex,
                    primitiveCount);
    if (GfxSucceeded(result))
    {
        NoteStreamsRead(call);
        OwnerHost->Backend().Draw(Current, call);
    }
    return result;
}

GfxResult GfxDevice::DrawIndexedPrimitive(GfxPrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                          uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) noexcept
{
    GfxDrawCall call;
    call.type = type;
    call.indexed = true;
    call.baseVertex = baseVertex;
    call.minIndex = minIndex;
    call.vertexCount = vertexCount;
    // In an indexed draw start is the first index; in DrawPrimitive it is the first vertex.
    call.start = startIndex;
    call.primitiveCount = primitiveCount;
    const GfxResult result = Guarded([&] { return ValidateDraw(call); });
    OwnerHost->Note("DrawIndexedPrimitive", result, "type %u, base %d, min %u, vertices %u, start %u, primitives %u",
                    uint32_t(type), baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
    if (GfxSucceeded(result))
    {
        NoteStreamsRead(call);
        OwnerHost->Backend().Draw(Current, call);
    }
    return result;
}
} // namespace Platform
