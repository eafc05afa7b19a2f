// Seating and unseating soldiers at a mount point, the carrier taking over its crew, and the carrier's death.
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountOrders.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

namespace
{
// Seats are tracked twice: each mount position holds Mounted and Dead flags, and a separate list
// holds one record per seated soldier with his seat index, so seating and unseating must change
// both. Mounting and unmounting move the soldier first; unless the call is quiet, they then update
// the carrier's team and values, send messages and close gaps in the seat order. Closing gaps
// unseats everyone and seats them again through the same two methods, this time quietly, which
// keeps it from starting itself again. A dead soldier can stay on as a body, with his seat flagged
// Dead and counted as free.
bool IsGunSeat(int32_t type)
{
    return type == kSeatCannonRight || type == kSeatCannonLeft || type == kSeatCannonAddon;
}

// Null, or an entity that is not a cQVEntity, counts as not alive, so callers can pass the result
// of SoldierOf unchecked.
bool IsAlive(cEntity* entity)
{
    auto* game = dynamic_cast<cQVEntity*>(entity);
    return game != nullptr && game->Alive;
}

int32_t TeamOf(cEntity* entity)
{
    auto* game = dynamic_cast<cQVEntity*>(entity);
    return game != nullptr ? game->GetTeam() : 0;
}

bool IsHero(cEntity* entity)
{
    auto* base = entity != nullptr ? dynamic_cast<cQVEntityBase*>(entity->GetEntityBase()) : nullptr;
    return base != nullptr && base->GetCategory() == kCategoryHero;
}

// Gives null for a null entity too, so callers test one pointer for both a missing soldier and a
// missing controller.
cHumanController* HumanControllerOf(cEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<cHumanController>() : nullptr;
}

void SetMountOf(cEntity* soldier, cEntity* carrier)
{
    if (auto* typed = dynamic_cast<cSoldier*>(soldier))
        typed->SetMount(tObjectRef<>(carrier));
}

void SetMountedStateWrittenOf(cEntity* soldier, bool value)
{
    if (auto* typed = dynamic_cast<cSoldier*>(soldier))
        typed->SetMountedStateWritten(value);
}

void MoveHeroIconOf(cEntity* soldier, bool toMount)
{
    if (auto* typed = dynamic_cast<cSoldier*>(soldier))
        typed->UpdateHeroIcon(toMount);
}

// The carrier's values follow its crew: a vehicle's modifiers, a building's sight.
void RecomputeFromCrew(cEntity* owner)
{
    if (auto* vehicle = dynamic_cast<cVehicle*>(owner))
        vehicle->UpdateMountModifiers();
}

// The side's hero icon a carrier shows while a hero of that team rides in it.
const char* SideHeroIcon(int32_t team)
{
    return GetReinforcementSystem().GetTeamSide(team) == kAlliedSide ? "gfx\\gui\\3d_icons\\allied_hero.bmod"
                                                                   : "gfx\\gui\\3d_icons\\german_hero.bmod";
}

void SetSeatIndexOf(cEntity* soldier, int32_t seat)
{
    if (auto* typed = dynamic_cast<cSoldier*>(soldier))
        typed->SetMountPosIndex(seat);
}

// Sent under the mount point's class id whoever the sender is, so the number is read as an
// eMountPointMessage. The soldier and the carrier each send one with the other as its value.
void DispatchEntity(cEntity* sender, int32_t number, cEntity* value)
{
    tMessageParameter<cEntity*> parameter(value);
    GetMessageManager()->Dispatch(sender, int32_t(cMountPoint::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &parameter);
}

// A building gives itself away when it takes in a unit that enemies see, or lets one out while it is
// seen itself; its sight follows its occupants either way.
void UpdateBuildingAfterSeating(cEntity* owner, cEntity* unit, bool mounting)
{
    auto* building = dynamic_cast<cBuilding*>(owner);
    if (building == nullptr)
        return;
    auto* seen = dynamic_cast<cActorEntity*>(mounting ? unit : owner);
    if (seen != nullptr && seen->GetDetectionState()->GetVisible() > 0)
    {
        building->SetMasquaraded(false);
        building->SetMasquaradingTimer(false);
    }
    building->UpdateSightRadius();
}
} // namespace

// The cast down to cEntity relies on SetSoldier, which takes nothing else. The const_cast is there
// because GetSoldierRef has no const form.
cEntity* cMountPoint::SoldierOf(const cMounted* record)
{
    return record != nullptr ? static_cast<cEntity*>(const_cast<cMounted*>(record)->GetSoldierRef().Get()) : nullptr;
}

// The soldier must not be null: a record whose reference is empty would match it. MountUnit and
// UnmountUnit return on null before they search.
int32_t cMountPoint::FindRecordOf(const cEntity* soldier) const
{
    for (int32_t i = m_Mounted.GetCount() - 1; i >= 0; --i)
    {
        if (SoldierOf(m_Mounted[i]) == soldier)
            return i;
    }
    return -1;
}

// The last record takes over this index, so a forward walk must look at the same index again after
// a removal. The seat numbers stored in the records do not change, nor do the seat's own flags:
// the caller sets those.
void cMountPoint::RemoveRecordAt(int32_t index)
{
    cMounted* record = m_Mounted[index];
    m_Mounted.RemoveAtSwap(index);
    record->Delete();
}

// Null means every seated soldier.
void cMountPoint::SnapSeatedSoldiers(cEntity* soldier)
{
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        auto* seated = dynamic_cast<cSoldier*>(SoldierOf(m_Mounted[i]));
        if (seated != nullptr && (soldier == nullptr || seated == soldier))
            seated->FollowSeatNode();
    }
}

