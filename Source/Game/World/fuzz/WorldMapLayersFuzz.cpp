// The level's map-layer file as the world reads it while a level loads: every input is the ".maps" file
// beside a level whose world takes the size 9 by 9 (a word height map, byte tile and passability maps, a
// fog map of 2-unit cells and one that is not stored). A refusal must come as the file's exception and
// leave every map and the alliance table as the world built them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
const char kDescription[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[Passability]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tTransfer = 0\r\n}\r\n";

std::vector<uint8_t> Cells(const cTerrainMap& map)
{
    const auto* bytes = static_cast<const uint8_t*>(map.GetCells());
    return std::vector<uint8_t>(bytes, bytes + size_t(map.GetWidth()) * size_t(map.GetHeight()) *
                                                   size_t(map.GetCellSize()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::World>();
    std::filesystem::current_path(QvFuzz::Folder());
    std::filesystem::create_directories("inf");
    QvFuzz::WriteInput("inf/TerrainMaps.inf", kDescription, sizeof(kDescription) - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Fuzz.maps", data, size).empty())
        return 0;
    {
        cQVWorld reference;
        reference.SetSize(tVec2(9.0f, 9.0f));
        cQVWorld world;
        world.SetLevelPath("Fuzz.lvl");
        bool accepted = false;
        QvFuzz::ReadTolerating([&] {
            world.SetSize(tVec2(9.0f, 9.0f));
            accepted = true;
        });
        if (!accepted)
        {
            if (!(world.GetAlliances() == reference.GetAlliances()))
                std::abort();
            for (int32_t i = 0; i < reference.GetTerrainMaps()->GetMapCount(); ++i)
                if (Cells(*world.GetTerrainMaps()->GetMap(i)) != Cells(*reference.GetTerrainMaps()->GetMap(i)))
                    std::abort();
        }
    }
    // A fresh program for the next input.
    RunAtExitFunctions();
    return 0;
}
