// TGA files (docs/formats/Tga.md): the one reader and writer of the program. The texture loader of
// GfxImage reads every kind the format has (true colour, grey and colour-mapped, plain or run-length,
// any origin); the terrain reads its tile images and vertex colours through it with stricter rules of
// its own and writes its map images with EncodeTga. Files are outside input: a header is checked field
// by field, and decoding stops with false at the first byte the file lacks, never reading past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{
constexpr uint32_t kTgaHeaderBytes = 18;
// Image types; 8 is added for the run-length forms.
constexpr uint8_t kTgaColourMapped = 1;
constexpr uint8_t kTgaTrueColour = 2;
constexpr uint8_t kTgaGrey = 3;
constexpr uint8_t kTgaRunLength = 8;
// Descriptor bits: the alpha bit count, rows from the top, columns from the right, interleaving.
constexpr uint8_t kTgaAlphaBitsMask = 0x0F;
constexpr uint8_t kTgaRightToLeft = 0x10;
constexpr uint8_t kTgaTopDown = 0x20;
constexpr uint8_t kTgaInterleaveMask = 0xC0;
// A pixel count past any image a level or texture needs (8192 x 8192): a run-length header cannot ask
// for more memory than that, whatever it claims.
constexpr uint64_t kTgaMaxPixels = uint64_t(8192) * 8192;

// The header's fields as stored, unchecked.
struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bits = 0;
    uint8_t descriptor = 0;

    bool RunLength() const { return imageType > kTgaRunLength; }
    uint8_t BaseType() const { return RunLength() ? uint8_t(imageType - kTgaRunLength) : imageType; }
    // Whether the decoded pixels carry alpha of the file's own; without it they get alpha 0.
    bool HasAlpha() const;
};

// Takes the fields from the first kTgaHeaderBytes of data; false when there are fewer.
bool LoadTgaHeader(const uint8_t* data, size_t bytes, TgaHeader& header);

// Whether DecodeTga reads files with this header: a known type with a depth it allows (true colour 15,
// 16, 24 or 32 bits; grey 8 or 16; colour-mapped 8-bit indices into 15, 16, 24 or 32-bit entries),
// both sides above 0 and no interleaving. The format has no magic number: a header whose every field
// has a value the format allows is taken as one.
bool IsReadableTga(const TgaHeader& header);

// The fewest bytes a whole file with this header has (run-length data counted at its densest).
uint64_t TgaMinimumBytes(const TgaHeader& header);

enum class TgaRowOrder
{
    FromHeader, // the descriptor's origin bits say where the first row and column lie
    BottomUp,   // always the last row first, left to right, whatever the descriptor says
};

// A decoded image: 32-bit ARGB pixels (blue in the lowest byte), rows top to bottom.
struct TgaImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;
};

// Decodes a whole file. False, and image untouched, for a header IsReadableTga refuses, more than
// kTgaMaxPixels pixels, data that ends before the last pixel, or a colour index outside the map.
// Pixels without alpha of their own get alpha 0; a run that goes past the last pixel is cut there.
bool DecodeTga(const uint8_t* data, size_t bytes, TgaRowOrder order, TgaImage& image);

// The bytes of an uncompressed true-colour file of bits 24 or 32 (any other value writes 24): the
// 18-byte header with descriptor 8, then the rows bottom-up, each pixel blue, green, red (and alpha).
// argb holds width x height pixels, rows top to bottom.
std::vector<uint8_t> EncodeTga(const uint32_t* argb, uint16_t width, uint16_t height, uint32_t bits);
} // namespace Platform
