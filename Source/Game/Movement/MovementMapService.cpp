/*
 * Feeds the world's passability into a movement map. A registered grid is copied cell by cell into
 * a zone map, its zones are built under a limit read from the settings, and the resulting byte map
 * is added to the movement map. The zone map is kept as long as its bytes are in there, because
 * the same byte map is handed over again to take them out.
 */
#include "Source/Game/Movement/MovementMapService.h"

#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"

namespace
{
// Read afresh for each registered grid; a missing setting, or one that is not a number, falls back
// to the default.
int32_t MaxZoneCells()
{
    const cSetting* setting = GetSettings()->FindSetting("GameLogic", "MaxZoneTileCount");
    const auto* number = dynamic_cast<const cNumberSetting*>(setting);
    const float value = number != nullptr ? number->GetValue() : kDefaultMaxZoneTileCount;
    // Truncated as an int; a value beyond the int range counts as no limit.
    if (!(value < 2147483647.0f))
        return 2147483647;
    // Converting a float outside the int range is undefined, so values at or below its lower end
    // become -1; 99.9 becomes 99.
    return value > -2147483648.0f ? int32_t(value) : -1;
}

cMovementService* MakeMovementMapService(const tVec2& size, int32_t moverSizes)
{
    return new cMovementMapService(size, moverSizes);
}
} // namespace

cMovementMapService::cMovementMapService(const tVec2& size, int32_t moverSizes)
    : cMovementService(size, moverSizes), m_Map(moverSizes, size.x, size.y, nullptr)
{
    GetSettings()->AddNumberSetting("GameLogic", "MaxZoneTileCount", kDefaultMaxZoneTileCount, kSettingDeveloper,
                                    kSettingGlobal);
}

void cMovementMapService::BeginGridUpdate()
{
    cMovementService::BeginGridUpdate();
    m_Map.BeginGridUpdate();
}

void cMovementMapService::EndGridUpdate()
{
    cMovementService::EndGridUpdate();
    m_Map.EndGridUpdate();
}

void cMovementMapService::RegisterGrid(cPassabilityGrid* grid)
{
    cMovementService::RegisterGrid(grid);
    // Returning before the update is opened keeps the begin and end calls paired; the current zone
    // map stays in place.
    if (grid == nullptr)
        return;
    m_Map.BeginGridUpdate();
    // The old bytes must come out before the assignment below destroys the zone map that holds
    // them.
    if (m_Zones != nullptr)
        m_Map.RemoveTerrainMap(m_Zones->GetByteMap());
    m_Zones = std::make_unique<cZoneMap>(grid->GetWidth(), grid->GetHeight(), nullptr);
    for (int32_t y = 0; y < grid->GetHeight(); ++y)
        for (int32_t x = 0; x < grid->GetWidth(); ++x)
            m_Zones->SetCell(x, y, grid->Get(x, y));
    m_Zones->BuildZones(MaxZoneCells());
    m_Map.AddTerrainMap(m_Zones->GetByteMap());
    m_Map.EndGridUpdate();
}

void cMovementMapService::UnregisterGrid(cPassabilityGrid* grid)
{
    cMovementService::UnregisterGrid(grid);
    if (m_Zones == nullptr)
        return;
    m_Map.RemoveTerrainMap(m_Zones->GetByteMap());
    m_Zones.reset();
}

void InstallMovementService()
{
    SetMovementServiceMaker(MakeMovementMapService);
}
