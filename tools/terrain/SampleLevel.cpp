/*
 * Builds a small, fully computed terrain level and writes its data files under a given folder.
 * Write makes the folders, then puts out the map description, the tile data, the tile images, the
 * terrain maps and the picture from above. HeightAt is the common source: both the maps and the
 * picture take a point's height from it and pass that to TileAt, so the two agree without sharing
 * stored data. The kTiles table ties the rest together, giving the tile data, images, picture
 * colours and file list.
 */
#include "tools/terrain/SampleLevel.h"

#include <algorithm>
#include <filesystem>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/ValueNoise.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/TileServer.h"

namespace SampleLevel
{
namespace
{
constexpr char kMapsFile[] = "levels/Sample.maps";
constexpr char kDescriptionFile[] = "inf/TerrainMaps.inf";
constexpr char kTileDataFile[] = "gfx/terrain/tiledata.inf";
// The level's picture from above, which the minimap shows: the level file's name with "tga".
constexpr char kPictureFile[] = "levels/Sample.tga";

// Heights in world units; cells below these become water, sand, grass, else rock.
constexpr float kWaterLevel = 3.5f;
constexpr float kSandLevel = 4.6f;
constexpr float kGrassLevel = 9.0f;
// Height units per stored step; it has to equal the Scale of [HeightMap] in kDescription, or the
// stored heights would not match the description.
constexpr float kHeightScale = 0.01f;
// The values are both the numbers stored in the "TileMap" and the indices into kTiles, so a change
// of order here needs the same change there.
enum eTile
{
    kSand = 0,
    kGrass = 1,
    kRock = 2,
    kWater = 3,
};

struct tTileLook
{
    const char* file;
    // Texels along each side; the images are square.
    int size;
    uint32_t colour; // RGB
    int group;
    int type;
};
// Water is terrain type 7.
constexpr tTileLook kTiles[] = {{"sand1.tga", 64, 0xC8B27A, 0, 1},
                                {"grass1.tga", 128, 0x4E7A34, 0, 2},
                                {"rock1.tga", 64, 0x7C746C, 0, 3},
                                {"water1.tga", 64, 0x2A5A8C, 0, 7}};

// WriteMaps builds its table from this text and fills kPoints cells along each axis, which relies
// on the block size of 1, 1.
const char kDescription[] =
    "; The terrain maps of every level, one section per map; a map has as many cells as the level's\r\n"
    "; size divided by its BlockSize, rounded up.\r\n"
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n\tTranslation = 0\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[TileMapBlend]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[Passability]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
    "\t\t[Passable]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 0, 255, 0\r\n\t\t}\r\n"
    "\t\t[Impassable]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 255, 0, 0\r\n\t\t}\r\n"
    "\t\t[Water]\r\n\t\t{\r\n\t\t\tValue = 2\r\n\t\t\tColor = 0, 0, 255\r\n\t\t}\r\n\t}\r\n}\r\n"
    // Open and blocked cells of the path-finding overlay apart: the plain overlay would show 0 and 1 both
    // near black.
    "[PathfinderMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tTransfer = 0\r\n\t[Values]\r\n\t{\r\n"
    "\t\t[Open]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 0, 255, 0\r\n\t\t}\r\n"
    "\t\t[Blocked]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 255, 0, 0\r\n\t\t}\r\n\t}\r\n}\r\n"
    "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tTransfer = 0\r\n}\r\n"
    "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n";

std::string TileData()
{
    std::string text = "; Group and terrain type of each tile image, by its file title.\r\n";
    for (const tTileLook& tile : kTiles)
    {
        text += std::string("[") + GetFileTitle(tile.file).GetText() + "]\r\n{\r\n";
        text += "\tGroup = " + std::to_string(tile.group) + "\r\n\tType = " + std::to_string(tile.type) + "\r\n}\r\n";
    }
    return text;
}

// The ground's height at a point, from three octaves of the value noise.
float HeightAt(int x, int y)
{
    cNoiseParams noise;
    noise.SetPair(4, 0.5f);
    // Neighbouring points lie 1/24 apart in the noise, so the 129 points span about 5.3 units of
    // it. The fixed third coordinate takes one flat slice of the 3D noise.
    const float point[3] = {float(x) / 24.0f, float(y) / 24.0f, 0.37f};
    // A noise value of 0 gives height 6, which is grass; -0.5 gives 3.5, the lowest sand; 1 gives
    // 11, which is rock.
    return std::clamp(6.0f + 5.0f * noise.Fractal3(point), 0.0f, 20.0f);
}

// The limits are tested from low to high and each is exclusive: a height of exactly 3.5 is sand
// and exactly 9 is rock.
eTile TileAt(float height)
{
    return height < kWaterLevel ? kWater : height < kSandLevel ? kSand : height < kGrassLevel ? kGrass : kRock;
}

void WriteText(const std::string& path, const std::string& text)
{
    cFile file(path.c_str(), cFile::kAccessWrite);
    const int32_t written = file.Write(text.data(), int32_t(text.size()));
    // Close comes first in the test so that it runs even after a short write. The exception is
    // thrown as a pointer, and whoever catches it must delete it.
    if (!file.Close() || written != int32_t(text.size()))
        throw new cFileException(cString(path.c_str()), "the file could not be written");
}

// A tile of its base colour with a per-texel hash on top: no interpolation, so it repeats seamlessly.
std::vector<uint8_t> TileImage(const tTileLook& tile, int seed)
{
    cPixelBuffer image;
    image.Allocate(tile.size, tile.size);
    for (int y = 0; y < tile.size; ++y)
        for (int x = 0; x < tile.size; ++x)
        {
            // One delta serves all three channels, so a texel gets lighter or darker while keeping
            // roughly its hue.
            const int delta = int(Noise3(x, y, seed) * 14.0f);
            uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                pixel |= uint32_t(std::clamp(int((tile.colour >> shift) & 0xFF) + delta, 0, 255)) << shift;
            // The clamp above keeps each channel within its own 8 bits; a sum past 255 would spill
            // into the next channel.
            image.Pixels[y * tile.size + x] = pixel;
        }
    return EncodeTgaImage(image, 24);
}

// One pixel a height-map point, north (the largest y) at the top: the tile's colour, darker low down.
std::vector<uint8_t> LevelPicture()
{
    cPixelBuffer image;
    image.Allocate(kPoints, kPoints);
    for (int y = 0; y < kPoints; ++y)
        for (int x = 0; x < kPoints; ++x)
        {
            const float h = HeightAt(x, y);
            const uint32_t colour = kTiles[TileAt(h)].colour;
            // The factor is 1 at height 10. Water at height 3 gets 0.79, which turns its blue of
            // 140 into 110.
            const float shade = 0.7f + 0.03f * h;
            uint32_t pixel = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                pixel |= uint32_t(std::clamp(int(float((colour >> shift) & 0xFF) * shade), 0, 255)) << shift;
            // Rows are flipped: y = 0 goes to the last row, 128, and y = 128 to row 0.
            image.Pixels[(kPoints - 1 - y) * kPoints + x] = pixel;
        }
    return EncodeTgaImage(image, 32);
}

void WriteMaps(const std::string& folder)
{
    cInfFile description{cString(kDescriptionFile), cString(kDescription)};
    cTerrainMapTable table(description, float(kPoints), float(kPoints));
    // The names must match sections of kDescription, as each result is dereferenced at once.
    cTerrainMap& heights = *table.FindMap("HeightMap");
    cTerrainMap& tiles = *table.FindMap("TileMap");
    cTerrainMap& blend = *table.FindMap("TileMapBlend");
    cTerrainMap& colours = *table.FindMap("VertexColor");
    cTerrainMap& passability = *table.FindMap("Passability");
    for (int y = 0; y < kPoints; ++y)
        for (int x = 0; x < kPoints; ++x)
        {
            const float h = HeightAt(x, y);
            const eTile tile = TileAt(h);
            // The fraction is cut off, so heights are kept to a hundredth. The largest height, 20,
            // becomes 2000, which fits a 16-bit word.
            heights.SetValue(x, y, uint32_t(h / kHeightScale));
            tiles.SetValue(x, y, tile);
            // Rock shows alone, without blending into its neighbours.
            blend.SetValue(x, y, tile == kRock ? 1 : 0);
            // Runs from 170 at height 0 to 250 at height 20. Staying below 256 matters because the
            // multiplication below copies it into three adjacent bytes to make a grey.
            const uint32_t shade = 170 + uint32_t(h * 4.0f);
            colours.SetValue(x, y, 0xFF000000u | shade * 0x10101u);
            // These numbers are the Passable, Impassable and Water values listed under
            // [Passability] in kDescription.
            passability.SetValue(x, y, tile == kWater ? 2 : tile == kRock ? 1 : 0);
        }
    // The explored ground starts unseen: the fog-of-war maps keep 0.
    WriteLevelMapFile((folder + "/" + kMapsFile).c_str(), table, GetAlliances());
}
} // namespace

tAllianceTable GetAlliances()
{
    tAllianceTable alliances;
    // The relation is stored once for each direction, so both entries have to be set together.
    alliances.Relations[1 * tAllianceTable::kTeamCount + 2] = 1;
    alliances.Relations[2 * tAllianceTable::kTeamCount + 1] = 1;
    return alliances;
}

const std::vector<std::string>& GetTileFiles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const tTileLook& tile : kTiles)
            names.push_back(tile.file);
        return names;
    }();
    return files;
}

// Repeats the order of the calls in Write by hand; a file added there must be added here at the
// same place.
std::vector<std::string> GetFileNames()
{
    std::vector<std::string> names = {kDescriptionFile, kTileDataFile};
    for (const std::string& tile : GetTileFiles())
        names.push_back(kTileFolder + tile);
    names.push_back(kMapsFile);
    names.push_back(kPictureFile);
    return names;
}

void Write(const std::string& folder)
{
    // The folders must exist before the first file is written; ones already there are left as they
    // are.
    for (const char* sub : {"inf", "gfx/terrain", "levels"})
        std::filesystem::create_directories(folder + "/" + sub);
    WriteText(folder + "/" + kDescriptionFile, kDescription);
    WriteText(folder + "/" + kTileDataFile, TileData());
    // Each tile gets its own seed, 101 to 104, so the speckle differs between images but is the
    // same on every run.
    for (int i = 0; i < int(std::size(kTiles)); ++i)
        WriteBytesToFile((folder + "/" + kTileFolder + kTiles[i].file).c_str(), TileImage(kTiles[i], 101 + i));
    WriteMaps(folder);
    WriteBytesToFile((folder + "/" + kPictureFile).c_str(), LevelPicture());
}
} // namespace SampleLevel
