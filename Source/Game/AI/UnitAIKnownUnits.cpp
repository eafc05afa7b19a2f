// A unit AI's records of the units it knows as the rows of its hidden "KnownUnits" entry, and their making
// again in a loaded game.
#include <string>
#include <string_view>
#include <unordered_map>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/MessageRouter.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/World/QVWorld.h"

using namespace UnitAIQueries;

namespace
{
// The unit AI listening for the end of the read whose rows wait, or null.
cUnitAIComponent* g_KnownUnitsTaker = nullptr;

uint32_t UnitIdOf(const cEntity* unit) { return unit != nullptr ? unit->GetId() : 0u; }

enum : uint32_t
{
    kRowAttacker = 1,
    kRowVisible = 2,
    kRowVisibleByMe = 4,
    kRowSeesMe = 8
};

bool SamePlace(const tVec3& a, const tVec3& b)
{
    return SameFloatBits(a.x, b.x) && SameFloatBits(a.y, b.y) && SameFloatBits(a.z, b.z);
}

// The row of a record; what a load makes again from the unit's place or the AI's looking place, bit for bit,
// is marked so and left unwritten.
tKnownEnemyRow RowOf(const cEnemyUnit& record, const tVec3& lookingPlace)
{
    tKnownEnemyRow row;
    row.Unit = UnitIdOf(record.GetUnit());
    row.Flags = (record.GetAttacker() ? kRowAttacker : 0u) | (record.GetVisible() ? kRowVisible : 0u) |
                (record.GetVisibleByMe() ? kRowVisibleByMe : 0u) | (record.GetSeesMe() ? kRowSeesMe : 0u);
    const tVec3 seen = record.GetLastSeenPos();
    row.Values = {record.GetPenalty(),  record.GetThreat(),   record.GetPower(), record.GetTimeSinceLastAttack(),
                  record.GetDirection(), record.GetDistance(), record.GetTimeSinceLastSeen(), seen.x, seen.y, seen.z};
    for (int32_t i = 0; i < record.GetTargetStateCount(); ++i)
        row.TargetStates.push_back(record.GetTargetStateAt(i) != nullptr ? record.GetTargetStateAt(i)->GetValue() : 0);
    row.SeenWhereItStands = record.GetUnit() != nullptr && SamePlace(PositionOf(record.GetUnit()), seen);
    const tBearing bearing = BearingOf(lookingPlace, seen);
    row.FromLookingPlace =
        SameFloatBits(bearing.Direction, record.GetDirection()) && SameFloatBits(bearing.Distance, record.GetDistance());
    return row;
}

// The values a row left to the load, from the unit it names and the looking place.
void MakeLeftValues(tKnownEnemyRow& row, cEntity* unit, const tVec3& lookingPlace)
{
    if (row.SeenWhereItStands && unit != nullptr)
    {
        const tVec3 at = PositionOf(unit);
        row.Values[kEnemySeenX] = at.x;
        row.Values[kEnemySeenY] = at.y;
        row.Values[kEnemySeenZ] = at.z;
    }
    if (row.FromLookingPlace)
    {
        const tBearing bearing =
            BearingOf(lookingPlace, tVec3{row.Values[kEnemySeenX], row.Values[kEnemySeenY], row.Values[kEnemySeenZ]});
        row.Values[kEnemyDirection] = bearing.Direction;
        row.Values[kEnemyDistance] = bearing.Distance;
    }
}

void FillRecord(cEnemyUnit& record, const tKnownEnemyRow& row)
{
    record.SetAttacker((row.Flags & kRowAttacker) != 0);
    record.SetVisible((row.Flags & kRowVisible) != 0);
    record.SetVisibleByMe((row.Flags & kRowVisibleByMe) != 0);
    record.SetSeesMe((row.Flags & kRowSeesMe) != 0);
    record.SetPenalty(row.Values[0]);
    record.SetThreat(row.Values[1]);
    record.SetPower(row.Values[2]);
    record.SetTimeSinceLastAttack(row.Values[3]);
    record.SetDirection(row.Values[4]);
    record.SetDistance(row.Values[5]);
    record.SetTimeSinceLastSeen(row.Values[6]);
    record.SetLastSeenPos(tVec3{row.Values[7], row.Values[8], row.Values[9]});
    // The saved states as they were, however many weapons the owner has now.
    for (int32_t i = record.GetTargetStateCount() - 1; i >= 0; --i)
        record.RemoveTargetState(i);
    for (const int32_t state : row.TargetStates)
        record.InsertTargetState(new cInt(state), -1);
}
} // namespace

cString cUnitAIComponent::GetSavedKnownUnitsText() const
{
    if (m_KnownUnitsPending)
        return cString(WriteKnownUnits(m_PendingKnownUnits).c_str());
    tKnownUnits known;
    for (int32_t i = 0; i < m_Friendlies.GetCount(); ++i)
        known.Friends.push_back(UnitIdOf(m_Friendlies[i].Get() != nullptr ? m_Friendlies[i]->GetUnit() : nullptr));
    known.LookingPlace = {m_LookingPlace.x, m_LookingPlace.y, m_LookingPlace.z};
    for (int32_t i = 0; i < m_Enemies.GetCount(); ++i)
        known.Enemies.push_back(m_Enemies[i].Get() != nullptr ? RowOf(*m_Enemies[i].Get(), m_LookingPlace)
                                                              : tKnownEnemyRow());
    for (int32_t i = 0; i < m_MountTargets.GetCount(); ++i)
    {
        const cMountTarget* record = m_MountTargets[i].Get();
        known.Mounts.push_back(record != nullptr ? tKnownMountRow{UnitIdOf(record->GetUnit()), record->GetScore()}
                                                 : tKnownMountRow());
    }
    return cString(WriteKnownUnits(known).c_str());
}

