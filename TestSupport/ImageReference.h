// Pictures compared with committed PNG references, within a tolerance per channel and a share of pixels
// that may differ (rasterisers round differently). A mismatch fails the test and writes the actual and a
// difference picture (<name>.actual.png, <name>.difference.png) into the current folder. With the
// environment variable named by `writeVariable` set to a folder, the picture is written there as the new
// reference and nothing is compared: look at it before committing it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
struct tPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3, top row first
};

struct tImageTolerance
{
    int channel = 0;
    double share = 0.0;
};

// Any picture stb reads (PNG, BMP); false when it cannot.
bool ReadPicture(const std::string& path, tPicture& picture);
// X8R8G8B8 pixels to the picture's byte order.
tPicture PictureFromXrgb(const std::vector<uint32_t>& pixels, int width, int height);
void CompareWithReference(const tPicture& actual, const std::string& referenceFolder, const std::string& name,
                          const char* writeVariable, tImageTolerance tolerance);
} // namespace TestSupport
