/*
 * Couples a towed gun to the unit that hauls it and drags it along. Each side holds a reference to
 * the other: HookUnit sets the hauler's, Attach sets the gun's and starts a timer whose UpdateHaul
 * keeps the gun at bar length from the hook. Letting go may start on either side; each clears its
 * own reference before calling the other, which ends the mutual calls. Start makes a loaded
 * coupling again, and the bar's measure can travel through a save as text.
 */
#include "Source/Game/Controllers/TowingControllers.h"

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TExtension.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/StateMachine.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/World/QVWorld.h"

QV_DEFINE_DESCRIPTOR(cHaulerControllerBase, cControllerBase, Creatable)
QV_DEFINE_DESCRIPTOR(cHauledControllerBase, cControllerBase, Creatable)

namespace
{
constexpr float kTowPi = 3.14159265358979323846f;
constexpr float kTowFollowFrequency = 50.0f;
constexpr int32_t kTowFollowMode = 0;
// The bar's place (x y z) and length.
constexpr size_t kSavedBarFloats = 4;
constexpr float kMaxSavedBarValue = 1.0e7f;

cEntity* TargetEntity(const tObjectRef<>& reference)
{
    return dynamic_cast<cEntity*>(reference.Get());
}

void PlayTowSound(cEntity* entity, int32_t event)
{
    if (entity != nullptr)
        if (cSoundComponent* sounds = FindSoundComponent(*entity, kSoundEffectSet))
            sounds->PlayEvent(event, 0, 1.0f);
}

// The first node of the entity's model whose name holds the tag; null without one.
tRefPtr<cTNode> FirstTaggedNode(cEntity* entity, const char* tag)
{
    if (entity == nullptr || !entity->GetModel())
        return tRefPtr<cTNode>();
    tArray<tNodeRef<cTNode>> nodes{1};
    CollectNamedNodes(cString(tag), tRefPtr<cTNode>(entity->GetModel().Get()), nodes, false);
    return nodes.GetCount() > 0 ? tRefPtr<cTNode>(nodes[0].Get()) : tRefPtr<cTNode>();
}

// The largest swing of a towed unit off its hauler's axis, 85 degrees, with its cosine and tangent.
struct tTowLimit
{
    float Cosine;
    float Tangent;
};

const tTowLimit& TowLimit()
{
    // Worked out once, at the first call: the cosine is about 0.087 and the tangent about 11.4.
    static const tTowLimit limit = [] {
        const float angle = kTowPi * 0.4722222f;
        return tTowLimit{std::cos(angle), std::tan(angle)};
    }();
    return limit;
}

// The soldier of a mount point's record, the dead too; null when the record names none.
cEntity* TowCrewAt(const cMountPoint& seats, int32_t index)
{
    cMountPoint::cMounted* record = seats.GetMountedRecord(index);
    return record != nullptr ? dynamic_cast<cEntity*>(record->GetSoldierRef().Get()) : nullptr;
}

tVec3 NormalisedXY(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? tVec3{x / length, y / length, 0.0f} : tVec3();
}
} // namespace

void cHaulerController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cHaulerController;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetHauledUnitRef, &C::SetHauledUnit>("HauledUnit"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetHaulTargetRef, &C::SetHaulTarget>("HaulTarget"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetHauledInRange, &C::SetHauledInRange>("HauledInRange"));
}

QV_DEFINE_DESCRIPTOR(cHaulerController, cController, Creatable, &cHaulerController::DescribeClass)

void cHaulerController::Start()
{
    GetHookNode();
    // The reference may already be set through the property before Start; it then goes through the
    // setter again and the haul sound plays.
    if (cEntity* hauled = GetHauledUnit())
    {
        SetHauledUnit(hauled);
        PlayTowSound(GetOwner(), kSoundEventHaul);
    }
}

// Records this side only and refuses while a unit is hauled; the gun's own Attach has to run for
// it to be moved.
bool cHaulerController::HookUnit(cEntity* unit)
{
    if (m_HauledUnit.Get() != nullptr)
        return false;
    SetHauledUnit(unit);
    PlayTowSound(GetOwner(), kSoundEventHaul);
    return true;
}

void cHaulerController::ReleaseHauled()
{
    if (cEntity* hauled = GetHauledUnit())
    {
        tObjectRef<> self(this);
        auto* towed = FindEntityComponent<cHauledController>(hauled);
        // Cleared before Detach, because Detach ends in Uncouple, which calls ReleaseHauled again;
        // that inner call finds no hauled unit and just clears the target.
        SetHauledUnit(nullptr);
        if (towed != nullptr)
            towed->Detach();
        // Detach can run code that destroys this controller, so the tracked reference is asked
        // before members are touched again.
        if (!self)
            return;
        PlayTowSound(GetOwner(), kSoundEventUnhaul);
    }
    SetHaulTarget(nullptr);
}

const tRefPtr<cTNode>& cHaulerController::GetHookNode()
{
    // A node once found is kept; while none is found the search is made again at the next call.
    if (!m_HookNode)
        m_HookNode = FirstTaggedNode(GetOwner(), "_HOOK");
    return m_HookNode;
}

