/*
 * Turns TGA bytes into ARGB pixels and ARGB pixels into TGA bytes. Decoding loads the header,
 * checks it and the least size it implies, expands the colour map, then sends each stored pixel
 * through cPixelReader for its colour and cPixelPlacer for its position. These checks have to come
 * first, because the map and the plain pixels are read without further bounds tests; run-length
 * packets are measured one by one. The image is built in a local and handed over at the end.
 * Encoding writes one fixed uncompressed form.
 */
#include "Platform/Gfx/GfxTga.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
// A run-length packet covers at most this many pixels.
constexpr uint32_t kPixelsPerPacket = 128;
// The low seven bits hold the count less one: 0x83 is one stored pixel repeated 4 times, 0x03 is 4
// stored pixels.
constexpr uint8_t kRunPacket = 0x80;
// What the writer puts in the descriptor: 8 alpha bits, rows bottom-up. Written so for 24 bits as well;
// the map images the terrain has always written carry it.
constexpr uint8_t kWrittenDescriptor = 8;

bool IsColourDepth(uint32_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Adding 15, half the divisor, rounds to the nearest value: 31 gives 255 and 16 gives 4095 / 31 =
// 132.
uint32_t Expand5(uint32_t value) { return (value * 255u + 15u) / 31u; }

// One stored colour of bits 15, 16, 24 or 32 as ARGB; alphaBit says whether bit 15 of a 16-bit colour
// is its alpha.
uint32_t ColourToArgb(const uint8_t* in, uint32_t bits, bool alphaBit)
{
    switch (bits)
    {
    case 32:
        // The stored order blue, green, red, alpha is already ARGB as a little-endian word. Alpha
        // is kept whatever alphaBit says.
        return LoadU32(in);
    case 24:
        return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16);
    default:
    {
        const uint32_t v = LoadU16(in);
        // A 15-bit colour also fills two bytes, but its top bit is ignored. As a 16-bit colour
        // with alpha, 0xFC00 becomes 0xFFFF0000.
        const uint32_t alpha = bits == 16 && alphaBit && (v & 0x8000u) ? 0xFF000000u : 0u;
        return alpha | (Expand5((v >> 10) & 31u) << 16) | (Expand5((v >> 5) & 31u) << 8) | Expand5(v & 31u);
    }
    }
}

// Turns the stored bytes of one pixel into ARGB: through the colour map, as grey or as a colour.
class cPixelReader
{
public:
    cPixelReader(const TgaHeader& header, const std::vector<uint32_t>& map)
        : m_Type(header.BaseType()), m_Bits(header.bits), m_AlphaBit((header.descriptor & kTgaAlphaBitsMask) != 0),
          m_MapFirst(header.mapFirst), m_Map(map)
    {
    }

    // False for a colour index outside the map.
    bool Read(const uint8_t* in, uint32_t& argb) const
    {
        if (m_Type == kTgaColourMapped)
        {
            const uint32_t index = m_Bits == 8 ? in[0] : LoadU16(in);
            // The first test keeps the subtraction from wrapping below zero. With mapFirst 16 and
            // 4 entries, indices 16 to 19 are taken.
            if (index < m_MapFirst || index - m_MapFirst >= m_Map.size())
                return false;
            argb = m_Map[index - m_MapFirst];
            return true;
        }
        if (m_Type == kTgaGrey)
        {
            const uint32_t grey = in[0];
            // The second byte of 16-bit grey counts as alpha when the descriptor declares alpha
            // bits; otherwise it is dropped.
            const uint32_t alpha = m_Bits == 16 && m_AlphaBit ? uint32_t(in[1]) << 24 : 0u;
            argb = alpha | (grey << 16) | (grey << 8) | grey;
            return true;
        }
        argb = ColourToArgb(in, m_Bits, m_AlphaBit);
        return true;
    }

private:
    uint8_t m_Type;
    uint32_t m_Bits;
    bool m_AlphaBit;
    uint32_t m_MapFirst;
    // A reference, so the map has to outlive the reader.
    const std::vector<uint32_t>& m_Map;
};

