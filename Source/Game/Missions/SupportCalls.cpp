/*
 * Carries out a support's air strikes, recon flights and artillery fire by queuing commands on
 * actors. ApplySupportDefaults comes first: it fills unset names, delays and counts from the
 * settings and collects the guns. A plane call then checks its count, finds a template and the
 * entry and exit areas, launches the plane, lowers the count and queues the orders. The support
 * lists the plane until OnPlaneDone takes it off. Artillery launches nothing and queues its orders
 * on the collected guns.
 */
#include "Source/Game/Missions/SupportCalls.h"

#include <cmath>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSettings.h"

namespace
{
// Owner sides count from 1 here, unlike the side index 0 or 1 that cSpecialUnitTable takes.
constexpr int32_t kAxis = 1;
constexpr int32_t kAllied = 2;
constexpr int32_t kAppend = 2;
constexpr int32_t kAlliedRelation = 1;
constexpr int32_t kArtilleryShotFlags = 4;

// The world registers the settings when a level starts; a call without a world makes the one it reads.
float SupportNumber(const cNumberSettingHandle& handle) { return handle.RegisterAndGet(); }

cString BySide(const cSupport& support, const cTextSettingHandle& axis, const cTextSettingHandle& allied)
{
    // Any side other than kAxis reads the allied setting, so a caller that wants nothing for other
    // sides must test first, as PlaneTemplate does.
    return (support.GetOwnerSide() == kAxis ? axis : allied).Register().GetValue();
}

int32_t CountOrSetting(int32_t own, const cNumberSettingHandle& handle)
{
    // Zero is a real count and stays; only a negative one means unset. With own -1 and a setting
    // of 3.7 the result is 3.
    return own >= 0 ? own : int32_t(std::trunc(SupportNumber(handle)));
}

bool IsMultiplayerGame()
{
    const cQVGame* game = cQVGame::FindInstance();
    // Without a game instance the answer is false, so FindSupportPoint then looks at the owner's
    // own areas only.
    return game != nullptr && game->IsMultiplayer();
}

cWorldRegistry* SupportRegistry()
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetRegistry() : nullptr;
}

cEntityBase* TemplateOf(const cString& name)
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    return holder != nullptr && !name.IsEmpty() ? holder->GetBase(name) : nullptr;
}

// The plane template: the support's own, else the side's fallback setting.
cEntityBase* PlaneTemplate(const cSupport& support, const cString& own, const cTextSettingHandle& axis,
                           const cTextSettingHandle& allied)
{
    // A name that is set but has no template also falls through to the side's setting.
    if (cEntityBase* base = TemplateOf(own))
        return base;
    const int32_t side = support.GetOwnerSide();
    if (side != kAxis && side != kAllied)
        return nullptr;
    return TemplateOf(BySide(support, axis, allied));
}

void Post(cActorEntity& actor, tQMessageBase* command)
{
    // Callers post a plane's or gun's orders in the sequence they are to be carried out, so the
    // queuing mode has to be set before the command is handed over.
    command->SetQueuing(kAppend);
    actor.ReceiveCommand(command, false);
}

cCmdWait* NewWait(float time)
{
    auto* wait = new cCmdWait;
    wait->SetTime(time);
    return wait;
}

cCmdMove* NewMove(const tVec3& position)
{
    auto* move = new cCmdMove;
    move->SetPos(position);
    move->SetMovementGroupSize(1);
    return move;
}

cCmdAttack* NewAttack(cAttackTarget* target, int32_t flags)
{
    auto* attack = new cCmdAttack;
    attack->SetTarget(target);
    attack->SetCmdFlags(flags);
    attack->SetMovementGroupSize(1);
    // The target goes with the command, so two attacks must not share one; Artillery makes a new
    // target for each shot for this reason.
    attack->SetMustDeleteTarget(true);
    return attack;
}