cEntity* cHaulerController::GetHauledUnit() const
{
    return TargetEntity(m_HauledUnit);
}

cEntity* cHaulerController::GetHaulTarget() const
{
    return TargetEntity(m_HaulTarget);
}

void cHauledController::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitObjectRef<&cHauledController::GetHaulerUnitRef, &cHauledController::SetHaulerUnit>("HaulerUnit"));
    // Kept in a running game's save only: a level's gun takes its bar where it stands.
    descriptor.AddProperty(cProperty::InitString<&cHauledController::GetSavedBarText, &cHauledController::SetSavedBarText>("Bar"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cHauledController, cController, Creatable, &cHauledController::DescribeClass)

void cHauledController::Start()
{
    cController::Start();
    cEntity* owner = GetOwner();
    // Taken again where a loaded gun stands, the length differs in its last bits, and so would every place
    // the gun is towed to.
    if (IsResumingSavedGame() && m_SavedBar.size() == kSavedBarFloats)
    {
        m_BarPosition = tVec3{m_SavedBar[0], m_SavedBar[1], m_SavedBar[2]};
        m_BarLength = m_SavedBar[3];
    }
    else if (tRefPtr<cTNode> bar = FirstTaggedNode(owner, "_BAR"))
    {
        const tMatrix4& world = bar->GetWorldMatrix();
        m_BarPosition = tVec3{world[12], world[13], world[14]};
        m_BarLength = (m_BarPosition - owner->GetPos()).Length();
    }
    m_SavedBar.clear();
    // A coupling of a loaded game is made again.
    if (cEntity* hauler = GetHaulerUnit())
    {
        // Attach refuses while a hauler is set, so the reference is cleared first and set again
        // there.
        m_HaulerUnit = nullptr;
        Attach(hauler);
    }
}

cString cHauledController::GetSavedBarText() const
{
    const cEntity* owner = GetOwner();
    // Empty until the game runs, so what is written before that carries no bar values.
    if (!GetStarted() || owner == nullptr || !owner->IsGameStarted())
        return cString();
    std::string text;
    // x, y, z, length: Start and SetSavedBarText rely on this order.
    for (float value : {m_BarPosition.x, m_BarPosition.y, m_BarPosition.z, m_BarLength})
        AppendHexFloat(text, value);
    return cString(text.c_str());
}

void cHauledController::SetSavedBarText(const cString& text)
{
    // Cleared first, so text that fails a check leaves nothing behind and Start measures the bar
    // from the model.
    m_SavedBar.clear();
    std::vector<std::string_view> words;
    if (!SplitWrittenWords(std::string_view(text.GetText(), size_t(text.GetLength())), words) ||
        words.size() != kSavedBarFloats)
        return;
    std::vector<float> values(kSavedBarFloats);
    for (size_t i = 0; i < kSavedBarFloats; ++i)
        if (!ParseHexFloat(words[i], kMaxSavedBarValue, values[i]))
            return;
    if (values[3] < 0.0f)
        return;
    m_SavedBar = std::move(values);
}

void cHauledController::Stop()
{
    GetTimeManager()->RemoveTimers(this);
    m_Following = false;
}

// Couples the gun to a hauler: takes its hook node, hides the crew, sets the unit controller's
// no-refresh mark and starts the timer. Uncouple ends the following and lifts the mark. A gun that
// already has a hauler answers false and stays as it is.
bool cHauledController::Attach(cEntity* hauler)
{
    if (m_HaulerUnit.Get() != nullptr)
        return false;
    SetHaulerUnit(hauler);
    auto* towing = FindEntityComponent<cHaulerController>(hauler);
    if (towing == nullptr)
        return false;
    m_HaulerHookNode = towing->GetHookNode();
    cEntity* owner = GetOwner();
    if (auto* seats = FindEntityComponent<cMountPoint>(owner))
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
            if (cEntity* soldier = TowCrewAt(*seats, i))
                soldier->SetVisible(false);
    if (auto* unit = FindEntityComponent<cUnitController>(owner))
        unit->SetNoRefresh(true);
    GetTimeManager()->AddTimer("GameLogic", kTowFollowFrequency, kTowFollowMode, this, &cHauledController::UpdateHaul);
    m_Following = true;
    return true;
}

void cHauledController::Detach()
{
    if (m_HaulerUnit.Get() == nullptr)
        return;
    Uncouple();
}

void cHauledController::Uncouple()
{
    tObjectRef<> self(this);
    // Looked up before the reference is cleared, as the way to the hauler is lost after that.
    auto* towing = FindEntityComponent<cHaulerController>(GetHaulerUnit());
    GetTimeManager()->RemoveTimers(this);
    m_Following = false;
    m_HaulerUnit = nullptr;
    // When the hauler still holds this gun, ReleaseHauled calls Detach on it, which returns at
    // once since the hauler reference is already null.
    if (towing != nullptr)
        towing->ReleaseHauled();
    if (!self)
        return;
    cEntity* owner = GetOwner();
    if (auto* seats = FindEntityComponent<cMountPoint>(owner))
        for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
        {
            auto* soldier = dynamic_cast<cActorEntity*>(TowCrewAt(*seats, i));
            if (soldier == nullptr)
                continue;
            // The crew shows again to the player's allies, or where the player sees it.
            if (TeamRelation(soldier->GetTeam(), LocalPlayerTeam()) == 1 || soldier->GetDetectionState()->GetVisible() > 0)
                soldier->SetVisible(true);
        }
    if (auto* unit = FindEntityComponent<cUnitController>(owner))
        unit->SetNoRefresh(false);
}

void cHauledController::UpdateHaul(float /*elapsed*/)
{
    // A hauler that is gone or destroyed tows no more: the gun lets go and its orders hear of it.
    const auto* hauler = dynamic_cast<const cQVEntity*>(GetHaulerUnit());
    // Uncouple is called directly below, since Detach returns early once the tracked reference to
    // a vanished hauler reads null.
    if (m_Following && (GetHaulerUnit() == nullptr || (hauler != nullptr && !hauler->Alive)))
    {
        cEntity* owner = GetOwner();
        tObjectRef<> self(this);
        Uncouple();
        if (self && owner != nullptr)
        {
            auto* unlink = new cCmdUnlink;
            unlink->SetQueuing(kQueuingInterrupt);
            GetCommandOwnerSeam().ReceiveCommand(owner, unlink, kAddQueueOnly);
        }
        return;
    }
    cEntity* owner = GetOwner();
    if (!m_HaulerHookNode || owner == nullptr)
        return;
    const tMatrix4& hookWorld = m_HaulerHookNode->GetWorldMatrix();
    const tVec3 hook{hookWorld[12], hookWorld[13], hookWorld[14]};
    const tVec3 position = owner->GetPos();
    tVec3 offset{position.x - hook.x, position.y - hook.y, 0.0f};
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (distance == 0.0f)
        return;
    // The offset turned a quarter clockwise and scaled to length 1: offset (0, -5) gives side (-1,
    // 0). The swing is measured between this and the axis.
    tVec3 side{offset.y / distance, -offset.x / distance, 0.0f};
    const tVec3 axis = NormalisedXY(-hookWorld[0], -hookWorld[1]);
    const tTowLimit& limit = TowLimit();
    // A dot product of unit vectors is the cosine of their angle, so a value below the limit means
    // a swing of more than 85 degrees.
    if (side.x * axis.x + side.y * axis.y < limit.Cosine)
    {
        const float t = limit.Tangent;
        // The sign tells to which side the gun has swung out. Axis (1, 0) and side (0, -1) give
        // cross 1, and the side is set to (1, -11.4) normalised, about (0.087, -0.996): 85 degrees
        // off in the same direction.
        const float cross = side.x * axis.y - side.y * axis.x;
        side = cross > 0.0f ? NormalisedXY(axis.x + t * axis.y, axis.y - t * axis.x)
                            : NormalisedXY(axis.x - t * axis.y, axis.y + t * axis.x);
        // Turns the side back a quarter, so the offset follows the limited direction; its length
        // is now 1, which is why length is measured again below.
        offset = tVec3{-side.y, side.x, 0.0f};
    }
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (length == 0.0f)
        return;
    // Hook (10, 10), offset (3, 4) and bar length 2.5 put the gun at (11.5, 12).
    tVec3 next{hook.x + m_BarLength / length * offset.x, hook.y + m_BarLength / length * offset.y, position.z};
    auto* entity = dynamic_cast<cQVEntity*>(owner);
    // Left alone just when the place is unchanged and the height exactly 0; at another height the
    // ground is asked again at each step.
    if (!(next.x == position.x && next.y == position.y && position.z == 0.0f))
    {
        cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        next.z = world != nullptr ? world->GetHeightAt(tVec2(next.x, next.y), false) : 0.0f;
        if (entity != nullptr)
            entity->SetPosition(next);
        else
            owner->SetPos(next);
    }
    const tQuat rotation = RotationBetweenDirections(side, 0.0f, tVec3{1.0f, 0.0f, 0.0f}, true);
    owner->SetRot(rotation);
    if (auto* unit = FindEntityComponent<cUnitController>(owner))
    {
        // The heading is a quarter turn on from the rotated x axis. Direction, target and pose all
        // get it, so that the unit controller does not turn the gun back.
        const float heading = WrapAngle(HeadingOfRotatedVector(rotation, tVec3{1.0f, 0.0f, 0.0f}) + kTowPi / 2.0f);
        unit->SetDirection(heading);
        unit->SetTargetHeading(heading);
        cPoseInterpolator& pose = unit->GetPoseInterpolator();
        pose.Heading = heading;
        pose.SetTargetPosition(owner->GetPos());
        pose.TargetRot = rotation;
        pose.Reset(0.0f);
    }
    // Last, when the gun's place and rotation are final for this step, so that the seated crew is
    // brought to where it now stands.
    if (auto* seats = FindEntityComponent<cMountPoint>(owner))
        seats->SnapSeatedSoldiers(nullptr);
}

cEntity* cHauledController::GetHaulerUnit() const
{
    return TargetEntity(m_HaulerUnit);
}
