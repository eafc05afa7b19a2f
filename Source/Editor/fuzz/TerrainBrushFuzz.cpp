// libFuzzer target for the terrain tools over a map file that came from outside: the input is a stroke
// list (one byte of count, then 8 bytes a stroke: height, tile, value and colour tools) followed by a
// level's map file, read as the level editor reads it. Every stroke is applied with the tool's backup taken first; afterwards the maps keep
// their sizes, every tile's usage count equals the cells that show it, and an undo gives back the cells
// from before the stroke.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/MapValueModifier.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TileMapTool.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/TileServer.h"

namespace
{
// Each section becomes a map the target later looks up by name: "TileMap" and "HeightMap" are
// dereferenced without a null test, so these names must stay in step with the lookups below. The
// two blend values, -40 and 300, lie outside what a byte holds, so the blend tool also meets
// values a cell can't store as written.
const char kBrushFuzzDescription[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
    "\t\t[a]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n"
    "\t\t[b]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n\t}\r\n}\r\n"
    "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 2, 2\r\n}\r\n"
    "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 2, 2\r\n\tTransfer = 0\r\n}\r\n"
    "[Passability]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
    "\t\t[Passable]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 0, 255, 0\r\n\t\t}\r\n"
    "\t\t[Water]\r\n\t\t{\r\n\t\t\tValue = 2\r\n\t\t\tColor = 0, 0, 255\r\n\t\t}\r\n\t}\r\n}\r\n"
    "[TileMapBlend]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tLinear = 1\r\n\t[Values]\r\n\t{\r\n"
    "\t\t[None]\r\n\t\t{\r\n\t\t\tValue = -40\r\n\t\t\tColor = 0, 0, 0\r\n\t\t}\r\n"
    "\t\t[Full]\r\n\t\t{\r\n\t\t\tValue = 300\r\n\t\t\tColor = 255, 255, 255\r\n\t\t}\r\n\t}\r\n}\r\n";

// Copies the cells out, so the result stays as it was while later strokes change the map. The
// length is width times height times cell size, which takes the rows to be packed with no gap
// between them.
std::vector<uint8_t> CellBytes(const cTerrainMap& map)
{
    const auto* cells = static_cast<const uint8_t*>(map.GetCells());
    return std::vector<uint8_t>(cells, cells + size_t(map.GetWidth()) * size_t(map.GetHeight()) * size_t(map.GetCellSize()));
}

// Recounts the whole map once per tile and aborts on the first difference. A cell whose value is
// no tile's index counts for none of them.
void CheckCounts(const cTerrainMap& tiles, const cTileServer& set)
{
    for (int32_t t = 0; t < set.GetTileCount(); ++t)
    {
        int32_t cells = 0;
        for (int32_t y = 0; y < tiles.GetHeight(); ++y)
            for (int32_t x = 0; x < tiles.GetWidth(); ++x)
                cells += tiles.GetValue(x, y) == uint32_t(t) ? 1 : 0;
        if (set.GetTile(t)->m_UseCount != cells)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both statics outlive the single input: the folder is reused, with its map file overwritten
    // each time, and the classes are registered just once, on the first call.
    static Platform::TemporaryDirectory folder;
    static bool started = false;
    if (!started)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
        started = true;
    }
    if (size < 1)
        return 0;
    // The count is capped by the bytes that are there. With a count byte of 40 and 30 bytes of
    // input, 40 % 33 asks for 7 strokes, but 29 / 8 allows 3; the map file then starts at byte 25
    // and has 5 bytes.
    const size_t strokes = std::min<size_t>(data[0] % 33, (size - 1) / 8);
    const uint8_t* stroke = data + 1;
    const uint8_t* file = stroke + strokes * 8;
    const std::string path = folder.GetPath() + "/Brush.maps";
    {
        // The inner scope closes the stream, so the bytes are written out before the file is read
        // by its path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file), std::streamsize(data + size - file));
    }
    cInfFile description{cString("TerrainMaps.inf"), cString(kBrushFuzzDescription)};
    cTerrainMapTable table(description, 8.0f, 8.0f);
    tAllianceTable alliances;
    try
    {
        ReadLevelMapFile(path.c_str(), table, alliances, eLevelMapRead::Lenient);
    }
    catch (cException* error)
    {
        // The exception is thrown as a pointer, so the handler has to delete it. The run goes on
        // with whatever the table holds after the failed read.
        delete error;
    }

    cTileServer set;
    for (const char* name : {"a.tga", "b.tga", "c.tga"})
        set.InsertTile(new cTileHolder(name), -1);
    cTerrainMap& tileMap = *table.FindMap("TileMap");
    // The use counts are primed from the cells just read, since CheckCounts expects them to match
    // after the first stroke. Values with no tile are skipped.
    for (int32_t y = 0; y < tileMap.GetHeight(); ++y)
        for (int32_t x = 0; x < tileMap.GetWidth(); ++x)
            if (cTileHolder* tile = set.GetTile(int32_t(tileMap.GetValue(x, y))))
                ++tile->m_UseCount;

    tTerrainEditContext context{&table, nullptr, &set};
    cHeightAirbrushModifier airbrush(context);
    cHeightLevelModifier level(context);
    cHeightSetModifier setHeight(context);
    cHeightSmoothModifier smooth(context);
    cTileMapModifier tiles(context);
    cMapValueModifier passability(context, cString("Passability"));
    cMapValueModifier blend(context, cString("TileMapBlend"));
    cVertexColorModifier colours(context);
    cTerrainMapModifier* tools[] = {&airbrush, &level, &setHeight, &smooth, &tiles, &passability, &blend, &colours};
    constexpr size_t kBrushFuzzTools = sizeof(tools) / sizeof(tools[0]);
    cCircularBrush circle;
    cRectangularBrush box;
    cSingleTileBrush single;
    cTerrainBrush* brushes[] = {&circle, &box, &single};
    // Taken after the map file is read, so the comparison at the end covers the strokes alone.
    const int32_t widths[] = {tileMap.GetWidth(), table.FindMap("HeightMap")->GetWidth()};

    for (size_t i = 0; i < strokes; ++i, stroke += 8)
    {
        cTerrainMapModifier& tool = *tools[stroke[0] % kBrushFuzzTools];
        cTerrainBrush& brush = *brushes[stroke[1] % 3];
        tool.Activate();
        // Positions from -4 to 59.75: over the edges and past them.
        brush.SetPosition(float(stroke[2]) * 0.25f - 4.0f, float(stroke[3]) * 0.25f - 4.0f, 0.0f);
        brush.SetSize(float(stroke[4] % 64) * 0.25f, float(stroke[5] % 64) * 0.25f, 0.0f);
        // Every brush and tool setting is refreshed on each stroke, whichever pair was picked. The
        // remainder keeps hardness and pressure within 0 to 1: byte 100 gives 1, byte 101 gives 0.
        circle.SetHardness(float(stroke[6] % 101) * 0.01f);
        box.SetHardness(float(stroke[6] % 101) * 0.01f);
        circle.SetPressure(float(stroke[7] % 101) * 0.01f);
        single.SetPressure(float(stroke[7] % 101) * 0.01f);
        // Read as signed, the byte gives strengths from -64 to 63.5, so the airbrush gets both
        // signs.
        airbrush.SetStrength(float(int8_t(stroke[6])) * 0.5f);
        setHeight.SetTarget(float(int8_t(stroke[7])) * 2.0f);
        // Picks 0 to 4 while three tiles were inserted, so indices past the set are tried too.
        tiles.SetCurrentTile(stroke[6] % 5);
        // Rows past the lists too: they pick nothing.
        passability.SetValueIndex(stroke[6] % 3);
        blend.SetValueIndex(stroke[6] % 3);
        colours.SetColorIndex(stroke[6] % 3);
        // The exclusive or changes bits 8 to 15 of the colour and leaves the others as they were.
        colours.SetColor(colours.GetColor() ^ (uint32_t(stroke[4]) << 8));
        const std::vector<uint8_t> before = CellBytes(*tool.GetMap());
        // The backup has to come before Apply, because RestoreMap below must bring back the cells
        // copied into before.
        tool.BackupMap();
        // Byte 7 serves three settings: 0x80 gives a pressure of 0.27, a height target of -256
        // and, through its top bit, a negative direction.
        brush.Apply(tool, (stroke[7] & 0x80) != 0 ? -1.0f : 1.0f);
        CheckCounts(tileMap, set);
        if ((stroke[1] & 0x80) != 0)
        {
            // The top bit of byte 1 asks for the undo; without it the stroke stays and the next
            // one builds on it. The counts are checked again because equal cells alone would not
            // show that the tiles' use counts were put back as well.
            tool.RestoreMap();
            if (CellBytes(*tool.GetMap()) != before)
                std::abort();
            CheckCounts(tileMap, set);
        }
    }
    if (tileMap.GetWidth() != widths[0] || table.FindMap("HeightMap")->GetWidth() != widths[1])
        std::abort();
    return 0;
}
