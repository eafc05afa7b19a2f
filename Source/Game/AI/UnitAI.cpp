/*
 * Runs the thinking of one unit: it keeps records of the units around it, drives one weapon AI per
 * weapon and picks a position and a direction. SetUnit binds it first, finding the team's computer
 * player, building the weapon AIs and listening to the unit; StartAI then needs a living, active
 * actor in a started game. From there three timers drive the list refresh, the think step in
 * Refresh and UpdateRefreshMultiplier, which rescales all three. Messages sent on the way can
 * reach handlers that end this AI, so many steps hold a reference to it and test that before going
 * on. The refresh settings and the count of running AIs are shared by all instances, and the
 * described properties let a loaded game resume where it was saved.
 */
#include "Source/Game/AI/UnitAI.h"

#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/OwnedReadElements.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/ListEditing.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/AI/Unmounter.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/Game/World/WorldSettings.h"

using namespace UnitAIQueries;
using namespace AIListEditing;

// Held by the best position and the last path request from construction on; StartAI replaces the
// best position with the unit's own unless it resumes a saved game.
const tVec3 kInvalidPosition{-1.0f, -1.0f, -1.0f};

namespace
{
// The message that says an announcement carries nothing.
constexpr float kNothingCarried = 666.666f;
// Seconds without a combat event and without an order after which the unit counts as calm.
constexpr float kCalmAfter = 15.0f;
// The main refresh's end of combat.
constexpr float kCombatEndsAfter = 5.0f;

// Records made beforehand for each running unit AI: about what a soldier of a dense army in the thick of
// a fight lists at once.
constexpr int32_t kReservedEnemiesPerUnitAI = 32;
constexpr int32_t kReservedFriendsPerUnitAI = 64;
// StartAI raises it, StopAI and the destructor lower it, each under a test of m_Running, so one AI
// counts once. At zero the next start trims the records left from before.
int32_t g_RunningUnitAIs = 0;

// One set for all unit AIs. Each constructor reads the stored settings into it again, so a changed
// setting also reaches AIs already running, at their next rate update.
tUnitAIRefreshSettings g_RefreshSettings;
cUnitAIWorldSeam g_DefaultWorldSeam;
cUnitAIWorldSeam* g_WorldSeam = nullptr;

// Only a stored value replaces the one kept.
void ReadRefreshSetting(const cNumberSettingHandle& handle, float& value)
{
    if (handle.Find() != nullptr)
        value = handle.Get();
}

int32_t ClassIdOf(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }
} // namespace

cUnitAIWorldSeam& GetUnitAIWorldSeam() { return g_WorldSeam != nullptr ? *g_WorldSeam : g_DefaultWorldSeam; }
// The seam is kept as a bare pointer and not owned: it must live until another is set. Null brings
// the default seam back.
void SetUnitAIWorldSeam(cUnitAIWorldSeam* seam) { g_WorldSeam = seam; }
const tUnitAIRefreshSettings& GetUnitAIRefreshSettings() { return g_RefreshSettings; }

cClassDescriptor* cUnitAIComponent::GetClassDescriptor()
{
    // Reflected under the name levels, templates and messages know.
    return tClassDescriptor<cUnitAIComponent, cComponent, eClassCreation::Creatable>::Get(
        "cUnitAI", &cUnitAIComponent::DescribeClass);
}

