// What the tactical AI, its tasks and plans use of the squads and their parameters, in one place: the
// living members in the squad's order, the lock, the task link, the centre, orders to all, the squad
// parameters' retreat settings and the squads' messages. Internal to the AI library.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cAISquad;
class cEntity;
class cReferencedObject;
class cTacticalAI;
class cTask;
class tQMessageBase;

namespace SquadLink
{
cReferencedObject* AsObject(cAISquad* squad);
cAISquad* FromObject(cReferencedObject* object);

// A new squad for a task that was given none (the task owns it).
cAISquad* MakeSquad(cTacticalAI* tacticalAI, cTask* task);
void DeleteSquad(cAISquad* squad);

bool IsLocked(const cAISquad* squad);
cTask* GetTask(const cAISquad* squad);
// With finishOld the squad's previous task finishes (1, 1).
void AssignTask(cAISquad* squad, cTask* task, bool finishOld);
int32_t LivingCount(const cAISquad* squad);
cEntity* UnitAt(const cAISquad* squad, int32_t index);
// The living members in entry order, held by reference. A removal moves the last entry into the gap,
// so living and dead members come in any order: walks over the living go through this. A member who
// dies during the caller's walk is still listed; one who is destroyed reads back as null.
tObjectRefArray<cEntity> LivingMembers(const cAISquad* squad);
// The entries and the member at an entry when it lives (else null): for walks that report nothing, which
// need no copy.
int32_t EntryCount(const cAISquad* squad);
cEntity* LivingUnitAt(const cAISquad* squad, int32_t index);
void ClearUnits(cAISquad* squad);
tVec3 GetPosition(const cAISquad* squad);
// A copy to each living member; the command is deleted.
void IssueCommandToAll(cAISquad* squad, tQMessageBase* command);
// The strongest enemy the living members know, or null.
cEntity* FindStrongestEnemy(const cAISquad* squad);

// The unit's AI joins the squad (null: leaves its squad). False without a unit AI.
bool SetUnitSquad(cEntity* unit, cAISquad* squad);
// Whether the unit has a unit AI, and its squad.
bool HasUnitAI(cEntity* unit);
cAISquad* GetUnitSquad(cEntity* unit);

// The squad parameters entity of the squad (the squad's messages come from it), or null.
cEntity* GetParams(const cAISquad* squad);
int32_t GetParamsTeam(const cAISquad* squad);
// The squad of the first squad-parameters entity of the world whose SquadName equals the name.
cAISquad* FindSquadByName(const cString& name);

struct tRetreatSettings
{
    int32_t RetreatTarget = 0;
    cString RetreatTargetSquad;
    tVec3 RetreatTargetPos;
    int32_t RetreatStyle = 0;
    float RetreatStyleParam = 0.0f;
};
// False when the squad has no parameters.
bool GetRetreatSettings(const cAISquad* squad, tRetreatSettings& settings);

// The squads' message class and numbers.
int32_t SquadMessageClassId();
inline constexpr int32_t kSquadMsgBeginCombat = 2;
inline constexpr int32_t kSquadMsgEndCombat = 3;
inline constexpr int32_t kSquadMsgDeath = 4;
} // namespace SquadLink