// The plane made at the entry area, of the owner's team, not selectable.
cActorEntity* LaunchPlane(cSupport& support, cEntityBase& base, cEntity& entry, float planeTime)
{
    // A template that makes something other than an actor gives no plane, since only an actor can
    // receive the orders.
    auto* plane = dynamic_cast<cActorEntity*>(base.CreateEntity(false));
    if (plane == nullptr)
        return nullptr;
    // Name, place, rotation and team are set before AssignId and EnterWorld, so the world never
    // sees a plane still lacking its team or position.
    plane->SetStringID(cWorld::MakeUniqueStringID(plane));
    plane->SetPos(entry.GetPos());
    TurnEntityTo(plane, entry.GetRot());
    plane->SetTeam(support.GetOwnerTeam());
    plane->SetSelectable(false);
    // A planeTime of 0 or less leaves the airplane's own strike time alone; Recon passes 0 for
    // that.
    if (auto* airplane = dynamic_cast<cAirplane*>(plane); airplane != nullptr && planeTime > 0.0f)
        airplane->SetAirStrikeTime(planeTime);
    plane->AssignId();
    plane->EnterWorld();
    // In a game that has not started, the plane enters the world without being activated here.
    if (const cQVWorld* world = cQVWorld::GetCurrentQVWorld(); world != nullptr && world->IsGameStarted())
        plane->Activate();
    return plane;
}

bool IsLocalTeam(const cSupport& support)
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr && support.GetOwnerTeam() == world->GetPlayerTeam();
}

cEntity* LaunchAirStrike(cSupport& support, cAttackTarget* target, int32_t flags, float planeTime)
{
    cEntityBase* base = PlaneTemplate(support, support.GetAirStrikePlaneBaseName(), kDefaultAxisAirStrikePlaneSetting,
                                      kDefaultAlliedAirStrikePlaneSetting);
    // Each lookup runs only if the one before it succeeded, so the single null test on plane
    // covers a missing template, entry, exit or actor.
    cEntity* entry = base != nullptr ? FindSupportPoint(support, cString("AirStrikeEntry")) : nullptr;
    cEntity* exit = entry != nullptr ? FindSupportPoint(support, cString("AirStrikeExit")) : nullptr;
    cActorEntity* plane = exit != nullptr ? LaunchPlane(support, *base, *entry, planeTime) : nullptr;
    if (plane == nullptr)
    {
        // No attack command has taken the target yet, so it is given up here. The count is
        // untouched, and a failed launch costs nothing.
        target->Delete();
        return nullptr;
    }
    support.SetNAirStrikes(support.GetNAirStrikes() - 1);
    // The plane waits out the delay, attacks, then flies to the exit area. The exit was looked up
    // before launch so that no plane is made without a way out.
    Post(*plane, NewWait(support.GetAirStrikeDelay()));
    Post(*plane, NewAttack(target, flags));
    Post(*plane, NewMove(exit->GetPos()));
    support.InsertPlane(plane, -1);
    // Only the local player's team gets the message. The delay is passed in whole seconds, 12.8 as
    // 12.
    if (IsLocalTeam(support))
        support.GetSupportMessages()->AddSupportMessage(int32_t(std::trunc(support.GetAirStrikeDelay())),
                                                        cString("#iAIRSTRIKE_SUPPORT#"), cString("#iAIRSTRIKE_SUPPORT_START#"));
    return plane;
}

bool Refused(int32_t count, int32_t flags)
{
    // A count of 0 refuses the call unless kSupportForced is among the flags.
    return count < 1 && (flags & kSupportForced) == 0;
}

// A plane whose orders are done leaves the world and the support's list.
void OnPlaneDone(cSupport& support, cReferencedObject* done)
{
    auto* plane = dynamic_cast<cEntity*>(done);
    // Anything that is not an active entity is ignored and stays listed.
    if (plane == nullptr || !plane->IsActive())
        return;
    auto* damageable = dynamic_cast<cDamageableEntity*>(plane);
    // A damageable plane that is no longer alive is not released here; one that cannot be damaged
    // always is, given a world. The list entry goes in either case.
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld(); world != nullptr && (damageable == nullptr || damageable->GetAlive()))
        world->AddPendingRelease(plane);
    for (int32_t i = 0; i < support.GetPlaneCount(); ++i)
        if (support.GetPlane(i).Get() == done)
        {
            support.RemovePlaneAt(i);
            return;
        }
}
} // namespace

