/*
 * Implements the reference counting and locking of surfaces, textures and buffers, and the
 * construction of shaders and vertex declarations. Resources and the other device children hold
 * the device from construction to destruction, so it outlasts them. A texture owns its level
 * surfaces, and a level passes its counting on to the texture, so they live and end together.
 * Contents lie in memory made on first use: a lock hands out a pointer into it, and the unlock
 * tells the back end of the change unless the lock was read-only. An object takes one lock at a
 * time.
 */
#include "Platform/Gfx/GfxDevice.h"

#include <algorithm>
#include "Platform/Gfx/GfxFormats.h"
#include "Platform/Gfx/GfxHost.h"

namespace Platform
{
uint32_t GfxObject::AddRef() noexcept { return ++References; }

// A release at zero is ignored, so the count cannot wrap. After OnLastRelease no member is read,
// which leaves that call free to destroy the object.
uint32_t GfxObject::Release() noexcept
{
    if (References == 0)
        return 0;
    if (--References == 0)
    {
        OnLastRelease();
        return 0;
    }
    return References;
}

// Only the default pool counts as video memory; for other pools the size passed in is replaced by
// 0.
GfxResource::GfxResource(GfxDevice& device, GfxResourceType type, GfxPool pool, uint32_t usage, uint64_t videoBytes,
                         bool counted)
    : Device(&device), Type(type), Pool(pool), Usage(usage), VideoBytes(pool == GfxPool::Default ? videoBytes : 0),
      Counted(counted)
{
    device.Hold();
    // The derived part is not built yet when the device hears of the resource, so ResourceMade may
    // use only what the base class has set.
    device.ResourceMade(*this);
}

GfxResource::~GfxResource()
{
    // The reverse of the constructor's order: the hold is dropped last because the device must
    // still exist to be told. The derived part is already gone here.
    Device->ResourceGone(*this);
    Device->Drop();
}

GfxHost& GfxResource::Host() const noexcept { return Device->Host(); }

void GfxResource::PreLoad() noexcept { Device->Host().Note("PreLoad", kGfxOk, "type %u", uint32_t(Type)); }

// Levels and swap chain surfaces are passed to the base as not counted; surfaces of every other
// role are counted.
GfxSurface::GfxSurface(GfxDevice& device, const GfxSurfaceDesc& desc, Role role, bool lockable, GfxTexture* container,
                       uint64_t videoBytes)
    : GfxResource(device, GfxResourceType::Surface, desc.pool, desc.usage, videoBytes,
                  role != Role::Level && role != Role::SwapChain),
      Desc(desc), SurfaceRole(role), Lockable(lockable), Container(container),
      RowPitch(GfxRowPitch(desc.format, desc.width)), Rows(GfxRowCount(desc.format, desc.height))
{
}

// The memory is made at the first call, so a surface nobody reads or locks costs none. The
// allocation may throw, which noexcept callers have to catch.
uint8_t* GfxSurface::Bytes()
{
    if (Storage.empty())
        Storage.resize(ByteCount());
    return Storage.data();
}

// A level has no count of its own in use: a reference to it is a reference to its texture, so
// holding a level keeps the whole texture alive.
uint32_t GfxSurface::AddRef() noexcept { return Container ? Container->AddRef() : GfxResource::AddRef(); }
uint32_t GfxSurface::Release() noexcept { return Container ? Container->Release() : GfxResource::Release(); }
uint32_t GfxSurface::RefCount() const noexcept { return Container ? Container->RefCount() : GfxResource::RefCount(); }

GfxResult GfxSurface::GetDesc(GfxSurfaceDesc* desc) const noexcept
{
    if (!desc)
        return kGfxInvalidCall;
    *desc = Desc;
    return kGfxOk;
}

GfxResult GfxSurface::LockRect(GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) noexcept
{
    GfxHost& host = Device->Host();
    const GfxRect area = rect ? *rect : GfxRect{0, 0, int32_t(Desc.width), int32_t(Desc.height)};
    GfxResult result = kGfxOk;
    const GfxFormatInfo info = DescribeGfxFormat(Desc.format);
    if (!locked || !Lockable || Locked)
        result = kGfxInvalidCall;
    else if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
             uint32_t(area.right) > Desc.width || uint32_t(area.bottom) > Desc.height)
        result = kGfxInvalidCall;
    // Compressed pixels are stored by 4 x 4 block: a rect must keep to whole blocks.
    else if (info.compressed && (area.left % 4 != 0 || area.top % 4 != 0 ||
                                 (area.right % 4 != 0 && uint32_t(area.right) != Desc.width) ||
                                 (area.bottom % 4 != 0 && uint32_t(area.bottom) != Desc.height)))
        result = kGfxInvalidCall;
    // Noted before the early return, so that refused locks show up as well.
    host.Note("LockRect", result, "%ux%u format %u, rect %d %d %d %d, flags 0x%x", Desc.width, Desc.height,
              uint32_t(Desc.format), area.left, area.top, area.right, area.bottom, flags);
    if (!GfxSucceeded(result))
        return result;
    try
    {
        // Whatever a back end drew or cleared there, depth included.
        if (SurfaceRole == Role::RenderTarget || SurfaceRole == Role::SwapChain || SurfaceRole == Role::DepthStencil)
            host.Backend().ReadBack(*this);
        uint8_t* bytes = Bytes();
        // Compressed formats are addressed by block: a DXT1 rect starting at 8, 4 begins at block
        // row 1 and block column 2, that is RowPitch + 2 * 8 bytes into the level.
        const size_t row = info.compressed ? size_t(area.top / 4) : size_t(area.top);
        const size_t column = info.compressed ? size_t(area.left / 4) : size_t(area.left);
        locked->bits = bytes + row * RowPitch + column * info.blockBytes;
        // The pitch is that of the full surface even for a small rect, so the caller steps from
        // row to row with it and not with the rect's width.
        locked->pitch = int32_t(RowPitch);
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
    // Set only after the memory is there: a failed allocation leaves the surface unlocked, and no
    // unlock is due.
    Locked = true;
    LockedReadOnly = (flags & kGfxLockReadOnly) != 0;
    return kGfxOk;
}

GfxResult GfxSurface::UnlockRect() noexcept
{
    const GfxResult result = Locked ? kGfxOk : kGfxInvalidCall;
    Device->Host().Note("UnlockRect", result, "%ux%u format %u", Desc.width, Desc.height, uint32_t(Desc.format));
    if (!Locked)
        return result;
    Locked = false;
    // A back end hears of a changed level as a change of its texture, so the container is passed
    // where there is one.
    if (!LockedReadOnly)
        Device->Host().Backend().ContentsChanged(Container ? static_cast<GfxResource&>(*Container) : *this);
    return result;
}

GfxTexture::GfxTexture(GfxDevice& device, uint32_t usage, GfxPool pool, uint64_t videoBytes)
    : GfxResource(device, GfxResourceType::Texture, pool, usage, videoBytes, true)
{
}

GfxTexture::~GfxTexture()
{
    // The levels are deleted while the texture still holds the device, since the base destructor
    // with its Drop runs after this body.
    for (GfxSurface* level : Levels)
        delete level;
}

GfxSurface* GfxTexture::Level(uint32_t level) const noexcept { return level < Levels.size() ? Levels[level] : nullptr; }

GfxResult GfxTexture::GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) const noexcept
{
    GfxSurface* surface = Level(level);
    return surface ? surface->GetDesc(desc) : kGfxInvalidCall;
}

