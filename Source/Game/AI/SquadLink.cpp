/*
 * Lets callers work with squads through cAISquad pointers without knowing the squad classes. Calls
 * on a squad cast it with AsAISquad, which yields null for a null pointer or for a squad that is
 * not a cAISquadObject; the call then gives a neutral answer or leaves the squad alone. Calls on a
 * unit go through its cUnitAIComponent, so that a membership change updates both the unit's
 * reference and the squad's list. No state is kept here.
 */
#include "Source/Game/AI/SquadLink.h"

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
// One cast serves both the reading and the changing helpers. It drops the const, so the compiler
// no longer stops a helper that takes a const squad from changing it.
cAISquadObject* AsAISquad(const cAISquad* squad)
{
    return const_cast<cAISquadObject*>(dynamic_cast<const cAISquadObject*>(squad));
}
} // namespace

namespace SquadLink
{
cReferencedObject* AsObject(cAISquad* squad) { return AsAISquad(squad); }
cAISquad* FromObject(cReferencedObject* object) { return dynamic_cast<cAISquadObject*>(object); }

cAISquad* MakeSquad(cTacticalAI* tacticalAI, cTask* task) { return new cAISquadObject(tacticalAI, task); }
// A null squad casts to null, and deleting null does nothing.
void DeleteSquad(cAISquad* squad) { delete AsAISquad(squad); }

bool IsLocked(const cAISquad* squad)
{
    const cAISquadObject* ai = AsAISquad(squad);
    return ai != nullptr && ai->GetLocked();
}

cTask* GetTask(const cAISquad* squad)
{
    const cAISquadObject* ai = AsAISquad(squad);
    return ai != nullptr ? dynamic_cast<cTask*>(ai->GetTask()) : nullptr;
}

void AssignTask(cAISquad* squad, cTask* task, bool finishOld)
{
    if (cAISquadObject* ai = AsAISquad(squad))
        ai->AssignTask(task, finishOld);
}

int32_t LivingCount(const cAISquad* squad)
{
    const cAISquadObject* ai = AsAISquad(squad);
    return ai != nullptr ? ai->GetUnitCount(true) : 0;
}

cEntity* UnitAt(const cAISquad* squad, int32_t index)
{
    const cAISquadObject* ai = AsAISquad(squad);
    // A valid index can still give null, when the entry's entity has been destroyed.
    return ai != nullptr && index >= 0 && index < ai->GetUnitEntryCount() ? ai->GetUnitAt(index) : nullptr;
}

int32_t EntryCount(const cAISquad* squad)
{
    const cAISquadObject* ai = AsAISquad(squad);
    return ai != nullptr ? ai->GetUnitEntryCount() : 0;
}

cEntity* LivingUnitAt(const cAISquad* squad, int32_t index)
{
    cEntity* unit = UnitAt(squad, index);
    const auto* member = dynamic_cast<const cQVEntity*>(unit);
    // The cast also turns down a null unit, so an index out of range, a destroyed member and a
    // dead one all come back as null.
    return member != nullptr && member->Alive ? unit : nullptr;
}

tObjectRefArray<cEntity> LivingMembers(const cAISquad* squad)
{
    tObjectRefArray<cEntity> living;
    // The copy lets the caller remove members during its walk. On the live list A, B, C, removing
    // A at index 0 would put C there, and a walk going on to index 1 would miss C.
    for (int32_t i = 0; i < EntryCount(squad); ++i)
        if (cEntity* member = LivingUnitAt(squad, i))
            living.Add(tObjectRef<cEntity>(member));
    return living;
}

void ClearUnits(cAISquad* squad)
{
    if (cAISquadObject* ai = AsAISquad(squad))
        ai->ClearUnits();
}

tVec3 GetPosition(const cAISquad* squad)
{
    tVec3 position;
    if (const cAISquadObject* ai = AsAISquad(squad))
        ai->GetPosition(position);
    return position;
}

// The command is given up by the caller in either case: the squad takes it, or it is deleted here.
// It must not be used after the call.
void IssueCommandToAll(cAISquad* squad, tQMessageBase* command)
{
    if (cAISquadObject* ai = AsAISquad(squad))
        ai->IssueCommandToAll(command);
    else
        delete command;
}

cEntity* FindStrongestEnemy(const cAISquad* squad)
{
    cAISquadObject* ai = AsAISquad(squad);
    return ai != nullptr ? ai->FindStrongestEnemy() : nullptr;
}

bool SetUnitSquad(cEntity* unit, cAISquad* squad)
{
    cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
    if (ai == nullptr)
        return false;
    // True means that the unit AI was asked, not that the unit is now listed in the squad.
    ai->SetSquad(squad);
    return true;
}

bool HasUnitAI(cEntity* unit) { return cUnitAIComponent::Of(unit) != nullptr; }

cAISquad* GetUnitSquad(cEntity* unit)
{
    const cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
    // Null stands for both no unit AI and no squad; HasUnitAI tells the two apart.
    return ai != nullptr ? ai->GetSquad() : nullptr;
}

cEntity* GetParams(const cAISquad* squad)
{
    const cAISquadObject* ai = AsAISquad(squad);
    return ai != nullptr ? ai->GetSquadParams() : nullptr;
}

int32_t GetParamsTeam(const cAISquad* squad)
{
    const cAISquadObject* ai = AsAISquad(squad);
    const cSquadParams* params = ai != nullptr ? ai->GetSquadParams() : nullptr;
    return params != nullptr ? params->GetTeam() : -1;
}

cAISquad* FindSquadByName(const cString& name)
{
    // The squad-parameters entities in the "Entities" group's order; the team is not compared.
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (entities == nullptr)
        return nullptr;
    // The search ends at the first matching name, even if that entity has no squad yet and the
    // result is null.
    for (tClassSetIterator<cSquadParams> it(entities->GetMembers(), cSquadParams::GetClassDescriptor());
         cSquadParams* params = it.Next();)
        if (cSquadParams::SameSquadName(params->GetSquadName(), name))
            return params->GetSquad();
    return nullptr;
}

bool GetRetreatSettings(const cAISquad* squad, tRetreatSettings& settings)
{
    const cAISquadObject* ai = AsAISquad(squad);
    const cSquadParams* params = ai != nullptr ? ai->GetSquadParams() : nullptr;
    // On failure the caller's settings are left untouched, so values set beforehand remain.
    if (params == nullptr)
        return false;
    settings.RetreatTarget = params->GetRetreatTarget();
    settings.RetreatTargetSquad = params->GetRetreatTargetSquad();
    settings.RetreatTargetPos = params->GetRetreatTargetPos();
    settings.RetreatStyle = params->GetRetreatStyle();
    settings.RetreatStyleParam = params->GetRetreatStyleParam();
    return true;
}

int32_t SquadMessageClassId() { return cAISquadObject::GetMessageClassId(); }
} // namespace SquadLink
