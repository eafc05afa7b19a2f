/*
 * Sorts a world entity into headquarters, unit or other for the victory rules, and supplies the
 * team, life and support type they judge it by.
 */
#include "Source/Game/Missions/ConquerFacts.h"

#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/World/WorldPlay.h"

namespace
{
eConquerEntity ReadConquerFacts(cEntity& entity, sConquerUnit& facts)
{
    if (auto* hq = dynamic_cast<cHQ*>(&entity))
    {
        // Only the team is filled in here; alive and supportType keep the caller's values.
        facts.team = hq->GetTeam();
        return eConquerEntity::kHeadquarters;
    }
    auto* unit = dynamic_cast<cUnit*>(&entity);
    if (unit == nullptr)
        return eConquerEntity::kOther;
    facts.team = unit->GetTeam();
    facts.alive = unit->IsAlive();
    facts.supportType = JudgedSupportType(entity);
    return eConquerEntity::kUnit;
}
} // namespace

int32_t JudgedSupportType(cEntity& entity)
{
    const cEntity* judged = &entity;
    if (auto* soldier = dynamic_cast<cSoldier*>(&entity); soldier != nullptr && soldier->IsMountedInVehicle())
        if (cEntity* mount = dynamic_cast<cEntity*>(soldier->GetMount().Get()))
            judged = mount;
    return GetSupplyFacts(judged->GetEntityBase()).Type;
}

void InstallConquerFacts() { SetConquerEntityReader(&ReadConquerFacts); }
