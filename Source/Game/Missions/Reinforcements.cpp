/*
 * Builds a level's reinforcement rules, describes their records to the property system and ties
 * them to the running world. Installing registers a maker and a runner; the runner finds the
 * world's rules and calls Start or Stop. Start makes the object the entities' current team records
 * and, in multiplayer, puts Update on the timer, and Stop takes both back. Most team questions go
 * through GetDefaultSoldier, which may write to the record it finds. Supply is counted from
 * template values read by GetSupplyFacts, whose source can be replaced.
 */
#include "Source/Game/Missions/Reinforcements.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/ReinforcementArrival.h"
#include "Source/Game/Missions/ReinforcementWaves.h"
#include "Source/Game/Missions/SupportCalls.h"
#include "Source/Game/World/LevelBehaviourList.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int32_t kAxisSide = 1;
// While this is null, GetSupplyFacts reads the template's own parts.
tSupplyFactsReader g_SupplyReader = nullptr;

cObject* MakeRules()
{
    return new cReinforcementSystem;
}

// A world without rules, or with rules of another class, is passed over, because
// GetWorldReinforcements answers null for both.
void RunRules(cQVWorld& world, bool start)
{
    cReinforcementSystem* rules = GetWorldReinforcements(&world);
    if (rules == nullptr)
        return;
    if (start)
        rules->Start();
    else
        rules->Stop();
}

// The army-management part's integer property; 0 without it.
int32_t IntOf(cObject* part, const char* name)
{
    // The kind is checked before GetInt, so a property of the right name but another type also
    // reads as 0.
    const cProperty* property = part->GetDescriptor()->FindProperty(cString(name));
    return property != nullptr && property->GetKind() == kPropertyInt ? property->GetInt(part) : 0;
}
} // namespace

void cReinforcementUnitMountedSoldier::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cReinforcementUnitMountedSoldier;
    // The quoted name, not the C++ member, is what FindProperty looks up, so renaming it changes
    // what readers by name find.
    descriptor.AddProperty(cProperty::InitInt<&M::GetCount, &M::SetCount>("Count"));
    descriptor.AddProperty(cProperty::InitString<&M::GetSoldierBase, &M::SetSoldierBase>("SoldierBase"));
}

QV_DEFINE_DESCRIPTOR(cReinforcementUnitMountedSoldier, cObject, Creatable,
                     &cReinforcementUnitMountedSoldier::DescribeClass)

