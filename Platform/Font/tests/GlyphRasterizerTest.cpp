/*
 * Checks what both rasterizers owe their callers, then what is particular to each. The shared
 * tests loop over kRasterizers and make a fresh rasterizer per entry, so font counts start at 0
 * each time. The rest look at real letter shapes from the system one, the exact pixel values of
 * the fixed one, and the mapping from character sets to languages. The system tests draw with the
 * fonts installed on the machine.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Font/GlyphRasterizer.h"

namespace
{
// Make is a plain function pointer, so the lambdas in the table must capture nothing.
struct RasterizerCase
{
    const char* Name;
    std::unique_ptr<cGlyphRasterizer> (*Make)();
};

const RasterizerCase kRasterizers[] = {
    {"System", [] { return CreateSystemGlyphRasterizer(); }},
    {"Fixed", []() -> std::unique_ptr<cGlyphRasterizer> { return std::make_unique<cFixedGlyphRasterizer>(20, 30); }},
};
} // namespace

TEST(GlyphRasterizer, CachesFontsByFaceHeightWeightSlantAndLanguage)
{
    // Order matters: the last column is the running total after that row, so a row moved or added
    // can shift the numbers after it.
    const struct
    {
        const char* face;
        int32_t height;
        bool italic;
        bool bold;
        int32_t charSet;
        int32_t fonts; // made so far
    } selections[] = {
        {"DejaVu Sans", 16, false, false, 1, 1},
        {"DejaVu Sans", 16, false, false, 1, 1},  // the same again
        {"DejaVu Sans", 16, false, false, 0, 1},  // the Western and default sets are one language
        {"DejaVu Sans", 16, true, false, 1, 2},   // italic after the upright face
        {"DejaVu Sans", 16, false, true, 1, 3},   // bold
        {"DejaVu Sans", 16, true, true, 1, 4},    // both
        {"DejaVu Sans", 16, false, false, 204, 5}, // Cyrillic: its language's fallback
        {"DejaVu Sans", 16, false, false, 204, 5},
        {"DejaVu Sans", 20, false, false, 1, 6},
        {"DejaVu Serif", 20, false, false, 1, 7},
        {"DejaVu Sans", 16, true, false, 1, 7},   // the italic one is found again
    };
    for (const RasterizerCase& c : kRasterizers)
    {
        SCOPED_TRACE(c.Name);
        auto rasterizer = c.Make();
        for (const auto& s : selections)
        {
            rasterizer->SelectFont(s.face, s.height, s.italic, s.bold, s.charSet);
            EXPECT_EQ(rasterizer->GetFontCount(), s.fonts)
                << s.face << " " << s.height << (s.italic ? " italic" : "") << (s.bold ? " bold" : "") << " set " << s.charSet;
        }
    }
}

TEST(GlyphRasterizer, DrawsNothingWithoutAFont)
{
    for (const RasterizerCase& c : kRasterizers)
    {
        SCOPED_TRACE(c.Name);
        auto rasterizer = c.Make();
        // The 0xAB filler shows up stray writes: even a buffer merely cleared to black would
        // differ from it.
        std::vector<uint8_t> buffer(64, 0xAB);
        // No font gives a size of -1, so finding it unchanged shows that nothing was stored.
        tGlyphBitmap size{-1, -1, -1};
        EXPECT_EQ(rasterizer->RenderGlyph(u'A', buffer.data(), int32_t(buffer.size()), &size), 0);
        EXPECT_EQ(size.Width, -1);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAB; }));
    }
}

TEST(GlyphRasterizer, TooSmallABufferIsLeftAloneAndTheSizeTold)
{
    for (const RasterizerCase& c : kRasterizers)
    {
        SCOPED_TRACE(c.Name);
        auto rasterizer = c.Make();
        rasterizer->SelectFont("DejaVu Sans", 30, false, false, 1);
        tGlyphBitmap size;
        // Sixteen bytes hold four pixels. The later check that the cell has more than four
        // confirms that the buffer really was too small; the fixed cell of 20 x 30 needs 2400
        // bytes.
        std::vector<uint8_t> buffer(16, 0xAB);
        EXPECT_EQ(rasterizer->RenderGlyph(u'W', buffer.data(), int32_t(buffer.size()), &size), 0);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAB; }));
        ASSERT_GT(size.Width * size.Height, 4);
        buffer.assign(size_t(size.Width * size.Height * 4), 0xAB);
        EXPECT_EQ(rasterizer->RenderGlyph(u'W', buffer.data(), int32_t(buffer.size()), &size),
                  size.Width * size.Height * 4);
        EXPECT_EQ(size.BitsPerPixel, 32);
    }
}

TEST(GlyphRasterizer, SystemFacesDrawWhiteOnBlackAndTheSpaceBlack)
{
    auto rasterizer = CreateSystemGlyphRasterizer();
    rasterizer->SelectFont("DejaVu Sans", 24, false, false, 1);
    tGlyphBitmap a;
    std::vector<uint8_t> buffer(100000);
    const int32_t bytes = rasterizer->RenderGlyph(u'A', buffer.data(), int32_t(buffer.size()), &a);
    ASSERT_EQ(bytes, a.Width * a.Height * 4);
    // The cell takes the asked height, give or take the rounding of ascent and descent.
    EXPECT_NEAR(a.Height, 24, 1);
    EXPECT_GT(a.Width, 8);
    int32_t white = 0;
    for (int32_t i = 0; i < bytes; i += 4)
    {
        EXPECT_EQ(buffer[size_t(i)], buffer[size_t(i + 2)]);
        EXPECT_EQ(buffer[size_t(i + 3)], 0);
        // Full coverage gives 255; the grey pixels along the edges are not counted.
        white += buffer[size_t(i)] == 255 ? 1 : 0;
    }
    EXPECT_GT(white, 10);

    tGlyphBitmap space;
    const int32_t spaceBytes = rasterizer->RenderGlyph(u' ', buffer.data(), int32_t(buffer.size()), &space);
    EXPECT_EQ(space.Height, a.Height);
    EXPECT_GT(space.Width, 0);
    // The space still has a width, so a whole cell is written, and its bytes must be 0 throughout.
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + spaceBytes, [](uint8_t b) { return b == 0; }));

    // A negative height is the character's own: its cell is taller than that.
    rasterizer->SelectFont("DejaVu Sans", -24, false, false, 1);
    tGlyphBitmap em;
    rasterizer->RenderGlyph(u'A', buffer.data(), int32_t(buffer.size()), &em);
    EXPECT_GT(em.Height, a.Height);
}

TEST(GlyphRasterizer, FixedOneDrawsItsPatternAtItsExtents)
{
    cFixedGlyphRasterizer rasterizer(3, 2);
    rasterizer.SelectFont("any", 10, false, false, 1);
    std::vector<uint8_t> buffer(24);
    tGlyphBitmap size;
    ASSERT_EQ(rasterizer.RenderGlyph(u'B', buffer.data(), 24, &size), 24);
    EXPECT_EQ(size.Width, 3);
    EXPECT_EQ(size.Height, 2);
    // Pixel (2, 1) starts at byte (1 * 3 + 2) * 4 = 20, and its value is (2 * 7 + 1 * 13 + 66) %
    // 256 = 93.
    EXPECT_EQ(buffer[(1 * 3 + 2) * 4], cFixedGlyphRasterizer::PixelValue(2, 1, u'B'));
    EXPECT_EQ(buffer[(1 * 3 + 2) * 4 + 3], 0);
}

TEST(GlyphRasterizer, ACharacterSetAsksForItsLanguage)
{
    struct tCase
    {
        int32_t charSet;
        const char* language;
    };
    // Numbers absent from the table, here 2, 255 and -1, get the same answer as 0 and 1.
    const tCase cases[] = {{0, ""}, {1, ""}, {2, ""}, {204, "ru"}, {238, "pl"}, {161, "el"}, {128, "ja"}, {255, ""}, {-1, ""}};
    for (const tCase& c : cases)
        EXPECT_EQ(CharSetLanguage(c.charSet), c.language) << c.charSet;
    // A face the system lacks, asked for in a Cyrillic set, still draws Cyrillic letters.
    auto rasterizer = CreateSystemGlyphRasterizer();
    rasterizer->SelectFont("No Such Face Anywhere", 24, false, false, 204);
    std::vector<uint8_t> buffer(100000);
    tGlyphBitmap size;
    const int32_t bytes = rasterizer->RenderGlyph(u'\u0416', buffer.data(), int32_t(buffer.size()), &size);
    ASSERT_GT(bytes, 0);
    // Each white pixel adds three bytes of 255, so more than 10 means at least four such pixels.
    EXPECT_GT(std::count(buffer.begin(), buffer.begin() + bytes, uint8_t(255)), 10);
}