// Empty text and negative numbers mean unset, so values the support already has are kept and a
// delay of 0 stays 0. On a second call the values filled by the first are kept too, but the
// countdown is started and the guns are collected again.
void ApplySupportDefaults(cSupport& support)
{
    if (support.GetAirStrikePlaneBaseName().IsEmpty())
        support.SetAirStrikePlaneBaseName(BySide(support, kAxisAirStrikePlaneSetting, kAlliedAirStrikePlaneSetting));
    if (support.GetReconPlaneBaseName().IsEmpty())
        support.SetReconPlaneBaseName(BySide(support, kAxisReconPlaneSetting, kAlliedReconPlaneSetting));
    if (support.GetArtilleryBaseName().IsEmpty())
        support.SetArtilleryBaseName(BySide(support, kAxisArtillerySetting, kAlliedArtillerySetting));
    if (support.GetSupportDisableTime() < 0.0f)
        support.SetSupportDisableTime(SupportNumber(kSupportDisableTimeSetting));
    // The countdown starts only after the disable time has its final value.
    support.StartDisableCountDown();
    if (support.GetAirStrikeDelay() < 0.0f)
        support.SetAirStrikeDelay(SupportNumber(kAirStrikeDelaySetting));
    if (support.GetReconDelay() < 0.0f)
        support.SetReconDelay(SupportNumber(kReconDelaySetting));
    if (support.GetReconWaitTime() < 0.0f)
        support.SetReconWaitTime(SupportNumber(kReconTimeSetting));
    if (support.GetArtilleryDelay() < 0.0f)
        support.SetArtilleryDelay(SupportNumber(kArtilleryDelaySetting));
    if (support.GetArtilleryDelayRandom() < 0.0f)
        support.SetArtilleryDelayRandom(SupportNumber(kArtilleryDelayRandomSetting));
    if (support.GetArtilleryShotsPerAttack() < 0)
        support.SetArtilleryShotsPerAttack(int32_t(std::trunc(SupportNumber(kArtilleryShotsSetting))));
    support.SetNAirStrikes(CountOrSetting(support.GetNAirStrikes(), kAirStrikeCountSetting));
    support.SetNRecons(CountOrSetting(support.GetNRecons(), kReconCountSetting));
    support.SetNArtilleryAttacks(CountOrSetting(support.GetNArtilleryAttacks(), kArtilleryCountSetting));
    // Must follow the artillery name's default above, because the guns are matched against that
    // name.
    CollectArtilleryUnits(support);
}

