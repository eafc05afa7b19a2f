/*
 * Checks the pixel buffer's clipping and its ownership of memory. The copy and fill tests run a
 * table of rectangles, many of them partly or wholly outside, and compare the pixels with results
 * worked out by hand. The last test covers size limits and the difference between allocated and
 * wrapped pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Source/Game/Terrain/PixelBuffer.h"

namespace
{
// Each pixel names its place: row x 1000 + column.
void NumberPixels(cPixelBuffer& buffer)
{
    // The numbers are unique while a row has at most 1000 pixels; the copy test uses 64.
    for (int32_t y = 0; y < buffer.Height; ++y)
        for (int32_t x = 0; x < buffer.Width; ++x)
            buffer.Pixels[y * buffer.Width + x] = uint32_t(y * 1000 + x);
}
} // namespace

TEST(PixelBuffer, CopyRectClipsAgainstBothBuffers)
{
    struct Case
    {
        const char* name;
        int32_t sourceX, sourceY, width, height, x, y;
        // The destination's rectangle that receives source pixels, and the source's corner it starts at.
        int32_t fromX, fromY, toX, toY, copiedWidth, copiedHeight;
    };
    // Clipping one side moves the other along. A source x of -5 loses five columns, so the copy
    // starts at x 3 + 5 = 8 with 10 - 5 = 5 left. For the huge sizes, 60 + 0x7FFFFFFF doesn't fit
    // in 32 signed bits, yet 64 - 60 = 4 pixels must still arrive.
    const Case cases[] = {
        {"size 0 is the source's", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 32},
        {"negative source x", -5, 0, 10, 4, 3, 2, 0, 0, 8, 2, 5, 4},
        {"negative destination", 10, 10, 8, 8, -3, -6, 13, 16, 0, 0, 5, 2},
        {"destination past the width", 0, 0, 4, 4, 40, 0, 0, 0, 0, 0, 0, 0},
        {"source past its height", 0, 70, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0},
        {"huge sizes cut to the buffers", 60, 60, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1, 60, 60, 1, 1, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cPixelBuffer source;
        ASSERT_TRUE(source.Allocate(64, 64));
        NumberPixels(source);
        cPixelBuffer target;
        ASSERT_TRUE(target.Allocate(32, 32));
        // No numbered pixel reaches this value, the largest being 63063, so it marks pixels the
        // copy left alone.
        target.Fill(0xDEADBEEFu);
        target.CopyRect(source, c.sourceX, c.sourceY, c.width, c.height, c.x, c.y);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
            {
                const bool inside = x >= c.toX && x < c.toX + c.copiedWidth && y >= c.toY && y < c.toY + c.copiedHeight;
                const uint32_t expected =
                    inside ? uint32_t((c.fromY + y - c.toY) * 1000 + c.fromX + x - c.toX) : 0xDEADBEEFu;
                ASSERT_EQ(target.Pixels[y * 32 + x], expected) << x << ", " << y;
            }
    }
}

TEST(PixelBuffer, FillIsClippedAndSizeZeroMeansTheWholeBuffer)
{
    struct Case
    {
        const char* name;
        int32_t x, y, width, height;
        // Fill takes its size by reference. A size of 0 comes back as the buffer's own, while a
        // clipped size comes back as it was asked for.
        int32_t handedBackWidth, handedBackHeight;
        int32_t filled;
    };
    // The buffer is 8 x 4. From (6, 3) only columns 6 and 7 of the last row remain, which is 2
    // pixels; from (-2, -2) a size of 3 reaches just pixel (0, 0).
    const Case cases[] = {
        {"size 0 fills all and hands back the size", 0, 0, 0, 0, 8, 4, 32},
        {"inside", 1, 1, 2, 2, 2, 2, 4},
        {"over the right and bottom edges", 6, 3, 10, 10, 10, 10, 2},
        {"negative corner", -2, -2, 3, 3, 3, 3, 1},
        {"wholly outside", 9, 0, 5, 5, 5, 5, 0},
        {"past the 32-bit range", 7, 3, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A guard row each side: a write past the rows shows in them.
        std::vector<uint32_t> memory(8 * 6, 0u);
        cPixelBuffer buffer;
        // The buffer gets the middle four of six rows; the guards are elements 0 to 7 and 40 to
        // 47.
        ASSERT_TRUE(buffer.Wrap(8, 4, memory.data() + 8));
        int32_t width = c.width, height = c.height;
        buffer.Fill(7u, c.x, c.y, width, height);
        EXPECT_EQ(width, c.handedBackWidth);
        EXPECT_EQ(height, c.handedBackHeight);
        int32_t filled = 0;
        for (uint32_t pixel : memory)
            filled += pixel == 7u ? 1 : 0;
        EXPECT_EQ(filled, c.filled);
        for (int32_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(memory[size_t(i)], 0u);
            EXPECT_EQ(memory[size_t(40 + i)], 0u);
        }
    }
}

TEST(PixelBuffer, SizesPastTheLimitAreRefusedAndWrappedPixelsStayTheCallers)
{
    cPixelBuffer buffer;
    // One column over the 4096 x 4096 that is accepted at the end of the test.
    EXPECT_FALSE(buffer.Allocate(4097, 4096));
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_FALSE(buffer.Allocate(0, 5));
    uint32_t pixel = 3u;
    // 65536 x 65536 is 2^32, which becomes 0 in 32-bit arithmetic, so a limit test on such a
    // product would let it pass.
    EXPECT_FALSE(buffer.Wrap(1 << 16, 1 << 16, &pixel));
    EXPECT_TRUE(buffer.IsEmpty());
    {
        cPixelBuffer lent;
        ASSERT_TRUE(lent.Wrap(1, 1, &pixel));
        EXPECT_FALSE(lent.Owned);
    }
    // The lent pixel outlived its buffer (a release would be a bad free under the sanitizers).
    EXPECT_EQ(pixel, 3u);
    // The refusals left the buffer usable, and the largest size itself is allowed.
    EXPECT_TRUE(buffer.Allocate(4096, 4096));
    EXPECT_TRUE(buffer.Owned);
}