void cMountPoint::CrewShoot()
{
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        auto* soldier = dynamic_cast<cSoldier*>(SoldierOf(m_Mounted[i]));
        if (soldier == nullptr)
            continue;
        soldier->SetShootRequestState(kShootNone);
        if (cHumanController* controller = HumanControllerOf(soldier))
            controller->PlayCrewShoot();
    }
}

void cMountPoint::CrewStop()
{
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        if (auto* soldier = dynamic_cast<cSoldier*>(SoldierOf(m_Mounted[i])))
            soldier->StopAnimation();
    }
}

void cMountPoint::MountUnit(cEntity* soldier, int32_t seat, bool quiet)
{
    if (soldier == nullptr)
        return;
    cEntity* owner = GetOwner();
    // A soldier sits in one seat only: he leaves the one he has first, here or elsewhere.
    if (FindRecordOf(soldier) >= 0)
        UnmountUnit(soldier, true, false);
    else if (auto* typed = dynamic_cast<cSoldier*>(soldier))
    {
        auto* other = static_cast<cEntity*>(typed->GetMount().Get());
        cMountPoint* otherPoint = other != nullptr && other != owner ? other->GetComponent<cMountPoint>() : nullptr;
        // Leaving another carrier is not quiet, unlike leaving a seat here: that carrier must send
        // its messages, recompute its values and check whether its crew is gone.
        if (otherPoint != nullptr && otherPoint->FindRecordOf(soldier) >= 0)
            otherPoint->UnmountUnit(soldier, false, false);
    }
    // Bodies are cleared before the seat is chosen, so the newcomer does not share the carrier
    // with them. A quiet call skips this, because Reseat seats bodies again through it.
    if (!quiet)
        RemoveDeadBodies();
    if (seat < 0)
        seat = FindFreePosition(nullptr);
    // By now the soldier has already left his former seat, so a caller that passes a full mount
    // point or a bad index leaves him unseated.
    if (seat < 0 || seat >= m_MountPositions.GetCount())
        return;
    cMountPosition* position = m_MountPositions[seat];
    SetSeatIndexOf(soldier, seat);
    // A seat with a body counts as free, so the body's record has to go before the new one is
    // added. The search may find none: a quiet unseating of a body removes the record but leaves
    // the seat flagged Dead.
    if (position->GetDead())
    {
        for (int32_t i = m_Mounted.GetCount() - 1; i >= 0; --i)
        {
            if (m_Mounted[i]->GetIndex() != seat)
                continue;
            cEntity* body = SoldierOf(m_Mounted[i]);
            RemoveRecordAt(i);
            if (cHumanController* controller = HumanControllerOf(body))
                controller->DieInSeat(owner, true);
            break;
        }
    }
    auto* record = new cMounted;
    record->SetIndex(seat);
    record->SetSoldier(soldier);
    m_Mounted.Add(record);
    position->SetMounted(true);
    // Also clears the flag a former body left. It becomes true when Reseat puts a body back.
    position->SetDead(!IsAlive(soldier));
    tVec3 at;
    position->GetPosition(at);
    soldier->SetPos(at);
    if (cHumanController* controller = HumanControllerOf(soldier))
    {
        // Seats without a node of their own use the carrier's model.
        cTNode* node = position->GetSeatNode() ? position->GetSeatNode().Get() : m_OwnerModel.Get();
        controller->TakeSeat(position->GetSeatType(), owner, node);
    }
    if (!quiet)
    {
        SetMountOf(soldier, owner);
        auto* actor = dynamic_cast<cActorEntity*>(owner);
        // This runs before the carrier takes the soldier's team, so the carrier is judged by its
        // old team. The crew's teams are checked separately, and the new soldier's record is
        // already in the list to be counted.
        if (actor != nullptr && !actor->GetLockBehaviors())
            AdoptCrewBehaviours();
        if (auto* carrier = dynamic_cast<cQVEntity*>(owner))
        {
            carrier->SetTeam(TeamOf(soldier));
            // The first one in sets the nationality; those who follow change the team but not
            // this.
            if (m_Mounted.GetCount() == 1)
                if (auto* typed = dynamic_cast<cQVEntity*>(soldier))
                    carrier->SetNationality(typed->GetNationality());
        }
        SetMountedStateWrittenOf(soldier, false);
        RecomputeFromCrew(owner);
        UpdateBuildingAfterSeating(owner, soldier, true);
        DispatchEntity(soldier, kMountMsgMount, owner);
        DispatchEntity(owner, kMountMsgSoldierMounted, soldier);
        Reseat();
        // Tests the seat chosen above, not the one Reseat may have moved the soldier to. With a
        // Room of 5, seat 4 or higher sends the message.
        if (seat >= m_Room - 1)
        {
            tMessageParameter<float> empty(kEmptyMessageValue);
            GetMessageManager()->Dispatch(owner, int32_t(GetClassDescriptor()->GetClassId()), kMountMsgLastSeatTaken,
                                          cString(), &empty);
        }
    }
    MoveHeroIconOf(soldier, true);
}

