/*
 * Tests reading and writing TGA images against files built in memory, so no data on disk is
 * needed. Fields and Mapped fill a HeaderFields, and File turns it into the 18 header bytes and
 * appends the map, packets or pixels a case supplies. DecodeTga is then tried on valid, shortened
 * and unreadable files, EncodeTga is compared byte for byte and read back, and the header
 * functions are tested on headers without any data. Decoded pixels are 32-bit ARGB words, top row
 * first when the order comes from the header.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxTga.h"

namespace Platform
{
namespace
{
// The defaults describe a 1 x 1 uncompressed 24-bit image stored bottom-up, and a test changes
// only what it is about. Nothing checks that the fields agree, which lets tests build headers that
// must be refused.
struct HeaderFields
{
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = kTgaTrueColour;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapBits = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t bits = 24;
    uint8_t descriptor = 0;
};

// The 18 header bytes as the format lays them out, then the rest of the file.
std::vector<uint8_t> File(const HeaderFields& f, std::vector<uint8_t> rest)
{
    // Two-byte fields go low byte first. The four zeros after mapBits are the x and y origin,
    // which no test here varies.
    std::vector<uint8_t> out = {f.idLength,
                                f.mapType,
                                f.imageType,
                                uint8_t(f.mapFirst),
                                uint8_t(f.mapFirst >> 8),
                                uint8_t(f.mapLength),
                                uint8_t(f.mapLength >> 8),
                                f.mapBits,
                                0,
                                0,
                                0,
                                0,
                                uint8_t(f.width),
                                uint8_t(f.width >> 8),
                                uint8_t(f.height),
                                uint8_t(f.height >> 8),
                                f.bits,
                                f.descriptor};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// A descriptor of 0 means bottom-up, left to right and no alpha bits.
HeaderFields Fields(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor = 0)
{
    HeaderFields f;
    f.imageType = type;
    f.width = width;
    f.height = height;
    f.bits = bits;
    f.descriptor = descriptor;
    return f;
}

// Pixels are 8-bit indices; mapBits is the size of one map entry. first is the index that the
// first stored entry answers to, so valid indices run from first to first + length - 1.
HeaderFields Mapped(uint8_t type, uint16_t width, uint16_t height, uint16_t first, uint16_t length, uint8_t mapBits)
{
    HeaderFields f = Fields(type, width, height, 8);
    f.mapType = 1;
    f.mapFirst = first;
    f.mapLength = length;
    f.mapBits = mapBits;
    return f;
}

// Added to an image type to get its run-length coded form, as true colour 2 becomes 10.
constexpr uint8_t kRle = kTgaRunLength;

TEST(GfxTga, DecodesEveryKindIntoRowsTopToBottom)
{
    // The three id bytes stand between header and pixels; a decoder that did not skip them would
    // return 0x00090909.
    HeaderFields withId = Fields(kTgaTrueColour, 1, 1, 24);
    withId.idLength = 3;
    // The file bytes of a pixel run blue, green, red, so 1, 2, 3 becomes 0x00030201, and formats
    // without alpha give 0 in the top byte. Five-bit channels widen to eight by repeating their
    // high bits: 16 becomes 0x84. A packet byte below 0x80 announces that many plus one raw
    // pixels; from 0x80 up, its low seven bits plus one repeat a single pixel, so 0x82 is a run of
    // three.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t width;
        std::vector<uint32_t> argb; // rows top to bottom
    } const cases[] = {
        {"24 bits, bottom-up",
         File(Fields(kTgaTrueColour, 2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         2,
         {0x00090807, 0x000C0B0A, 0x00030201, 0x00060504}},
        {"32 bits, top-down",
         File(Fields(kTgaTrueColour, 1, 2, 32, 0x28), {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}),
         1,
         {0x11223344, 0x55667788}},
        {"right to left",
         File(Fields(kTgaTrueColour, 2, 1, 24, kTgaRightToLeft), {1, 2, 3, 4, 5, 6}),
         2,
         {0x00060504, 0x00030201}},
        {"image id skipped", File(withId, {9, 9, 9, 1, 2, 3}), 1, {0x00030201}},
        // Bit 15 is alpha only when the descriptor counts an alpha bit.
        {"16 bits with alpha",
         File(Fields(kTgaTrueColour, 2, 1, 16, 1), {0x00, 0xFC, 0x1F, 0x00}),
         2,
         {0xFFFF0000, 0x000000FF}},
        {"16 bits without alpha", File(Fields(kTgaTrueColour, 1, 1, 16), {0xE0, 0x83}), 1, {0x0000FF00}},
        {"15 bits", File(Fields(kTgaTrueColour, 1, 1, 15, 1), {0x10, 0x82}), 1, {0x00008484}},
        {"grey", File(Fields(kTgaGrey, 1, 1, 8), {0x80}), 1, {0x00808080}},
        {"grey with alpha", File(Fields(kTgaGrey, 1, 1, 16, 8), {0x80, 0x40}), 1, {0x40808080}},
        // Indices count from the map's first entry.
        {"colour-mapped",
         File(Mapped(kTgaColourMapped, 2, 1, 5, 2, 24), {1, 2, 3, 4, 5, 6, 6, 5}),
         2,
         {0x00060504, 0x00030201}},
        {"colour-mapped, 32-bit entries",
         File(Mapped(kTgaColourMapped, 1, 1, 0, 1, 32), {1, 2, 3, 4, 0}),
         1,
         {0x04030201}},
        // A run may go on into the next row.
        {"run-length across rows",
         File(Fields(kTgaTrueColour + kRle, 2, 2, 24, kTgaTopDown), {0x82, 1, 2, 3, 0x00, 4, 5, 6}),
         2,
         {0x00030201, 0x00030201, 0x00030201, 0x00060504}},
        {"run-length grey", File(Fields(kTgaGrey + kRle, 3, 1, 8), {0x01, 7, 8, 0x80, 9}), 3, {0x00070707, 0x00080808, 0x00090909}},
        {"run-length colour-mapped",
         File(Mapped(kTgaColourMapped + kRle, 2, 1, 0, 1, 24), {1, 2, 3, 0x81, 0}),
         2,
         {0x00030201, 0x00030201}},
        {"run past the last pixel is cut", File(Fields(kTgaGrey + kRle, 1, 1, 8), {0xFF, 7}), 1, {0x00070707}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TgaImage image;
        ASSERT_TRUE(DecodeTga(c.file.data(), c.file.size(), TgaRowOrder::FromHeader, image));
        EXPECT_EQ(image.width, c.width);
        // The case stores no height; it follows from the pixel count, so argb must hold whole
        // rows.
        EXPECT_EQ(image.height, c.argb.size() / c.width);
        EXPECT_EQ(image.argb, c.argb);
    }
}

TEST(GfxTga, BottomUpOrderIgnoresTheOriginBits)
{
    // The header asks for top-down and right to left. BottomUp must ignore both flags and give the
    // same pixels as the plain bottom-up case above.
    const std::vector<uint8_t> file =
        File(Fields(kTgaTrueColour, 2, 2, 24, kTgaTopDown | kTgaRightToLeft), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    TgaImage image;
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), TgaRowOrder::BottomUp, image));
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x00090807, 0x000C0B0A, 0x00030201, 0x00060504}));
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), TgaRowOrder::FromHeader, image));
    // With the header obeyed, rows keep their file order and each is mirrored: the first stored
    // row 0x00030201, 0x00060504 comes out reversed.
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x00060504, 0x00030201, 0x000C0B0A, 0x00090807}));
}

TEST(GfxTga, EveryTruncationIsRefusedAndLeavesTheImage)
{
    // Each file has exactly the bytes it needs, so even one byte less must fail. The three cover
    // raw pixels, run and raw packets, and a colour map followed by a run.
    const std::vector<uint8_t> files[] = {
        File(Fields(kTgaTrueColour, 2, 2, 24), std::vector<uint8_t>(12, 1)),
        File(Fields(kTgaTrueColour + kRle, 2, 2, 32), {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}),
        File(Mapped(kTgaColourMapped + kRle, 4, 1, 0, 2, 16), {1, 2, 3, 4, 0x83, 1}),
    };
    for (const std::vector<uint8_t>& whole : files)
    {
        TgaImage image;
        // The whole file must decode first, or the refusals below would prove nothing about the
        // cut.
        ASSERT_TRUE(DecodeTga(whole.data(), whole.size(), TgaRowOrder::FromHeader, image));
        for (size_t size = 0; size < whole.size(); ++size)
        {
            // 77 is no width used here, so finding it afterwards shows the failed call did not
            // write the width. It is set again before each cut.
            image.width = 77;
            EXPECT_FALSE(DecodeTga(whole.data(), size, TgaRowOrder::FromHeader, image)) << "cut to " << size;
            EXPECT_EQ(image.width, 77u);
        }
    }
}

TEST(GfxTga, RefusesHeadersAndDataItCannotRead)
{
    // The map is well formed and its three bytes are supplied in the case below, so the refusal
    // cannot come from missing data.
    HeaderFields mapOnTrueColour = Fields(kTgaTrueColour, 1, 1, 24);
    mapOnTrueColour.mapType = 1;
    mapOnTrueColour.mapLength = 1;
    mapOnTrueColour.mapBits = 24;
    // The opposite mismatch: the image type needs a map but the header says there is none.
    HeaderFields unmapped = Mapped(kTgaColourMapped, 1, 1, 0, 1, 24);
    unmapped.mapType = 0;
    // Wide enough to need more than the pixel limit, yet with every packet there.
    const HeaderFields huge = Fields(kTgaGrey + kRle, 8193, 8193, 8);
    std::vector<uint8_t> hugePackets;
    // Rounds up to whole packets: 8193 x 8193 is 67125249 pixels, which takes 524417 runs of 128,
    // about 1 MB of data. The 64-bit arithmetic keeps the count clear of any int limit.
    for (uint64_t i = 0; i < (uint64_t(8193) * 8193 + 127) / 128; ++i)
        hugePackets.insert(hugePackets.end(), {0xFF, 0});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
    } const cases[] = {
        {"no image", File(Fields(0, 1, 1, 24), {1, 2, 3})},
        {"type 4", File(Fields(4, 1, 1, 24), {1, 2, 3})},
        {"type 12", File(Fields(12, 1, 1, 24), {1, 2, 3})},
        {"zero width", File(Fields(kTgaTrueColour, 0, 1, 24), {1, 2, 3})},
        {"zero height", File(Fields(kTgaTrueColour, 1, 0, 24), {1, 2, 3})},
        {"8-bit true colour", File(Fields(kTgaTrueColour, 1, 1, 8), {1})},
        {"24-bit grey", File(Fields(kTgaGrey, 1, 1, 24), {1, 2, 3})},
        {"interleaved", File(Fields(kTgaTrueColour, 1, 1, 24, 0x40), {1, 2, 3})},
        {"map on true colour", File(mapOnTrueColour, {1, 2, 3, 1, 2, 3})},
        {"mapped without map", File(unmapped, {0})},
        {"12-bit map entries", File(Mapped(kTgaColourMapped, 1, 1, 0, 1, 12), {1, 2, 0})},
        {"index past the map", File(Mapped(kTgaColourMapped, 1, 1, 0, 1, 24), {1, 2, 3, 1})},
        {"index before the map", File(Mapped(kTgaColourMapped, 1, 1, 1, 1, 24), {1, 2, 3, 0})},
        {"run index past the map", File(Mapped(kTgaColourMapped + kRle, 2, 1, 0, 1, 24), {1, 2, 3, 0x81, 1})},
        {"more pixels than the limit", File(huge, hugePackets)},
    };
    for (const Case& c : cases)
    {
        // A fresh image per case, so an empty pixel list means that the refused call stored none.
        TgaImage image;
        EXPECT_FALSE(DecodeTga(c.file.data(), c.file.size(), TgaRowOrder::FromHeader, image)) << c.name;
        EXPECT_TRUE(image.argb.empty()) << c.name;
    }
}

TEST(GfxTga, WritesUncompressedTrueColourBottomUp)
{
    const uint32_t argb[] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00}; // 2 x 2, rows top to bottom
    // The first 16 header bytes, the same for both depths; bits per pixel and descriptor are added
    // with the pixels.
    const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0};
    std::vector<uint8_t> expected24 = header;
    // The bottom row comes first, so the data starts with 0x99AABBCC as CC, BB, AA. Rows have no
    // padding: 12 pixel bytes in all.
    expected24.insert(expected24.end(), {24, 8, 0xCC, 0xBB, 0xAA, 0x00, 0xFF, 0xEE, 0x44, 0x33, 0x22, 0x88, 0x77, 0x66});
    EXPECT_EQ(EncodeTga(argb, 2, 2, 24), expected24);
    std::vector<uint8_t> expected32 = header;
    expected32.insert(expected32.end(), {32, 8, 0xCC, 0xBB, 0xAA, 0x99, 0x00, 0xFF, 0xEE, 0xDD, 0x44, 0x33, 0x22, 0x11,
                                         0x88, 0x77, 0x66, 0x55});
    EXPECT_EQ(EncodeTga(argb, 2, 2, 32), expected32);
}

TEST(GfxTga, WrittenImagesReadBack)
{
    // Width and height differ, so swapping them would show, and a 5-pixel row of 15 bytes would
    // reveal padding to a multiple of four.
    std::vector<uint32_t> argb(5 * 3);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = uint32_t(i * 2654435761u);
    for (uint32_t bits : {24u, 32u})
    {
        const std::vector<uint8_t> file = EncodeTga(argb.data(), 5, 3, bits);
        TgaImage image;
        ASSERT_TRUE(DecodeTga(file.data(), file.size(), TgaRowOrder::FromHeader, image)) << bits;
        // Size mismatches are fatal because the loop below indexes image.argb by the source's
        // pixel count.
        ASSERT_EQ(image.width, 5u);
        ASSERT_EQ(image.height, 3u);
        // At 24 bits the alpha byte is not stored and reads back as 0: 0x9E3779B1 returns as
        // 0x003779B1.
        for (size_t i = 0; i < argb.size(); ++i)
            EXPECT_EQ(image.argb[i], bits == 32 ? argb[i] : argb[i] & 0x00FFFFFFu) << bits << " " << i;
    }
}

// Alpha depends on the pixel or map entry size as well as the descriptor: 24 bits has none even
// with 8 alpha bits declared, 32 bits has it even with none declared, and 16 bits follows the
// descriptor.
TEST(GfxTga, HeaderTellsAlphaAndTheSmallestFile)
{
    struct Case
    {
        const char* name;
        HeaderFields fields;
        bool alpha;
        // Header, map and pixel data added up: three 4-byte map entries and 4 x 2 one-byte indices
        // make 18 + 12 + 8. For run-length files it is a lower bound, with every packet a full run
        // of 128.
        uint64_t minimumBytes;
    } const cases[] = {
        {"24 bits", Fields(kTgaTrueColour, 4, 2, 24, 8), false, 18 + 24},
        {"32 bits", Fields(kTgaTrueColour, 4, 2, 32), true, 18 + 32},
        {"16 bits, an alpha bit", Fields(kTgaTrueColour, 4, 2, 16, 1), true, 18 + 16},
        {"16 bits, no alpha bit", Fields(kTgaTrueColour, 4, 2, 16), false, 18 + 16},
        {"grey with alpha", Fields(kTgaGrey, 4, 2, 16, 8), true, 18 + 16},
        {"mapped 32-bit entries", Mapped(kTgaColourMapped, 4, 2, 0, 3, 32), true, 18 + 12 + 8},
        {"mapped 24-bit entries", Mapped(kTgaColourMapped, 4, 2, 0, 3, 24), false, 18 + 9 + 8},
        // 200 pixels need at least two packets of a header byte and a pixel.
        {"run-length", Fields(kTgaTrueColour + kRle, 100, 2, 24), false, 18 + 2 * 4},
    };
    for (const Case& c : cases)
    {
        // Header bytes only, which shows that loading and judging a header needs no pixel data.
        const std::vector<uint8_t> file = File(c.fields, {});
        TgaHeader header;
        ASSERT_TRUE(LoadTgaHeader(file.data(), file.size(), header)) << c.name;
        EXPECT_TRUE(IsReadableTga(header)) << c.name;
        EXPECT_EQ(header.HasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(TgaMinimumBytes(header), c.minimumBytes) << c.name;
    }
    TgaHeader header;
    const std::vector<uint8_t> file = File(Fields(kTgaTrueColour, 1, 1, 24), {});
    // The buffer holds the whole header, but the size passed is one byte short, and the size is
    // what must decide.
    EXPECT_FALSE(LoadTgaHeader(file.data(), kTgaHeaderBytes - 1, header));
}
} // namespace
} // namespace Platform
