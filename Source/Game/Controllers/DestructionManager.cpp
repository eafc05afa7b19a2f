/*
 * Keeps the look of a crumbling building in step with its damage. Start leads through BindToOwner
 * to SetupParts, which sorts the children of the owner's model into intact, ruin and floor pieces
 * and then lets SyncPartsWithHitPoints replay damage steps until the pieces match the hit points.
 * In play a hit arrives through the receiver seam at the end and becomes one DamagePart call,
 * which brings down at most one floor piece. m_Damaged, the Standing flags and the mask
 * m_DestructedParts are the shared state; the mask must be set before Start to count in the
 * rebuild.
 */
#include "Source/Game/Controllers/DestructionManager.h"

#include <cmath>
#include <string>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"

void cDestructionManagerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDestructionManagerBase;
    descriptor.AddProperty(cProperty::InitInt<&C::GetMinLevelToDamage, &C::SetMinLevelToDamage>("MinLevelToDamage"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPartDestructionEffect, &C::SetPartDestructionEffect>("PartDestructionEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
}

QV_DEFINE_DESCRIPTOR(cDestructionManagerBase, cControllerBase, Creatable, &cDestructionManagerBase::DescribeClass)

void cDestructionManager::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cDestructionManager;
    descriptor.AddProperty(cProperty::InitVec3<&C::GetDefaultDamagePos, &C::SetDefaultDamagePos>("DefaultDamagePos"));
    // The mask of fallen floor pieces is a property so that it can be stored;
    // SyncPartsWithHitPoints reads it when the building is set up again.
    descriptor.AddProperty(cProperty::InitInt<&C::GetDestructedParts, &C::SetDestructedParts>("DestructedParts"));
}

QV_DEFINE_DESCRIPTOR(cDestructionManager, cController, Creatable, &cDestructionManager::DescribeClass)

cDestructionManager::~cDestructionManager() = default;

void cDestructionManager::Start()
{
    cController::Start();
    BindToOwner();
}

void cDestructionManager::BindToOwner()
{
    SetupParts();
}

namespace
{
// The bits of the stored mask: pieces beyond the 32nd share the places of earlier ones.
constexpr int32_t kDestructionMaskBits = 32;
// The nearest-piece search starts from this distance, so a piece this far away or farther is not
// chosen.
constexpr float kDestructionFar = 9999999.0f;
constexpr float kDestructionLethalHP = 1000.0f;
constexpr int32_t kDestructionLethalLevel = 49;

void ShowPiece(cDestructionPart& part, bool show)
{
    // The cast also gives null for an empty node, so a building without a "normal" or "destroyed"
    // child passes through here with nothing to show or hide.
    auto* model = dynamic_cast<cTModel*>(part.Node.Get());
    if (model == nullptr)
        return;
    tRefPtr<cTNode> held(model);
    model->SetRenderFlags(show ? (model->GetRenderFlags() & ~kModelHidden) : (model->GetRenderFlags() | kModelHidden));
}

void ApplyPieceState(cDestructionPart& part) { ShowPiece(part, part.Standing); }

void SetPieceStanding(cDestructionPart& part, bool standing)
{
    part.Standing = standing;
    ShowPiece(part, standing);
}

// False when the piece is not standing; otherwise counts one hit and answers whether it falls now.
bool CountDownHit(cDestructionPart& part)
{
    if (!part.Standing)
        return false;
    // SetupParts gives each piece a count of 1, so its first hit brings it to 0 and it falls. A
    // count of 3 would hold for two hits and fall on the third.
    if (part.HitsToFall > 0)
        --part.HitsToFall;
    return part.HitsToFall == 0;
}

float PieceDistanceSquared(const tVec3& a, const tVec3& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The centre of the piece's local box, in the world or in its own frame.
bool PieceCentre(cDestructionPart& part, bool world, tVec3& centre)
{
    auto* model = dynamic_cast<cTModel*>(part.Node.Get());
    const tBoundingBox* box = model != nullptr ? model->GetLocalBoundingBox() : nullptr;
    if (model == nullptr)
        return false;
    // A model without a box still takes part in the search, with a default vector as its local
    // centre; only a node that is no model is refused.
    const tVec3 local = box != nullptr ? box->centre : tVec3();
    centre = world ? model->GetWorldMatrix().TransformPoint(local) : local;
    return true;
}

// The lethal hit of a fallen floor; false when the unit has no damage receiver.
bool KillOccupant(cEntity* building, cEntity* unit)
{
    // An empty or non-damageable unit ends as a null receiver too. The building must not be null,
    // as its position is the origin of the hit; both callers have found a mount point on it first.
    auto* damageable = dynamic_cast<cDamageableEntity*>(unit);
    cDRSimple* receiver = damageable != nullptr ? damageable->GetDamageReceiver() : nullptr;
    if (receiver == nullptr)
        return false;
    cDamageValue lethal;
    lethal.SetHP(kDestructionLethalHP);
    lethal.SetLevel(kDestructionLethalLevel);
    receiver->ReceiveDamage(lethal, false, building, nullptr, building->GetPosition(), false);
    return true;
}

cEntity* MountedUnit(cMountPoint::cMounted* mounted)
{
    return mounted != nullptr ? dynamic_cast<cEntity*>(mounted->GetSoldierRef().Get()) : nullptr;
}
} // namespace

float cDestructionManager::GetHitPointRatio() const
{
    cEntity* owner = GetOwner();
    auto* receiver = owner != nullptr ? owner->GetComponent<cDRSimple>() : nullptr;
    if (receiver == nullptr)
        return 1.0f;
    const float hp = receiver->GetBody()->GetHP();
    const cDRSimpleBase* base = receiver->GetReceiverBase();
    const float maximum = base != nullptr ? const_cast<cDRSimpleBase*>(base)->GetBody()->GetHP() : 0.0f;
    // A building made without hit points stands while it has any and falls once it has none.
    if (!(maximum > 0.0f))
        return hp > 0.0f ? 1.0f : 0.0f;
    // 50 hit points of a template's 200 give 0.25. Negative hit points give 0, while more than the
    // template's give a ratio above 1, which no share of pieces reaches.
    const float ratio = hp / maximum;
    return ratio > 0.0f ? ratio : 0.0f;
}

int32_t cDestructionManager::GetStandingPartCount() const
{
    // Before the first step the floor pieces are hidden and not flagged as standing, so they are
    // counted as whole: with 4 floors the answer is 5, the intact model included. The ruin is not
    // counted before or after.
    if (!m_Damaged)
        return m_FloorParts.GetCount() + 1;
    int32_t standing = m_IntactPart.Standing ? 1 : 0;
    for (const cDestructionPart& part : m_FloorParts)
        standing += part.Standing ? 1 : 0;
    return standing;
}

bool cDestructionManager::ShareAtLeast(float ratio) const
{
    // With 4 floors, 3 standing pieces give (3 - 1) / 5 = 0.4. The share is already 0 with one
    // piece left, so the last one falls only at a ratio of 0; -1 means that nothing stands and
    // ends the stepping.
    const int32_t standing = GetStandingPartCount() - 1;
    return standing != -1 && float(standing) / float(GetFloorPartCount() + 1) >= ratio;
}

void cDestructionManager::SetupParts()
{
    cEntity* owner = GetOwner();
    m_Model = owner != nullptr ? tRefPtr<cTNode>(owner->GetModel().Get()) : tRefPtr<cTNode>();
    // Past this point the owner is known to exist, since the model came from it. Without a model
    // the pieces of an earlier setup stay as they are.
    if (!m_Model)
        return;
    // SyncPartsWithHitPoints returns at once for a damaged building, so the flag must be cleared
    // before the call below. The mask is kept, because that call reads it.
    m_Damaged = false;
    m_FloorParts.SetCount(0);
    for (cTNode* childNode : m_Model->GetChildren())
    {
        const tRefPtr<cTNode> child(childNode);
        if (dynamic_cast<cTModel*>(child.Get()) == nullptr)
            continue;
        std::string name = child->GetName().GetText();
        // Only A to Z are lowered, so "Normal" and "NORMAL" both match the names below.
        for (char& c : name)
            c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (name == "normal")
        {
            m_IntactPart = cDestructionPart{child, cString(), false, true, 1};
            ShowPiece(m_IntactPart, true);
        }
        else if (name == "destroyed")
        {
            m_RuinPart = cDestructionPart{child, cString(), false, false, 1};
            ShowPiece(m_RuinPart, false);
        }
        else if (name.compare(0, 5, "floor") == 0)
        {
            // "Floor01b" is a base piece, its eighth character being "b"; "floor1b" is not, as it
            // has only seven. The piece starts hidden, behind the intact model.
            m_FloorParts.Add(cDestructionPart{child, cString(), name.size() > 7 && name[7] == 'b', false, 1});
            ShowPiece(m_FloorParts[m_FloorParts.GetCount() - 1], false);
        }
    }
    if (m_FloorParts.GetCount() > kDestructionMaskBits)
        Platform::DebugOutput(("destruction manager of \"" + std::string(owner->GetName().GetText()) + "\": " +
                               std::to_string(m_FloorParts.GetCount()) +
                               " floor pieces; those past the 32nd share their saved bits with earlier ones\n")
                                  .c_str());
    for (cDestructionPart& part : m_FloorParts)
        ApplyPieceState(part);
    SyncPartsWithHitPoints();
    // Asked after the sync, so that a building already run over also loses the pieces that its hit
    // points would have left standing.
    auto* runover = owner->GetComponent<cRunoverDestructController>();
    if (runover != nullptr && runover->GetAlreadyDestroyed())
        DestroyAllParts();
}

void cDestructionManager::SyncPartsWithHitPoints()
{
    cEntity* owner = GetOwner();
    // Replaying starts only from the intact building. Without a damage receiver the ratio would be
    // a constant 1, so there is nothing to follow.
    if (m_Damaged || owner == nullptr || owner->GetComponent<cDRSimple>() == nullptr)
        return;
    const int32_t n = GetFloorPartCount();
    int32_t i = 0;
    // With 4 floors and a ratio of 0.5 the intact share is 4 / 5 = 0.8, so a step runs: the models
    // are swapped and one piece falls. The 3 left give 0.4, and the loop ends.
    while (ShareAtLeast(GetHitPointRatio()))
    {
        // No floor piece stands before the first step, so the scan passes on to the first piece
        // with a saved bit. With an empty mask it reaches n, and DamagePart gets -1 and picks the
        // piece nearest the default position.
        while (i < n && (m_DestructedParts & (1 << (i % kDestructionMaskBits))) == 0 && !m_FloorParts[i].Standing)
            ++i;
        // Taken before the step for the check below. While i is not past n, a fruitless step may
        // still be followed by one on another piece; beyond that each step passes -1 and would
        // repeat itself.
        const int32_t before = GetStandingPartCount();
        DamagePart(m_DefaultDamagePos, false, i < n ? i : -1);
        ++i;
        // A step that brought nothing down would come round again for ever.
        if (GetStandingPartCount() >= before && i > n)
            break;
    }
}

void cDestructionManager::DamagePart(const tVec3& position, bool byHit, int32_t index)
{
    cEntity* owner = GetOwner();
    bool changed = false;
    // The first step makes the swap and then goes on to the floor pieces, so the same hit can also
    // bring one down. All of them must be standing before the search, which skips those that are
    // not.
    if (!m_Damaged)
    {
        m_Damaged = true;
        SetPieceStanding(m_IntactPart, false);
        for (cDestructionPart& part : m_FloorParts)
            SetPieceStanding(part, true);
        SetPieceStanding(m_RuinPart, true);
        changed = true;
    }
    // Of equal distances the piece found first wins.
    const auto nearest = [this, &position](bool basePieces, bool world) {
        int32_t best = -1;
        float bestDistance = kDestructionFar;
        for (int32_t i = 0; i < m_FloorParts.GetCount(); ++i)
        {
            cDestructionPart& part = m_FloorParts[i];
            tVec3 centre;
            if (part.BasePiece != basePieces || !part.Standing || !PieceCentre(part, world, centre))
                continue;
            const float distance = std::sqrt(PieceDistanceSquared(centre, position));
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    };
    if (index < 0)
        index = nearest(false, true);
    // Base pieces are looked at only when the search found no other floor piece. From then on the
    // whole building is lost to its occupants, even if no base piece is found either.
    if (index < 0)
    {
        index = nearest(true, false);
        KillOccupants();
    }
    if (index >= 0 && index < m_FloorParts.GetCount() && CountDownHit(m_FloorParts[index]))
    {
        // The occupants are dealt with while the piece still counts as standing; its flag is
        // cleared and its model hidden just below.
        KillOccupantsOfPart(index);
        cDestructionPart& part = m_FloorParts[index];
        if (part.Standing && dynamic_cast<cTModel*>(part.Node.Get()) != nullptr)
        {
            if (auto* effects = owner != nullptr ? owner->GetComponent<cEffectController>() : nullptr)
                effects->CreateDestructionDecal(0);
            SetPieceStanding(part, false);
            // Piece 3 sets bit 3, adding 8 to the mask; piece 35 sets the same bit, as 35 % 32 is
            // 3.
            m_DestructedParts |= 1 << (index % kDestructionMaskBits);
            changed = true;
            // A base piece brings the ruin into view and has no part effect. The sync passes byHit
            // as false, so rebuilding a damaged building plays no part effects.
            if (part.BasePiece)
                SetPieceStanding(m_RuinPart, true);
            else if (byHit)
                PlayPartEffect(part);
        }
    }
    // Done once at the end, after seats may have been closed, and left out when the step only
    // counted a hit or found no piece.
    if (changed && owner != nullptr)
        if (auto* effects = owner->GetComponent<cEffectController>())
            effects->RemoveFlamesAtEmptyMountPositions();
}

void cDestructionManager::PlayPartEffect(cDestructionPart& part)
{
    const auto* base = GetBaseAs<cDestructionManagerBase>();
    if (base == nullptr || base->GetPartDestructionEffect().IsEmpty())
        return;
    if (cRecordSet* effects = GetRecordSet())
        effects->PlayEffectOnNode(base->GetPartDestructionEffect(), part.Node, false);
    // Counts the requests that had an effect name, whether or not there was a record set to play
    // it.
    ++m_PartEffectsPlayed;
}

void cDestructionManager::KillOccupants()
{
    cEntity* owner = GetOwner();
    auto* mountPoint = owner != nullptr ? owner->GetComponent<cMountPoint>() : nullptr;
    if (mountPoint == nullptr)
        return;
    tObjectRef<cMountPoint> held(mountPoint);
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        if (!KillOccupant(owner, MountedUnit(mountPoint->GetMountedRecord(i))))
            break;
    // Closing the seats is a loop of its own, so each position is closed even if the loop above
    // ended early or nobody was mounted.
    for (int32_t k = 0; k < mountPoint->GetMountPositionCount(); ++k)
        mountPoint->GetMountPosition(k)->SetActive(false);
}

void cDestructionManager::KillOccupantsOfPart(int32_t index)
{
    cDestructionPart& part = m_FloorParts[index];
    if (part.BasePiece)
    {
        KillOccupants();
        return;
    }
    if (dynamic_cast<cTModel*>(part.Node.Get()) == nullptr)
        return;
    cEntity* owner = GetOwner();
    auto* mountPoint = owner != nullptr ? owner->GetComponent<cMountPoint>() : nullptr;
    if (mountPoint == nullptr)
        return;
    // The seats that go down with the piece are found by node: each "POS_BUILDING" node collected
    // from the piece is compared by identity with the seat node of each mount position. A position
    // without a seat node matches none.
    tArray<tNodeRef<cTNode>> seats{1};
    CollectNamedNodes(cString("POS_BUILDING"), part.Node, seats, false);
    for (int32_t k = 0; k < mountPoint->GetMountPositionCount(); ++k)
    {
        cMountPosition* position = mountPoint->GetMountPosition(k);
        bool onPiece = false;
        for (const tNodeRef<cTNode>& seat : seats)
            onPiece = onPiece || (position->GetSeatNode() && seat.Get() == position->GetSeatNode().Get());
        if (!onPiece)
            continue;
        // The seat is closed before its occupants are hit. A record belongs to it when its index
        // equals the position's number: for position 2, only records with index 2 are hit.
        position->SetActive(false);
        for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        {
            cMountPoint::cMounted* mounted = mountPoint->GetMountedRecord(i);
            if (mounted->GetIndex() == k && !KillOccupant(owner, MountedUnit(mounted)))
                break;
        }
    }
}

// Changes only what is shown and what the mask records: no occupant is hit, no effect is played
// and m_Damaged keeps its value.
void cDestructionManager::DestroyAllParts()
{
    SetPieceStanding(m_RuinPart, true);
    SetPieceStanding(m_IntactPart, false);
    // Only pieces that stood until now get their bit; for those that had fallen, the mask is left
    // as it is.
    for (int32_t i = 0; i < m_FloorParts.GetCount(); ++i)
        if (m_FloorParts[i].Standing)
        {
            SetPieceStanding(m_FloorParts[i], false);
            m_DestructedParts |= 1 << (i % kDestructionMaskBits);
        }
}

// The second number includes the intact model, so it can exceed the first: an undamaged building
// with 4 floor pieces answers 4 and 5.
void GetDestructionPartCounts(cEntity* entity, int32_t& parts, int32_t& intact)
{
    auto* manager = entity != nullptr ? entity->GetComponent<cDestructionManager>() : nullptr;
    parts = manager != nullptr ? manager->GetFloorPartCount() : 0;
    intact = manager != nullptr ? manager->GetStandingPartCount() : 0;
}

void BreakDestructionPartNear(cEntity* entity, const tVec3& position)
{
    // The -1 leaves the choice of the piece to DamagePart, and true marks a real hit, so the part
    // effect may play. An entity without a destruction manager is passed over.
    if (auto* manager = entity != nullptr ? entity->GetComponent<cDestructionManager>() : nullptr)
        manager->DamagePart(position, true, -1);
}

namespace
{
// The damage receivers' seam as the running game answers it: the pieces of a building come from its
// destruction manager, the posture from the unit controller; the rest keeps the seam's defaults until
// their controllers answer them.
class cDestructionReceiverSeam final : public cDamageReceiverSeam
{
public:
    bool IsLying(cEntity* entity) override
    {
        // Only an actor entity with a unit controller can be lying; buildings, other entities and
        // null answer false.
        auto* actor = dynamic_cast<cActorEntity*>(entity);
        cUnitController* controller = actor != nullptr ? actor->GetUnitController() : nullptr;
        return controller != nullptr && controller->GetRealMovementStyle() == kMovementCrawl;
    }
    void GetPartCounts(cEntity* entity, int32_t& parts, int32_t& intact) override
    {
        GetDestructionPartCounts(entity, parts, intact);
    }
    void BreakPartNear(cEntity* entity, const tVec3& position) override { BreakDestructionPartNear(entity, position); }
};

// The seam is installed by address, so the object has static storage and outlives the call that
// installs it. It holds no data of its own: each answer is looked up from the entity passed in.
cDestructionReceiverSeam g_DestructionReceiverSeam;
} // namespace

void InstallDestructionReceiverSeam() { InstallDamageReceiverSeam(&g_DestructionReceiverSeam); }
