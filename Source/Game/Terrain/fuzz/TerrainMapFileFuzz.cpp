// libFuzzer target for the level's map-file reader: every input is read as a map file into a table of
// a fixed description (a word, a byte map with named values, a colour map and a map that is not
// transferred) and the alliance table. A refusal must come as the file's exception, and every map must
// have announced as many finished changes as started ones.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
const char kDescription[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\t[Values]\r\n\t{\r\n"
    "\t\t[a]\r\n\t\t{\r\n\t\t\tValue = 0\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n"
    "\t\t[b]\r\n\t\t{\r\n\t\t\tValue = 1\r\n\t\t\tColor = 1, 2, 3\r\n\t\t}\r\n\t}\r\n}\r\n"
    "[VertexColor]\r\n{\r\n\ttype = ColorMap\r\n\tBlockSize = 2, 2\r\n}\r\n"
    "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 2, 2\r\n\tTransfer = 0\r\n}\r\n";

class cPhaseBalance : public cObject
{
public:
    void OnChanging() { ++open; }
    void OnChanged() { --open; }
    int open = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Platform::TemporaryDirectory folder;
    static bool started = false;
    if (!started)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
        started = true;
    }
    const std::string path = folder.GetPath() + "/Fuzz.maps";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    cInfFile description{cString("TerrainMaps.inf"), cString(kDescription)};
    cTerrainMapTable table(description, 8.0f, 8.0f);
    cPhaseBalance balance;
    for (int32_t i = 0; i < table.GetMapCount(); ++i)
    {
        table.GetMap(i)->AddChangeListener(
            cTerrainMap::kPhaseChanging, new cEvent::cCallBackVoid(&balance, cEvent::Function<&cPhaseBalance::OnChanging>()));
        table.GetMap(i)->AddChangeListener(
            cTerrainMap::kPhaseChanged, new cEvent::cCallBackVoid(&balance, cEvent::Function<&cPhaseBalance::OnChanged>()));
    }
    // Read as a tool reads it and as a level or a save reads it (whole or refused).
    for (const eLevelMapRead read : {eLevelMapRead::Lenient, eLevelMapRead::Whole})
    {
        tAllianceTable alliances;
        try
        {
            ReadLevelMapFile(path.c_str(), table, alliances, read);
        }
        catch (cException* error)
        {
            delete error;
        }
        if (balance.open != 0)
            std::abort();
    }
    return 0;
}
