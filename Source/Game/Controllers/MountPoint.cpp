/*
 * Keeps the seats of an entity that soldiers can mount, together with the records that tie a
 * soldier to a seat index. OnEntityNotify is the centre: it reads the owner's model, builds seats
 * from its named nodes or rebinds existing ones, tops them up to the base's room, and then matches
 * the records against the result. Those steps share m_MountPositions, m_Mounted and m_Room, and
 * each relies on the one before. Start hooks the melee timer and the owner's death, and Stop
 * unhooks them. The remaining methods look up, count and edit seats and records.
 */
#include "Source/Game/Controllers/MountPoint.h"

#include <cmath>
#include <string>
#include <utility>

#include "Libs/Objects/OwnedList.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Libs/Engine/World/World.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Weapons/DamageReceiver.h"

// Settings a mount point reads through GetBase. Room is a lower limit on seats that AddExtraSeats
// fills up to, UseEntrypoints decides whether FindFreePosition reports a seat's entry node, and
// BodyNode is the node name that Start looks up in the owner's model.
void cMountPointBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPointBase;
    descriptor.AddProperty(cProperty::InitInt<&C::GetRoom, &C::SetRoom>("Room"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetShootAngle, &C::SetShootAngle>("ShootAngle"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetUseEntrypoints, &C::SetUseEntrypoints>("UseEntrypoints"));
    descriptor.AddProperty(cProperty::InitString<&C::GetBodyNode, &C::SetBodyNode>("BodyNode"))
        ->SetAttribute(kAttributeEnumeration, new cModelNodeAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetNDrivers, &C::SetNDrivers>("NDrivers"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNCrewMembers, &C::SetNCrewMembers>("NCrewMembers"));
}

QV_DEFINE_DESCRIPTOR(cMountPointBase, cComponentBase, Creatable, &cMountPointBase::DescribeClass)

void cMountPosition::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPosition;
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"));
    // Position here is the seat type, one of the kSeat values, and not a point in space;
    // GetPosition gives the point.
    descriptor.AddProperty(cProperty::InitInt<&C::GetSeatType, &C::SetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMounted, &C::SetMounted>("Mounted"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetDead, &C::SetDead>("Dead"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDummyName, &C::SetDummyName>("DummyName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetEntryDummyName, &C::SetEntryDummyName>("EntryDummyName"));
}

QV_DEFINE_DESCRIPTOR(cMountPosition, cObject, Creatable, &cMountPosition::DescribeClass)

namespace
{
// The damage receiver's "Death".
constexpr int32_t kOwnerDeathMessage = 0;

// The seat tags in the order seats are built: drivers first, then shooters, passengers, gun crews, buildings.
const std::pair<int32_t, const char*> kSeatBuildOrder[] = {
    {kSeatMotorDriver, "POS_MOTOR_DRIVER"},
    {kSeatMotorPassenger, "POS_MOTOR_PASSENGER"},
    {kSeatCarDriver, "POS_CAR_DRIVER"},
    {kSeatVehicleShoot, "POS_VEHICLE_SHOOT"},
    {kSeatVehicleSitShoot, "POS_VEHICLE_SIT_SHOOT"},
    {kSeatCarPassenger, "POS_CAR_PASSENGER"},
    {kSeatCannonRight, "POS_CANNON_SHOOTER_RIGHT"},
    {kSeatCannonLeft, "POS_CANNON_SHOOTER_LEFT"},
    {kSeatCannonAddon, "POS_CANNON_ADDON"},
    {kSeatBuilding, "POS_BUILDING"},
};

// The world matrix holds its translation in elements 12 to 14.
tVec3 NodeWorldPosition(cTNode& node)
{
    const tMatrix4& world = node.GetWorldMatrix();
    return {world[12], world[13], world[14]};
}

// The first node, in pre-order from root, whose name contains the text.
tRefPtr<cTNode> FirstNodeNamed(const tRefPtr<cTNode>& root, const cString& text)
{
    tArray<tNodeRef<cTNode>> found;
    CollectNamedNodes(text, root, found, false);
    return found.GetCount() > 0 ? tRefPtr<cTNode>(found[0].Get()) : tRefPtr<cTNode>();
}

// Without an owner the result is a default tVec3, so callers need no null check of their own.
tVec3 OwnerPosition(cEntity* owner)
{
    return owner != nullptr ? owner->GetPosition() : tVec3();
}
} // namespace

// A seat bound to a dummy reports that node's world position. Extra seats have no dummy and report
// the owner's position instead, or a default point when there is no mount point or no owner.
void cMountPosition::GetPosition(tVec3& point) const
{
    if (m_SeatNode)
        point = NodeWorldPosition(*m_SeatNode);
    else
        point = OwnerPosition(m_MountPoint != nullptr ? m_MountPoint->GetOwner() : nullptr);
}

float cMountPosition::GetHeading() const
{
    // Outside every heading: the seat gives none.
    if (!m_SeatNode)
        return kNoSeatHeading;
    // The heading is the angle in the horizontal plane of the matrix's second axis, elements 4 and
    // 5. With element 4 at 0 and element 5 at 1, atan2 gives a quarter turn, about 1.571, before
    // WrapAngle.
    const tMatrix4& world = m_SeatNode->GetWorldMatrix();
    return WrapAngle(std::atan2(world[5], world[4]));
}

// Either node may be null: a null seat node makes GetPosition and GetHeading use their fallbacks,
// and a null entry node makes FindFreePosition report the reference position.
void cMountPosition::BindNodes(const tRefPtr<cTNode>& seatNode, const tRefPtr<cTNode>& entryNode)
{
    m_SeatNode = seatNode;
    m_EntryNode = entryNode;
}

// A record pairs a soldier with a seat. Index counts into m_MountPositions, not into the list of
// records, so it must stay within the seat list.
void cMountPoint::cMounted::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPoint::cMounted;
    descriptor.AddProperty(cProperty::InitInt<&C::GetIndex, &C::SetIndex>("Index"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetSoldierRef, &C::SetSoldier>("Soldier"));
}

QV_DEFINE_DESCRIPTOR(cMountPoint::cMounted, cReferencedObject, Creatable, &cMountPoint::cMounted::DescribeClass)

void cMountPoint::cMountedAttacker::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPoint::cMountedAttacker;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetSoldierRef, &C::SetSoldier>("Soldier"));
}

QV_DEFINE_DESCRIPTOR(cMountPoint::cMountedAttacker, cReferencedObject, Creatable, &cMountPoint::cMountedAttacker::DescribeClass)

void cMountPoint::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountPoint;
    descriptor.AddProperty(cProperty::InitInt<&C::GetRoom, &C::SetRoom>("Room"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountedCount, &C::GetMountedRecord, &C::InsertMounted,
                                                        &C::RemoveMounted, &C::SwapMounted>("Mounted"));
    // Going through InsertMountPosition rather than the bare list matters, because that is where a
    // seat added through this property gets its pointer back to the mount point.
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountPositionCount, &C::GetMountPosition,
                                                        &C::InsertMountPosition, &C::RemoveMountPosition,
                                                        &C::SwapMountPositions>("MountPositions"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetFreeAttackerPoints, &C::SetFreeAttackerPoints>("FreeAttackerPoints"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountedAttackerCount, &C::GetMountedAttacker,
                                                        &C::InsertMountedAttacker, &C::RemoveMountedAttacker,
                                                        &C::SwapMountedAttackers>("MountedAttackers"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetLastAttackerMeleeTime, &C::SetLastAttackerMeleeTime>("LastAttackerMeleeTime"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetMeleeDelay, &C::SetMeleeDelay>("MeleeDelay"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetMeleeInProgress, &C::SetMeleeInProgress>("MeleeInProgress"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetLastMeleeWeight, &C::SetLastMeleeWeight>("LastMeleeWeight"));
}

QV_DEFINE_DESCRIPTOR(cMountPoint, cComponent, Creatable, &cMountPoint::DescribeClass)

cString cMountPoint::MessageTypeText()
{
    return cNumberedEnumAttribute::BuildText({{kMountMsgMount, "Mount"},
                                              {kMountMsgUnmount, "Unmount"},
                                              {kMountMsgMeleeBegin, "Melee Begin"},
                                              {kMountMsgMeleeEnd, "Melee End"}});
}

// The three lists own their elements, so whatever was inserted into them is destroyed here and
// must not be deleted elsewhere while it is still listed.
cMountPoint::~cMountPoint()
{
    OwnedList::DestroyAll(m_Mounted);
    OwnedList::DestroyAll(m_MountPositions);
    OwnedList::DestroyAll(m_MountedAttackers);
}

void cMountPoint::SetOwner(cEntity* owner)
{
    cComponent::SetOwner(owner);
}

void cMountPoint::Start()
{
    cComponent::Start();
    GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f / ReadMeleeInterval(), 2, this, &cMountPoint::MeleeTick);
    // A base of another type, or none, leaves this null, and the body lookup below is then
    // skipped.
    auto* base = dynamic_cast<cMountPointBase*>(GetBase());
    cEntity* owner = GetOwner();
    if (!m_BodyModel && base != nullptr && !base->GetBodyNode().IsEmpty() && owner != nullptr && owner->GetModel())
    {
        const tRefPtr<cTNode> body = FirstNodeNamed(tRefPtr<cTNode>(owner->GetModel().Get()), base->GetBodyNode());
        // The name may match a node that is not a model. m_BodyModel then stays empty, and a later
        // Start searches again because it looks only while the field is unset.
        if (dynamic_cast<cTModel*>(body.Get()) != nullptr)
            m_BodyModel = body;
    }
    if (owner != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cMountPoint::OnOwnerDeath>(
            this, cMessageListener::kFilterSenderAndType, owner,
            int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), kOwnerDeathMessage));
}

// Takes back the timer and the death listener that Start registered with this object as their
// target; left in place, they could still call into it after the component has stopped.
void cMountPoint::Stop()
{
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cMountPoint::OnOwnerDeath>());
}

void cMountPoint::InsertMounted(cObject* record, int32_t index)
{
    InsertTyped(m_Mounted, record, index);
}

void cMountPoint::RemoveMounted(int32_t index)
{
    OwnedList::RemoveAt(m_Mounted, index);
}

void cMountPoint::InsertMountPosition(cObject* seat, int32_t index)
{
    // The back pointer is set before the seat joins the list, so a listed seat without a dummy can
    // already find its owner's position.
    if (auto* position = dynamic_cast<cMountPosition*>(seat))
        position->SetMountPoint(this);
    InsertTyped(m_MountPositions, seat, index);
}

void cMountPoint::RemoveMountPosition(int32_t index)
{
    OwnedList::RemoveAt(m_MountPositions, index);
}

void cMountPoint::InsertMountedAttacker(cObject* record, int32_t index)
{
    InsertTyped(m_MountedAttackers, record, index);
}

void cMountPoint::RemoveMountedAttacker(int32_t index)
{
    OwnedList::RemoveAt(m_MountedAttackers, index);
}

void cMountPoint::SwapMounted(int32_t i, int32_t j)
{
    OwnedList::Swap(m_Mounted, i, j);
}

void cMountPoint::SwapMountPositions(int32_t i, int32_t j)
{
    OwnedList::Swap(m_MountPositions, i, j);
}

void cMountPoint::SwapMountedAttackers(int32_t i, int32_t j)
{
    OwnedList::Swap(m_MountedAttackers, i, j);
}

// Returns the index of the first free seat in list order, or -1 when none is free. Seats built
// from the model follow kSeatBuildOrder, so that order decides which kind fills first. The point
// is optional and is left untouched when the result is -1.
int32_t cMountPoint::FindFreePosition(tVec3* point)
{
    for (int32_t i = 0; i < m_MountPositions.GetCount(); ++i)
    {
        cMountPosition* seat = m_MountPositions[i];
        if (seat == nullptr || !seat->IsFree())
            continue;
        if (point != nullptr)
        {
            auto* base = dynamic_cast<cMountPointBase*>(GetBase());
            // Entry nodes are used unless a base is present and turns them off.
            const bool useEntry = base == nullptr || base->GetUseEntrypoints();
            if (seat->GetEntryNode() && useEntry)
                *point = NodeWorldPosition(*seat->GetEntryNode());
            else
                *point = ReferencePosition();
        }
        return i;
    }
    return -1;
}

// Prefers the cached position that a cQVEntity keeps. Any other owner is asked for its position
// directly, and a missing owner ends in the default point.
tVec3 cMountPoint::ReferencePosition() const
{
    if (auto* entity = dynamic_cast<cQVEntity*>(GetOwner()))
        return entity->GetCachedPosition();
    return OwnerPosition(GetOwner());
}

void cMountPoint::OnEntityNotify()
{
    cEntity* owner = GetOwner();
    // Read anew on each notification, since both seat paths below search this model. With no owner
    // or no model it becomes empty, and the existing seats keep the nodes they had.
    m_OwnerModel = owner != nullptr && owner->GetModel() ? tRefPtr<cTNode>(owner->GetModel().Get()) : tRefPtr<cTNode>();
    if (m_OwnerModel)
    {
        if (m_MountPositions.GetCount() == 0)
            BuildSeatsFromModel();
        else
            RebindSeats();
    }
    // Count first, then top up: AddExtraSeats compares m_Room with the base's room. Extras from an
    // earlier notification are already in the count, so they are not added twice.
    m_Room = m_MountPositions.GetCount();
    AddExtraSeats();
    // Must follow AddExtraSeats, which may raise m_Room; there is one attacker point for each
    // seat, extras included.
    m_FreeAttackerPoints = m_Room;
    for (cMountPosition* seat : m_MountPositions)
        seat->SetMountPoint(this);
    // Runs once the extra seats exist, so a soldier recorded in one of them keeps his record. With
    // 4 model seats and room for 6, a record for seat 5 is valid only after the top-up.
    DropRecordsOutsideSeats();
    for (cMounted* record : m_Mounted)
    {
        auto* soldier = dynamic_cast<cSoldier*>(SoldierOf(record));
        if (soldier == nullptr)
            continue;
        // A soldier stored in a seat whose mount the file could not name back takes it from his record,
        // and, once play has begun, his seat's posture.
        if (soldier->GetMount().Get() == nullptr)
        {
            soldier->SetMount(tObjectRef<>(owner));
            const cWorld* world = cWorld::GetCurrent();
            if (auto* human = dynamic_cast<cHumanController*>(soldier->GetUnitController());
                human != nullptr && world != nullptr && world->IsGameStarted())
                human->ApplyDeferredMount();
        }
        // Seats made from the model now are taken by the soldiers recorded in them.
        const int32_t index = record->GetIndex();
        // A seat already marked as mounted is skipped, so its stored Dead flag is not overwritten
        // from the soldier.
        if (index >= 0 && index < m_MountPositions.GetCount() && !m_MountPositions[index]->GetMounted())
        {
            m_MountPositions[index]->SetMounted(true);
            m_MountPositions[index]->SetDead(!soldier->Alive);
        }
    }
    // Comes last because the seats must be bound to their nodes and the records sorted out before
    // soldiers can be put in place.
    SnapSeatedSoldiers(nullptr);
}

// Walks from the end because RemoveRecordAt shortens the list; the records still to be checked
// keep their indices. With 4 seats, indices 0 to 3 stay, while -1 and 4 are reported to the debug
// output and dropped.
void cMountPoint::DropRecordsOutsideSeats()
{
    // A record that names no seat would make every reseating give up, so the gaps would never close.
    for (int32_t i = m_Mounted.GetCount() - 1; i >= 0; --i)
    {
        const int32_t index = m_Mounted[i]->GetIndex();
        if (m_MountPositions.IsValidIndex(index))
            continue;
        cEntity* owner = GetOwner();
        const std::string text = "mount point of \"" + std::string(owner != nullptr ? owner->GetName().GetText() : "") +
                                 "\": a seat record names seat " + std::to_string(index) + " of " +
                                 std::to_string(m_MountPositions.GetCount()) + "; it is dropped\n";
        Platform::DebugOutput(text.c_str());
        RemoveRecordAt(i);
    }
}

// Collects the dummies once and lets each type in turn take its own out of the shared list.
// Dummies whose name holds no known tag are left over and make no seat.
void cMountPoint::BuildSeatsFromModel()
{
    tArray<tNodeRef<cTNode>> dummies;
    tArray<tNodeRef<cTNode>> entries;
    CollectNamedNodes("POS_", m_OwnerModel, dummies, true);
    CollectNamedNodes("_ENTRY", m_OwnerModel, entries, true);
    for (const auto& [type, tag] : kSeatBuildOrder)
        CreatePositionsOfType(type, tag, dummies, entries);
}

void cMountPoint::CreatePositionsOfType(int32_t type, const char* tag, tArray<tNodeRef<cTNode>>& dummies,
                                        const tArray<tNodeRef<cTNode>>& entries)
{
    // The index moves on only past a dummy that does not match. After a removal, slot i holds a
    // dummy not yet looked at, so advancing there would skip it.
    int32_t i = 0;
    while (i < dummies.GetCount())
    {
        cTNode* node = dummies[i].Get();
        if (node == nullptr || node->GetName().Find(tag) < 0)
        {
            ++i;
            continue;
        }
        // Each dummy makes one seat, of the first type whose tag it holds.
        const tRefPtr<cTNode> seatNode(node);
        dummies.RemoveAt(i);
        tRefPtr<cTNode> entry;
        float nearest = 0.0f;
        const tVec3 at = NodeWorldPosition(*seatNode);
        // Picks the entry nearest to the seat. Entries are not used up, so several seats can share
        // one. Squared distances are enough for comparing: entries 2 and 3 units away give 4 and
        // 9, and the first wins. On a tie the earlier entry stays.
        for (int32_t e = 0; e < entries.GetCount(); ++e)
        {
            cTNode* candidate = entries[e].Get();
            if (candidate == nullptr)
                continue;
            const float distance = (NodeWorldPosition(*candidate) - at).LengthSquared();
            if (!entry || distance < nearest)
            {
                entry = tRefPtr<cTNode>(candidate);
                nearest = distance;
            }
        }
        auto* seat = new cMountPosition;
        seat->SetMountPoint(this);
        seat->SetPosition(type);
        seat->BindNodes(seatNode, entry);
        seat->SetDummyName(seatNode->GetName());
        if (entry)
            seat->SetEntryDummyName(entry->GetName());
        m_MountPositions.Add(seat);
    }
}

// Finds the nodes again by the names stored in the seats, for when the seats exist already but the
// model may have changed. A seat without a dummy name, such as an extra one, is kept with no seat
// node.
void cMountPoint::RebindSeats()
{
    // Going backwards keeps the walk complete: RemovePositionAt moves the last seat into the gap,
    // and that seat has already been handled.
    for (int32_t i = m_MountPositions.GetCount() - 1; i >= 0; --i)
    {
        cMountPosition* seat = m_MountPositions[i];
        const cString dummy = seat->GetDummyName();
        const cString entryName = seat->GetEntryDummyName();
        const tRefPtr<cTNode> seatNode = dummy.IsEmpty() ? tRefPtr<cTNode>() : FirstNodeNamed(m_OwnerModel, dummy);
        const tRefPtr<cTNode> entry = entryName.IsEmpty() ? tRefPtr<cTNode>() : FirstNodeNamed(m_OwnerModel, entryName);
        seat->BindNodes(seatNode, entry);
        // The model lost the seat's dummy: the seat goes with it.
        if (!seatNode && !dummy.IsEmpty())
            RemovePositionAt(i);
    }
}

// Fills up to the base's room with seats that have no dummy of their own. If the model gave 4
// seats and room is 6, two are added and m_Room becomes 6; if it gave 6 or more, or there is no
// base, nothing changes.
void cMountPoint::AddExtraSeats()
{
    auto* base = dynamic_cast<cMountPointBase*>(GetBase());
    const int32_t room = base != nullptr ? base->GetRoom() : 0;
    if (m_Room >= room)
        return;
    // The extra seats all share the first entry node found in the model, or have none if the model
    // has no such node.
    const tRefPtr<cTNode> entry = m_OwnerModel ? FirstNodeNamed(m_OwnerModel, "_ENTRY") : tRefPtr<cTNode>();
    for (int32_t i = m_Room; i < room; ++i)
    {
        auto* seat = new cMountPosition;
        seat->SetMountPoint(this);
        seat->SetPosition(kSeatExtra);
        seat->BindNodes(tRefPtr<cTNode>(), entry);
        m_MountPositions.Add(seat);
    }
    m_Room = room;
}

// An index outside the list is ignored. The last seat takes the freed index, so seat order is not
// kept and an index held across this call may name another seat. The seat is deleted only after it
// has left the list.
void cMountPoint::RemovePositionAt(int32_t seat)
{
    if (!m_MountPositions.IsValidIndex(seat))
        return;
    cMountPosition* removed = m_MountPositions[seat];
    m_MountPositions.RemoveAtSwap(seat);
    m_MountPositions.Reserve(m_MountPositions.GetCount());
    if (removed != nullptr)
        removed->Delete();
}

int32_t cMountPoint::CountFreePositions() const
{
    int32_t count = 0;
    for (const cMountPosition* seat : m_MountPositions)
        count += seat != nullptr && seat->IsFree() ? 1 : 0;
    return count;
}

int32_t cMountPoint::CountActivePositions() const
{
    int32_t count = 0;
    for (const cMountPosition* seat : m_MountPositions)
        count += seat != nullptr && seat->GetActive() ? 1 : 0;
    return count;
}

// Counts seats that stand on a model node, which leaves out the extra ones: 4 model seats and 2
// extras give 4, though the list holds 6.
int32_t cMountPoint::CountPositionsWithNode() const
{
    int32_t count = 0;
    for (const cMountPosition* seat : m_MountPositions)
        count += seat != nullptr && seat->GetSeatNode() ? 1 : 0;
    return count;
}

// Searches by seat index, not by place in the record list: the first record may well belong to
// seat 3. Null means that no record names the seat.
cMountPoint::cMounted* cMountPoint::GetMountedAt(int32_t seat) const
{
    for (cMounted* record : m_Mounted)
    {
        if (record != nullptr && record->GetIndex() == seat)
            return record;
    }
    return nullptr;
}
