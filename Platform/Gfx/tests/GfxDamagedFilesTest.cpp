/*
 * Damages valid images and assembled shader streams and checks that the readers cope. An input
 * must first be accepted whole, since otherwise a refusal of its shortened form would prove
 * nothing. Then every shorter prefix must be refused. Last, single bits are flipped; the outcome
 * is left open there, because a flipped bit may still give a valid input, and the test passes by
 * getting through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/Gfx/GfxShaderCheck.h"

namespace Platform
{
namespace
{
using namespace ImageFixtures;

// Bit flips cover the headers and the start of the data; the rest of a file is pixels that any value fits.
constexpr size_t kFlippedBytes = 200;

// An 8 x 8 DXT1 image with four levels. Level 0 takes four blocks and the 4 x 4, 2 x 2 and 1 x 1
// levels one each, so seven blocks of 8 bytes follow the header.
std::vector<uint8_t> Dxt1Dds()
{
    DdsFields fields;
    fields.width = fields.height = 8;
    fields.mipCount = 4;
    // Marks the format as given by its four-character code, so the bit count and the channel masks
    // are zeroed below.
    fields.pfFlags = 0x4;
    fields.fourCc = 0x31545844; // "DXT1"
    fields.bits = 0;
    for (uint32_t& mask : fields.masks)
        mask = 0;
    std::vector<uint8_t> out = DdsHeader(fields);
    for (int block = 0; block < 4 + 1 + 1 + 1; ++block)
        Put(out, 0x5555AAAAF800001Full + uint64_t(block), 8);
    return out;
}

class GfxDamagedFilesTest : public DeviceTest
{
  protected:
    // Sends the bytes through the header reading and the full load. A texture must come back
    // exactly when the load succeeds, and this is checked for flipped files too, whose result the
    // caller ignores.
    GfxResult Create(const std::vector<uint8_t>& bytes)
    {
        GfxImageInfo info;
        GetImageInfoFromMemory(bytes.data(), bytes.size(), &info);
        GfxTexture* texture = nullptr;
        const GfxResult result = CreateTextureFromMemory(*device, bytes.data(), bytes.size(), 0, 0, 0, 0,
                                                         GfxFormat::Unknown, GfxPool::Managed, GfxImageFilter::Default,
                                                         &info, &texture);
        EXPECT_EQ(GfxSucceeded(result), texture != nullptr);
        if (texture)
            texture->Release();
        return result;
    }
};

TEST_F(GfxDamagedFilesTest, EveryTruncatedImageIsRefusedAndEveryBitFlipIsSurvived)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"argb.dds", ArgbDds(16, 16, 5)},
        {"dxt1.dds", Dxt1Dds()},
        {"plain.tga", Tga2x2()},
        {"runs.tga", TgaRle2x2()},
        {"plain.bmp", Bmp2x2()},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Create(c.bytes), kGfxOk) << c.name;
        // Runs from the empty file to one byte short of the whole.
        for (size_t size = 0; size < c.bytes.size(); ++size)
        {
            const std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + ptrdiff_t(size));
            EXPECT_FALSE(GfxSucceeded(Create(cut))) << c.name << " cut to " << size;
        }
        // The smaller bound keeps the index inside files shorter than kFlippedBytes.
        for (size_t byte = 0; byte < std::min(c.bytes.size(), kFlippedBytes); ++byte)
            for (int bit = 0; bit < 8; ++bit)
            {
                std::vector<uint8_t> flipped = c.bytes;
                flipped[byte] ^= uint8_t(1u << bit);
                Create(flipped);
            }
    }
}

TEST(GfxDamagedShaderFiles, EveryTruncatedStreamIsRefusedAndEveryBitFlipIsSurvived)
{
    struct Case
    {
        const char* source;
        bool pixel;
    } const cases[] = {
        {"vs_1_1\ndcl_position v0\ndcl_texcoord4 v1\nmov a0.x, v1.x\ndp4 oPos.x, v0, c[a0.x + 13]\n"
         "def c5, 1, 2, 3, 4\nmad oD0, v0, c5, -v1.y\n",
         false},
        {"vs_2_0\ndcl_position v0\nmova a0.x, v0.x\nmov oPos, c[a0.x + 2]\n", false},
        {"ps_1_4\ntexld r0, t0\ntexcrd r1.xyz, t1\nphase\nmul_x2 r0, r0, v0_bx2\n", true},
        {"ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexldp r0, t0, s0\ncmp r0, -r0, c0, c1\nmov oC0, r0\n", true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> tokens;
        std::string error;
        ASSERT_TRUE(AssembleShader(c.source, tokens, error)) << c.source << error;
        const std::vector<uint8_t> bytes = ShaderTokenBytes(tokens);
        ASSERT_EQ(CheckShaderCode(bytes.data(), bytes.size(), c.pixel, 96, &error), kGfxOk) << error;
        // Lengths that are not a multiple of the four-byte token are tried as well. The buffer
        // itself stays whole and just the stated size shrinks.
        for (size_t size = 0; size < bytes.size(); ++size)
            EXPECT_EQ(CheckShaderCode(bytes.data(), size, c.pixel, 96, &error), kGfxInvalidCall)
                << c.source << " cut to " << size;
        // Unlike the images, the streams are flipped over their full length, as every token is
        // code to be checked.
        for (size_t byte = 0; byte < bytes.size(); ++byte)
            for (int bit = 0; bit < 8; ++bit)
            {
                std::vector<uint8_t> flipped = bytes;
                flipped[byte] ^= uint8_t(1u << bit);
                CheckShaderCode(flipped.data(), flipped.size(), c.pixel, 96, &error);
            }
    }
}
} // namespace
} // namespace Platform
