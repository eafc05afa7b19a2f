// The level's movement grids as the world sees them: the world's passability grid becomes the zone map
// (small enclosed pockets filled) and is added into the movement map's base grid, inside one grid update.
// Installed by InstallMovementService, after which every world makes its movement service here.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/World/WorldSeams.h"

// "MaxZoneTileCount" of "GameLogic" when the settings hold none: pockets of at most this many cells that
// no actor stands in are blocked.
inline constexpr float kDefaultMaxZoneTileCount = 100.0f;

class cMovementMapService : public cMovementService
{
public:
    cMovementMapService(const tVec2& size, int32_t moverSizes);

    void BeginGridUpdate() override;
    void EndGridUpdate() override;
    void RegisterGrid(cPassabilityGrid* grid) override;
    void UnregisterGrid(cPassabilityGrid* grid) override;
    float GetGridScale() const override { return kMovementGridScale; }

    cMovementMap& GetMovementMap() { return m_Map; }
    // The zone map of the registered passability, null while none is.
    const cZoneMap* GetZoneMap() const { return m_Zones.get(); }

private:
    cMovementMap m_Map;
    std::unique_ptr<cZoneMap> m_Zones;
};

// Makes every later world's movement service a cMovementMapService (which registers the
// "MaxZoneTileCount" default when made).
void InstallMovementService();
