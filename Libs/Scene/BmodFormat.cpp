#include "Libs/Scene/BmodFormat.h"

#include <bit>

namespace Bmod
{
float LoadFloat(const uint8_t* p)
{
    return std::bit_cast<float>(LoadU32(p));
}

bool DecodeVertexFormat(uint32_t format, tVertexLayout& layout)
{
    layout = tVertexLayout();
    int32_t offset = 0;
    const uint32_t positionType = format & kFormatPositionMask;
    if (positionType != 0)
    {
        layout.position = offset;
        offset += 12;
    }
    int32_t blendWords = 0;
    for (uint32_t threshold : {2u, 6u, 8u, 10u, 12u})
        if (positionType > threshold)
            ++blendWords;
    if (blendWords > 0)
    {
        layout.blend = offset;
        layout.blendWords = blendWords;
        offset += 4 * blendWords;
        if ((format & kFormatLastBlendIndices) != 0)
            layout.influences = blendWords;
    }
    if ((format & kFormatNormal) != 0)
    {
        layout.normal = offset;
        offset += 12;
    }
    if ((format & kFormatPointSize) != 0)
        offset += 4;
    if ((format & kFormatDiffuse) != 0)
    {
        layout.diffuse = offset;
        offset += 4;
    }
    if ((format & kFormatSpecular) != 0)
        offset += 4;
    const int32_t sets = int32_t((format >> 8) & 0xF);
    if (sets > kMaxTexSets)
        return false;
    layout.texSetCount = sets;
    for (int32_t i = 0; i < sets; ++i)
    {
        static constexpr int32_t kFloatsByCode[4] = {2, 3, 4, 1};
        const int32_t floats = kFloatsByCode[(format >> (16 + 2 * i)) & 3];
        layout.texSet[i] = offset;
        layout.texSetFloats[i] = floats;
        offset += 4 * floats;
    }
    layout.stride = offset;
    return true;
}

const uint8_t* cChunkReader::ReadBytes(uint64_t count, uint32_t end)
{
    if (end > m_Size || m_Position > end || count > end - m_Position)
        throw tBrokenFile{"read past the end of its chunk"};
    const uint8_t* bytes = m_Data + m_Position;
    m_Position += uint32_t(count);
    return bytes;
}

void cChunkReader::CheckRoom(uint64_t count, uint64_t recordSize, uint32_t end) const
{
    // Both factors fit in 32 bits, so the product cannot overflow 64.
    if (end > m_Size || m_Position > end || count * recordSize > end - m_Position)
        throw tBrokenFile{"count larger than its chunk"};
}

uint8_t cChunkReader::ReadU8(uint32_t end)
{
    return *ReadBytes(1, end);
}

uint16_t cChunkReader::ReadU16(uint32_t end)
{
    return LoadU16(ReadBytes(2, end));
}

uint32_t cChunkReader::ReadU32(uint32_t end)
{
    return LoadU32(ReadBytes(4, end));
}

float cChunkReader::ReadFloat(uint32_t end)
{
    return LoadFloat(ReadBytes(4, end));
}

void cChunkReader::ReadFloats(float* destination, int32_t count, uint32_t end)
{
    const uint8_t* bytes = ReadBytes(uint64_t(count) * 4, end);
    for (int32_t i = 0; i < count; ++i)
        destination[i] = LoadFloat(bytes + 4 * i);
}

std::string cChunkReader::ReadString(uint32_t end)
{
    const uint32_t length = ReadU32(end);
    const uint8_t* bytes = ReadBytes(length, end);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

tFrame cChunkReader::ReadFrame(uint32_t end)
{
    tFrame frame;
    frame.start = m_Position;
    frame.tag = ReadU32(end);
    const uint32_t size = ReadU32(end);
    if (size < kFrameSize || size > end - frame.start)
        throw tBrokenFile{"chunk size out of its list"};
    frame.end = frame.start + size;
    return frame;
}
} // namespace Bmod