// The record and the seat flags follow different conditions. The living, gun crews and removed
// bodies lose both. Any other dead soldier keeps his seat flagged Mounted and Dead, and his record
// goes only when the call is quiet. A soldier without a record here still gets the controller,
// mount and message steps.
void cMountPoint::UnmountUnit(cEntity* soldier, bool quiet, bool removeBody)
{
    if (soldier == nullptr)
        return;
    cEntity* owner = GetOwner();
    const bool alive = IsAlive(soldier);
    MoveHeroIconOf(soldier, false);
    SetMountedStateWrittenOf(soldier, false);
    int32_t seat = -1;
    bool gunSeat = false;
    const int32_t found = FindRecordOf(soldier);
    if (found >= 0)
    {
        seat = m_Mounted[found]->GetIndex();
        gunSeat = m_MountPositions.IsValidIndex(seat) && IsGunSeat(m_MountPositions[seat]->GetSeatType());
        // Quiet counts here but not for the flags below: UnmountAll(3, true) must empty the list,
        // bodies included, before Reseat fills it again.
        if (alive || quiet || gunSeat || removeBody)
            RemoveRecordAt(found);
    }
    cTNode* exitNode = m_OwnerModel.Get();
    if (found >= 0 && m_MountPositions.IsValidIndex(seat))
    {
        cMountPosition* position = m_MountPositions[seat];
        if (alive || gunSeat || removeBody)
        {
            position->SetMounted(false);
            if (position->GetSeatNode())
                exitNode = position->GetSeatNode().Get();
        }
        else
        {
            position->SetDead(true);
        }
        // The Dead flag is cleared last, since it is what tells that a body sat here.
        if (position->GetDead() && removeBody)
        {
            if (cHumanController* controller = HumanControllerOf(soldier))
                controller->DieInSeat(owner, true);
            position->SetDead(false);
        }
    }
    if (cHumanController* controller = HumanControllerOf(soldier))
    {
        if (!alive && gunSeat)
        {
            controller->LeaveSeat(owner, exitNode, true, false);
            if (cHumanAnimator* animator = controller->GetAnimator())
                animator->QueueCommand(" IDLE ", 1.0f, true, true, true, true, false);
        }
        else
        {
            controller->LeaveSeat(owner, exitNode, false, true);
        }
    }
    // Reseating ends here: the soldier still belongs to this carrier, so his mount, the team and
    // the messages stay untouched. It also keeps Reseat from being called from within itself.
    if (quiet)
        return;
    if (alive || gunSeat || removeBody)
        SetMountOf(soldier, nullptr);
    RecomputeFromCrew(owner);
    if (IsHero(soldier))
        if (auto* carrier = dynamic_cast<cQVEntity*>(owner))
            carrier->HideThreeDIcon(cString(SideHeroIcon(TeamOf(soldier))));
    CheckCrewLeft();
    UpdateBuildingAfterSeating(owner, soldier, false);
    DispatchEntity(soldier, kMountMsgUnmount, owner);
    DispatchEntity(owner, kMountMsgSoldierUnmounted, soldier);
    // Removing a body does not reseat. RemoveDeadBodies may take out several in a row, and
    // MountUnit reseats once after the newcomer is in.
    if (!removeBody)
        Reseat();
}

