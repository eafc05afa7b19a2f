/*
 * Controls a building's mask, which decides the team that viewers see, along with its occupants'
 * visibility, its sight radius and its floor collision. NotifyComponents subscribes to world and
 * detection messages. A detection change starts or cancels a timer, and when that runs out
 * SetMasquaraded masks the building, tells listeners, then refreshes the HP bar and the occupants.
 * Listeners may destroy the building during a dispatch, so code that goes on afterwards checks a
 * tObjectRef first. The destructor withdraws the listeners and the timer.
 */
#include "Source/Game/Entities/Building.h"

#include <string>

#include "Libs/Engine/Entities/CollisionInfo.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/EntitySettings.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"

void cBuildingBase::DescribeClass(cClassDescriptor& descriptor)
{
    // This is the template's own switch; when it is on, SetDisableMasquerading lets no single
    // building turn it off.
    descriptor.AddProperty(
        cProperty::InitBool<&cBuildingBase::GetDisableMasquerading, &cBuildingBase::SetDisableMasquerading>("DisableMasquerading"));
}

QV_DEFINE_DESCRIPTOR(cBuildingBase, cActorEntityBase, Creatable, &cBuildingBase::DescribeClass)

void cBuilding::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cBuilding;
    descriptor.OverrideProperty("MessageType");
    descriptor.AddProperty(cProperty::InitBool<&B::GetMasquaraded, &B::SetMasquaraded>("Masquaraded"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetMasquaradingTimer, &B::SetMasquaradingTimer>("MasquaradingTimer"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetDisableMasquerading, &B::SetDisableMasquerading>("DisableMasquerading"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cBuilding, cActorEntity, &cBuilding::DescribeClass)

namespace
{
constexpr int32_t kBuildingWorldObjectsRead = 2;
constexpr int32_t kBuildingVisibilityChange = 0;
// A timer group of its own, so that its one call comes T seconds after the start.
constexpr int32_t kBuildingTimerMode = 3;
constexpr uint32_t kBuildingFloorsOnly = 2;

// The game's switch that shows every unit.
bool RevealAll()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}

int32_t BuildingClassId() { return int32_t(cBuilding::GetClassDescriptor()->GetClassId()); }
} // namespace

float ReadMasqueradingTimer()
{
    return kMasqueradingTimerSetting.Get();
}

cBuilding::cBuilding()
{
    SetMinTurnAngle(0.0f);
    SetMaxTurnAngle(0.0f);
}

cBuilding::~cBuilding()
{
    // The router and the time manager were both given this pointer, so they must drop it before
    // the object is gone.
    RemoveBuildingListeners();
    GetTimeManager()->RemoveTimer(this, &cBuilding::OnMasqueradingTimer);
}

void cBuilding::RemoveBuildingListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cBuilding::OnWorldMessage>());
    router->RemoveListeners(this, MessageCallback<&cBuilding::OnVisibilityChange>());
}

void cBuilding::Serialize(cInfArchiveContext& context)
{
    cActorEntity::Serialize(context);
    BuildFloorCollision();
}

void cBuilding::NotifyComponents()
{
    cActorEntity::NotifyComponents();
    BuildFloorCollision();
    // Clearing the old listeners first keeps a repeated call from subscribing twice and handling
    // each message twice.
    RemoveBuildingListeners();
    cMessageRouter* router = GetMessageManager();
    router->AddListener(cMessageListener::Make<&cBuilding::OnWorldMessage>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()),
        kBuildingWorldObjectsRead));
    // The sender filter is this building, so detection changes of other entities do not reach its
    // timer.
    router->AddListener(cMessageListener::Make<&cBuilding::OnVisibilityChange>(
        this, cMessageListener::kFilterSenderAndType, this, int32_t(cDetectionState::GetClassDescriptor()->GetClassId()),
        kBuildingVisibilityChange));
}

void cBuilding::Activate()
{
    cActorEntity::Activate();
    // The bar takes the team the local player may see, not the real one: for a masked building
    // whose relation to that player is -1, the side is 0.
    if (GetHPBar() != nullptr)
        GetActorOverlayMaker().SetHPBarSide(GetHPBar(), GetVisibleTeam(LocalPlayerTeam()));
}

// The qualified call goes straight to cDamageableEntity and bypasses any handling in cActorEntity.
void cBuilding::SetNationality(cString name) { cDamageableEntity::SetNationality(name); }

void cBuilding::SetTeam(int32_t team)
{
    const int32_t before = GetTeam();
    cActorEntity::SetTeam(team);
    // The team is read back after the base call, so what counts is the team really set, not the
    // one asked for. Before the start, a team change leaves the mask alone.
    if (!GetStartedFlag() || GetTeam() == before)
        return;
    // A move from team 0 to 2 masks the building, and a move from 2 to 0 unmasks it.
    SetMasquaraded(GetTeam() != 0);
}

