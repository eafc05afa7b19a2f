/*
 * Brings PNG files and 32-bit screen pixels into one packed RGB form and judges one picture
 * against another. CompareWithReference either writes the picture out as the reference or loads
 * the stored one, then counts differing pixels and fills the difference picture in the same pass.
 * The two result pictures are written only when the count exceeds the allowed share.
 */
#include "TestSupport/ImageReference.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace TestSupport
{
namespace
{
bool WritePng(const std::string& path, const tPicture& picture)
{
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) != 0;
}
} // namespace

bool ReadPicture(const std::string& path, tPicture& picture)
{
    int channels = 0;
    // Asking for 3 channels makes stb convert grey or alpha images too, so the byte count below
    // holds whatever the file contains.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
    if (!pixels)
        return false;
    picture.rgb.assign(pixels.get(), pixels.get() + size_t(picture.width) * size_t(picture.height) * 3);
    return true;
}

// The top byte is dropped: 0xFF102030 becomes 0x10, 0x20, 0x30. The byte count follows
// pixels.size(), which must equal width * height.
tPicture PictureFromXrgb(const std::vector<uint32_t>& pixels, int width, int height)
{
    tPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        picture.rgb[i * 3] = uint8_t(pixels[i] >> 16);
        picture.rgb[i * 3 + 1] = uint8_t(pixels[i] >> 8);
        picture.rgb[i * 3 + 2] = uint8_t(pixels[i]);
    }
    return picture;
}

void CompareWithReference(const tPicture& actual, const std::string& referenceFolder, const std::string& name,
                          const char* writeVariable, tImageTolerance tolerance)
{
    if (const char* folder = std::getenv(writeVariable))
    {
        const std::string path = std::string(folder) + "/" + name + ".png";
        EXPECT_TRUE(WritePng(path, actual)) << path;
        return;
    }
    tPicture expected;
    const std::string reference = referenceFolder + "/" + name + ".png";
    ASSERT_TRUE(ReadPicture(reference, expected)) << "no reference " << reference;
    // The loop below indexes both pictures by the actual size, so a mismatch has to return here.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);

    tPicture difference = actual;
    size_t differing = 0;
    const size_t pixels = size_t(actual.width) * size_t(actual.height);
    for (size_t i = 0; i < pixels; ++i)
    {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int delta = std::abs(int(actual.rgb[i * 3 + c]) - int(expected.rgb[i * 3 + c]));
            worst = std::max(worst, delta);
            // Scaled so small differences show: 5 becomes 40, and 32 or more becomes 255.
            difference.rgb[i * 3 + c] = uint8_t(std::min(255, delta * 8));
        }
        // A pixel counts once, by its worst channel; a difference equal to the tolerance still
        // passes.
        differing += worst > tolerance.channel ? 1 : 0;
    }
    // With a share of 0.25, 2500 of 10000 pixels may differ and 2501 fail.
    if (double(differing) > tolerance.share * double(pixels))
    {
        WritePng(name + ".actual.png", actual);
        WritePng(name + ".difference.png", difference);
        ADD_FAILURE() << name << ": " << differing << " of " << pixels << " pixels differ beyond "
                      << tolerance.channel << "; wrote " << name << ".actual.png and " << name
                      << ".difference.png";
    }
}
} // namespace TestSupport