// Bodies do not hold the carrier: one with nothing but dead soldiers, or with no records at all,
// counts as left. Must run after the leaving soldier's record is gone, or he would be found alive
// here.
void cMountPoint::CheckCrewLeft()
{
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        if (IsAlive(SoldierOf(m_Mounted[i])))
            return;
    }
    cEntity* owner = GetOwner();
    auto* carrier = dynamic_cast<cQVEntity*>(owner);
    if (carrier == nullptr)
        return;
    carrier->SetTeam(0);
    auto* base = dynamic_cast<cQVEntityBase*>(carrier->GetEntityBase());
    carrier->SetNationality(base != nullptr ? base->GetNationality() : cString());
    if (dynamic_cast<cVehicle*>(owner) != nullptr)
    {
        auto* stop = new cCmdStop;
        stop->SetQueuing(1);
        stop->SetFlags(0);
        stop->SetProcessed(false);
        stop->SetCmdFlags(1);
        GetMountOrders()->ReceiveCommand(owner, stop, false);
    }
}

void cMountPoint::RemoveDeadBodies()
{
    // The bodies are gathered first because UnmountUnit removes records and moves the last one
    // into the gap, which would upset a walk over the list.
    std::vector<cEntity*> bodies;
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        cEntity* soldier = SoldierOf(m_Mounted[i]);
        const int32_t seat = m_Mounted[i]->GetIndex();
        if (soldier != nullptr && m_MountPositions.IsValidIndex(seat) && m_MountPositions[seat]->GetDead())
            bodies.push_back(soldier);
    }
    for (cEntity* body : bodies)
        UnmountUnit(body, false, true);
}

