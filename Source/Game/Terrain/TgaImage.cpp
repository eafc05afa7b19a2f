#include "Source/Game/Terrain/TgaImage.h"

#include "Libs/Runtime/File.h"
#include "Platform/System/LittleEndian.h"

namespace
{
constexpr int32_t kHeaderSize = 18;
constexpr uint8_t kUncompressedTrueColour = 2;
constexpr uint8_t kImageDescriptor = 8;
} // namespace

bool ReadTgaImage(cFile& file, tImageRecord& image)
{
    uint8_t header[kHeaderSize];
    if (file.Read(header, kHeaderSize) != kHeaderSize)
        return false;
    // No image id, no colour map, uncompressed true colour: type 10 (run-length) and the others fail.
    if (header[0] != 0 || header[1] != 0 || header[2] != kUncompressedTrueColour || header[3] != 0)
        return false;
    const int32_t width = int16_t(Platform::LoadU16(header + 12));
    const int32_t height = int16_t(Platform::LoadU16(header + 14));
    const int32_t depth = header[16];
    if (width <= 0 || height <= 0 || (depth != 24 && depth != 32))
        return false;
    const int32_t bytesPerPixel = depth / 8;
    const int64_t byteCount = int64_t(width) * height * bytesPerPixel;
    // Measured against what the file really holds before anything is allocated.
    if (byteCount > int64_t(file.GetSize()) - file.GetPosition())
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(byteCount));
    if (file.Read(bytes.data(), int32_t(byteCount)) != int32_t(byteCount))
        return false;
    tImageRecord read;
    if (!read.Allocate(width, height))
        return false;
    for (int32_t fileRow = 0; fileRow < height; ++fileRow)
    {
        const uint8_t* in = bytes.data() + size_t(fileRow) * size_t(width) * size_t(bytesPerPixel);
        uint32_t* out = read.Pixels + size_t(height - 1 - fileRow) * size_t(width);
        for (int32_t x = 0; x < width; ++x, in += bytesPerPixel)
            out[x] = depth == 32 ? Platform::LoadU32(in) : uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16);
    }
    image.TakeFrom(read);
    return true;
}

std::vector<uint8_t> EncodeTgaImage(const tImageRecord& image, int32_t depth)
{
    const int32_t bytesPerPixel = depth == 32 ? 4 : 3;
    std::vector<uint8_t> bytes(kHeaderSize + size_t(image.Width) * size_t(image.Height) * size_t(bytesPerPixel), 0);
    bytes[2] = kUncompressedTrueColour;
    Platform::StoreU16(&bytes[12], uint16_t(image.Width));
    Platform::StoreU16(&bytes[14], uint16_t(image.Height));
    bytes[16] = uint8_t(bytesPerPixel * 8);
    bytes[17] = kImageDescriptor;
    uint8_t* out = bytes.data() + kHeaderSize;
    for (int32_t row = image.Height - 1; row >= 0; --row)
        for (int32_t x = 0; x < image.Width; ++x, out += bytesPerPixel)
        {
            const uint32_t pixel = image.Pixels[size_t(row) * size_t(image.Width) + size_t(x)];
            if (bytesPerPixel == 4)
                Platform::StoreU32(out, pixel);
            else
            {
                out[0] = uint8_t(pixel);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel >> 16);
            }
        }
    return bytes;
}

void WriteBytesToFile(const cString& fileName, const std::vector<uint8_t>& bytes)
{
    cFile file(fileName, cFile::kAccessWrite);
    file.Write(bytes.data(), int32_t(bytes.size()));
}
