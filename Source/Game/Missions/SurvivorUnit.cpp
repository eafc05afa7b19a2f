/*
 * Turns a living unit into a record that can outlive its level, and such a record back into a unit
 * of the running world. Records form a tree: a vehicle's record owns those of its crew. FromEntity
 * fills the tree from template names, the vehicle's level and its seats. CreateEntity walks it
 * again, making the vehicle first and then the soldiers, who are ordered to mount it. The
 * described properties carry the same tree through a saved game.
 */
#include "Source/Game/Missions/SurvivorUnit.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The mount order's flag that seats the soldier at once.
constexpr int32_t kSurvivorMountAtOnce = 2;
} // namespace

void cGameMode::cSurvivorUnit::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cGameMode::cSurvivorUnit;
    descriptor.AddProperty(cProperty::InitString<&S::GetBase, &S::SetBase>("Base"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetLevel, &S::SetLevel>("Level"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetMountedUnitCount, &S::GetMountedUnit,
                                                        &S::InsertMountedUnit, &S::RemoveMountedUnitAt,
                                                        &S::SwapMountedUnits>("MountedUnits"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cGameMode::cSurvivorUnit"));
}

QV_DEFINE_DESCRIPTOR(cGameMode::cSurvivorUnit, cObject, Creatable, &cGameMode::cSurvivorUnit::DescribeClass)

cGameMode::cSurvivorUnit::~cSurvivorUnit()
{
    // Each child's destructor deletes its own children in turn, so deleting the root frees the
    // whole tree.
    for (cSurvivorUnit* unit : m_MountedUnits)
        delete unit;
}

void cGameMode::cSurvivorUnit::InsertMountedUnit(cSurvivorUnit* unit, int32_t index)
{
    // An index outside the list appends: with two records, -1 and 2 both add at the end, while 1
    // goes between them.
    if (index < 0 || index >= m_MountedUnits.GetCount())
        m_MountedUnits.Add(unit);
    else
        m_MountedUnits.Insert(unit, index);
}

void cGameMode::cSurvivorUnit::RemoveMountedUnitAt(int32_t index)
{
    if (index < 0 || index >= m_MountedUnits.GetCount())
        return;
    // The record owns its children, so a pointer got earlier from GetMountedUnit for this index is
    // dead afterwards.
    delete m_MountedUnits[index];
    m_MountedUnits.RemoveAt(index);
}

cGameMode::cSurvivorUnit* cGameMode::cSurvivorUnit::FromEntity(cEntity* entity)
{
    auto* record = new cSurvivorUnit;
    // A null entity still gives a record, with an empty base and level 0, from which CreateEntity
    // makes nothing.
    if (entity == nullptr)
        return record;
    record->SetBase(entity->GetEntityBaseName());
    if (cMountPoint* seats = FindEntityComponent<cMountPoint>(entity))
    {
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
        {
            cObject* seated = seats->GetMountedRecord(i)->GetSoldierRef().Get();
            auto* soldier = dynamic_cast<cEntity*>(seated);
            if (soldier == nullptr)
                continue;
            // The crew is recorded one level deep: a soldier's own seats are not looked at, and
            // his level stays 0.
            auto* mounted = new cSurvivorUnit;
            mounted->SetBase(soldier->GetEntityBaseName());
            record->InsertMountedUnit(mounted, -1);
        }
    }
    auto* vehicle = dynamic_cast<cVehicle*>(entity);
    record->SetLevel(vehicle != nullptr ? vehicle->GetLevel() : 0);
    return record;
}

cEntity* cGameMode::cSurvivorUnit::CreateEntity() const
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* base = holder != nullptr && !m_Base.IsEmpty() ? holder->GetBase(m_Base) : nullptr;
    cEntity* made = base != nullptr ? base->CreateEntity(false) : nullptr;
    if (made == nullptr)
        return nullptr;
    auto* unit = dynamic_cast<cQVEntity*>(made);
    if (unit == nullptr)
    {
        // The entity has not entered the world yet, so deleting it here is enough for a refusal to
        // leave nothing behind.
        made->Delete();
        return nullptr;
    }
    unit->SetStringID(cWorld::MakeUniqueStringID(unit));
    unit->AssignId();
    unit->EnterWorld();
    cQVGame* game = cQVGame::FindInstance();
    if (auto* world = dynamic_cast<cQVWorld*>(game != nullptr ? game->GetWorld() : nullptr))
        unit->SetTeam(world->GetPlayerTeam());
    unit->SetGroup(cString(kStartingPlayerUnitsGroup));
    if (auto* vehicle = dynamic_cast<cVehicle*>(unit))
        vehicle->SetLevel(m_Level);
    for (const cSurvivorUnit* record : m_MountedUnits)
    {
        // The same method makes the soldier, so he gets his own unique name, team and group before
        // he is told to mount.
        cEntity* seated = record->CreateEntity();
        auto* actor = dynamic_cast<cActorEntity*>(seated);
        if (actor == nullptr)
            continue;
        auto* mount = new cCmdMount;
        mount->SetTarget(unit);
        mount->SetCmdFlags(kSurvivorMountAtOnce);
        mount->SetQueuing(kQueuingInterrupt);
        // Run at once, so the crew sits in the vehicle before the army is placed.
        actor->ReceiveCommand(mount, true);
    }
    return unit;
}
