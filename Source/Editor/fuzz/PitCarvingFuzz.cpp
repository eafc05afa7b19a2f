// Model files (".bmod") carved into a height map as the level editor's pit command carves them: every
// model the file holds is carved (the fuzzer seldom spells the carving mesh's name), placed by its own
// matrix, into a small map of words with every cell at the middle of its range. No cell may rise, and
// carving the same models again must change nothing.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Frame/PitCarving.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr uint32_t kPitFuzzGround = 32768;
const char kPitFuzzMaps[] =
    "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n\tTranslation = -300\r\n}\r\n";

std::vector<uint32_t> PitFuzzCells(const cTerrainMap& map)
{
    std::vector<uint32_t> cells;
    for (int32_t y = 0; y < map.GetHeight(); ++y)
        for (int32_t x = 0; x < map.GetWidth(); ++x)
            cells.push_back(map.GetValue(x, y));
    return cells;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
    RegisterSceneDrivers();
    StartEngine("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("FUZZ.BMOD", data, size);
    if (path.empty())
        return 0;
    static std::unique_ptr<cTerrainMapTable> maps;
    if (maps == nullptr)
    {
        cInfFile description{cString("TerrainMaps.inf"), cString(kPitFuzzMaps, int32_t(sizeof kPitFuzzMaps - 1))};
        maps = std::make_unique<cTerrainMapTable>(description, 33.0f, 33.0f);
    }
    cTerrainMap& heights = *maps->FindMap("HeightMap");
    for (int32_t y = 0; y < heights.GetHeight(); ++y)
        for (int32_t x = 0; x < heights.GetWidth(); ++x)
            heights.SetValue(x, y, kPitFuzzGround);
    QvFuzz::ReadTolerating([&] {
        cBMODLoader loader;
        tRefPtr<cTObject> loaded = loader.Load(path.c_str(), 0);
        auto* group = dynamic_cast<cTGroup*>(loaded.Get());
        if (group == nullptr)
            return;
        for (int32_t i = 0; i < group->GetModels().GetCount(); ++i)
            if (cTModel* model = group->GetModels()[i].Get())
                CarveModelPits(heights, *model);
        const std::vector<uint32_t> once = PitFuzzCells(heights);
        for (uint32_t cell : once)
            if (cell > kPitFuzzGround)
                std::abort();
        for (int32_t i = 0; i < group->GetModels().GetCount(); ++i)
            if (cTModel* model = group->GetModels()[i].Get())
                CarveModelPits(heights, *model);
        if (PitFuzzCells(heights) != once)
            std::abort();
    });
    return 0;
}