// Works on a plain array of soldiers by seat and touches the real seats only if the order changed.
// It cannot loop: the unseating and seating at the end are quiet, and quiet calls do not reach
// Reseat.
void cMountPoint::Reseat()
{
    const int32_t seats = m_MountPositions.GetCount();
    std::vector<cEntity*> slots(size_t(seats), nullptr);
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        const int32_t index = m_Mounted[i]->GetIndex();
        // A record outside the seats cannot be placed, so the order is left as it is.
        if (index < 0 || index >= seats)
            return;
        slots[size_t(index)] = SoldierOf(m_Mounted[i]);
    }
    bool changed = false;
    // Each gap is filled from the highest occupied seat. With A in 0, B in 2 and C in 4, the gap
    // at 1 takes C, giving A, C, B. Three records need just the first three places, hence the
    // bound by the record count.
    for (int32_t i = 0; i < seats && i < m_Mounted.GetCount(); ++i)
    {
        if (slots[size_t(i)] != nullptr)
            continue;
        for (int32_t j = seats - 1; j > i; --j)
        {
            if (slots[size_t(j)] == nullptr)
                continue;
            SetSeatIndexOf(slots[size_t(j)], i);
            slots[size_t(i)] = slots[size_t(j)];
            slots[size_t(j)] = nullptr;
            changed = true;
            break;
        }
    }
    // Counts the heroes placed so far, which is also the place of the next one. With heroes H and
    // K in A, H, B, K, H swaps with A, then K with A again: H, K, B, A. The others may change
    // their order.
    int32_t heroes = 0;
    for (int32_t j = 0; j < seats && slots[size_t(j)] != nullptr; ++j)
    {
        if (!IsHero(slots[size_t(j)]))
            continue;
        if (heroes != j)
        {
            SetSeatIndexOf(slots[size_t(heroes)], j);
            SetSeatIndexOf(slots[size_t(j)], heroes);
            std::swap(slots[size_t(heroes)], slots[size_t(j)]);
            changed = true;
        }
        ++heroes;
    }
    if (!changed)
        return;
    // The list is emptied first, then each soldier takes the first free seat, so the order of the
    // calls is what carries the new order over.
    UnmountAll(3, true);
    for (int32_t j = 0; j < seats && slots[size_t(j)] != nullptr; ++j)
        MountUnit(slots[size_t(j)], -1, true);
}

// In mode 3 includeDead also makes the unseating quiet, which is what Reseat uses. In the other
// modes it just widens who is ordered out.
void cMountPoint::UnmountAll(int32_t mode, bool includeDead)
{
    cMountOrderSeam* orders = GetMountOrders();
    int32_t i = 0;
    while (i < m_Mounted.GetCount())
    {
        cEntity* soldier = SoldierOf(m_Mounted[i]);
        // The quiet reseating needs no interface: it only moves records.
        const bool canOrder = mode == 3 || orders->HasCommandHandler();
        if (soldier == nullptr || (!includeDead && !IsAlive(soldier)) || !canOrder)
        {
            ++i;
            continue;
        }
        // Removing a record puts the last one at i. With A, B, C and A removed, C stands at 0 and
        // must be visited next, so i moves on only if the count and the record at i are unchanged.
        // The old pointer may be deleted by then: it is compared, not read.
        const int32_t before = m_Mounted.GetCount();
        cMounted* record = m_Mounted[i];
        if (mode == 1)
        {
            orders->IssueEntityCommand(soldier, kOrderKindUnmount, 0, 0, true);
            ++i;
        }
        else if (mode == 2)
        {
            auto* unmount = new cCmdUnmount;
            unmount->SetQueuing(1);
            unmount->SetFlags(0);
            unmount->SetProcessed(false);
            unmount->SetCmdFlags(0);
            orders->ReceiveCommand(soldier, unmount, true);
            if (m_Mounted.GetCount() == before && i < m_Mounted.GetCount() && m_Mounted[i] == record)
                ++i;
        }
        else if (mode == 3)
        {
            UnmountUnit(soldier, includeDead, false);
            // Each pass takes the record off, or the walk moves on.
            if (m_Mounted.GetCount() == before && i < m_Mounted.GetCount() && m_Mounted[i] == record)
                ++i;
        }
        else
        {
            // An unknown mode does nothing, but the walk still has to move on to end.
            ++i;
        }
    }
}