void cUnitAIComponent::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitAIComponent;
    // The computer player is the world's, found again by team when the unit AI starts; a saved one would come
    // back owned by nobody.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetAIRef, &C::SetAI>("AI"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetUnmounterRef, &C::SetUnmounter>("Unmounter"));
    // The role belongs to the computer player's plan (or its tactical AI), which a save does not keep: read
    // back, it would be owned by nobody.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetRoleRef, &C::SetRole>("Role"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    // Reading this entry does more than store a reference: SetUnit looks up the computer player,
    // rebuilds the weapon AIs and renews the listeners.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetUnitRef, &C::SetUnit>("Unit"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetProjectedDamage, &C::SetProjectedDamage>("ProjectedDamage"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetAnchor, &C::SetAnchorValue>("Anchor"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDirAnchor, &C::SetDirAnchorValue>("DirAnchor"));
    // The records of the units around are the AI's own; one read from a file is taken as the AI's own. Files
    // write them as rows of the hidden "KnownUnits" entry now (a section per record made a crowd's save
    // grow with every pair): the lists are read from older files only.
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetEnemyCount, &C::GetEnemyRefAt, &C::AddEnemy,
                                                        &C::RemoveEnemy, &C::SwapEnemies>("Enemies"))
        ->SetAttribute(kAttributeOwnsReadElements, new cAttribute)
        ->SetAttribute(kAttributeNotWritten, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetFriendlyCount, &C::GetFriendlyRefAt, &C::AddFriendly,
                                                        &C::RemoveFriendly, &C::SwapFriendlies>("Friendlies"))
        ->SetAttribute(kAttributeOwnsReadElements, new cAttribute)
        ->SetAttribute(kAttributeNotWritten, new cAttribute);
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetMountTargetCount, &C::GetMountTargetRefAt,
                                                        &C::AddMountTarget, &C::RemoveMountTarget,
                                                        &C::SwapMountTargets>("MountTargets"))
        ->SetAttribute(kAttributeOwnsReadElements, new cAttribute)
        ->SetAttribute(kAttributeNotWritten, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&C::GetEnemyPower, &C::SetEnemyPower>("EnemyPower"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFriendlyPower, &C::SetFriendlyPower>("FriendlyPower"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetBestPos, &C::SetBestPos>("BestPos"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetBestDir, &C::SetBestDir>("BestDir"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetBestMountTargetRef, &C::SetBestMountTarget>("BestMountTarget"));
    descriptor.AddProperty(
        cProperty::InitObjectRef<&C::GetBestSpecialTargetRef, &C::SetBestSpecialTarget>("BestSpecialTarget"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMoral, &C::SetMoral>("Moral"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetMovementStyle, &C::SetMovementStyle>("MovementStyle"));
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetDisabledMountTargetCount, &C::GetDisabledMountTargetRefAt,
                                                        &C::AddDisabledMountTarget, &C::RemoveDisabledMountTarget,
                                                        &C::SwapDisabledMountTargets>("DisabledMountTargets"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRefreshFrequencyMultiplier, &C::SetRefreshFrequencyMultiplier>(
        "RefreshFrequencyMultiplier"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeSinceLastCombatEvent, &C::SetTimeSinceLastCombatEvent>(
        "TimeSinceLastCombatEvent"));
    // The setter is not plain storage: a value of exactly zero recomputes the refresh rate at
    // once.
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetTimeSinceLastCommand, &C::SetTimeSinceLastCommand>("TimeSinceLastCommand"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeSinceLastLookAround, &C::SetTimeSinceLastLookAround>(
        "TimeSinceLastLookAround"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetLastPathRequest, &C::SetLastPathRequest>("LastPathRequest"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetLastPathRequestTime, &C::SetLastPathRequestTime>("LastPathRequestTime"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTransparentUnitRef, &C::SetTransparentUnit>("TransparentUnit"));
    // Kept beside the stored properties, which have no place for it; a level that does not hold it starts
    // the AI as it always did.
    descriptor.AddProperty(cProperty::InitBool<&C::IsRunningValue, &C::SetSavedRunning>("Running"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetStateFlagsValue, &C::SetStateFlagsValue>("StateFlags"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    // What the weapon AIs had chosen, which their next call goes on from; empty unless the AI runs.
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetSavedWeaponAICount, &C::GetSavedWeaponAIAt,
                                                        &C::InsertSavedWeaponAI, &C::RemoveSavedWeaponAI,
                                                        &C::SwapSavedWeaponAIs>("WeaponAIs"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    // The recent ratings the next choice of a place blends in.
    descriptor.AddProperty(
        cProperty::InitString<&C::GetSavedPositionMemoryText, &C::SetSavedPositionMemoryText>("PositionMemory"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    // A copy of the AI (a template's into its entity) knows nobody yet.
    descriptor.AddProperty(cProperty::InitString<&C::GetSavedKnownUnitsText, &C::SetSavedKnownUnitsText>("KnownUnits"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeNotCopied, new cAttribute);
}

// The number under which Announce sends this AI's messages; listeners filter on it as the message
// type.
int32_t cUnitAIComponent::GetMessageClassId() { return ClassIdOf(GetClassDescriptor()); }

// Gives null when the entity is no actor or its unit-AI slot holds no component of this kind, so
// callers must test the result.
cUnitAIComponent* cUnitAIComponent::Of(cEntity* entity)
{
    // The component in the unit-AI slot, without the cross-cast through the entities' seam.
    cActorEntity* actor = AsActor(entity);
    return actor != nullptr ? KindCast<cUnitAIComponent>(actor->GetCachedComponent(kActorUnitAI)) : nullptr;
}

// The play-started listener names no sender and filters by type alone, so it does not depend on a
// world existing at construction. It stays until the destructor, unlike the unit's listeners,
// which SetUnit renews.
cUnitAIComponent::cUnitAIComponent()
    : m_BestPos(kInvalidPosition), m_LastPathRequest(kInvalidPosition)
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cUnitAIComponent::OnWorldStartedGame>(
        this, cMessageListener::kFilterType, nullptr, ClassIdOf(cQVWorld::GetClassDescriptor()), kQVWorldMsgPlayStarted));
    ReadRefreshSetting(kOutOfScreenRefreshSetting, g_RefreshSettings.OutOfScreenRefreshFrequencyMultiplier);
    ReadRefreshSetting(kRefreshBoostTimeSetting, g_RefreshSettings.RefreshCommandBoostTime);
    ReadRefreshSetting(kRefreshBoostSetting, g_RefreshSettings.RefreshCommandBoostFrequencyMultiplier);
    ReadRefreshSetting(kPlayerUnitMinRefreshSetting, g_RefreshSettings.PlayerUnitMinRFM);
}

cUnitAIComponent::~cUnitAIComponent()
{
    // Not StopAI: the unit may be taking its components down, so only what this AI holds is let go.
    if (m_Running)
        --g_RunningUnitAIs;
    // Cleared before the teardown below, because UpdateRefreshMultiplier returns at once for an AI
    // that is not running and so can't register timers again.
    m_Running = false;
    RemoveTimers();
    // The fire targets are emptied while the weapon AIs still exist; DeleteWeaponAIs further down
    // leaves none to ask.
    for (cUAIWeapon* weapon : m_WeaponAIs)
        weapon->SetFireTarget(cTargetChoice());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitAIComponent::ClearPositionMemory>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnWorldStartedGame>());
    RemoveUnitListeners();
    DeleteWeaponAIs();
    DeleteReadWeaponAIs();
    delete GetUnmounterObject();
    StopTakingKnownUnits();
    DeleteRecords();
    // RemoveTimers above drops three known callbacks; this call drops whatever else is still
    // registered for this object, so that no timer fires into freed memory.
    GetTimeManager()->RemoveTimers(this);
}

// Empties the three record lists from the back, taking a record out of its list before it is
// released, so a list does not hold a record that is gone. Records with another keeper are merely
// unlisted, since DeleteOwnRecord passes over them.
void cUnitAIComponent::DeleteRecords()
{
    while (!m_Enemies.IsEmpty()) {
        cEnemyUnit* record = m_Enemies[m_Enemies.GetCount() - 1].Get();
        m_Enemies.RemoveAt(m_Enemies.GetCount() - 1);
        DeleteOwnRecord(record);
    }
    while (!m_Friendlies.IsEmpty()) {
        cFriendlyUnit* record = m_Friendlies[m_Friendlies.GetCount() - 1].Get();
        m_Friendlies.RemoveAt(m_Friendlies.GetCount() - 1);
        DeleteOwnRecord(record);
    }
    while (!m_MountTargets.IsEmpty()) {
        cMountTarget* record = m_MountTargets[m_MountTargets.GetCount() - 1].Get();
        m_MountTargets.RemoveAt(m_MountTargets.GetCount() - 1);
        DeleteOwnRecord(record);
    }
}

// Null when there is no base of this kind. RegisterTimers and UpdateRefreshMultiplier then use a
// default-built template in its place.
cUnitAIBase* cUnitAIComponent::GetTemplate() const { return KindCast<cUnitAIBase>(GetBase()); }

void cUnitAIComponent::Start()
{
    // Rows read outside a whole file's read (no end of it came) are taken now.
    if (const cQVWorld* world = cQVWorld::GetCurrentQVWorld(); m_KnownUnitsPending && world != nullptr &&
                                                                world->GetRegistry() != nullptr)
        TakeEveryPendingKnownUnits(*world->GetRegistry());
    // Must come before StartAI, which needs the actor, and on a resumed game also needs the weapon
    // AIs built here to receive the saved choices.
    SetUnit(GetOwner());
    cComponent::Start();
    StartAI(0);
}

void cUnitAIComponent::Stop() { StopAI(); }

// Keeps the unit equal to the owner whenever the owner changes; a null owner unbinds the AI
// through the same path.
void cUnitAIComponent::SetOwner(cEntity* owner)
{
    cComponent::SetOwner(owner);
    SetUnit(owner);
}

cActorEntity* cUnitAIComponent::GetActor() const { return AsActor(m_Unit.Get()); }
// While a candidate scope is active, its team replaces the unit's. Everything built on this
// follows, including IsOwnTeamHuman and the computer player looked up in SetUnit.
int32_t cUnitAIComponent::GetTeam() const { return m_CandidateScope.Active ? m_CandidateScope.Team : TeamOf(m_Unit.Get()); }
bool cUnitAIComponent::IsOwnTeamHuman() const { return IsHumanTeam(GetTeam()); }
tVec3 cUnitAIComponent::GetUnitPosition() const
{
    // An active candidate scope also moves the point that distances are measured from, so
    // questions can be asked as if the unit stood elsewhere.
    return m_CandidateScope.Active ? m_CandidateScope.Position : PositionOf(m_Unit.Get());
}
// Compare the result with squared ranges: a unit 3 away along one axis and 4 along another gives
// 25, not 5.
float cUnitAIComponent::DistanceSquaredTo(cEntity* entity) const
{
    return DistanceSquared(PositionOf(entity), GetUnitPosition());
}

void cUnitAIComponent::DeleteOwnRecord(cUnitAIRecord* record)
{
    // A record that came in through the property lists belongs to whoever made it.
    if (record != nullptr && record->GetKeeper() == this)
        ReleaseUnitAIRecord(record);
}

// Sends a message in the unit's name and returns false when a handler destroyed this AI meanwhile.
// On false the caller must return without touching a member. The reference is a local, so the test
// itself is valid after the AI is gone.
bool cUnitAIComponent::Announce(int32_t number, cMessageParameter* parameter)
{
    tObjectRef<> self(this);
    GetMessageManager()->Dispatch(m_Unit.Get(), GetMessageClassId(), number, cString(), parameter);
    return self.Get() != nullptr;
}

// ---- Binding

void cUnitAIComponent::RemoveUnitListeners()
{
    // Listeners are matched by callback and not by sender, so this still removes those of the
    // previous unit after m_Unit has been replaced.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnWeaponsChanged>());
    router->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnUnitDeath>());
    router->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnTeamChanged>());
    router->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnUnderFire>());
}

void cUnitAIComponent::RegisterUnitListeners()
{
    cEntity* unit = m_Unit.Get();
    // An AI without a unit hears none of these messages; a null sender must not get into a filter
    // that matches by sender.
    if (unit == nullptr)
        return;
    cMessageRouter* router = GetMessageManager();
    constexpr int32_t kFilter = cMessageListener::kFilterSenderAndType;
    router->AddListener(cMessageListener::Make<&cUnitAIComponent::OnWeaponsChanged>(
        this, kFilter, unit, ClassIdOf(cWeaponManager::GetClassDescriptor()), 0));
    router->AddListener(cMessageListener::Make<&cUnitAIComponent::OnUnitDeath>(
        this, kFilter, unit, ClassIdOf(cDRSimple::GetClassDescriptor()), kDRSimpleDeath));
    router->AddListener(cMessageListener::Make<&cUnitAIComponent::OnTeamChanged>(
        this, kFilter, unit, ClassIdOf(cQVEntity::GetClassDescriptor()), kQVEntityMsgChangeTeam));
    router->AddListener(cMessageListener::Make<&cUnitAIComponent::OnUnderFire>(
        this, kFilter, unit, ClassIdOf(cWeapon::GetClassDescriptor()), kWeaponUnderFire));
}

// Rebinds everything that depends on the unit, and may be called again with the same one: the
// weapon AIs are rebuilt and the listeners removed before they are added, so none doubles. Null
// leaves the AI with no computer player, no weapon AIs and no unit listeners.
void cUnitAIComponent::SetUnit(cEntity* unit)
{
    // Stored first because GetTeam, GetActor and RegisterUnitListeners below all read it.
    m_Unit = unit;
    cReferencedObject* ai = nullptr;
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld(); world != nullptr && unit != nullptr)
        ai = dynamic_cast<cReferencedObject*>(world->FindAIOfTeam(GetTeam()));
    SetAI(ai);
    RebuildWeapons();
    RebindUnmounter();
    RemoveUnitListeners();
    RegisterUnitListeners();
}

void cUnitAIComponent::SetTimeSinceLastCommand(float seconds)
{
    m_TimeSinceLastCommand = seconds;
    // Exactly zero marks an order given just now. The rate is recomputed at once so that the
    // command boost applies without waiting for the timer; any other value takes effect at the
    // next update.
    if (seconds == 0.0f)
        UpdateRefreshMultiplier(0.0f);
}

// ---- The property lists (the records themselves are made and deleted by the list operations)

namespace
{
// A record nobody keeps was read from a file: it is the AI's from now on.
void AdoptRecord(cUnitAIRecord* record, const cUnitAIComponent* ai)
{
    if (record != nullptr && record->GetKeeper() == nullptr)
        record->SetKeeper(ai);
}
} // namespace

void cUnitAIComponent::AddEnemy(cEnemyUnit* record, int32_t index)
{
    // Without a keeper the record would be skipped by DeleteOwnRecord, so adopting it is what lets
    // RemoveEnemy and DeleteRecords release it later.
    AdoptRecord(record, this);
    InsertRefAt(m_Enemies, record, index);
}
void cUnitAIComponent::AddFriendly(cFriendlyUnit* record, int32_t index)
{
    AdoptRecord(record, this);
    InsertRefAt(m_Friendlies, record, index);
}
void cUnitAIComponent::AddMountTarget(cMountTarget* record, int32_t index)
{
    AdoptRecord(record, this);
    InsertRefAt(m_MountTargets, record, index);
}
void cUnitAIComponent::AddDisabledMountTarget(cEntity* entity, int32_t index)
{
    // These entries are entities and not records: nothing is adopted here, and
    // RemoveDisabledMountTarget drops the reference without deleting anything.
    InsertRefAt(m_DisabledMountTargets, entity, index);
}
// A record this AI made goes back with its place in the list: a load empties the lists it reads.
void cUnitAIComponent::RemoveEnemy(int32_t index)
{
    // Fetched before the removal, which would lose the pointer. A bad index gives null, which
    // DeleteOwnRecord ignores.
    cEnemyUnit* record = m_Enemies.IsValidIndex(index) ? m_Enemies[index].Get() : nullptr;
    RemoveRefAt(m_Enemies, index);
    DeleteOwnRecord(record);
}
void cUnitAIComponent::RemoveFriendly(int32_t index)
{
    cFriendlyUnit* record = m_Friendlies.IsValidIndex(index) ? m_Friendlies[index].Get() : nullptr;
    RemoveRefAt(m_Friendlies, index);
    DeleteOwnRecord(record);
}
void cUnitAIComponent::RemoveMountTarget(int32_t index)
{
    cMountTarget* record = m_MountTargets.IsValidIndex(index) ? m_MountTargets[index].Get() : nullptr;
    RemoveRefAt(m_MountTargets, index);
    DeleteOwnRecord(record);
}
void cUnitAIComponent::RemoveDisabledMountTarget(int32_t index) { RemoveRefAt(m_DisabledMountTargets, index); }

// ---- Scheduling

void cUnitAIComponent::RemoveTimers()
{
    cScheduler* scheduler = GetTimeManager();
    scheduler->RemoveTimer(this, &cUnitAIComponent::OnRefreshTimer);
    scheduler->RemoveTimer(this, &cUnitAIComponent::OnCloseUnitsTimer);
    scheduler->RemoveTimer(this, &cUnitAIComponent::UpdateRefreshMultiplier);
}

// Registers the three timers with the template's values times the current multiplier. The products
// are worked out here, so a changed multiplier reaches the timers only through this method. Each
// timer is removed before it is added, which keeps one of each however often this runs.
void cUnitAIComponent::RegisterTimers()
{
    const cUnitAIBase* base = GetTemplate();
    // Lives on the stack for this call alone, so the base pointer must not be kept beyond it.
    const cUnitAIBase defaults;
    if (base == nullptr)
        base = &defaults;
    const float m = m_RefreshFrequencyMultiplier;
    cScheduler* scheduler = GetTimeManager();
    scheduler->RemoveTimer(this, &cUnitAIComponent::OnRefreshTimer);
    scheduler->AddTimer(kGameLogicDomain, base->GetRefreshFrequency() * m, 2, this, &cUnitAIComponent::OnRefreshTimer);
    scheduler->RemoveTimer(this, &cUnitAIComponent::OnCloseUnitsTimer);
    scheduler->AddTimer(kGameLogicDomain, base->GetRefreshCloseUnitsFrequency() * m, 2, this,
                        &cUnitAIComponent::OnCloseUnitsTimer);
    scheduler->RemoveTimer(this, &cUnitAIComponent::UpdateRefreshMultiplier);
    scheduler->AddTimer(kGameLogicDomain, base->GetUpdateRFFrequency() * m, 2, this,
                        &cUnitAIComponent::UpdateRefreshMultiplier);
}

void cUnitAIComponent::OnRefreshTimer(float dt)
{
    // Running passengers think through the vehicle's timer and get the same dt. They go before the
    // vehicle here, while OnCloseUnitsTimer refreshes the vehicle's lists first.
    ForEachPassengerAI(&cUnitAIComponent::OnRefreshTimer, dt);
    Refresh(dt, 0);
}

void cUnitAIComponent::OnCloseUnitsTimer(float dt)
{
    RefreshLists(dt, 0, nullptr);
    ForEachPassengerAI(&cUnitAIComponent::OnCloseUnitsTimer, dt);
}

// Calls one operation on the running AI of each seated unit. An operation that calls this method
// itself, as the timer callbacks do, carries on to the units seated in a passenger.
void cUnitAIComponent::ForEachPassengerAI(void (cUnitAIComponent::*operation)(float), float argument)
{
    cActorEntity* actor = GetActor();
    cMountPoint* mountPoint = actor != nullptr ? actor->GetMountPoint() : nullptr;
    if (mountPoint == nullptr)
        return;
    // The passengers, gathered first: an operation may seat or unseat units.
    tObjectRefArray<cUnitAIComponent> passengers{1};
    for (int32_t i = 0; i < mountPoint->GetMountedCount(); ++i)
        if (cUnitAIComponent* ai = Of(SeatedUnitAt(*mountPoint, i)))
            passengers.Add(tObjectRef<cUnitAIComponent>(ai));
    // An earlier passenger's operation may have destroyed or stopped a later one, so each is
    // looked up and tested just before its call. The comparison with this AI prevents endless
    // recursion.
    for (const tObjectRef<cUnitAIComponent>& passenger : passengers)
        if (cUnitAIComponent* ai = passenger.Get(); ai != nullptr && ai != this && ai->IsRunning())
            (ai->*operation)(argument);
}

// Works out the multiplier from the world's value, recent orders, calm, crowd size and the kind of
// team, then registers the timers anew if it moved enough. The dt is not part of the calculation
// and is just handed on to passengers.
void cUnitAIComponent::UpdateRefreshMultiplier(float dt)
{
    // A soldier in a vehicle keeps the multiplier it had and gets no timers from here; it is
    // driven by the vehicle's timers.
    if (!m_Running || IsSoldierInVehicle(m_Unit.Get()))
        return;
    const float old = m_RefreshFrequencyMultiplier;
    const cUnitAIBase* base = GetTemplate();
    const cUnitAIBase defaults;
    if (base == nullptr)
        base = &defaults;
    const tUnitAIRefreshSettings& settings = g_RefreshSettings;
    const float n = float(m_Enemies.GetCount() + m_Friendlies.GetCount());
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    float m = world != nullptr ? world->GetAIRefreshFrequencyMultiplier() : 1.0f;
    // Not slowed off screen: how often a unit thinks decides the battle, and every view plays the same one.
    if (m_TimeSinceLastCommand < settings.RefreshCommandBoostTime)
        m *= settings.RefreshCommandBoostFrequencyMultiplier;
    // Starts without a jump: just past 15 seconds the root is about 1 and the factor about 1. At
    // 18 seconds it is 0.5 / 2 + 0.5 = 0.75, at 30 it is 0.625, and it nears 0.5 without reaching
    // it. The test above 15 keeps the value under the root above 1, so it can't be zero or
    // negative.
    if (m_TimeSinceLastCombatEvent > kCalmAfter && m_TimeSinceLastCommand > kCalmAfter)
        m *= 0.5f / std::sqrt(m_TimeSinceLastCombatEvent - 14.0f) + 0.5f;
    // Despite the names, the Max number is where the crowd starts to count and the Min number is
    // where its effect stops growing. With Max 10, Min 30 and a slope of 0.05, 20 known units give
    // a factor of 1.5, and 30 or 50 both give 2.
    if (n > base->GetRFMaxRefreshUnitNumber())
        m *= 1.0f + base->GetRefreshCurveSlope() *
                        (std::fmin(n, base->GetRFMinRefreshUnitNumber()) - base->GetRFMaxRefreshUnitNumber());
    // The addition shrinks as the multiplier grows. With a setting of 0.6 it adds 0.6 at a
    // multiplier of 0 but 0.1 at a multiplier of 1, so it mainly lifts low values.
    if (IsOwnTeamHuman())
        m += settings.PlayerUnitMinRFM / (5.0f * m + 1.0f);
    // Cuts to tenths after adding one tenth: 0.75 becomes 8.5, then 8, then 0.8. A multiplier that
    // is not negative therefore ends at 0.1 or more, which leaves zero free to mean that no rate
    // has been worked out yet.
    m = float(int32_t(10.0f * m + 1.0f)) * 0.1f;
    // Small changes are dropped so that the timers are not restarted for every unit that comes or
    // goes; 0.8 to 1.0 gets through. An old value of zero gets through whatever the difference,
    // which StartAI uses to force the first registration.
    if (std::fabs(double(old) - double(m)) <= 0.1 && old != 0.0f) {
        m_RefreshFrequencyMultiplier = old;
    } else {
        m_RefreshFrequencyMultiplier = m;
        tMessageParameter<float> nothing(kNothingCarried);
        // The new multiplier is already stored, so handlers read the current value. If one of them
        // destroyed this AI, nothing below may run.
        if (!Announce(kUAIMsgRefreshRateChanged, &nothing))
            return;
        RegisterTimers();
    }
    // Reached whether or not the vehicle's own multiplier changed, since a passenger's lists and
    // clocks are its own.
    ForEachPassengerAI(&cUnitAIComponent::UpdateRefreshMultiplier, dt);
}

// ---- Starting, stopping and the think step

void cUnitAIComponent::StartAI(int32_t)
{
    cActorEntity* actor = GetActor();
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // Not while a saved game is being read into its world (its template's side reaches the AI before the AI's
    // own state): the world's activation starts it.
    if (m_Running || IsReadingSavedGame() || actor == nullptr || world == nullptr || !world->IsGameStarted() ||
        !actor->IsActive() || actor->GetTeam() == 0 || !actor->IsAlive() || IsSoldierInVehicle(actor))
        return;
    // A game read from a save goes on with the choices, anchors and refresh rate it was saved with.
    const bool resumed = IsResumingSavedGame() && m_RefreshFrequencyMultiplier > 0.0f;
    // An AI that was stopped when the game was saved stays stopped after loading.
    if (resumed && !m_SavedRunning)
        return;
    // Set before the steps below because UpdateRefreshMultiplier does nothing for an AI that is
    // not running.
    m_Running = true;
    // The first AI of a battle: the records of the last one go.
    if (g_RunningUnitAIs == 0)
        TrimUnitAIRecords();
    ++g_RunningUnitAIs;
    // The amounts are totals for all running AIs, this one included: the tenth AI asks for 320
    // enemy and 640 friendly records. That is why the count is raised first.
    ReserveUnitAIRecords(g_RunningUnitAIs * kReservedEnemiesPerUnitAI, g_RunningUnitAIs * kReservedFriendsPerUnitAI);
    // A fresh start takes the place and heading of this moment as anchor and best choice. On a
    // resumed one these already hold the saved values and must not be overwritten.
    if (!resumed) {
        m_BestPos = actor->GetPosition();
        m_Anchor = actor->GetPosition();
        const float heading = actor->GetHeading();
        m_BestDir = heading;
        m_DirAnchor = WrapAngle(heading);
    }
    constexpr int32_t kFilter = cMessageListener::kFilterSenderAndType;
    if (actor->GetRepairController() != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cUnitAIComponent::ClearPositionMemory>(
            this, kFilter, actor, ClassIdOf(cRepairController::GetClassDescriptor()), 6));
    if (actor->GetHealController() != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cUnitAIComponent::ClearPositionMemory>(
            this, kFilter, actor, ClassIdOf(cHealController::GetClassDescriptor()), 6));
    if (actor->GetMineDetector() != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cUnitAIComponent::ClearPositionMemory>(
            this, kFilter, actor, ClassIdOf(cMineDetector::GetClassDescriptor()), 6));
    // A resumed AI keeps its saved multiplier and goes straight to its timers. It returns before
    // the immediate list refresh and think step, which would make new choices at the moment of
    // loading.
    if (resumed) {
        TakeSavedWeaponAIs();
        RegisterTimers();
        return;
    }
    // On a fresh start, weapon AIs read from a file have no use; dropping them also returns the
    // saved entry to showing the live ones.
    DeleteReadWeaponAIs();
    tObjectRef<> self(this);
    // Zero makes UpdateRefreshMultiplier accept whatever it works out, and so register the timers
    // even if the result equals the rate of an earlier run.
    m_RefreshFrequencyMultiplier = 0.0f;
    UpdateRefreshMultiplier(0.0f);
    // The announcement may have destroyed this AI or stopped it. The reference is tested first
    // because m_Running may not be read once the object is gone.
    if (self.Get() == nullptr || !m_Running)
        return;
    // The lists are refreshed before the first think step, so that it does not choose from a
    // picture of the surroundings that is empty or old.
    RefreshLists(0.0f, 0, nullptr);
    if (self.Get() == nullptr || !m_Running)
        return;
    Refresh(0.0f, 0);
}

void cUnitAIComponent::StopAI()
{
    if (!m_Running)
        return;
    // Cleared first, so a call that comes back here during the cleanup returns at once and the
    // count falls by one only.
    m_Running = false;
    --g_RunningUnitAIs;
    RemoveTimers();
    if (cActorEntity* actor = GetActor()) {
        if (cMineDetector* detector = actor->GetMineDetector())
            detector->SetTarget(nullptr);
        if (cHealController* heal = actor->GetHealController())
            heal->SetTarget(nullptr);
        if (cRepairController* repair = actor->GetRepairController())
            repair->SetTarget(nullptr, 0);
    }
    // Comes last because aiming at nothing may reach handlers; no member is used after it. The
    // weapon AIs themselves stay, ready for another StartAI.
    ClearWeaponTargets();
}

// One think step: weapon targets, then position, then direction, then the end of combat, mines,
// moral and the unmounter. Called with a dt of zero, as by StartAI and OnWeaponsChanged, it makes
// the choices without moving the clocks on.
void cUnitAIComponent::Refresh(float dt, int32_t)
{
    tObjectRef<> self(this);
    m_TimeSinceLastCombatEvent += dt;
    m_TimeSinceLastCommand += dt;
    m_TimeSinceLastLookAround += dt;
    cEntity* unit = m_Unit.Get();
    if (CanAIUseWeapons(unit)) {
        // By index: a selection may reach handlers that rebuild the weapon AIs (the walk goes on over the
        // new set) or end this AI.
        for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i) {
            m_WeaponAIs[i]->RefreshTargets();
            if (self.Get() == nullptr)
                return;
        }
    }
    // The unit is fetched again for each question because the choices before it may have changed
    // or removed it.
    if (CanAIReposition(m_Unit.Get()))
        ChooseBestPosition();
    if (self.Get() == nullptr)
        return;
    if (CanAITurn(m_Unit.Get()))
        ChooseBestDirection();
    if (self.Get() == nullptr)
        return;
    if ((m_StateFlags.GetFlags() & kUAIStateInCombat) != 0 && m_TimeSinceLastCombatEvent > kCombatEndsAfter) {
        // The flag goes before the message, so handlers find the combat already over and the end
        // is announced once per combat, not at each later step.
        m_StateFlags.SetFlags(m_StateFlags.GetFlags() & ~kUAIStateInCombat);
        tMessageParameter<float> nothing(kNothingCarried);
        if (!Announce(kUAIMsgCombatEnds, &nothing))
            return;
    }
    ChooseMineToDefuse();
    RecoverMoral();
    if (self.Get() != nullptr && m_Unmounter.Get() != nullptr)
        EvaluateUnmounter(dt);
}

// ---- Weapons

void cUnitAIComponent::DeleteWeaponAIs()
{
    // Emptied before the deletions: a weapon AI's destructor may reach back here.
    tPtrArray<cUAIWeapon*> old = m_WeaponAIs;
    m_WeaponAIs.SetCount(0);
    // Counts the sets of weapon AIs: a pointer taken under a lower number refers to one that has
    // been deleted.
    ++m_WeaponGeneration;
    for (cUAIWeapon* weapon : old)
        delete weapon;
}

// Keeps the three known bits and drops any other that a file may hold. The flags are set directly,
// without announcing a start or end of combat.
void cUnitAIComponent::SetStateFlagsValue(int32_t bits)
{
    m_StateFlags.SetFlags(bits & (kUAIStateEnemyVisible | kUAIStateSeenByEnemy | kUAIStateInCombat));
}

// Stores what the file said and leaves m_Running alone; StartAI reads the stored value when it
// resumes.
void cUnitAIComponent::SetSavedRunning(bool running)
{
    m_SavedRunning = running;
    if (IsReadingSavedGame())
        OnReadFromSavedGame();
}

void cUnitAIComponent::DeleteReadWeaponAIs()
{
    tPtrArray<cUAIWeapon*> old = m_ReadWeaponAIs;
    m_ReadWeaponAIs.SetCount(0);
    m_WeaponAIsReadView = false;
    for (cUAIWeapon* weapon : old)
        delete weapon;
}

// Saved choices are matched to the live weapon AIs by index, which has meaning only when both
// lists are equally long. With two saved and three live none is taken over, and the live ones go
// on with their own state. The read ones are deleted either way.
void cUnitAIComponent::TakeSavedWeaponAIs()
{
    if (m_ReadWeaponAIs.GetCount() == m_WeaponAIs.GetCount())
        for (int32_t i = 0; i < m_WeaponAIs.GetCount(); ++i)
            m_WeaponAIs[i]->TakeSavedChoices(*m_ReadWeaponAIs[i]);
    DeleteReadWeaponAIs();
}

// The saved entry shows one of two lists: the live weapon AIs while the AI runs, or the read ones
// when it is stopped or a read has begun. GetSavedWeaponAIAt has to choose by the same condition,
// or an index counted in one list would be used in the other.
int32_t cUnitAIComponent::GetSavedWeaponAICount() const
{
    return m_Running && !m_WeaponAIsReadView ? m_WeaponAIs.GetCount() : m_ReadWeaponAIs.GetCount();
}

cUAIWeapon* cUnitAIComponent::GetSavedWeaponAIAt(int32_t i) const
{
    return m_Running && !m_WeaponAIsReadView ? m_WeaponAIs[i] : m_ReadWeaponAIs[i];
}

void cUnitAIComponent::InsertSavedWeaponAI(cUAIWeapon* weapon, int32_t index)
{
    // From the first insertion on, the entry shows the read list even on a running AI, so that
    // count and elements agree with what is being inserted. DeleteReadWeaponAIs switches it back.
    m_WeaponAIsReadView = true;
    InsertOwnedAt(m_ReadWeaponAIs, weapon, index);
}

void cUnitAIComponent::RemoveSavedWeaponAI(int32_t index)
{
    // A read into a running AI leaves its own weapon AIs alone: from then on the entry shows the read ones.
    if (m_Running && !m_WeaponAIsReadView) {
        // With two live weapon AIs and nothing read, this first removal turns the count from 2 to
        // 0, so a caller that empties the list is done without one having been deleted.
        m_WeaponAIsReadView = true;
        return;
    }
    RemoveOwnedAt(m_ReadWeaponAIs, index);
}

// Works on the read list alone. The live ones keep the weapon manager's order, which the matching
// by index in TakeSavedWeaponAIs relies on.
void cUnitAIComponent::SwapSavedWeaponAIs(int32_t i, int32_t j)
{
    if (m_ReadWeaponAIs.IsValidIndex(i) && m_ReadWeaponAIs.IsValidIndex(j))
        m_ReadWeaponAIs.Swap(i, j);
}

// Replaces the whole set with one weapon AI per weapon, in the manager's order. Pointers to the
// old ones are dead afterwards, and their choices are lost. A unit without a weapon manager ends
// with an empty set.
void cUnitAIComponent::RebuildWeapons()
{
    DeleteWeaponAIs();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitAIComponent::ClearPositionMemory>());
    cActorEntity* actor = GetActor();
    cWeaponManager* manager = actor != nullptr ? actor->GetWeaponManager() : nullptr;
    if (manager == nullptr)
        return;
    for (int32_t i = 0; i < manager->GetWeaponCount(); ++i) {
        cUAIWeapon* weapon = MakeWeaponAI(actor, manager->GetWeaponAt(i));
        weapon->SetOwnerAI(this);
        m_WeaponAIs.Add(weapon);
        GetMessageManager()->AddListener(cMessageListener::Make<&cUnitAIComponent::ClearPositionMemory>(
            this, cMessageListener::kFilterSenderAndType, actor, ClassIdOf(cUAIWeapon::GetClassDescriptor()),
            kUAIWeaponMsgBestTargetChanged));
    }
}

void cUnitAIComponent::OnWeaponsChanged(cRoutedMessage*)
{
    RebuildWeapons();
    // The new weapon AIs have chosen nothing yet, so a think step follows at once instead of at
    // the next timer; its dt of zero leaves the clocks as they are.
    Refresh(0.0f, 0);
}

// Returns null when no weapon AI handles this weapon. The result is valid until the next
// RebuildWeapons, so it should be looked up again and not stored.
cUAIWeapon* cUnitAIComponent::FindWeaponAI(const cWeapon* weapon) const
{
    for (cUAIWeapon* ai : m_WeaponAIs)
        if (ai->GetWeapon() == weapon)
            return ai;
    return nullptr;
}

void cUnitAIComponent::ClearWeaponFlags()
{
    for (cUAIWeapon* ai : m_WeaponAIs)
        ai->ClearFlags();
}

void cUnitAIComponent::ClearWeaponTargets()
{
    // References are gathered first because AimAt may reach handlers that rebuild the set, which
    // would change the array under the loop and delete its elements.
    tObjectRefArray<cUAIWeapon> weapons{1};
    for (cUAIWeapon* weapon : m_WeaponAIs)
        weapons.Add(tObjectRef<cUAIWeapon>(weapon));
    for (const tObjectRef<cUAIWeapon>& weapon : weapons) {
        if (weapon.Get() == nullptr)
            continue;
        cAttackTarget none;
        none.SetLocation(kTargetLocationWhole);
        weapon->AimAt(none, true);
        // Tested again because the AimAt just above may have ended this very weapon AI.
        if (weapon.Get() != nullptr)
            weapon->ClearFlags();
    }
}

// ---- The soldier

void cSoldierAI::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSoldierAI;
    descriptor.AddProperty(cProperty::InitInt<&C::GetBestMountPosIndex, &C::SetBestMountPosIndex>("BestMountPosIndex"));
    // Unlike the lists of references in the base class, this one holds pointers to scores that
    // belong to the list, edited with the same helpers as the read weapon AIs.
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetMountPosScoreCount, &C::GetMountPosScoreAt,
                                                        &C::InsertMountPosScore, &C::RemoveMountPosScore,
                                                        &C::SwapMountPosScores>("MountPosScores"));
}

QV_DEFINE_DESCRIPTOR(cSoldierAI, cUnitAIComponent, Creatable, &cSoldierAI::DescribeClass)

void cSoldierAI::InsertMountPosScore(cFloato* score, int32_t index)
{
    // The score passes to the list here, so the caller must not delete it.
    InsertOwnedAt(m_MountPosScores.Elements, score, index);
}

void cSoldierAI::RemoveMountPosScore(int32_t index) { RemoveOwnedAt(m_MountPosScores.Elements, index); }
