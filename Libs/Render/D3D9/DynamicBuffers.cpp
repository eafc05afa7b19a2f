// The shared dynamic vertex buffers' lock protocol and the cache of vertex declarations built from
// layout masks.
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceValues.h"

using namespace Platform;

namespace
{
// Hands out room in shared dynamic vertex buffers and turns layout masks into device vertex
// declarations. The layout table drives the walk over a mask's bits, which the builder runs first
// for the interleaved elements of stream 0, then for elements with a stream each. Built entries
// are cached by their pair of masks and known by index; a fixed-function format is reduced to such
// a mask first. A successful vertex lock stays open, so the caller must unlock before drawing.
struct tLayoutGroup
{
    uint32_t firstBit;
    uint32_t bits;
    uint8_t type;
    uint8_t usage;
    uint8_t firstUsageIndex;
    int32_t bytes;
};

// In table order: positions, normals, colours, texture coordinates, four-float coordinates.
constexpr tLayoutGroup kLayoutGroups[] = {
    {kLayoutPositions, 4, kDeclFloat3, kUsagePosition, 0, 12}, {kLayoutNormals, 4, kDeclFloat3, kUsageNormal, 0, 12},
    {kLayoutColours, 2, kDeclColour, kUsageColour, 0, 4},      {kLayoutTexCoords, 4, kDeclFloat2, kUsageTexCoord, 0, 8},
    {kLayoutVectors, kLayoutVectorCount, kDeclFloat4, kUsageTexCoord, 4, 16},
};

// Calls element(group, index) for every present element; a group ends at its first clear bit.
template <typename Visit>
void ForEachElement(uint32_t mask, Visit&& element)
{
    for (const tLayoutGroup& group : kLayoutGroups)
        for (uint32_t i = 0; i < group.bits && (mask & (1u << (group.firstBit + i))) != 0; ++i)
            element(group, i);
}
} // namespace

// Appends behind the last block or starts again at the front. With a capacity of 100 and next at
// 60, 30 vertices go to 60 to 89; another 30 would end at 120, so they start at 0. A failed lock
// leaves start, next and count as they were.
void* LockDynamicVertices(tDynamicVertexBuffer& buffer, int32_t n)
{
    if (buffer.buffer == nullptr || n <= 0 || n > buffer.capacity)
        return nullptr;
    const uint32_t stride = uint32_t(buffer.stride);
    void* data = nullptr;
    if (buffer.next + n < buffer.capacity)
    {
        if (!GfxSucceeded(buffer.buffer->Lock(uint32_t(buffer.next) * stride, uint32_t(n) * stride, &data,
                                              kGfxLockNoOverwrite)) ||
            data == nullptr)
            return nullptr;
        buffer.start = buffer.next;
        buffer.next += n;
    }
    else
    {
        // Discarding gives up the buffer's earlier vertices; the raised generation tells holders
        // of stored offsets, such as BindStreams, to generate theirs again.
        if (!GfxSucceeded(buffer.buffer->Lock(0, uint32_t(n) * stride, &data, kGfxLockDiscard)) || data == nullptr)
            return nullptr;
        buffer.start = 0;
        buffer.next = n;
        ++buffer.generation;
    }
    buffer.count = n;
    return data;
}

void BuildVertexDeclaration(tVertexDeclarationEntry& entry)
{
    entry.elementCount = 0;
    entry.streamCount = 0;
    for (int32_t& stride : entry.strides)
        stride = 0;
    // At most 16 elements fit, and 16 streams.
    const auto add = [&](uint16_t stream, uint16_t offset, const tLayoutGroup& group, uint32_t i) {
        if (entry.elementCount >= kMaxDeclarationStreams)
            return false;
        entry.elements[entry.elementCount++] =
            GfxVertexElement{stream, offset, group.type, 0, group.usage, uint8_t(group.firstUsageIndex + i)};
        return true;
    };
    int32_t offset = 0;
    ForEachElement(entry.interleavedMask, [&](const tLayoutGroup& group, uint32_t i) {
        if (add(0, uint16_t(offset), group, i))
            offset += group.bytes;
    });
    // Position, one colour and one float2 coordinate land at offsets 0, 12 and 16, giving stream 0
    // a stride of 24.
    if (entry.interleavedMask != 0)
    {
        entry.strides[0] = offset;
        entry.streamCount = 1;
    }
    ForEachElement(entry.separateMask, [&](const tLayoutGroup& group, uint32_t i) {
        if (entry.streamCount >= kMaxDeclarationStreams || !add(uint16_t(entry.streamCount), 0, group, i))
            return;
        entry.strides[entry.streamCount++] = group.bytes;
    });
    // The end marker is not counted, which is why the creation call passes elementCount + 1.
    entry.elements[entry.elementCount] = kGfxDeclarationEnd;
}

int32_t cTD3D9Render::FindVertexDeclaration(uint32_t interleavedMask, uint32_t separateMask)
{
    for (int32_t i = 0; i < m_Declarations.GetCount(); ++i)
        if (m_Declarations[i].interleavedMask == interleavedMask && m_Declarations[i].separateMask == separateMask)
            return i;
    if (m_Device == nullptr)
        return -1;
    tVertexDeclarationEntry entry;
    entry.interleavedMask = interleavedMask;
    entry.separateMask = separateMask;
    BuildVertexDeclaration(entry);
    // A refused declaration is still cached, as null, so later lookups of the same masks do not
    // try again; BindStreams then reports the record incomplete.
    if (!GfxSucceeded(Check(nullptr, m_Device->CreateVertexDeclaration(entry.elements, size_t(entry.elementCount) + 1,
                                                                       &entry.declaration))))
        entry.declaration = nullptr;
    m_Declarations.Add(entry);
    return m_Declarations.GetCount() - 1;
}

int32_t cTD3D9Render::SetVertexFormat(uint32_t fvf)
{
    uint32_t mask = 1u << kLayoutPositions;
    if ((fvf & kFvfNormal) != 0)
        mask |= 1u << kLayoutNormals;
    if ((fvf & kFvfDiffuse) != 0)
        mask |= 1u << kLayoutColours;
    const uint32_t textures = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    // Two textures give (1 << 2) - 1 = 3, the first two coordinate bits; a count above 4 adds
    // none.
    if (textures >= 1 && textures <= 4)
        mask |= ((1u << textures) - 1u) << kLayoutTexCoords;
    const int32_t index = FindVertexDeclaration(mask, 0);
    if (index < 0)
        return 0;
    SetDeclarationCached(m_Declarations[index].declaration);
    return m_Declarations[index].strides[0];
}

void cTD3D9Render::ReleaseVertexDeclarations()
{
    // The device lets go of the declaration before its release, and the cached pointer is cleared
    // because a new object could get the same address and pass for bound.
    if (m_Cache.declaration != nullptr && m_Device != nullptr)
        m_Device->SetVertexDeclaration(nullptr);
    m_Cache.declaration = nullptr;
    for (tVertexDeclarationEntry& entry : m_Declarations)
        ReleaseGfxObject(entry.declaration);
    m_Declarations.SetCount(0);
}
