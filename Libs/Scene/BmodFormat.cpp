/*
 * Turns a vertex format word into byte offsets, and does the checked forward reading of chunk
 * data. The reader keeps two marks: the position, and how far its source has been consumed. Small
 * fields go through the image, which Fill extends on demand, while ReadInto takes bytes the image
 * lacks straight to the caller. Both consume the source strictly in order, so the second mark must
 * advance by exactly what was read.
 */
#include "Libs/Scene/BmodFormat.h"

#include <algorithm>
#include <cstring>

namespace Bmod
{
void DecodeVertexFormat(uint32_t format, tVertexLayout& layout)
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
    // Type 8 exceeds 2 and 6 and so has two blend words; types 4 and 6 exceed only 2 and have one.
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
    // Not kept, but its four bytes still shift every later field.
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
    layout.texSetCount = sets;
    for (int32_t i = 0; i < sets; ++i)
    {
        const int32_t floats = TexSetFloats(format, i);
        if (i < 2)
        {
            layout.texSet[i] = offset;
            layout.texSetFloats[i] = floats;
        }
        offset += 4 * floats;
    }
    // Format 0x112 has a position, a normal and one set of two floats: 12 + 12 + 8 gives a stride
    // of 32.
    layout.stride = offset;
}

void cChunkReader::ThrowPastEnd()
{
    throw tBrokenFile{"read past the end of its chunk"};
}

void cChunkReader::CheckRoom(uint64_t count, uint64_t recordSize, uint32_t end) const
{
    // Both factors fit in 32 bits, so the product cannot overflow 64.
    if (end > m_Size || m_Position > end || count * recordSize > end - m_Position)
        throw tBrokenFile{"count larger than its chunk"};
}

void cChunkReader::Fill(uint32_t upTo, uint32_t readAhead)
{
    if (m_Source == nullptr)
        ThrowPastEnd();
    // With 100 bytes filled, upTo 120 and readAhead 64, this fills to 164, or to the image's end
    // if that comes first.
    const uint64_t wanted = std::max<uint64_t>(upTo, uint64_t(m_Filled) + readAhead);
    const uint32_t until = uint32_t(std::min<uint64_t>(m_Size, wanted));
    m_Source->Read(m_Image + m_Filled, until - m_Filled);
    m_Filled = until;
}

void cChunkReader::ReadInto(uint8_t* destination, uint64_t count, uint32_t end)
{
    CheckRead(count, end);
    // Bytes stepped over since the last read are read into the image, where they belong.
    if (m_Position > m_Filled)
        Fill(m_Position, 0);
    // Without a source the whole image counts as filled, so this covers the full count and the
    // source is not touched.
    const uint32_t held = uint32_t(std::min<uint64_t>(count, m_Filled - m_Position));
    if (held > 0)
        std::memcpy(destination, m_Data + m_Position, held);
    if (count > held)
    {
        m_Source->Read(destination + held, uint32_t(count - held));
        // These bytes never enter the image, though the mark passes them; this is why SetPosition
        // refuses to go back.
        m_Filled = m_Position + uint32_t(count);
    }
    m_Position += uint32_t(count);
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
    // The size includes the 8-byte header, so a smaller one is broken. The two reads above prove
    // that start lies below end, so the subtraction cannot wrap.
    if (size < kFrameSize || size > end - frame.start)
        throw tBrokenFile{"chunk size out of its list"};
    frame.end = frame.start + size;
    return frame;
}
} // namespace Bmod