// Places the pixels, in the order the file holds them, into rows top to bottom.
class cPixelPlacer
{
public:
    // For a 3 x 2 image stored bottom-up, m_Row starts at 3 and steps by -3 to 0. The pixel
    // pointer is taken here, so argb must have its full size before and must not be resized while
    // the placer is in use.
    cPixelPlacer(uint32_t width, uint32_t height, bool topDown, bool rightToLeft, std::vector<uint32_t>& argb)
        : m_Width(width), m_Step(topDown ? ptrdiff_t(width) : -ptrdiff_t(width)), m_RightToLeft(rightToLeft),
          m_Pixels(argb.data()), m_Row(topDown ? 0 : ptrdiff_t(height - 1) * ptrdiff_t(width))
    {
    }

    // Called once for each pixel of the image, never more.
    void Put(uint32_t pixel)
    {
        m_Pixels[size_t(m_Row) + (m_RightToLeft ? m_Width - 1 - m_Column : m_Column)] = pixel;
        if (++m_Column == m_Width)
        {
            m_Column = 0;
            // After the last bottom-up row this goes to minus the width, which is why the index is
            // signed; no pixel is put there.
            m_Row += m_Step;
        }
    }

private:
    size_t m_Width;
    ptrdiff_t m_Step;
    bool m_RightToLeft;
    uint32_t* m_Pixels;
    ptrdiff_t m_Row; // index of the current row's first pixel
    size_t m_Column = 0;
};
} // namespace

// With a colour map the depth of its entries decides, since bits is then the size of an index.
bool TgaHeader::HasAlpha() const
{
    const bool alphaBits = (descriptor & kTgaAlphaBitsMask) != 0;
    if (colourMapType == 1)
        return mapEntryBits == 32 || (mapEntryBits == 16 && alphaBits);
    return bits == 32 || (bits == 16 && alphaBits);
}

// Fields are put together byte by byte, so neither alignment nor structure padding matters. Bytes
// 8 to 11 are not taken. When data is too short, header stays unchanged.
bool LoadTgaHeader(const uint8_t* data, size_t bytes, TgaHeader& header)
{
    if (!data || bytes < kTgaHeaderBytes)
        return false;
    header.idLength = data[0];
    header.colourMapType = data[1];
    header.imageType = data[2];
    header.mapFirst = LoadU16(data + 3);
    header.mapLength = LoadU16(data + 5);
    header.mapEntryBits = data[7];
    header.width = LoadU16(data + 12);
    header.height = LoadU16(data + 14);
    header.bits = data[16];
    header.descriptor = data[17];
    return true;
}

bool IsReadableTga(const TgaHeader& header)
{
    if (header.width == 0 || header.height == 0 || (header.descriptor & kTgaInterleaveMask) != 0 ||
        header.colourMapType > 1 || (header.imageType > kTgaRunLength && header.imageType - kTgaRunLength > kTgaGrey))
        return false;
    // Type 10 arrives here as 2. Type 8 does not count as run-length, stays 8 and is refused by
    // the default, as type 0 is.
    switch (header.BaseType())
    {
    case kTgaColourMapped:
        return header.colourMapType == 1 && (header.bits == 8 || header.bits == 16) && header.mapLength > 0 &&
               IsColourDepth(header.mapEntryBits);
    case kTgaTrueColour:
        return header.colourMapType == 0 && IsColourDepth(header.bits);
    case kTgaGrey:
        return header.colourMapType == 0 && (header.bits == 8 || header.bits == 16);
    default:
        return false;
    }
}

// All sums are 64-bit, because 65535 x 65535 pixels of 4 bytes do not fit in 32.
uint64_t TgaMinimumBytes(const TgaHeader& header)
{
    const uint64_t pixelBytes = (uint64_t(header.bits) + 7) / 8;
    const uint64_t pixels = uint64_t(header.width) * header.height;
    // At best one packet of a count byte and one pixel covers 128 pixels: 300 pixels of 24 bits
    // need 3 packets of 4 bytes, 12 in all.
    const uint64_t body = header.RunLength() ? (pixels + kPixelsPerPacket - 1) / kPixelsPerPacket * (1 + pixelBytes)
                                             : pixels * pixelBytes;
    const uint64_t map = header.colourMapType == 1 ? uint64_t(header.mapLength) * ((header.mapEntryBits + 7u) / 8u) : 0;
    return kTgaHeaderBytes + header.idLength + map + body;
}

