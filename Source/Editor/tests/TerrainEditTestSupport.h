// What the terrain tool tests share: a world's maps written as a description, and a tool that records
// the calls a brush application makes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Source/Editor/Terrain/TerrainMapModifier.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace TerrainEditTest
{
// "HeightMap" (words, the given scale), "TileMap" (bytes, two named values), both of 1 x 1 cells over
// a level of size x size units.
inline std::unique_ptr<cTerrainMapTable> MakeMaps(float size, const char* heightScale = "1")
{
    const std::string text = std::string("[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = ") +
                             heightScale +
                             "\r\n}\r\n"
                             "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
                             "\t\t[a]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n"
                             "\t\t[b]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n\t}\r\n}\r\n";
    cInfFile description{cString("TerrainMaps.inf"), cString(text.c_str(), int32_t(text.size()))};
    return std::make_unique<cTerrainMapTable>(description, size, size);
}

struct tRecordedCall
{
    char kind; // 'b' begin gather, 'g' gather, 'e' end gather, 'a' apply
    int32_t x = 0;
    int32_t y = 0;
    float strength = 0.0f;
    bool operator==(const tRecordedCall&) const = default;
};

class cRecordingModifier : public cTerrainMapModifier
{
public:
    using cTerrainMapModifier::cTerrainMapModifier;
    void Activate() override { BindMap("HeightMap"); }
    void Deactivate() override {}
    bool Gathers() const override { return true; }
    void BeginGather() override { calls.push_back({'b'}); }
    void Gather(int32_t x, int32_t y, float s) override { calls.push_back({'g', x, y, s}); }
    void EndGather() override { calls.push_back({'e'}); }
    void ApplyCell(int32_t x, int32_t y, float s) override { calls.push_back({'a', x, y, s}); }
    std::vector<tRecordedCall> calls;
};
} // namespace TerrainEditTest