GfxResult GfxTexture::GetSurfaceLevel(uint32_t level, GfxSurface** surface) noexcept
{
    GfxSurface* found = Level(level);
    const GfxResult result = found && surface ? kGfxOk : kGfxInvalidCall;
    Device->Host().Note("GetSurfaceLevel", result, "level %u", level);
    if (surface)
        *surface = nullptr;
    if (!GfxSucceeded(result))
        return result;
    // The reference is taken on the texture; releasing the returned surface gives it back, because
    // a level forwards Release to its container.
    AddRef();
    *surface = found;
    return result;
}

GfxResult GfxTexture::LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) noexcept
{
    GfxSurface* surface = Level(level);
    // Only a missing level is noted here; a level that exists notes its own lock.
    if (!surface)
    {
        Device->Host().Note("LockRect", kGfxInvalidCall, "level %u of %zu", level, Levels.size());
        return kGfxInvalidCall;
    }
    return surface->LockRect(locked, rect, flags);
}

GfxResult GfxTexture::UnlockRect(uint32_t level) noexcept
{
    GfxSurface* surface = Level(level);
    if (!surface)
    {
        Device->Host().Note("UnlockRect", kGfxInvalidCall, "level %u of %zu", level, Levels.size());
        return kGfxInvalidCall;
    }
    return surface->UnlockRect();
}

GfxBuffer::GfxBuffer(GfxDevice& device, const GfxBufferDesc& desc, uint64_t videoBytes)
    : GfxResource(device, desc.type, desc.pool, desc.usage, videoBytes, true), Desc(desc)
{
}

