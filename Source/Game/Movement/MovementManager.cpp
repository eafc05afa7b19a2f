#include "Source/Game/Movement/MovementManager.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementDescriptor.h"

// Made by the world with the level's size, never by class name.
QV_DEFINE_DESCRIPTOR(cMovementManager, cObject, NotCreatable)

namespace
{
int32_t MaxZoneCells()
{
    const cSetting* setting = GetSettings()->FindSetting("GameLogic", "MaxZoneTileCount");
    const auto* number = dynamic_cast<const cNumberSetting*>(setting);
    const float value = number != nullptr ? number->GetValue() : kDefaultMaxZoneTileCount;
    // Truncated as an int; a value beyond the int range counts as no limit.
    if (!(value < 2147483647.0f))
        return 2147483647;
    return value > -2147483648.0f ? int32_t(value) : -1;
}

cMovementService* MakeMovementManager(const tVec2& size, int32_t moverSizes)
{
    return new cMovementManager(size.x, size.y, moverSizes);
}
} // namespace

cMovementManager::cMovementManager(float mapWidth, float mapHeight, int32_t sizeClassCount)
    : cMovementService(tVec2{mapWidth, mapHeight}, sizeClassCount), m_SizeClassCount(sizeClassCount),
      m_LastReportTime(GetTimeManager()->GetTime(kGameLogicDomain)), m_MapWidth(mapWidth), m_MapHeight(mapHeight),
      m_Map(sizeClassCount, mapWidth, mapHeight, this)
{
    GetSettings()->AddNumberSetting("GameLogic", "MaxZoneTileCount", kDefaultMaxZoneTileCount, kSettingDeveloper,
                                    kSettingGlobal);
}

void cMovementManager::BeginGridUpdate()
{
    cMovementService::BeginGridUpdate();
    m_Map.BeginGridUpdate();
}

void cMovementManager::EndGridUpdate()
{
    cMovementService::EndGridUpdate();
    m_Map.EndGridUpdate();
}

void cMovementManager::RegisterGrid(cPassabilityGrid* grid)
{
    cMovementService::RegisterGrid(grid);
    if (grid == nullptr)
        return;
    m_Map.BeginGridUpdate();
    if (m_Zones != nullptr)
        m_Map.RemoveTerrainMap(m_Zones->GetByteMap());
    m_Zones = std::make_unique<cZoneMap>(grid->GetWidth(), grid->GetHeight(), this);
    for (int32_t y = 0; y < grid->GetHeight(); ++y)
        for (int32_t x = 0; x < grid->GetWidth(); ++x)
            m_Zones->SetCell(x, y, grid->Get(x, y));
    m_Zones->BuildZones(MaxZoneCells());
    m_Map.AddTerrainMap(m_Zones->GetByteMap());
    m_Map.EndGridUpdate();
}

void cMovementManager::UnregisterGrid(cPassabilityGrid* grid)
{
    cMovementService::UnregisterGrid(grid);
    if (m_Zones == nullptr)
        return;
    m_Map.RemoveTerrainMap(m_Zones->GetByteMap());
    m_Zones.reset();
}

void cMovementManager::PurgeActors()
{
    for (int32_t i = m_Actors.GetCount() - 1; i >= 0; --i)
        if (m_Actors[i].Get() == nullptr)
            m_Actors.RemoveAt(i);
}

std::vector<tVec2> cMovementManager::GetActorPositions() const
{
    std::vector<tVec2> positions;
    for (const tObjectRef<cActor>& entry : m_Actors)
        if (entry.Get() != nullptr)
            positions.push_back(entry.Get()->GetPosition());
    return positions;
}

void InstallMovementService()
{
    SetMovementServiceMaker(MakeMovementManager);
}

cMovementManager::~cMovementManager()
{
    GetTimeManager()->RemoveTimers(this);
    for (cMovementDescriptor* request : m_PendingRequests)
        delete request;
    m_PendingRequests.SetCount(0);
    m_Actors.SetCount(0);
}

void cMovementManager::AddActor(cActor* actor)
{
    for (const tObjectRef<cActor>& entry : m_Actors)
        if (entry.Get() == actor)
            return;
    m_Actors.Add(tObjectRef<cActor>(actor));
    actor->SetManagerLink(this);
}

void cMovementManager::RemoveActor(cActor* actor)
{
    for (int32_t i = 0; i < m_Actors.GetCount(); ++i)
        if (m_Actors[i].Get() == actor)
        {
            m_Actors.RemoveAt(i);
            return;
        }
}

void cMovementManager::SubmitRequest(cMovementDescriptor* request)
{
    if (request != nullptr)
        m_PendingRequests.Add(request);
}

void cMovementManager::ReleaseActorMovement(cActor*, bool) {}

tVec2 cMovementManager::GetCurrentTarget(cActor*) const { return tVec2{-1000.0f, -1000.0f}; }
