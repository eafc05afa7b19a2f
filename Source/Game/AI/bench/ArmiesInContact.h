// Two computer armies in contact, shared by the battle benchmark and the test that pins the fight's
// course: soldiers with one gun, orders and a unit AI, in locked squads of ten whose move tasks send them
// at each other, and a checksum of what the fight and the AI made of it (places, hit points, orders, what
// each unit AI knows and chose, the draws taken).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/ShotFright.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

namespace ArmiesInContact
{
constexpr int32_t kSquadSize = 10;

// What the program installs for a battle to be fought: the movement service (before any world is made,
// which takes its movement grids from it), the unit orders, the soldiers' movements, the hit manager, the
// soldiers' fright at shots and the computer players.
inline void InstallBattleServices()
{
    InstallMovementService();
    InstallUnitOrders();
    InstallHumanMovements();
    InstallHitManager();
    InstallShotFright();
    InstallComputerPlayers();
}

// What the armies did between two calls: metres walked by the living, shots fired (a weapon whose reload
// began anew), and the fallen so far.
class cTally
{
public:
    explicit cTally(const std::vector<tObjectRef<cSoldier>>& soldiers)
        : m_Soldiers(soldiers), m_Places(soldiers.size()), m_Reloads(soldiers.size())
    {
    }
    void BeforeTick()
    {
        for (size_t i = 0; i < m_Soldiers.size(); ++i)
            if (cSoldier* unit = m_Soldiers[i].Get()) {
                m_Places[i] = unit->GetPosition();
                m_Reloads[i] = Reload(*unit);
            }
    }
    void AfterTick()
    {
        for (size_t i = 0; i < m_Soldiers.size(); ++i)
            if (cSoldier* unit = m_Soldiers[i].Get()) {
                const tVec3 step = unit->GetPosition() - m_Places[i];
                Metres += std::sqrt(step.x * step.x + step.y * step.y);
                Shots += Reload(*unit) > m_Reloads[i] ? 1 : 0;
            }
    }
    int32_t CountFallen() const
    {
        int32_t fallen = 0;
        for (const tObjectRef<cSoldier>& soldier : m_Soldiers)
            fallen += soldier.Get() == nullptr || !soldier->IsAlive() ? 1 : 0;
        return fallen;
    }

    double Metres = 0.0;
    int64_t Shots = 0;

private:
    static float Reload(cSoldier& unit)
    {
        const cWeaponManager* manager = unit.GetWeaponManager();
        const cWeapon* weapon = manager != nullptr && manager->GetWeaponCount() > 0 ? manager->GetWeaponAt(0) : nullptr;
        return weapon != nullptr ? weapon->GetReloadingCounter() : 0.0f;
    }