uint8_t* GfxBuffer::Bytes()
{
    if (Storage.empty())
        Storage.resize(Desc.size);
    return Storage.data();
}

GfxResult GfxBuffer::GetDesc(GfxBufferDesc* desc) const noexcept
{
    if (!desc)
        return kGfxInvalidCall;
    *desc = Desc;
    return kGfxOk;
}

GfxResult GfxBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) noexcept
{
    // Size 0 means up to the end of the buffer. The sum is made in 64 bits: offset 0xFFFFFFF0 plus
    // size 0x20 would wrap to 0x10 in 32 bits and pass the range test.
    const uint64_t end = size == 0 ? Desc.size : uint64_t(offset) + size;
    GfxResult result = kGfxOk;
    if (!data || Locked || offset >= Desc.size || end > Desc.size)
        result = kGfxInvalidCall;
    const bool discard = (flags & kGfxLockDiscard) != 0;
    const bool noOverwrite = (flags & kGfxLockNoOverwrite) != 0;
    // Both flags are accepted only for buffers made with dynamic usage.
    if ((discard || noOverwrite) && (Desc.usage & kGfxUsageDynamic) == 0)
        result = kGfxInvalidCall;
    // The promise not to overwrite what the device may still be reading.
    if (noOverwrite && !discard && offset < ReadTo && end > ReadFrom)
        result = kGfxInvalidCall;
    const char* name = Desc.type == GfxResourceType::IndexBuffer ? "LockIndexBuffer" : "LockVertexBuffer";
    Device->Host().Note(name, result, "offset %u, size %u of %u, flags 0x%x", offset, size, Desc.size, flags);
    // Cleared before any return, so a caller never keeps a stale pointer after a failed lock.
    if (data)
        *data = nullptr;
    if (!GfxSucceeded(result))
        return result;
    try
    {
        *data = Bytes() + offset;
    }
    catch (...)
    {
        return kGfxOutOfMemory;
    }
    Locked = true;
    LockedReadOnly = (flags & kGfxLockReadOnly) != 0;
    LastFlags = flags;
    // Discarding gives up the old contents, so the range noted as read is emptied and later
    // no-overwrite locks start afresh.
    if (discard)
        ReadFrom = ReadTo = 0;
    LockedBegin = offset;
    LockedEnd = uint32_t(end);
    return kGfxOk;
}

// Records the half-open range [begin, end) that was read, for Lock to test no-overwrite requests
// against. After a read of 0 to 1200 such a lock may start at 1200, but not at 1196.
void GfxBuffer::NoteRead(uint64_t begin, uint64_t end) noexcept
{
    if (begin >= end)
        return;
    if (ReadFrom == ReadTo)
    {
        ReadFrom = begin;
        ReadTo = end;
        return;
    }
    // One range covers all reads, gaps included: 0 to 100 and 300 to 400 become 0 to 400, so a
    // no-overwrite lock at 200 is refused too.
    ReadFrom = std::min(ReadFrom, begin);
    ReadTo = std::max(ReadTo, end);
}

GfxResult GfxBuffer::Unlock() noexcept
{
    const GfxResult result = Locked ? kGfxOk : kGfxInvalidCall;
    const char* name = Desc.type == GfxResourceType::IndexBuffer ? "UnlockIndexBuffer" : "UnlockVertexBuffer";
    Device->Host().Note(name, result, "size %u", Desc.size);
    if (!Locked)
        return result;
    Locked = false;
    // A read-only lock changed nothing, so the back end is spared the notice.
    if (!LockedReadOnly)
        Device->Host().Backend().ContentsChanged(*this);
    return result;
}

// Any format other than Index32 counts as 2 bytes an index.
uint32_t GfxIndexBuffer::IndexSize() const noexcept
{
    GfxBufferDesc desc;
    GetDesc(&desc);
    return desc.format == GfxFormat::Index32 ? 4 : 2;
}

// The hold and its drop are paired here, so classes derived from this one need not handle the
// device's lifetime.
GfxDeviceChild::GfxDeviceChild(GfxDevice& device) : Device(&device) { device.Hold(); }
GfxDeviceChild::~GfxDeviceChild() { Device->Drop(); }

GfxShader::GfxShader(GfxDevice& device, bool pixel, std::vector<uint32_t> tokens)
    : GfxDeviceChild(device), Pixel(pixel), Tokens(std::move(tokens))
{
}

GfxVertexDeclaration::GfxVertexDeclaration(GfxDevice& device, std::vector<GfxVertexElement> elements)
    : GfxDeviceChild(device), List(std::move(elements))
{
}
} // namespace Platform