void cReinforcementUnit::DescribeClass(cClassDescriptor& descriptor)
{
    using U = cReinforcementUnit;
    descriptor.AddProperty(cProperty::InitInt<&U::GetCount, &U::SetCount>("Count"));
    descriptor.AddProperty(cProperty::InitString<&U::GetUnitBase, &U::SetUnitBase>("UnitBase"));
    // A list property is worked through five functions: count, get, insert, remove and swap. The
    // required class is given as text, so it has to match the name of the element's class exactly.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&U::GetMountedSoldierCount, &U::GetMountedSoldierAt, &U::InsertMountedSoldier,
                                                  &U::RemoveMountedSoldierAt, &U::SwapMountedSoldiers>("MountedSoldiers"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cReinforcementUnitMountedSoldier"));
    descriptor.AddProperty(cProperty::InitInt<&U::GetDororizireMode, &U::SetDororizireMode>("DororizireMode"));
}

QV_DEFINE_DESCRIPTOR(cReinforcementUnit, cObject, Creatable, &cReinforcementUnit::DescribeClass)

void cTeamRace::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTeamRace;
    descriptor.AddProperty(cProperty::InitInt<&T::GetTeam, &T::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetSide, &T::SetSide>("Side"))
        ->SetAttribute(kAttributeEnumeration, NewSideEnumAttribute());
    descriptor.AddProperty(cProperty::InitString<&T::GetReinforcementArriveTo, &T::SetReinforcementArriveTo>(
        "ReinforcementArriveTo"));
    descriptor.AddProperty(cProperty::InitString<&T::GetReinforcementDeployAt, &T::SetReinforcementDeployAt>(
        "ReinforcementDeployAt"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetReinforcementDelayModifier, &T::SetReinforcementDelayModifier>(
        "ReinforcementDelayModifier"));
    descriptor.AddProperty(cProperty::InitString<&T::GetDefaultSoldier, &T::SetDefaultSoldier>("DefaultSoldier"));
    // The fill-in-place attribute belongs with SetSupport's empty body: a reader that made a new
    // cSupport and set it would have it ignored, and the values read would be lost.
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetSupport, &T::SetSupport>("Support"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cTeamRace, cObject, Creatable, &cTeamRace::DescribeClass)

cTeamRace::cTeamRace() : m_Support(new cSupport)
{
    // The support asks its owner for team and side through cSupportOwner, so a later SetTeam or
    // SetSide is seen without telling the support.
    m_Support->SetOwner(this);
}

// Delegates to the default constructor, so the support exists and has its owner before the fields
// are set.
cTeamRace::cTeamRace(int32_t team, int32_t side, const char* defaultSoldier) : cTeamRace()
{
    m_Team = team;
    m_Side = side;
    m_DefaultSoldier = defaultSoldier;
}

cTeamRace::~cTeamRace()
{
    // The owner is cleared before Destroy so that the support holds no pointer to a record that is
    // going away.
    m_Support->SetOwner(nullptr);
    m_Support->Destroy();
}

void cReinforcementSystem::DescribeClass(cClassDescriptor& descriptor)
{
    using R = cReinforcementSystem;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&R::GetTeamRecordCount, &R::GetTeamRecordAt, &R::InsertTeamDescriptor,
                                                  &R::RemoveTeamDescriptorAt, &R::SwapTeamDescriptors>("TeamDescriptors"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cTeamRace"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&R::GetLooserReinforcementCount, &R::GetLooserReinforcementAt,
                                                  &R::InsertLooserReinforcement, &R::RemoveLooserReinforcementAt,
                                                  &R::SwapLooserReinforcements>("LooserReinforcements"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cReinforcement"));
    descriptor.AddProperty(cProperty::InitInt<&R::GetMultiSupplyLimit, &R::SetMultiSupplyLimit>("MultiSupplyLimit"));
    // Values that come in through the property pass the same setter, so a stored interval below 1
    // is corrected as well. Ticks, used supply, reinforcement level and player nationalities are
    // not described here and are play state only.
    descriptor.AddProperty(
        cProperty::InitInt<&R::GetMultiReinforcementInterval, &R::SetMultiReinforcementInterval>("MultiReinforcementInterval"));
    descriptor.AddProperty(
        cProperty::InitInt<&R::GetMultiReinforcementCount, &R::SetMultiReinforcementCount>("MultiReinforcementCount"));
}

QV_DEFINE_DESCRIPTOR(cReinforcementSystem, cReferencedObject, Creatable, &cReinforcementSystem::DescribeClass)

cReinforcementSystem::cReinforcementSystem()
{
    m_TeamDescriptors.Insert(new cTeamRace(0, 0, ""), -1);
    m_TeamDescriptors.Insert(new cTeamRace(1, kAxisSide, "ax_Rifleman"), -1);
    m_TeamDescriptors.Insert(new cTeamRace(2, kAlliedSide, "al_Rifleman"), -1);
    // The wave count-down belongs to multiplayer games alone.
    const cGameMode* mode = GetCurrentGameMode();
    cWaveCountdownView& view = GetWaveCountdownView();
    // Outside multiplayer Start puts no Update on the timer, so nothing there would later hide a
    // count-down still on the screen. No current game mode counts as not multiplayer.
    if ((mode == nullptr || !mode->IsMultiplayer()) && view.Exists())
        view.Show(false);
}

cReinforcementSystem::~cReinforcementSystem()
{
    // The timer calls Update on this object, so it must be gone before the memory is, even when
    // Stop was not called.
    if (m_UpdateRegistered)
        GetTimeManager()->RemoveTimer(this, &cReinforcementSystem::Update);
    // The installed records are cleared only when they are still this object; if another world's
    // rules have taken the place, they stay.
    if (&GetReinforcementSystem() == static_cast<cTeamRecords*>(this))
        SetReinforcementSystem(nullptr);
}

// A lookup that can change the record: GetTeamSide, GetSupportOfTeam, GetDefaultSoldierOfTeam and
// RecountSupply all pass through here and share that effect.
cTeamRace* cReinforcementSystem::GetDefaultSoldier(int32_t team)
{
    for (int32_t i = 0; i < m_TeamDescriptors.Count(); ++i)
    {
        cTeamRace* record = m_TeamDescriptors.At(i);
        if (record->GetTeam() != team)
            continue;
        // Only an empty name is filled, by the side held at that moment. A later SetSide does not
        // change a rifleman already filled in.
        if (record->GetDefaultSoldier().IsEmpty())
            record->SetDefaultSoldier(cString(record->GetSide() == kAlliedSide ? "al_Rifleman" : "ax_Rifleman"));
        return record;
    }
    return nullptr;
}

const cTeamRace* cReinforcementSystem::FindTeamRecord(int32_t team) const
{
    for (int32_t i = 0; i < m_TeamDescriptors.Count(); ++i)
        if (const cTeamRace* record = m_TeamDescriptors.At(i); record->GetTeam() == team)
            return record;
    return nullptr;
}

int32_t cReinforcementSystem::GetTeamSide(int32_t team)
{
    const cTeamRace* record = GetDefaultSoldier(team);
    return record != nullptr ? record->GetSide() : 0;
}

// The index is the place in the list, not the team number: with records for teams 4 and 1 in that
// order, index 0 gives team 4's support.
cSupport* cReinforcementSystem::GetSupportAt(int32_t index)
{
    const cTeamRace* record = m_TeamDescriptors.At(index);
    return record != nullptr ? record->GetSupport() : nullptr;
}

cSupport* cReinforcementSystem::GetSupportOfTeam(int32_t team)
{
    const cTeamRace* record = GetDefaultSoldier(team);
    return record != nullptr ? record->GetSupport() : nullptr;
}

cString cReinforcementSystem::GetDefaultSoldierOfTeam(int32_t team)
{
    const cTeamRace* record = GetDefaultSoldier(team);
    return record != nullptr ? record->GetDefaultSoldier() : cString();
}

// The tick count is not reset here, so the wave schedule goes on from the value m_Ticks holds.
void cReinforcementSystem::Start()
{
    m_UsedSupply = 0;
    ResetArrivalMessageTimes();
    SetReinforcementSystem(this);
    const cGameMode* mode = GetCurrentGameMode();
    // The flag keeps a second Start without a Stop from adding a second timer, which would make
    // the ticks run twice as fast.
    if (mode != nullptr && mode->IsMultiplayer() && !m_UpdateRegistered)
    {
        // Two calls a second make one tick half a second; GetCountdown's doubling of interval and
        // delay depends on this rate.
        GetTimeManager()->AddTimer(kGameLogicDomain, 2.0f, 2, this, &cReinforcementSystem::Update);
        m_UpdateRegistered = true;
    }
    // No null test is needed for the support, since each cTeamRace makes its own on construction
    // and keeps it until its destructor.
    for (int32_t i = 0; i < m_TeamDescriptors.Count(); ++i)
        ApplySupportDefaults(*m_TeamDescriptors.At(i)->GetSupport());
}

void cReinforcementSystem::Stop()
{
    GetTimeManager()->RemoveTimer(this, &cReinforcementSystem::Update);
    // Clearing the flag lets a later Start register Update again and spares the destructor a
    // second removal.
    m_UpdateRegistered = false;
    if (&GetReinforcementSystem() == static_cast<cTeamRecords*>(this))
        SetReinforcementSystem(nullptr);
}

// Starts from zero and adds units first, then calls left. Two own units of value 5, an allied one
// of 10 and two artillery calls at a template value of 8 give 5 + 5 + 10 + 16 = 36. The calls are
// the team's own; those of its allies are not added.
void cReinforcementSystem::RecountSupply(int32_t team)
{
    m_UsedSupply = 0;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world != nullptr && world->GetRegistry() != nullptr)
        for (tClassSetIterator<cUnit> it(world->GetRegistry()->GetAll(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
        {
            const tSupplyFacts facts = GetSupplyFacts(unit->GetEntityBase());
            if (facts.Type != 0 || !unit->GetAlive())
                continue;
            // The team's own units are let through before the alliance table is asked, so they
            // count whatever it holds for a team with itself. For other teams only the value 1
            // counts as allied.
            if (team != unit->GetTeam() && world->GetAlliances().Get(team, unit->GetTeam()) != 1)
                continue;
            m_UsedSupply += facts.Value;
        }
    cTeamRace* record = GetDefaultSoldier(team);
    // Without a record, or with a side that is neither axis nor allied, there is no template
    // prefix to use, and the sum stays at the units' values.
    if (record == nullptr || (record->GetSide() != kAxisSide && record->GetSide() != kAlliedSide))
        return;
    const char* prefix = record->GetSide() == kAxisSide ? "ax_support_" : "al_support_";
    const cSupport& support = *record->GetSupport();
    const struct
    {
        const char* Word;
        int32_t Count;
    } kinds[] = {{"artillery", support.GetNArtilleryAttacks()},
                 {"airstrike", support.GetNAirStrikes()},
                 {"recon", support.GetNRecons()}};
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    for (const auto& kind : kinds)
    {
        // Side 1 with "recon" looks up "ax_support_recon". A call count of 0 skips the lookup, and
        // a missing holder or template adds nothing.
        cEntityBase* base = holder != nullptr && kind.Count != 0 ? holder->GetBase(cString(prefix) + kind.Word) : nullptr;
        if (base != nullptr)
            m_UsedSupply += kind.Count * GetSupplyFacts(base).Value;
    }
}

void SetSupplyFactsReader(tSupplyFactsReader reader)
{
    g_SupplyReader = reader;
}

tSupplyFacts GetSupplyFacts(const cEntityBase* base)
{
    // The installed reader is asked before any check, so it has to cope with a null base itself.
    if (g_SupplyReader != nullptr)
        return g_SupplyReader(base);
    tSupplyFacts facts;
    if (base == nullptr)
        return facts;
    const cClassDescriptor* management = cClassRegistry::FindClass("cManagementBase");
    // Until that class is registered every template reads as value 0 and type 0. Units then count
    // as ordinary and still keep a team from its loser reinforcement, but add nothing to the
    // supply.
    if (management == nullptr)
        return facts;
    for (int32_t i = 0; i < base->GetComponentBaseCount(); ++i)
    {
        cComponentBase* part = base->GetComponentBaseAt(i);
        // Classes derived from the management class match too, and the first matching part
        // decides.
        if (part == nullptr || !part->GetDescriptor()->IsKindOf(management))
            continue;
        facts.Value = IntOf(part, "Value");
        facts.Type = IntOf(part, "Type");
        break;
    }
    return facts;
}

cReinforcementSystem* GetWorldReinforcements(cQVWorld* world)
{
    // The world holds its rules under a more general type; the cast gives null when they are not a
    // cReinforcementSystem.
    return world != nullptr ? dynamic_cast<cReinforcementSystem*>(GetReinforcementRules(*world)) : nullptr;
}

void InstallReinforcementRules()
{
    SetReinforcementRulesMaker(&MakeRules);
    SetReinforcementRulesRunner(&RunRules);
    InstallSupportCalls();
}

// Rules of a world still running get no Stop through RunRules after this; their destructor then
// takes away the timer and the installed team records.
void UninstallReinforcementRules()
{
    SetReinforcementRulesMaker(nullptr);
    SetReinforcementRulesRunner(nullptr);
    cSupport::SetPlaneHandling(-1, nullptr);
}