void cUnitAIComponent::SetSavedKnownUnitsText(const cString& text)
{
    tKnownUnits known;
    if (!ReadKnownUnits(std::string_view(text.GetText(), size_t(text.GetLength())), known))
    {
        // Named with its file and line where a level's read collects its problems; a save's load has only the
        // debug output.
        const cString problem("the unit AI's KnownUnits does not read whole; it knows nobody");
        cInfProblemLog::ReportAtReadPlace(problem);
        Platform::DebugOutput((problem + "\n").GetText());
        known = tKnownUnits();
    }
    // The rows stand for the records whole: the ones held (a level's older lists read before) go.
    DeleteRecords();
    m_PendingKnownUnits = std::move(known);
    m_KnownUnitsPending = true;
    // Read from a file, the rows wait until every entity they name is read; the first AI that reads some
    // makes the records of all. Set on a running AI (a script), the entities are there already.
    if (g_KnownUnitsTaker == nullptr && IsReadingSavedGame())
    {
        g_KnownUnitsTaker = this;
        GetMessageManager()->AddListener(cMessageListener::Make<&cUnitAIComponent::OnWorldObjectsRead>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()),
            kWorldMsgObjectsRead));
    }
    else if (const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
             m_Running && !IsReadingSavedGame() && world != nullptr && world->GetRegistry() != nullptr)
        TakeEveryPendingKnownUnits(*world->GetRegistry());
}

void cUnitAIComponent::OnWorldObjectsRead(cRoutedMessage* message)
{
    StopTakingKnownUnits();
    const auto* world = dynamic_cast<const cWorld*>(message != nullptr ? message->GetSender() : nullptr);
    if (world != nullptr && world->GetRegistry() != nullptr)
        TakeEveryPendingKnownUnits(*world->GetRegistry());
}

void cUnitAIComponent::StopTakingKnownUnits()
{
    if (g_KnownUnitsTaker != this)
        return;
    g_KnownUnitsTaker = nullptr;
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnWorldObjectsRead>());
}

void cUnitAIComponent::TakeEveryPendingKnownUnits(const cWorldRegistry& registry)
{
    // The ids as the entities hold them now (the registry's own index may be keyed by an id read later).
    std::unordered_map<uint32_t, cEntity*> byId;
    for (const tObjectRef<cEntity>& entity : registry.GetEntities())
        if (entity.Get() != nullptr)
            byId.emplace(entity->GetId(), entity.Get());
    const auto unitOf = [&byId](uint32_t id) -> cEntity* {
        const auto found = id != 0 ? byId.find(id) : byId.end();
        return found != byId.end() ? found->second : nullptr;
    };
    for (const tObjectRef<cEntity>& entity : registry.GetEntities())
        if (cUnitAIComponent* ai = Of(entity.Get()); ai != nullptr && ai->m_KnownUnitsPending)
            ai->TakeKnownUnits(unitOf);
    if (m_KnownUnitsPending)
        TakeKnownUnits(unitOf);
}

template <typename TUnitOf>
void cUnitAIComponent::TakeKnownUnits(const TUnitOf& unitOf)
{
    m_KnownUnitsPending = false;
    const tKnownUnits known = std::move(m_PendingKnownUnits);
    m_PendingKnownUnits = tKnownUnits();
    DeleteRecords();
    // An id the world does not hold leaves its record without a unit, as a reference to a lost entity does;
    // the next refresh lets it go.
    for (const uint32_t id : known.Friends)
    {
        auto* record = MakeUnitAIRecord<cFriendlyUnit>();
        record->SetKeeper(this);
        m_Friendlies.Add(tObjectRef<cFriendlyUnit>(record));
        record->SetUnit(unitOf(id));
    }
    m_LookingPlace = tVec3{known.LookingPlace[0], known.LookingPlace[1], known.LookingPlace[2]};
    for (tKnownEnemyRow row : known.Enemies)
    {
        auto* record = MakeUnitAIRecord<cEnemyUnit>();
        record->SetKeeper(this);
        m_Enemies.Add(tObjectRef<cEnemyUnit>(record));
        record->SetOwner(this);
        record->SetUnit(unitOf(row.Unit));
        MakeLeftValues(row, record->GetUnit(), m_LookingPlace);
        FillRecord(*record, row);
    }
    for (const tKnownMountRow& row : known.Mounts)
    {
        auto* record = MakeUnitAIRecord<cMountTarget>();
        record->SetKeeper(this);
        m_MountTargets.Add(tObjectRef<cMountTarget>(record));
        record->SetUnit(unitOf(row.Unit));
        record->SetScore(row.Score);
    }
}