// A masked building shows team 0 to viewers of relation -1 and its real team to the rest.
// Unmasked, it shows the real team to relation 1, or to everyone once its detection state is 1;
// otherwise the answer is 0.
int32_t cBuilding::GetVisibleTeam(int32_t viewerTeam)
{
    const int32_t relation = TeamRelation(viewerTeam, GetTeam());
    if (m_Masquaraded)
        return relation == -1 ? 0 : GetTeam();
    return relation == 1 || GetDetectionState()->GetVisible() == 1 ? GetTeam() : 0;
}

// A building attacks only through its occupants, so one mounted unit able to attack is enough.
// Without a mount point, or with nobody mounted, the answer is false.
bool cBuilding::CanAttack()
{
    auto* mountPoint = GetMountPoint<cMountPoint>();
    if (mountPoint == nullptr)
        return false;
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
    {
        auto* unit = dynamic_cast<cActorEntity*>(mountPoint->GetMountedRecord(i)->GetSoldierRef().Get());
        if (unit != nullptr && unit->CanAttack())
            return true;
    }
    return false;
}

void cBuilding::SetDisableMasquerading(bool v)
{
    auto* base = dynamic_cast<cBuildingBase*>(GetEntityBase());
    // The template's switch overrides the value passed in, so false has no effect on a building
    // whose template disables masking.
    if (base != nullptr && base->GetDisableMasquerading())
        v = true;
    m_DisableMasquerading = v;
    if (m_Masquaraded && v)
        SetMasquaraded(false);
    if (GetStartedFlag())
        SetMasquaraded(v);
}

void cBuilding::SetMasquaraded(bool v)
{
    // Disabling turns any request into an unmask, so a building that is already masked can still
    // lose its mask.
    if (m_DisableMasquerading)
        v = false;
    if (v == m_Masquaraded)
        return;
    // The state changes before the messages go out, so a listener that asks for the visible team
    // gets the new answer.
    m_Masquaraded = v;
    if (GetStartedFlag())
    {
        // A listener may destroy this building. The reference is checked after each dispatch,
        // because going on would touch a dead object.
        tObjectRef<cBuilding> alive(this);
        cMessageRouter* router = GetMessageManager();
        router->Dispatch(this, BuildingClassId(), kBuildingMsgMaskChanged);
        if (!alive)
            return;
        router->Dispatch(this, BuildingClassId(), v ? kBuildingMsgMasked : kBuildingMsgUnmasked);
        if (!alive)
            return;
    }
    // GetVisibleTeam reads the member rather than v, so the bar is right even if a listener
    // changed the mask again meanwhile.
    if (GetHPBar() != nullptr)
        GetActorOverlayMaker().SetHPBarSide(GetHPBar(), GetVisibleTeam(LocalPlayerTeam()));
    ShowOccupants();
}

void cBuilding::ShowOccupants()
{
    auto* mountPoint = GetMountPoint<cMountPoint>();
    if (mountPoint == nullptr)
        return;
    // Relation 1 to the local player, or the reveal switch, shows the occupants whatever the mask.
    // Otherwise the building must be visible, unmasked and detected all at once: a detected but
    // masked one still hides them.
    const bool visible = TeamRelation(GetTeam(), LocalPlayerTeam()) == 1 || RevealAll() ||
                         (IsVisible() && !m_Masquaraded && GetDetectionState()->GetVisible() > 0);
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        if (auto* unit = dynamic_cast<cEntity*>(mountPoint->GetMountedRecord(i)->GetSoldierRef().Get()))
            unit->SetVisible(visible);
}

void cBuilding::SetMasquaradingTimer(bool v)
{
    if (m_DisableMasquerading)
        v = false;
    // A timer already running is left alone, so repeated detection messages do not push back the
    // moment of masking.
    if (v == m_MasquaradingTimer)
        return;
    if (!v)
    {
        m_MasquaradingTimer = false;
        GetTimeManager()->RemoveTimer(this, &cBuilding::OnMasqueradingTimer);
        return;
    }
    const float seconds = ReadMasqueradingTimer();
    // Written as a negation so that a NaN setting is refused too.
    if (!(seconds > 0.0f))
    {
        // A time of zero or less would fire at once or never; the building stays unmasked instead.
        Platform::DebugOutput(("building \"" + GetStringID() + "\": \"GameLogic\"/\"MasqueradingTimer\" is " +
                               std::to_string(seconds) + ", not above 0; it does not mask itself again\n")
                                  .c_str());
        return;
    }
    m_MasquaradingTimer = true;
    // The timer takes a rate, not a span: 20 seconds becomes 0.05 calls per second.
    GetTimeManager()->AddTimer(kGameLogicDomain, 1.0f / seconds, kBuildingTimerMode, this, &cBuilding::OnMasqueradingTimer);
}

void cBuilding::OnMasqueradingTimer(float)
{
    tObjectRef<cBuilding> alive(this);
    // Masking dispatches messages, hence the check before the timer is touched. Clearing it
    // afterwards removes the timer, so it fires once per start.
    SetMasquaraded(true);
    if (alive)
        SetMasquaradingTimer(false);
}

