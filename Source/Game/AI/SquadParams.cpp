/*
 * Holds a squad's settings as properties and owns the squad made for them. The SquadEnums
 * functions build the value lists that DescribeClass attaches to the integer properties. Each
 * cSquadParams waits for the level-started message; BindUnits then makes the squad if there is
 * none, empties it and joins every actor that has a unit AI and the same squad name, taking the
 * side and tactical AI from the first living member. Leaving and joining run through the unit AIs
 * and are treated as able to destroy the squad or this entity, so tracked references are checked
 * afterwards.
 */
#include "Source/Game/AI/SquadParams.h"

#include <cstring>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/World/QVWorld.h"

namespace SquadEnums
{
// Here "Undefined" is 3 and 0 is a real choice, unlike the lists where 0 means "Undefined"; code
// that tests for an unset value must not assume 0.
cAttribute* NewFiringBehavior()
{
    return new cValueEnumAttribute({{0, "Hold Fire"}, {1, "Return Fire"}, {2, "Fire At Will"}, {3, "Undefined"}});
}
cAttribute* NewMovementBehavior()
{
    // As with the firing behavior, "Undefined" is 3, and 0 already means "Hold Position".
    return new cValueEnumAttribute({{0, "Hold Position"}, {1, "Move In Vicinity"}, {2, "Move Freely"}, {3, "Undefined"}});
}
cAttribute* NewMountBehavior()
{
    // There is no value 3, so the numbers are not positions in the list: "When Outnumbered" is the
    // fourth item but has the value 4 only because of the gap after 2 and the start at 0.
    return new cValueEnumAttribute({{0, "Undefined"},
                                    {1, "Never"},
                                    {2, "When Enemy Seen"},
                                    {4, "When Outnumbered"},
                                    {5, "When Injured"},
                                    {6, "At Will"}});
}
cAttribute* NewMountTargetPreference() { return new cValueEnumAttribute({{0, "Undefined"}, {1, "Attack"}, {2, "Defend"}}); }
cAttribute* NewSyncTargets() { return new cValueEnumAttribute({{0, "Undefined"}, {1, "Individual"}, {2, "Synchronized"}}); }
cAttribute* NewDestroyEmpty()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Disabled"}, {2, "Enabled"}, {3, "Wrecks Only"}});
}
cAttribute* NewUnmountBehavior()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Never"}, {2, "At Will"}, {3, "Evacuate Only"}});
}
namespace
{
// Two classes with one list: the editor tells the retreat's trigger from the help's by class.
class cRetreatTriggerEnum final : public cValueEnumAttribute
{
public:
    cRetreatTriggerEnum()
        : cValueEnumAttribute({{0, "Undefined"}, {1, "Enemy Detected"}, {2, "Detected"}, {3, "Combat"}, {4, "Loss"}, {5, "Never"}})
    {
    }
};
class cHelpTriggerEnum final : public cValueEnumAttribute
{
public:
    cHelpTriggerEnum()
        : cValueEnumAttribute({{0, "Undefined"}, {1, "Enemy Detected"}, {2, "Detected"}, {3, "Combat"}, {4, "Loss"}, {5, "Never"}})
    {
    }
};
} // namespace
cAttribute* NewRetreatTrigger() { return new cRetreatTriggerEnum(); }
cAttribute* NewHelpTrigger() { return new cHelpTriggerEnum(); }
cAttribute* NewRetreatTarget() { return new cValueEnumAttribute({{0, "Undefined"}, {1, "Position"}, {2, "Squad"}}); }
cAttribute* NewRetreatStyle()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Flee - Dont Fire"}, {2, "Flee - Fire"}, {3, "Retreat"}});
}
cAttribute* NewHelpTarget()
{
    return new cValueEnumAttribute({{0, "Undefined"},
                                    {1, "Call Position (Dont Merge)"},
                                    {2, "Caller Position (Merge)"},
                                    {3, "Enemy Position"}});
}
// Listed out of numeric order: "Run" is 1 but stands last, so an item's position must not be taken
// for its value.
cAttribute* NewMovementStyle() { return new cValueEnumAttribute({{0, "None"}, {2, "Crawl"}, {3, "Walk"}, {1, "Run"}}); }
} // namespace SquadEnums

