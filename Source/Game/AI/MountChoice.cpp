// The unit AI's choice of a vehicle or building to get into, and the order to get in when the soldier's
// mount behaviour says so. Computer-played soldiers only: a human player's soldiers never mount on their own.
#include <cmath>

#include "Libs/Objects/Random.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

namespace
{
// The mount behaviours (the soldiers' MountBehavior list; 3 is not used).
constexpr int32_t kMountWhenEnemySeen = 2;
constexpr int32_t kMountWhenOutnumbered = 4;
constexpr int32_t kMountWhenInjured = 5;
constexpr int32_t kMountAtWill = 6;
// A building is never a full vehicle: its crew term.
constexpr float kBuildingCrewTerm = -0.1f;

// 1 only when every place of the vehicle holds a living unit (a whole-number quotient); 0 for no room.
float CrewTerm(cEntity* target)
{
    auto* vehicle = dynamic_cast<cVehicle*>(target);
    if (vehicle == nullptr)
        return kBuildingCrewTerm;
    cMountPoint* mountPoint = vehicle->GetMountPoint();
    // A mount point without places also has to leave here because the quotient below divides by
    // the room.
    if (mountPoint == nullptr || mountPoint->GetRoom() == 0)
        return 0.0f;
    int32_t living = 0;
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        if (const auto* unit = dynamic_cast<const cQVEntity*>(UnitAIQueries::SeatedUnitAt(*mountPoint, i)))
            living += unit->Alive ? 1 : 0;
    // Divided as whole numbers before the cast: 3 living units in 4 places give 0, and 4 in 4 give
    // 1.
    return float(living / mountPoint->GetRoom());
}

// Brings a value from 0 up into the range from 0 to below 1, so a great power cannot swamp the
// other terms: 0 gives 0, 1 gives 0.5, 3 gives 0.75.
float Saturated(float x) { return 1.0f - 1.0f / (x + 1.0f); }
} // namespace

// The score is a weighted mean of five terms: nearness, crew, the target's power, its defence and
// chance.
void cUnitAIComponent::ScoreMountTarget(cMountTarget* record)
{
    if (record == nullptr || record->GetUnit() == nullptr)
        return;
    const cUnitAIBase* base = GetTemplate();
    const cUnitAIBase defaults;
    if (base == nullptr)
        base = &defaults;
    cEntity* target = record->GetUnit();
    float sum = 0.0f;
    float weight = 0.0f;
    const float d2 = DistanceSquaredTo(target);
    // Nearness is 1 on the spot and falls with the squared distance: at 20 it is 1 / (0.0025 * 400
    // + 1) = 0.5, at 40 it is 0.2.
    sum += base->GetMTSWDistance() * (1.0f / (0.0025f * d2 + 1.0f));
    weight += base->GetMTSWDistance();
    sum += base->GetMTSWCrew() * CrewTerm(target);
    weight += base->GetMTSWCrew();
    const auto* soldier = dynamic_cast<const cSoldier*>(m_Unit.Get());
    const int32_t preference = soldier != nullptr ? soldier->GetMountTargetPreference() : 0;
    cUnitAIComponent* targetAI = Of(target);
    // Power counts only for preference 1 and defence only for preference 2, yet each adds its full
    // weight of 1 below. Every target is divided alike, so the ranking does not suffer.
    sum += preference == 1 && targetAI != nullptr ? Saturated(targetAI->GetPower()) : 0.0f;
    weight += 1.0f;
    sum += preference == 2 && targetAI != nullptr ? Saturated(targetAI->GetDefence()) : 0.0f;
    weight += 1.0f;
    sum += base->GetMTSWRandom() * GetRandomFloat(1, 0.0f, 1.0f);
    weight += base->GetMTSWRandom();
    record->SetScore(weight != 0.0f ? sum / weight : 0.0f);
}

void cUnitAIComponent::ChooseBestMountTarget(float)
{
    if (dynamic_cast<cSoldier*>(m_Unit.Get()) == nullptr || IsOwnTeamHuman())
        return;
    PurgeMountTargets();
    // Cleared before the search, so a round in which nothing scores above 0 leaves no target
    // behind for AutoMount.
    SetBestMountTarget(nullptr);
    float best = 0.0f;
    for (int32_t i = 0; i < m_MountTargets.GetCount(); ++i) {
        cMountTarget* record = m_MountTargets[i].Get();
        if (record == nullptr)
            continue;
        ScoreMountTarget(record);
        // Strictly greater, starting from 0: a score of 0 or below is never chosen, and among
        // equals the first in the list stays.
        if (record->GetScore() > best) {
            best = record->GetScore();
            SetBestMountTarget(record->GetUnit());
        }
    }
}

bool cUnitAIComponent::AutoMount(int32_t behavior)
{
    auto* soldier = dynamic_cast<cSoldier*>(m_Unit.Get());
    if (soldier == nullptr || IsOwnTeamHuman())
        return false;
    // 0 asks for the soldier's own behaviour; another value overrides it for this call.
    if (behavior == 0)
        behavior = soldier->GetEffectiveMountBehavior();
    bool wanted = false;
    switch (behavior) {
    case kMountWhenEnemySeen:
        wanted = !m_Enemies.IsEmpty();
        break;
    case kMountWhenOutnumbered:
        // Compares summed power, not heads, and equal powers do not count as outnumbered.
        wanted = m_EnemyPower > m_FriendlyPower;
        break;
    case kMountWhenInjured: {
        const cUnitAIBase* base = GetTemplate();
        const float limit = base != nullptr ? base->GetAutoMountDamageLimit() : cUnitAIBase().GetAutoMountDamageLimit();
        const float maximum = soldier->GetMaxHitPoints();
        // The maximum is tested first to keep the division from a zero. With a limit of 0.5, 40 of
        // 100 hit points want a mount and 50 of 100 do not.
        wanted = maximum > 0.0f && soldier->GetHitPoints() / maximum < limit;
        break;
    }
    case kMountAtWill:
        wanted = true;
        break;
    default:
        break;
    }
    // The behaviour only gives the wish; the target must have been found earlier by
    // ChooseBestMountTarget.
    if (!wanted || m_BestMountTarget.Get() == nullptr)
        return false;
    auto* command = new cCmdMount;
    command->SetQueuing(kQueuingClassDefault);
    command->SetMovementGroupSize(1);
    command->SetCmdFlags(0);
    command->SetTarget(m_BestMountTarget.Get());
    soldier->ReceiveCommand(command, false);
    return true;
}