    const std::vector<tObjectRef<cSoldier>>& m_Soldiers;
    std::vector<tVec3> m_Places;
    std::vector<float> m_Reloads;
};

// What the searches of the world's movement service did so far.
inline cMovementManager::tSearchCounts SearchCounts(cQVWorld& world)
{
    const auto* manager = dynamic_cast<const cMovementManager*>(world.GetMovementManager());
    return manager != nullptr ? manager->GetSearchCounts() : cMovementManager::tSearchCounts{};
}

// The searches the world's movement service has brought to their goals.
inline int64_t PathsFound(cQVWorld& world) { return SearchCounts(world).Found; }

// A soldier of the hit points with a gun of range 40 (2 hit points close, 1 at the range), legs, orders
// able to move, turn and attack, and a unit AI. Without animations to finish a turn with, it shoots as it
// turns.
inline cSoldierBase* MakeSoldierBase(float hp)
{
    auto* base = new cSoldierBase;
    base->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRSimpleBase;
    receiver->GetBody()->SetHP(hp);
    receiver->GetActBody()->SetHP(hp);
    base->AddComponentBase(receiver);
    auto* manager = new cWeaponManagerBase;
    manager->SetActive(true);
    auto* weapon = new cWeaponBase;
    weapon->SetMaxRange(40.0f);
    auto* shot = new cDirectShotBase;
    auto* damage = new cPointDamage;
    damage->SetPointMinRangeHP(2.0f);
    damage->SetPointMaxRangeHP(1.0f);
    shot->SetDamage(damage);
    weapon->SetShotBase(shot);
    manager->AddWeaponBase(weapon, -1);
    base->AddComponentBase(manager);
    auto* orders = new cUnitCommandExecutorBase;
    orders->SetAbleToMove(true);
    orders->SetAbleToTurn(true);
    orders->SetAbleToAttack(true);
    base->AddComponentBase(orders);
    // A rifleman's pace (km/h), speed-up and turning (degrees a second), as the sample's soldiers have them.
    auto* legs = new cHumanControllerBase;
    legs->SetMaxSpeedWalk(5.0f);
    legs->SetMaxSpeedRun(14.0f);
    legs->SetMaxSpeedCrawl(1.5f);
    legs->SetAcceleration(4.0f);
    legs->SetDeceleration(6.0f);
    legs->SetMaxRotationSpeedWalk(240.0f);
    legs->SetMaxRotationSpeedRun(240.0f);
    legs->SetRotationAcceleration(720.0f);
    base->AddComponentBase(legs);
    base->AddComponentBase(new cUnitAIBase);
    base->SetCanAttackWhileTurning(true);
    return base;
}

// Turns the soldier to the heading (from the x axis); his model faces against its forward axis, and his
// controller takes the new pose, or it would turn him back.
inline void FaceHeading(cSoldier& soldier, float heading)
{
    const auto turnTo = [&soldier](float h) {
        soldier.SetRot(RotationBetweenDirections(tVec3(std::cos(h - 1.5707964f), std::sin(h - 1.5707964f), 0.0f),
                                                 0.0f, tVec3(1.0f, 0.0f, 0.0f), true));
    };
    turnTo(heading);
    if (std::fabs(std::remainder(soldier.GetHeading() - heading, 6.2831853f)) > 1.5707964f)
        turnTo(heading + 3.1415927f);
    if (cUnitController* controller = soldier.GetUnitController())
        controller->SyncFromEntity();
}

// Where the armies stand and how far their squads march: ranks of `RankLength` three units apart, the two
// front ranks `Gap` apart, each squad sent `March` towards the other side.
struct tLayout
{
    int32_t RankLength = 20;
    float Gap = 30.0f;
    float March = 50.0f;
};

// Teams 2 and 3, each run by the world's computer player of its team, in blocks of ranks from y = top:
// team 2's front rank at x = front, team 3's `Gap` further east, each rank behind the last away from the
// enemy, everyone facing the enemy; each squad of ten marches `March` at the other side. The soldiers in
// order made; the squads, which the caller deletes, go into `squads` when given.
inline std::vector<tObjectRef<cSoldier>> Deploy(cQVWorld& world, cSoldierBase& base, int32_t perSide,
                                                float front, float top,
                                                std::vector<tObjectRef<cAISquadObject>>* squads = nullptr,
                                                const tLayout& layout = {})
{
    std::vector<tObjectRef<cSoldier>> soldiers;
    cSectorGrid* grid = world.GetSectorGrid();
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t team = 2 + side;
        cTacticalAI* tactical = GetComputerPlayer(team)->GetTacticalAI();
        const float rank = side == 0 ? front : front + layout.Gap;
        const float facing = side == 0 ? -1.0f : 1.0f;
        cAISquadObject* squad = nullptr;
        for (int32_t i = 0; i < perSide; ++i) {
            if (i % kSquadSize == 0) {
                squad = new cAISquadObject(tactical, nullptr);
                squad->SetLocked(true);
                if (squads != nullptr)
                    squads->push_back(tObjectRef<cAISquadObject>(squad));
            }
            const float x = rank + facing * float(i / layout.RankLength) * 3.0f;
            const float y = top + float(i % layout.RankLength) * 3.0f;
            auto* unit = dynamic_cast<cSoldier*>(base.CreateEntity(true));
            unit->SetPosition({x, y, 0.0f});
            unit->SetTeam(team);
            unit->GetDetectionState()->SetVisible(1);
            unit->SetFOWRangeInnerRadius(40.0f);
            unit->NotifyComponents();
            unit->Activate();
            if (grid != nullptr)
                if (cSectorCell* cell = grid->GetCellAt(unit->GetPosition()))
                    grid->LinkMember(unit->GetSectorRecord(), *cell);
            FaceHeading(*unit, side == 0 ? 0.0f : 3.1415927f);
            cUnitAIComponent::Of(unit)->SetSquad(squad);
            soldiers.push_back(tObjectRef<cSoldier>(unit));
            if (i % kSquadSize == kSquadSize - 1 || i == perSide - 1)
                tactical->AddTask(new cMoveTask(tactical, {rank - facing * layout.March, y, 0.0f}, 1, squad, nullptr));
        }
    }
    return soldiers;
}

