#include "Source/Game/Terrain/TgaImage.h"

#include <cstring>

#include "Libs/Runtime/File.h"
#include "Platform/Gfx/GfxTga.h"

bool ReadTgaImage(cFile& file, cPixelBuffer& image)
{
    std::vector<uint8_t> bytes(Platform::kTgaHeaderBytes);
    if (file.Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
        return false;
    Platform::TgaHeader header;
    Platform::LoadTgaHeader(bytes.data(), bytes.size(), header);
    // Tiles and vertex colours are uncompressed true colour without image id or colour map: run-length,
    // colour-mapped and grey files fail, and so do sizes past 32767 (the field is signed here).
    if (header.idLength != 0 || header.colourMapType != 0 || header.imageType != Platform::kTgaTrueColour ||
        bytes[3] != 0 || int16_t(header.width) <= 0 || int16_t(header.height) <= 0 ||
        (header.bits != 24 && header.bits != 32))
        return false;
    const int64_t pixelCount = int64_t(header.width) * header.height;
    if (pixelCount > cPixelBuffer::kMaxPixels)
        return false;
    const int64_t byteCount = pixelCount * (header.bits / 8);
    // Measured against what the file really holds before anything is allocated.
    if (byteCount > int64_t(file.GetSize()) - file.GetPosition())
        return false;
    bytes.resize(bytes.size() + size_t(byteCount));
    if (file.Read(bytes.data() + Platform::kTgaHeaderBytes, int32_t(byteCount)) != int32_t(byteCount))
        return false;
    // The rows are always taken bottom-up: the descriptor is not consulted.
    Platform::TgaImage decoded;
    cPixelBuffer read;
    if (!Platform::DecodeTga(bytes.data(), bytes.size(), Platform::TgaRowOrder::BottomUp, decoded) ||
        !read.Allocate(int32_t(decoded.width), int32_t(decoded.height)))
        return false;
    std::memcpy(read.Pixels, decoded.argb.data(), decoded.argb.size() * sizeof(uint32_t));
    image.TakeFrom(read);
    return true;
}

std::vector<uint8_t> EncodeTgaImage(const cPixelBuffer& image, int32_t depth)
{
    return Platform::EncodeTga(image.Pixels, uint16_t(image.Width), uint16_t(image.Height), uint32_t(depth));
}

void WriteBytesToFile(const cString& fileName, const std::vector<uint8_t>& bytes)
{
    if (!WriteWholeFile(fileName, bytes.data(), int32_t(bytes.size())))
        throw new cFileException(fileName, "the image could not be written");
}