QV_DEFINE_DESCRIPTOR(cSquadParamsBase, cQVEntityBase, Creatable)

void cSquadParams::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSquadParams;
    using namespace SquadEnums;
    descriptor.AddProperty(cProperty::InitString<&C::GetSquadName, &C::SetSquadName>("SquadName"));
    // The property itself is a plain integer; the attribute only pairs numbers with names. The
    // integer properties below follow the same pattern.
    descriptor.AddProperty(cProperty::InitInt<&C::GetFiringBehavior, &C::SetFiringBehavior>("FiringBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewFiringBehavior());
    descriptor.AddProperty(cProperty::InitInt<&C::GetMovementBehavior, &C::SetMovementBehavior>("MovementBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewMovementBehavior());
    descriptor.AddProperty(cProperty::InitInt<&C::GetMountBehavior, &C::SetMountBehavior>("MountBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewMountBehavior());
    descriptor.AddProperty(
        cProperty::InitInt<&C::GetMountTargetPreference, &C::SetMountTargetPreference>("MountTargetPreference"))
        ->SetAttribute(kAttributeEnumeration, NewMountTargetPreference());
    descriptor.AddProperty(cProperty::InitInt<&C::GetSyncTargetsBehavior, &C::SetSyncTargetsBehavior>("SyncTargetsBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewSyncTargets());
    descriptor.AddProperty(
        cProperty::InitInt<&C::GetDestroyEmptyBehavior, &C::SetDestroyEmptyBehavior>("DestroyEmptyBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewDestroyEmpty());
    descriptor.AddProperty(cProperty::InitInt<&C::GetUnmountBehavior, &C::SetUnmountBehavior>("UnmountBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewUnmountBehavior());
    descriptor.AddProperty(cProperty::InitInt<&C::GetRetreatTrigger, &C::SetRetreatTrigger>("RetreatTrigger"))
        ->SetAttribute(kAttributeEnumeration, NewRetreatTrigger());
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRetreatTriggerParam, &C::SetRetreatTriggerParam>("RetreatTriggerParam"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetRetreatTarget, &C::SetRetreatTarget>("RetreatTarget"))
        ->SetAttribute(kAttributeEnumeration, NewRetreatTarget());
    descriptor.AddProperty(cProperty::InitString<&C::GetRetreatTargetSquad, &C::SetRetreatTargetSquad>("RetreatTargetSquad"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetRetreatTargetPos, &C::SetRetreatTargetPos>("RetreatTargetPos"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetRetreatStyle, &C::SetRetreatStyle>("RetreatStyle"))
        ->SetAttribute(kAttributeEnumeration, NewRetreatStyle());
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRetreatStyleParam, &C::SetRetreatStyleParam>("RetreatStyleParam"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetHelpTrigger, &C::SetHelpTrigger>("HelpTrigger"))
        ->SetAttribute(kAttributeEnumeration, NewHelpTrigger());
    descriptor.AddProperty(cProperty::InitFloat<&C::GetHelpTriggerParam, &C::SetHelpTriggerParam>("HelpTriggerParam"));
    descriptor.AddProperty(cProperty::InitString<&C::GetHelperSquad, &C::SetHelperSquad>("HelperSquad"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetHelpTarget, &C::SetHelpTarget>("HelpTarget"))
        ->SetAttribute(kAttributeEnumeration, NewHelpTarget());
}

QV_DEFINE_DESCRIPTOR(cSquadParams, cQVEntity, Creatable, &cSquadParams::DescribeClass)

cSquadParams::cSquadParams() : m_SquadName(kUndefinedSquadName)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // With a current world, only that world's message is accepted. Without one there is no sender
    // to name, so the message is matched by type alone.
    GetMessageManager()->AddListener(cMessageListener::Make<&cSquadParams::BindUnits>(
        this, world != nullptr ? cMessageListener::kFilterSenderAndType : cMessageListener::kFilterType, world,
        int32_t(cQVWorld::GetClassDescriptor()->GetClassId()), kQVWorldMsgLevelStarted));
}

cSquadParams::~cSquadParams()
{
    // Removed first, so that no level start can call BindUnits on an object that is being
    // destroyed.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSquadParams::BindUnits>());
    // Taken out of the reference first, so the squad's own teardown does not find its parameters.
    cSquad* squad = m_Squad.Get();
    m_Squad = nullptr;
    // The cSquad destructor makes members that still name the squad leave it through their unit
    // AIs. If no squad was ever made, this deletes null, which does nothing.
    delete squad;
}

bool cSquadParams::SameSquadName(const cString& a, const cString& b)
{
    // Equal lengths are required before the bytes are compared, so memcmp stays within both texts.
    // Two empty names are equal without a compare, and case matters: "Alpha" and "alpha" differ.
    const int32_t length = a.GetLength();
    return length == b.GetLength() && (length == 0 || std::memcmp(a.GetText(), b.GetText(), size_t(length)) == 0);
}

// Null when there is no squad yet, and also when the squad held is not a cAISquadObject.
cAISquadObject* cSquadParams::GetSquad() const { return dynamic_cast<cAISquadObject*>(m_Squad.Get()); }

void cSquadParams::SetSquadName(cString name)
{
    m_SquadName = name;
    cObjectGroups::GetInstance()->GetGroup(m_SquadName);
}

void cSquadParams::Activate()
{
    cQVEntity::Activate();
    // Done after the base class has activated the entity; Deactivate makes the opposite call after
    // the base class has finished.
    SetSceneModelsHidden(*this, true, false);
}

void cSquadParams::Deactivate()
{
    cQVEntity::Deactivate();
    SetSceneModelsHidden(*this, false, false);
}

cReferencedObject* cSquadParams::FindTacticalAIOfTeam(int32_t team)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cAIPlayer* player = world != nullptr ? world->FindAIOfTeam(team) : nullptr;
    // Null covers three cases alike: no current world, no AI player on the team, or a player
    // without a tactical AI.
    return player != nullptr ? GetSquadTaskSeam().GetTacticalAI(player) : nullptr;
}

void cSquadParams::OnUnitAdded(cEntity* unit)
{
    auto* qv = dynamic_cast<cQVEntity*>(unit);
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // A unit whose team has no AI player ends here: it neither changes the squad's tactical AI nor
    // enters the name group.
    cAIPlayer* player = qv != nullptr && world != nullptr ? world->FindAIOfTeam(qv->GetTeam()) : nullptr;
    if (player == nullptr)
        return;
    // The squad may not exist before BindUnits has run. Each accepted unit sets the tactical AI
    // again, so the latest one decides.
    if (cSquad* squad = m_Squad.Get())
        squad->SetTacticalAI(GetSquadTaskSeam().GetTacticalAI(player));
    cObjectGroups::GetInstance()->Add(m_SquadName, unit);
}

void cSquadParams::OnUnitRemoved(cEntity* unit) { cObjectGroups::GetInstance()->Remove(m_SquadName, unit); }

void cSquadParams::BindMembers(cSquad* squad)
{
    // The units it already holds go first, through their unit AIs.
    tObjectRefArray<cEntity> members{1};
    // Copied first because SetSquad(nullptr) makes RemoveUnit shrink and reorder the squad's list,
    // which would upset a walk by index.
    for (int32_t i = 0; i < squad->GetUnitEntryCount(); ++i)
        members.Add(tObjectRef<cEntity>(squad->GetUnitAt(i)));
    // Everyone leaves, including units about to rejoin: SetSquad returns at once when the squad is
    // unchanged, so without this step a unit that stayed would not be added anew.
    for (const tObjectRef<cEntity>& unit : members)
        if (cUnitAIComponent* ai = cUnitAIComponent::Of(unit.Get()))
            ai->SetSquad(nullptr);
    // Gathered before anyone joins: joining may change groups.
    tObjectRefArray<cEntity> joining{1};
    if (const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities")))
        for (tClassSetIterator<cActorEntity> it(entities->GetMembers(), cActorEntity::GetClassDescriptor());
             cActorEntity* actor = it.Next();)
            if (cUnitAIComponent::Of(actor) != nullptr && SameSquadName(actor->GetSquadName(), m_SquadName))
                joining.Add(tObjectRef<cEntity>(actor));
    // The squad is read again for each unit, since an earlier join may have ended it; the
    // remaining units are then left as they are. With cSquad's AddUnit, living units A, B, C
    // joining in that order are listed C, B, A.
    for (const tObjectRef<cEntity>& unit : joining)
        if (cUnitAIComponent* ai = cUnitAIComponent::Of(unit.Get()); ai != nullptr && m_Squad.Get() != nullptr)
            ai->SetSquad(m_Squad.Get());
}

void cSquadParams::BindUnits(cRoutedMessage*)
{
    // Tells after the binding whether this entity still exists; a plain this pointer could not
    // show that.
    tObjectRef<> self(this);
    // A later call keeps the squad already made and only binds its members anew.
    if (m_Squad.Get() == nullptr) {
        auto* squad = new cAISquadObject(nullptr, nullptr);
        m_Squad = squad;
        squad->SetLocked(true);
        squad->SetParams(this);
    }
    cSquad* squad = m_Squad.Get();
    // The squad refreshes and binds its members' listeners once, after everyone has left and joined.
    tObjectRef<cSquad> refreshing{squad};
    tObjectRef<cAISquadObject> binding{dynamic_cast<cAISquadObject*>(squad)};
    // Each hold needs its matching release, or the squad would go on putting off its refreshes.
    // The holds open and close in nested order, so the listeners are bound before the final
    // refresh.
    squad->HoldRefreshes();
    if (binding.Get() != nullptr)
        binding->HoldListenerRebinds();
    BindMembers(squad);
    if (binding.Get() != nullptr)
        binding->ReleaseListenerRebinds();
    if (refreshing.Get() != nullptr)
        refreshing->ReleaseRefreshes();
    // Nothing of this object may be touched once it is gone, not even to remove the listener,
    // which the destructor has already done.
    if (self.Get() == nullptr)
        return;
    // Read again because the earlier pointer may be stale after the binding.
    squad = m_Squad.Get();
    cQVEntity* first = nullptr;
    // Stops at the first living entry in list order. If nobody lives, the side and the tactical AI
    // stay unchanged.
    for (int32_t i = 0; squad != nullptr && first == nullptr && i < squad->GetUnitEntryCount(); ++i)
        if (cSquad::IsLivingUnit(squad->GetUnitAt(i)))
            first = dynamic_cast<cQVEntity*>(squad->GetUnitAt(i));
    {
        if (first != nullptr) {
            // The last side stays what it was: the parameters entity only takes its squad's side.
            const int32_t lastTeam = GetLastTeam();
            // The qualified call runs the base class's setter directly, even if a derived class
            // overrides it.
            cQVEntity::SetTeam(first->GetTeam());
            SetLastTeam(lastTeam);
            // Replaced only when one is found, so a squad whose side has no AI player keeps the
            // tactical AI it had.
            if (cReferencedObject* tacticalAI = FindTacticalAIOfTeam(GetTeam()))
                squad->SetTacticalAI(tacticalAI);
        }
    }
    // The binding runs once per registration: later level starts no longer reach this entity.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSquadParams::BindUnits>());
}
