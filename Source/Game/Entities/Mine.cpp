/*
 * Springs a mine on a unit that came close and then moves away. The timer set in Activate calls
 * UpdateTrigger, which gathers hostile units within range into m_Candidates and calls Explode once
 * one is farther off than the closest distance stored for it. Explode passes damage, effect and
 * the decal option through the replaceable seam, then hides the model and sets the status that
 * ends further checks. Whether the local player sees the model follows from m_Visibility and the
 * status, worked out again at every check. Without a template the timer never triggers an
 * explosion.
 */
#include "Source/Game/Entities/Mine.h"

#include <algorithm>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/Damage.h"

namespace
{
constexpr float kMineCheckFrequency = 5.0f;
constexpr int32_t kMinePerDomainSecond = 2;

cMineExplosionSeam g_DefaultMineExplosion;
cMineExplosionSeam* g_MineExplosion = &g_DefaultMineExplosion;
} // namespace

void cMineExplosionSeam::ApplyDamage(cObject* damage, cMine& mine, const tVec3& at)
{
    // The template stores a plain cObject, so the cast decides: null or an object of another class
    // does no damage.
    if (auto* point = dynamic_cast<cPointDamage*>(damage))
        point->Apply(nullptr, at.x, at.y, at.z, nullptr, &mine, 0.0f, 0.0f, 0.0f);
}

void cMineExplosionSeam::PlayEffectAt(const cString& name, const tVec3& at, const tVec3& direction)
{
    if (!name.IsEmpty())
        GetRecordSet()->PlayEffectAt(name, at, direction, true);
}

bool cMineExplosionSeam::DynamicDecals()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetDynamicDecals();
}

cMineExplosionSeam& GetMineExplosionSeam() { return *g_MineExplosion; }
void SetMineExplosionSeam(cMineExplosionSeam* seam) { g_MineExplosion = seam != nullptr ? seam : &g_DefaultMineExplosion; }

void cMineBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cMineBase;
    descriptor.AddProperty(cProperty::InitFloat<&B::GetActivationRange, &B::SetActivationRange>("ActivationRange"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetDamage, &B::SetDamage>("Damage"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cPointDamage"));
    descriptor.AddProperty(cProperty::InitString<&B::GetExplosionEffect, &B::SetExplosionEffect>("ExplosionEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitString<&B::GetExplosionDecal, &B::SetExplosionDecal>("ExplosionDecal"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetDetectsSoldiers, &B::SetDetectsSoldiers>("DetectsSoldiers"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetDetectsVehicles, &B::SetDetectsVehicles>("DetectsVehicles"));
}

QV_DEFINE_DESCRIPTOR(cMineBase, cQVEntityBase, Creatable, &cMineBase::DescribeClass)

cMineBase::~cMineBase() { delete m_Damage; }

void cMineBase::SetDamage(cObject* damage)
{
    // Without this test, setting the same object again would delete it and keep a pointer to freed
    // memory.
    if (damage == m_Damage)
        return;
    delete m_Damage;
    m_Damage = damage;
}

void cMine::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cMine;
    // Element i holds what team i knows, so swapping two elements swaps the knowledge of two
    // teams.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&M::GetVisibilityCount, &M::GetVisibilityAt, &M::InsertVisibility, &M::RemoveVisibilityAt,
                                                  &M::SwapVisibility>("Visibility"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cBoolo"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&M::GetStatus, &M::SetStatus>("Status"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Inactive"}, {1, "Active"}, {2, "Exploded"}}));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cMine, cQVEntity, &cMine::DescribeClass)

cMine::cMine()
{
    // Eight elements let teams 0 to 7 pass the range checks below; RevealToTeam does nothing for
    // team 8.
    for (int32_t team = 0; team < kTeamCount; ++team)
        m_Visibility.Insert(new cBoolo, -1);
}

cMine::~cMine()
{
    // The timer calls UpdateTrigger on this object, so it must be gone before the members are.
    GetTimeManager()->RemoveTimers(this);
    m_Candidates.clear();
}

void cMine::RevealToTeam(int32_t team)
{
    if (team >= 0 && team < m_Visibility.Count() && m_Visibility.At(team) != nullptr)
        m_Visibility.At(team)->SetValue(true);
}

bool cMine::IsKnownTo(int32_t team) const
{
    return team >= 0 && team < m_Visibility.Count() && m_Visibility.At(team) != nullptr && m_Visibility.At(team)->GetValue();
}

void cMine::Activate()
{
    cQVEntity::Activate();
    // Done before ShowModel, so a player on the mine's side sees it at once and not only after the
    // first check.
    RevealToTeam(GetTeam());
    GetTimeManager()->AddTimer(kGameLogicDomain, kMineCheckFrequency, kMinePerDomainSecond, this, &cMine::UpdateTrigger);
    ShowModel();
}

void cMine::Deactivate()
{
    cQVEntity::Deactivate();
    GetTimeManager()->RemoveTimers(this);
    SetSceneModelsHidden(*this, false, false);
}