void CollectArtilleryUnits(cSupport& support)
{
    tObjectRefArray<>& units = support.GetArtilleryUnits();
    // Emptied before the registry test, so a call without a world leaves no guns from an earlier
    // collection.
    units.SetCount(0);
    cWorldRegistry* registry = SupportRegistry();
    if (registry == nullptr)
        return;
    const cString& name = support.GetArtilleryBaseName();
    for (tClassSetIterator<cUnit> it(registry->GetAll(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
    {
        const cString& templateName = unit->GetEntityBaseName();
        // The unit's template name must be the start of the artillery name, not the reverse. For
        // the artillery name "HowitzerHeavy", a unit of template "Howitzer" is taken and one of
        // "HowitzerHeavyLate" is not.
        if (templateName.GetLength() <= name.GetLength() && name.Left(templateName.GetLength()) == templateName)
            units.Add(tObjectRef<>(unit));
    }
}

cEntity* FindSupportPoint(const cSupport& support, const cString& namePart)
{
    cWorldRegistry* registry = SupportRegistry();
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (registry == nullptr || world == nullptr)
        return nullptr;
    const int32_t team = support.GetOwnerTeam();
    tPtrArray<cEntity*> candidates{1};
    const auto collect = [&](bool allies) {
        for (tClassSetIterator<cArea> it(registry->GetAll(), cArea::GetClassDescriptor()); cArea* area = it.Next();)
        {
            const bool own = area->GetTeam() == team;
            // A negative owner team is kept away from the alliance table and matches only areas
            // with the same team value.
            const bool allied = allies && team >= 0 && world->GetAlliances().Get(team, area->GetTeam()) == kAlliedRelation;
            // The name part may stand anywhere in the area's template name, so a prefix or suffix
            // around "ReconEntry" does no harm.
            if ((own || allied) && area->GetEntityBaseName().Find(namePart.GetText()) >= 0)
                candidates.Add(area);
        }
    };
    collect(false);
    // Allied areas are a fallback: they count only in multiplayer and only when the owner's team
    // has none. The second pass cannot add duplicates, as the first found nothing.
    if (candidates.GetCount() == 0 && IsMultiplayerGame())
        collect(true);
    if (candidates.GetCount() == 0)
        return nullptr;
    // The empty case has returned above, so the upper bound is at least 0; three candidates give
    // an index from 0 to 2.
    return candidates[GetRandomInt(1, 0, candidates.GetCount() - 1)];
}

cEntity* AirStrikeAtPosition(cSupport& support, const tVec3& position, int32_t flags, float planeTime)
{
    // The refusal comes before the target is made, so there is nothing to clean up. From here on
    // LaunchAirStrike answers for the target, whether or not a plane starts.
    if (Refused(support.GetNAirStrikes(), flags))
        return nullptr;
    auto* target = new cAttackTarget(position);
    return LaunchAirStrike(support, target, flags, planeTime);
}

cEntity* AirStrikeOnEntity(cSupport& support, cEntity* entity, int32_t flags, float planeTime)
{
    if (Refused(support.GetNAirStrikes(), flags) || entity == nullptr)
        return nullptr;
    cAttackTarget* target = nullptr;
    // A damageable entity is targeted itself, with a hit location; anything else is attacked at
    // the position it has at the time of the call.
    if (dynamic_cast<cDamageableEntity*>(entity) != nullptr)
    {
        // With both flags set the turret wins, and with neither the whole entity is the target.
        const int32_t location = (flags & kSupportHitTurret) != 0       ? kTargetLocationTurret
                                 : (flags & kSupportHitCaterpillar) != 0 ? kTargetLocationCaterpillar
                                                                         : kTargetLocationWhole;
        target = new cAttackTarget(entity, location);
    }
    else
        target = new cAttackTarget(entity->GetPos());
    return LaunchAirStrike(support, target, flags, planeTime);
}

cEntity* Recon(cSupport& support, const tVec3& position, int32_t flags)
{
    if (Refused(support.GetNRecons(), flags))
        return nullptr;
    cEntityBase* base = PlaneTemplate(support, support.GetReconPlaneBaseName(), kAxisReconPlaneSetting,
                                      kAlliedReconPlaneSetting);
    // As in LaunchAirStrike, a failed step skips the rest and leaves the recon count as it was.
    cEntity* entry = base != nullptr ? FindSupportPoint(support, cString("ReconEntry")) : nullptr;
    cEntity* exit = entry != nullptr ? FindSupportPoint(support, cString("ReconExit")) : nullptr;
    cActorEntity* plane = exit != nullptr ? LaunchPlane(support, *base, *entry, 0.0f) : nullptr;
    if (plane == nullptr)
        return nullptr;
    support.SetNRecons(support.GetNRecons() - 1);
    // Four orders in sequence: wait out the delay, fly to the position, stay there for the wait
    // time, fly to the exit.
    Post(*plane, NewWait(support.GetReconDelay()));
    Post(*plane, NewMove(position));
    Post(*plane, NewWait(support.GetReconWaitTime()));
    Post(*plane, NewMove(exit->GetPos()));
    support.InsertPlane(plane, -1);
    if (IsLocalTeam(support))
        support.GetSupportMessages()->AddSupportMessage(int32_t(std::trunc(support.GetReconDelay())),
                                                        cString("#iRECON_SUPPORT#"), cString("#iRECON_SUPPORT_START#"));
    return plane;
}

void Artillery(cSupport& support, const tVec3& position, int32_t flags)
{
    if (Refused(support.GetNArtilleryAttacks(), flags))
        return;
    support.SetNArtilleryAttacks(support.GetNArtilleryAttacks() - 1);
    tObjectRefArray<>& units = support.GetArtilleryUnits();
    for (int32_t i = 0; i < units.GetCount(); ++i)
    {
        // A gun destroyed since it was collected reads null and is passed by.
        auto* gun = dynamic_cast<cActorEntity*>(units[i].Get());
        if (gun == nullptr)
            continue;
        // Each gun draws its own random extra, so the guns do not all open fire together. A delay
        // of 5 with a random part of 2 gives waits between 5 and 7.
        Post(*gun, NewWait(support.GetArtilleryDelay() + GetRandomFloat(1, 0.0f, support.GetArtilleryDelayRandom())));
        // Each shot is an attack of its own: three shots per attack queue one wait and three
        // attacks on every gun.
        for (int32_t shot = 0; shot < support.GetArtilleryShotsPerAttack(); ++shot)
            Post(*gun, NewAttack(new cAttackTarget(position), kArtilleryShotFlags));
    }
    if (IsLocalTeam(support))
        support.GetSupportMessages()->AddSupportMessage(int32_t(std::trunc(support.GetArtilleryDelay())),
                                                        cString("#iARTILLERY_SUPPORT#"), cString("#iARTILLERY_SUPPORT_START#"));
}

void InstallSupportCalls()
{
    // OnPlaneDone has no other caller here; without this registration it would neither release
    // finished planes nor take them off their support's list.
    cSupport::SetPlaneHandling(int32_t(cCommandExecutor::GetClassDescriptor()->GetClassId()), &OnPlaneDone);
}