bool DecodeTga(const uint8_t* data, size_t bytes, TgaRowOrder order, TgaImage& image)
{
    TgaHeader header;
    // The order matters: the size is worked out from a header that has been loaded and accepted.
    if (!LoadTgaHeader(data, bytes, header) || !IsReadableTga(header) || TgaMinimumBytes(header) > bytes)
        return false;
    const uint64_t pixels = uint64_t(header.width) * header.height;
    // A small run-length file can claim a huge image, so the limit comes before the pixels are
    // allocated.
    if (pixels > kTgaMaxPixels)
        return false;
    size_t at = kTgaHeaderBytes + header.idLength;
    std::vector<uint32_t> map;
    if (header.colourMapType == 1)
    {
        const size_t entryBytes = (header.mapEntryBits + 7u) / 8u;
        const bool alphaBit = (header.descriptor & kTgaAlphaBitsMask) != 0;
        map.resize(header.mapLength);
        // TgaMinimumBytes counted the whole map, so no entry lies past the data. The loop leaves
        // at on the first byte of the pixel data.
        for (uint32_t i = 0; i < header.mapLength; ++i, at += entryBytes)
            map[i] = ColourToArgb(data + at, header.mapEntryBits, alphaBit);
    }
    // With BottomUp both flags below are false, which makes the placer start at the last row and
    // go left to right.
    const bool fromHeader = order == TgaRowOrder::FromHeader;
    TgaImage decoded;
    decoded.width = header.width;
    decoded.height = header.height;
    decoded.argb.assign(size_t(pixels), 0);
    const cPixelReader reader(header, map);
    cPixelPlacer placer(header.width, header.height, fromHeader && (header.descriptor & kTgaTopDown),
                        fromHeader && (header.descriptor & kTgaRightToLeft), decoded.argb);
    const size_t pixelBytes = (header.bits + 7u) / 8u;
    uint32_t pixel = 0;
    if (!header.RunLength())
    {
        // TgaMinimumBytes has measured every pixel against the file.
        for (uint64_t i = 0; i < pixels; ++i, at += pixelBytes)
        {
            if (!reader.Read(data + at, pixel))
                return false;
            placer.Put(pixel);
        }
    }
    else
    {
        for (uint64_t i = 0; i < pixels;)
        {
            if (at >= bytes)
                return false;
            const uint8_t packet = data[at++];
            // Cutting the count to the pixels left keeps Put inside the image: packet 0xFF asks
            // for 128, but with 10 left it yields 10.
            const uint64_t count = std::min<uint64_t>((packet & 0x7Fu) + 1u, pixels - i);
            const bool run = (packet & kRunPacket) != 0;
            const uint64_t stored = run ? 1 : count;
            // at is no greater than bytes here, so the subtraction cannot wrap. For stored pixels
            // the cut count is measured, not the one the packet claims.
            if (stored * pixelBytes > bytes - at)
                return false;
            for (uint64_t k = 0; k < count; ++k, ++i)
            {
                // A run reads its pixel once, at k = 0, and repeats it from pixel; a packet of
                // stored pixels reads at each k.
                if ((k == 0 || !run) && !reader.Read(data + at + size_t(run ? 0 : k) * pixelBytes, pixel))
                    return false;
                placer.Put(pixel);
            }
            at += size_t(stored) * pixelBytes;
        }
    }
    image = std::move(decoded);
    return true;
}

std::vector<uint8_t> EncodeTga(const uint32_t* argb, uint16_t width, uint16_t height, uint32_t bits)
{
    const size_t pixelBytes = bits == 32 ? 4 : 3;
    // Zero filling also sets the header fields not written below: no id, no colour map, origin 0.
    std::vector<uint8_t> bytes(kTgaHeaderBytes + size_t(width) * height * pixelBytes, 0);
    bytes[2] = kTgaTrueColour;
    StoreU16(&bytes[12], width);
    StoreU16(&bytes[14], height);
    bytes[16] = uint8_t(pixelBytes * 8);
    bytes[17] = kWrittenDescriptor;
    uint8_t* out = bytes.data() + kTgaHeaderBytes;
    // The decrement inside the test lets an unsigned row go from height - 1 down to 0 and stop; a
    // height of 0 writes no rows.
    for (size_t row = height; row-- > 0;)
        for (size_t x = 0; x < width; ++x, out += pixelBytes)
        {
            const uint32_t pixel = argb[row * width + x];
            out[0] = uint8_t(pixel);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel >> 16);
            if (pixelBytes == 4)
                out[3] = uint8_t(pixel >> 24);
        }
    return bytes;
}
} // namespace Platform
