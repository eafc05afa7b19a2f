// What the fog-of-war tests share: a recording overlay target, a listener of the changed-sector
// message, and the two fog layers of a level.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace TerrainTest
{
struct FogRect
{
    int32_t x, y, w, h;
    bool operator==(const FogRect&) const = default;
};

class RecordingOverlay : public cFOWOverlayTarget
{
public:
    void SetFogDisplay(bool on, int32_t cellsX, int32_t cellsY) override
    {
        displays.push_back(on);
        lastCellsX = cellsX;
        lastCellsY = cellsY;
    }
    void MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h) override { rects.push_back({x, y, w, h}); }
    void FlushFogChanges() override { ++flushes; }

    std::vector<bool> displays;
    int32_t lastCellsX = 0;
    int32_t lastCellsY = 0;
    std::vector<FogRect> rects;
    int32_t flushes = 0;
};

// Records every changed-sector message as the first cells of its sectors.
class SectorListener : public cReferencedObject
{
public:
    SectorListener()
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&SectorListener::OnMessage>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cFOWSectorMap::GetClassDescriptor()->GetClassId()),
            0));
    }
    void OnMessage(cRoutedMessage* message)
    {
        std::vector<std::pair<int32_t, int32_t>> cells;
        auto* list = GetParameterValue<const cFOWSectorMap::tChangedSectors*>(message->GetParameter());
        if (list != nullptr)
            for (const cFOWSectorMap::cSector* sector : **list)
                cells.emplace_back(sector->X0, sector->Y0);
        messages.push_back(cells);
    }

    std::vector<std::vector<std::pair<int32_t, int32_t>>> messages;
};

inline std::unique_ptr<cTerrainMapTable> MakeFogTable(float size, const char* blockSize = "1, 1")
{
    return MakeTable({MapSpec{"FOWMap", "ByteMap", blockSize}, MapSpec{"StaticFOWMap", "ByteMap", blockSize}}, size,
                     size);
}

inline uint8_t Cell(cTerrainMap* map, int32_t x, int32_t y)
{
    return uint8_t(map->GetValue(x, y));
}
} // namespace TerrainTest