int32_t cMountPoint::UnmountPassengers(bool includeCrew, bool keepOnlyFirst)
{
    cMountOrderSeam* orders = GetMountOrders();
    if (!orders->HasCommandHandler())
        return 0;
    auto* base = dynamic_cast<cMountPointBase*>(GetBase());
    // This is a position in the record list, not a seat number. With 1 driver and 2 crew members
    // the orders start at record 3, or at record 1 when the crew is included. Without a template
    // they start at 0.
    int32_t first = base != nullptr ? base->GetNDrivers() : 0;
    if (!includeCrew && base != nullptr)
        first += base->GetNCrewMembers();
    // Overrides the start worked out above, whatever includeCrew says.
    if (keepOnlyFirst)
        first = 1;
    int32_t count = 0;
    for (int32_t i = first; i < m_Mounted.GetCount(); ++i)
    {
        cEntity* soldier = SoldierOf(m_Mounted[i]);
        if (soldier == nullptr || !IsAlive(soldier))
            continue;
        orders->IssueEntityCommand(soldier, kOrderKindUnmount, 0, 0, true);
        ++count;
    }
    return count;
}

// A vote over the seated soldiers, bodies included. The carrier's present behaviours are the
// starting values, so they stay when no soldier gives a known one.
void cMountPoint::AdoptCrewBehaviours()
{
    auto* owner = dynamic_cast<cActorEntity*>(GetOwner());
    cMountOrderSeam* orders = GetMountOrders();
    if (owner == nullptr || orders->IsHumanTeam(owner->GetTeam()))
        return;
    int32_t firing[4] = {};
    int32_t movement[5] = {};
    int32_t bestFiring = owner->GetFiringBehavior();
    int32_t bestMovement = owner->GetMovementBehavior();
    int32_t bestFiringCount = 0;
    int32_t bestMovementCount = 0;
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        auto* soldier = dynamic_cast<cSoldier*>(SoldierOf(m_Mounted[i]));
        if (soldier == nullptr)
            continue;
        // One soldier of a human team ends the whole vote, and nothing is changed, even if others
        // were counted before him.
        if (orders->IsHumanTeam(soldier->GetTeam()))
            return;
        const int32_t f = soldier->GetSavedFiringBehavior();
        const int32_t m = soldier->GetSavedMovementBehavior();
        // A damaged file may hold any number: only the known behaviours count.
        if (f >= 0 && f < 4 && ++firing[f] > bestFiringCount)
        {
            bestFiring = f;
            bestFiringCount = firing[f];
        }
        // Strictly greater means that the behaviour which reaches the top count first wins a tie.
        // Votes of 2, 1, 1, 2 give 1, because it had two votes before 2 did.
        if (m >= 0 && m < 5 && ++movement[m] > bestMovementCount)
        {
            bestMovement = m;
            bestMovementCount = movement[m];
        }
    }
    owner->SetFiringBehavior(bestFiring);
    owner->SetMovementBehavior(bestMovement);
}

// Goes straight to the controllers instead of through UnmountUnit, so no unmount messages are sent
// from here, the team is not reset and no reseating disturbs the walk.
void cMountPoint::OnOwnerDeath(cRoutedMessage* /*message*/)
{
    cEntity* owner = GetOwner();
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
    {
        cEntity* soldier = SoldierOf(m_Mounted[i]);
        cHumanController* controller = HumanControllerOf(soldier);
        if (controller == nullptr)
            continue;
        if (IsAlive(soldier))
            controller->LeaveSeat(owner, m_OwnerModel.Get(), false, true);
        else
            controller->DieInSeat(owner, false);
        SetMountOf(soldier, nullptr);
    }
    // The records go after the loop, which still reads the soldiers from them. The seats' Mounted
    // and Dead flags are not touched.
    OwnedList::DestroyAll(m_Mounted);
}
