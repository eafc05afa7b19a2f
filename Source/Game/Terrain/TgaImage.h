// Uncompressed true-colour TGA images: the tile images the terrain reads and the map images it
// exports (docs/formats/TerrainTiles.md), through the graphics layer's TGA codec (Platform/Gfx/GfxTga.h)
// with the terrain's own rules. Only image type 2 with 24 or 32 bits per pixel is read; a run-length,
// colour-mapped or grey file, a size that is not positive, or fewer pixel bytes than the header
// promises make the read fail and leave the image as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/Game/Terrain/PixelBuffer.h"

class cFile;

// Reads from the file's position. The image's first row is the file's last (bottom-up files); 24-bit
// pixels get alpha 0.
bool ReadTgaImage(cFile& file, cPixelBuffer& image);

// The file bytes of an image: 18-byte header (image descriptor 8), then the rows bottom-up, each
// pixel blue, green, red (and alpha with depth 32).
std::vector<uint8_t> EncodeTgaImage(const cPixelBuffer& image, int32_t depth);

// Writes bytes to a new file; throws cFileException* when it cannot be opened or written whole.
void WriteBytesToFile(const cString& fileName, const std::vector<uint8_t>& bytes);