// FNV-1a over what the soldiers are and what their unit AIs know and chose; entities count by their place
// in the list (-1 for none or another), never by address.
class cChecksum
{
public:
    explicit cChecksum(const std::vector<tObjectRef<cSoldier>>& soldiers) : m_Soldiers(soldiers)
    {
        for (size_t i = 0; i < soldiers.size(); ++i)
            m_Index[soldiers[i].Get()] = int32_t(i);
    }
    uint32_t Compute()
    {
        m_Hash = 2166136261u;
        Add(GetRandomSeed(1));
        for (const tObjectRef<cSoldier>& reference : m_Soldiers) {
            cSoldier* unit = reference.Get();
            Add(unit != nullptr ? 1 : 0);
            if (unit == nullptr)
                continue;
            Add(unit->GetPosition());
            Add(unit->GetHitPoints());
            Add(unit->IsAlive() ? 1 : 0);
            const cCommandExecutor* executor = unit->GetCommandExecutor<cCommandExecutor>();
            const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
            Add(state != nullptr ? state->GetStateNumber() : -1);
            Add(executor != nullptr ? executor->GetQueueCount() : -1);
            cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
            Add(ai != nullptr ? 1 : 0);
            if (ai == nullptr)
                continue;
            Add(ai->GetStateFlags().GetFlags());
            Add(ai->GetEnemyCount());
            for (int32_t i = 0; i < ai->GetEnemyCount(); ++i)
                if (const cEnemyUnit* record = ai->GetEnemyAt(i)) {
                    Add(IndexOf(record->GetUnit()));
                    Add(record->GetDistance());
                    Add(record->GetPower());
                    Add(record->GetThreat());
                    Add(record->GetPenalty());
                    Add(record->GetDirection());
                    Add(record->GetTimeSinceLastSeen());
                    Add((record->GetVisible() ? 1 : 0) | (record->GetAttacker() ? 2 : 0) |
                        (record->GetVisibleByMe() ? 4 : 0) | (record->GetSeesMe() ? 8 : 0));
                }
            Add(ai->GetFriendlyCount());
            for (int32_t i = 0; i < ai->GetFriendlyCount(); ++i)
                Add(IndexOf(ai->GetFriendlyUnitAt(i)));
            Add(ai->GetEnemyPower());
            Add(ai->GetBestPos());
            Add(ai->GetBestDir());
            Add(ai->GetMoral());
            Add(ai->GetRefreshFrequencyMultiplier());
            Add(ai->GetTimeSinceLastLookAround());
            for (int32_t i = 0; i < ai->GetWeaponAICount(); ++i) {
                const cTargetChoice* choices[2] = {&ai->GetWeaponAI(i)->GetBestTarget(), &ai->GetWeaponFireTarget(i)};
                for (const cTargetChoice* choice : choices) {
                    Add(choice->Target.GetType());
                    Add(IndexOf(choice->Target.GetEntity()));
                    Add(choice->Score);
                }
            }
        }
        return m_Hash;
    }

private:
    int32_t IndexOf(const cEntity* entity) const
    {
        const auto found = m_Index.find(entity);
        return found != m_Index.end() ? found->second : -1;
    }
    void AddBytes(const void* bytes, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i)
            m_Hash = (m_Hash ^ p[i]) * 16777619u;
    }
    void Add(int32_t value) { AddBytes(&value, sizeof(value)); }
    void Add(float value) { AddBytes(&value, sizeof(value)); }
    void Add(const tVec3& value)
    {
        Add(value.x);
        Add(value.y);
        Add(value.z);
    }

    const std::vector<tObjectRef<cSoldier>>& m_Soldiers;
    std::unordered_map<const cEntity*, int32_t> m_Index;
    uint32_t m_Hash = 0;
};
} // namespace ArmiesInContact
