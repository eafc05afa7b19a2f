/*
 * Registers a callback that fills an entity's checksum facts from a unit, and for anything else
 * returns false after noting whether the entity is a decal.
 */
#include "Source/Game/AI/UnitChecksum.h"

#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
bool ReadUnitFacts(cEntity& entity, tEntityChecksumFacts& facts)
{
    auto* unit = dynamic_cast<cUnit*>(&entity);
    if (unit == nullptr) {
        facts.LookOnly = dynamic_cast<cDecal*>(&entity) != nullptr;
        return false;
    }
    facts.HitPoints = unit->GetHitPoints();
    facts.Alive = unit->IsAlive() ? 1 : 0;
    facts.Team = unit->GetTeam();
    const cCommandExecutor* executor = unit->GetCommandExecutor<cCommandExecutor>();
    const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    // A unit with no executor, or whose executor has no state, counts as -1, so a missing state
    // still enters the facts as a definite value.
    facts.StateNumber = state != nullptr ? state->GetStateNumber() : -1;
    return true;
}
} // namespace

void InstallUnitChecksum() { SetEntityChecksumReader(&ReadUnitFacts); }