void cBuilding::OnVisibilityChange(cRoutedMessage*)
{
    // The timer runs only while the building has a team, is unmasked and is undetected. Any other
    // state passes false and cancels it, so being detected again before the end means a full new
    // wait later.
    SetMasquaradingTimer(GetTeam() != 0 && !m_Masquaraded && GetDetectionState()->GetVisible() <= 0);
}

void cBuilding::OnWorldMessage(cRoutedMessage*)
{
    UpdateSightRadius();
    // The listener removes itself, so the sight radius is worked out here once for each
    // subscription made in NotifyComponents.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBuilding::OnWorldMessage>());
}

// Scales the sight radius by the best modifier among the occupants. Nobody mounted means a factor
// of 1; occupants without any modifier mean 0. Factors of 0.5 and 1.5 on a template radius of 40
// give 60.
void cBuilding::UpdateSightRadius()
{
    auto* mountPoint = GetMountPoint<cMountPoint>();
    auto* base = dynamic_cast<cActorEntityBase*>(GetEntityBase());
    if (mountPoint == nullptr)
        return;
    float factor = 1.0f;
    if (mountPoint->GetMountedCount() > 0)
    {
        factor = 0.0f;
        for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        {
            auto* unit = dynamic_cast<cEntity*>(mountPoint->GetMountedRecord(i)->GetSoldierRef().Get());
            auto* soldierBase = unit != nullptr ? dynamic_cast<cSoldierBase*>(unit->GetEntityBase()) : nullptr;
            const cMountModifier* modifier = soldierBase != nullptr ? soldierBase->GetMountModifier() : nullptr;
            if (modifier != nullptr && modifier->GetFOWRangeRadius() > factor)
                factor = modifier->GetFOWRangeRadius();
        }
    }
    // Starting from the template's radius keeps repeated calls from compounding; without a
    // template the current radius is scaled instead.
    SetFOWRangeRadius((base != nullptr ? base->GetFOWRangeRadius() : GetFOWRangeRadius()) * factor);
}

void cBuilding::BuildFloorCollision()
{
    cTGroup* model = GetModel().Get();
    // Both Serialize and NotifyComponents call this. The first call that finds a model with floors
    // does the work, and the flag set at the end turns later calls away.
    if (model == nullptr || GetSectorizedHeight())
        return;
    cCollisionInfoExt::SetFloorTag(cString("PF_FLOOR"));
    tRefPtr<cCollisionInfoExt> floor = new cCollisionInfoExt();
    floor->Build(tRefPtr<cTNode>(model), kBuildingFloorsOnly, 0);
    // Without floors in the model the flag stays unset, and the reference pointer lets go of the
    // unused collision object on return.
    if ((floor->m_Modes & kBuildingFloorsOnly) == 0)
        return;
    model->AddExtension(tRefPtr<cTExtension>(floor.Get()));
    SetSectorizedHeight(true);
}

cString cBuilding::BuildOccupantsText()
{
    cMountPoint* mount = GetMountPoint();
    if (mount == nullptr)
        return cString();
    cString text;
    int32_t defenders = 0;
    for (int32_t i = 0; i < mount->GetMountedCount(); ++i)
    {
        auto* unit = dynamic_cast<cDamageableEntity*>(mount->GetMountedRecord(i)->GetSoldierRef().Get());
        if (unit == nullptr || !unit->GetAlive())
            continue;
        cDRSimple* receiver = FindComponentKind<cDRSimple>(unit);
        cString line;
        // The number is the mount index, so dead occupants leave gaps: if 0 is dead, the list
        // begins at 1. A unit without a receiver is listed with 0.00 HP.
        line.Format("%d.: %.2f HP#b#", int(i), double(receiver != nullptr ? receiver->GetBody()->GetHP() : 0.0f));
        text += line;
        ++defenders;
    }
    int32_t attackers = 0;
    // Attackers are only counted, not listed, and again only the living ones.
    for (int32_t i = 0; i < mount->GetMountedAttackerCount(); ++i)
        if (auto* unit = dynamic_cast<cDamageableEntity*>(mount->GetMountedAttacker(i)->GetSoldierRef().Get()))
            attackers += unit->GetAlive() ? 1 : 0;
    cString counts;
    counts.Format("Defenders: %d, Attackers: %d", int(defenders), int(attackers));
    return text + counts;
}

void cBuilding::DrawDebugText()
{
    cActorEntity::DrawDebugText();
    cQVGame* game = cQVGame::GetInstance();
    const cSelectorItem* selection = cObjectGroups::GetInstance()->FindGroup(cString("Selection"));
    // The text appears only when debug display is on and this building is in the selection group;
    // the null tests come before the calls that need the pointers.
    if (game == nullptr || !game->GetShowDebugInfo() || GetMountPoint() == nullptr || selection == nullptr ||
        !selection->GetMembers().Contains(this))
        return;
    GetActorOverlayMaker().ShowDebugText(GetPos(), BuildOccupantsText());
}
