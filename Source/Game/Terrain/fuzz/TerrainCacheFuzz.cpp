// The terrain cache reader: every input is read as the ".opt" file of a 9 x 9-point level whose texture
// of slot 0 exists. A damaged file must give null; whatever is read must leave no engine object behind
// once the terrain is gone, and every index of a loaded terrain must lie inside its model.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/ClassLists.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
const char kDescription[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n"
    "[TileMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
    "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n";

class cFuzzWorld : public cEnvironmentWorld
{
public:
    cTerrainMap* FindMap(const cString& name) const override { return Maps ? Maps->FindMap(name) : nullptr; }
    std::unique_ptr<cTerrainMapTable> Maps;
};

cFuzzWorld& World()
{
    static cFuzzWorld world;
    return world;
}

bool IndicesFit(const cMapVisualization2& terrain)
{
    for (int32_t i = 0; i < terrain.GetPatchCount(); ++i)
    {
        const cTModel& model = *terrain.GetPatch(i)->GetModel();
        const uint32_t n = uint32_t(model.GetVertexCount());
        for (const uint32_t entry : terrain.GetPatch(i)->GetVertexMap())
            if ((entry >> 2) + (entry & 3u) + 1 > n)
                return false;
        if (!model.m_Triangles)
            continue;
        const tTriangleIndices* triangles = model.m_Triangles->GetElements();
        for (int32_t t = 0; t < model.m_Triangles->GetCount(); ++t)
            for (const uint16_t index : triangles[t].vertex)
                if (index >= n)
                    return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
    RegisterSceneDrivers();
    StartEngine("");
    cInfFile description{cString("TerrainMaps.inf"), cString(kDescription)};
    World().Maps = std::make_unique<cTerrainMapTable>(description, 9.0f, 9.0f);
    SetEnvironmentWorld(&World());
    QvFuzz::WriteInput("Level_texture0.dds", "DDS ", 4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Level.opt", data, size);
    if (path.empty())
        return 0;
    const int32_t objects = g_Engine->GetObjectManager()->GetObjectCount();
    QvFuzz::ReadTolerating([&] {
        std::unique_ptr<cMapVisualization2> terrain(cMapVisualization2::Load(path.c_str()));
        if (terrain && !IndicesFit(*terrain))
            std::abort();
    });
    if (g_Engine->GetObjectManager()->GetObjectCount() != objects)
        std::abort();
    return 0;
}