void cMine::ShowModel()
{
    SetSceneModelsHidden(*this, !(IsKnownTo(LocalPlayerTeam()) && m_Status == kMineActive), false);
}

bool cMine::Detects(const cQVEntity& unit, const cMineBase* base) const
{
    // A unit that is neither soldier nor vehicle cannot set the mine off, whatever the template
    // says.
    if (dynamic_cast<const cSoldier*>(&unit) != nullptr)
        return base->GetDetectsSoldiers();
    if (dynamic_cast<const cVehicle*>(&unit) != nullptr)
        return base->GetDetectsVehicles();
    return false;
}

void cMine::CollectCandidates(const cMineBase* base)
{
    cAreaWorld* world = cAreaWorld::Current();
    if (world == nullptr)
        return;
    const float r = base->GetActivationRange();
    const tVec3& here = GetPosition();
    m_Collected.clear();
    world->QueryUnitsInRadius(here, r, m_Collected);
    for (cQVEntity* unit : m_Collected)
    {
        if (unit == nullptr || !Detects(*unit, base) || TeamRelation(GetTeam(), unit->GetTeam()) == 1)
            continue;
        const float d2 = (unit->GetPosition() - here).LengthSquared();
        // The limit itself is outside: with range 5, a unit exactly 5 away gives 25 < 25 and is
        // left out.
        if (!(d2 < r * r))
            continue;
        const bool known = std::any_of(m_Candidates.begin(), m_Candidates.end(),
                                       [unit](const tCandidate& c) { return c.Unit.Get() == unit; });
        // A known unit keeps its stored distance; writing the current one here would hide that it
        // has moved away.
        if (!known)
            m_Candidates.push_back({tObjectRef<cQVEntity>(unit), d2});
    }
}

void cMine::UpdateTrigger(float)
{
    // Before the status test, so knowledge or status changed elsewhere reaches the model at the
    // next check.
    ShowModel();
    if (m_Status != kMineActive)
        return;
    const cMineBase* base = GetMineBase();
    if (base == nullptr)
        return;
    CollectCandidates(base);
    const tVec3& here = GetPosition();
    for (size_t i = 0; i < m_Candidates.size();)
    {
        cQVEntity* unit = m_Candidates[i].Unit.Get();
        // A unit gone since the last check, or now of the mine's own side, leaves the list.
        if (unit == nullptr || unit->GetTeam() == GetTeam())
        {
            // The next entry slides into slot i, so the index is not raised. Starting over after a
            // unit changed sides does no harm, since entries already passed compare equal to their
            // stored distance.
            m_Candidates.erase(m_Candidates.begin() + static_cast<std::ptrdiff_t>(i));
            if (unit != nullptr)
                i = 0;
            continue;
        }
        // Example with distances 4, 3 and 3.1: 16 is stored on entry, 9 replaces it, then 9.61 is
        // more than 9 and the mine explodes. Leaving the range does not drop a unit, so moving out
        // counts as moving away.
        const float d2 = (unit->GetPosition() - here).LengthSquared();
        if (d2 <= m_Candidates[i].DistanceSquared)
        {
            m_Candidates[i].DistanceSquared = d2;
            ++i;
            continue;
        }
        RevealToTeam(unit->GetTeam());
        Explode();
        return;
    }
}

void cMine::PlaceExplosionDecal(const cMineBase* base)
{
    cAreaWorld* world = cAreaWorld::Current();
    const std::string name = base->GetExplosionDecal().GetText();
    if (world == nullptr)
        return;
    cQVEntity* decal = world->CreateEntity(name);
    if (decal == nullptr)
    {
        // A template name that is not found costs only the decal; Explode goes on.
        world->ReportFault("mine " + GetStringID() + ": no entity template \"" + name + "\" for its explosion decal");
        return;
    }
    decal->SetPosition(GetPosition());
    decal->SetDiedAt(GetTimeManager()->GetTime(kGameLogicDomain));
    world->StartEntity(decal, world->NextFreeName(name));
}

void cMine::Explode()
{
    const cMineBase* base = GetMineBase();
    // A copy, so damage and effect use the same point even if the mine is moved meanwhile.
    const tVec3 here = GetPosition();
    cMineExplosionSeam& services = GetMineExplosionSeam();
    if (base != nullptr && base->GetDamage() != nullptr)
        services.ApplyDamage(base->GetDamage(), *this, here);
    if (base != nullptr)
        services.PlayEffectAt(base->GetExplosionEffect(), here, tVec3(0.0f, 0.0f, 1.0f));
    if (base != nullptr && !base->GetExplosionDecal().IsEmpty() && GetModel() && services.DynamicDecals())
        PlaceExplosionDecal(base);
    SetSceneModelsHidden(*this, true, false);
    // From here on UpdateTrigger stops after ShowModel, which keeps the model hidden because the
    // status is no longer active.
    SetStatus(kMineExploded);
    if (cSoundComponent* sound = FindSoundComponent(*this, kSoundEffectSet))
        sound->PlayEvent(kSoundEventDeath, 0, 1.0f);
}
