// Melee at a mount point: attackers take places, go inside and trade blows with the seated soldiers at each
// "Interval" of "GameLogic" time, with a surprise bonus that wears off.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/ControllerSettings.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountOrders.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Used when the settings leave the interval or the release time at 0 (or out): a tick of 0 seconds would
// never come round, and a release time of 0 would divide by zero.
constexpr float kDefaultMeleeInterval = 1.0f;
constexpr float kDefaultSurpriseReleaseTime = 10.0f;
// MeleeTick holds the factor at this or above before each exchange, so there an attacker's blow of
// 20 hp counts at least 15.
constexpr float kLowestSurpriseFactor = 0.75f;
// The melee area reaches this far beyond the body's box.
constexpr float kMeleeAreaMargin = 1.0f;

// One copy for all mount points; it holds the struct's own initial values until ReadMeleeSettings
// fills it.
tMeleeSettings g_MeleeSettings;

// A setting left out or out of range falls back to its default: said once per key, not at every mount point.
void ReportMeleeFallback(const char* key, float value)
{
    // Holds strings, so keys are compared by their text and not by pointer.
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), key) != reported.end())
        return;
    reported.emplace_back(key);
    const std::string text = std::string("Melee setting \"") + key + "\" is missing or out of range; the default " +
                             std::to_string(value) + " is used\n";
    Platform::DebugOutput(text.c_str());
}

bool IsLivingFighter(cEntity* entity)
{
    // Null or an entity that is no cQVEntity fails the cast and is no fighter. An inactive one
    // does not count either, even when alive.
    auto* game = dynamic_cast<cQVEntity*>(entity);
    return game != nullptr && game->Alive && entity->IsActive();
}

void SetHiddenOf(cEntity* soldier, bool hidden)
{
    // Does nothing for null or a soldier without a human controller.
    if (auto* controller = soldier != nullptr ? soldier->GetComponent<cHumanController>() : nullptr)
        controller->SetHidden(hidden);
}

// The soldier's melee blow from his template.
void MeleeDamageOf(cEntity* soldier, float& hp, int32_t& level)
{
    // A missing template or damage value gives 0 hp at level 0; the fighter keeps his turn in the
    // exchange, with an empty blow.
    auto* base = soldier != nullptr ? dynamic_cast<cSoldierBase*>(soldier->GetEntityBase()) : nullptr;
    auto* value = base != nullptr ? dynamic_cast<cDamageValue*>(base->GetMeleeDamage()) : nullptr;
    hp = value != nullptr ? value->GetHP() : 0.0f;
    level = value != nullptr ? value->GetLevel() : 0;
}

// The front of a list is hit more often: index floor(n u^2), u in steps of 0.01.
int32_t DrawVictim(int32_t count)
{
    // With 4 fighters, u = 0.3 gives 0.36 and index 0, u = 0.8 gives 2.56 and index 2; about half
    // of the draws hit the first. A count of 0 would give index -1, so callers must pass at least
    // 1.
    const float u = float(GetRandomInt(1, 0, 99)) * 0.01f;
    return std::min(count - 1, int32_t(float(count) * u * u));
}

void DispatchMelee(cEntity* owner, int32_t number)
{
    // The melee messages have no value of their own; they go out from the owner under the class id
    // of cMountPoint with a placeholder float.
    tMessageParameter<float> empty(kEmptyMessageValue);
    GetMessageManager()->Dispatch(owner, int32_t(cMountPoint::GetClassDescriptor()->GetClassId()), number, cString(),
                                  &empty);
}
} // namespace

const tMeleeSettings& GetMeleeSettings()
{
    return g_MeleeSettings;
}

void ReadMeleeSettings()
{
    const float release = kSurpriseReleaseTimeSetting.Get();
    g_MeleeSettings.SurpriseReleaseTime = release > 0.0f ? release : kDefaultSurpriseReleaseTime;
    // Written as a negated comparison so that a NaN is reported and replaced as well.
    if (!(release > 0.0f))
        ReportMeleeFallback("SurpriseReleaseTime", kDefaultSurpriseReleaseTime);
    g_MeleeSettings.MaxSurpriseFactor = kMaxSurpriseFactorSetting.Get();
    // Counted in ticks, not seconds; the cast drops any fraction.
    g_MeleeSettings.FirstMeleeDelay = int32_t(kFirstMeleeDelaySetting.Get());
}

float ReadMeleeInterval()
{
    const float interval = kMeleeIntervalSetting.Get();
    if (interval > 0.0f)
        return interval;
    ReportMeleeFallback("Interval", kDefaultMeleeInterval);
    return kDefaultMeleeInterval;
}

bool cMountPoint::IsEnemy(cEntity* soldier) const
{
    auto* carrier = dynamic_cast<cQVEntity*>(GetOwner());
    auto* attacker = dynamic_cast<cQVEntity*>(soldier);
    if (carrier == nullptr || attacker == nullptr)
        return false;
    // Stands in when there is no world or the world has no alliance, so the teams can still be
    // compared.
    static const cAlliance kDefaultAlliance;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const cAlliance* alliance = world != nullptr && world->GetAlliance() != nullptr ? world->GetAlliance() : &kDefaultAlliance;
    // Only -1 is an enemy. A missing carrier or attacker has already counted as none, which sends
    // ReserveAttackerPoint and ReleaseAttackerPoint down their branch for friends.
    return alliance->Get(carrier->GetTeam(), attacker->GetTeam()) == -1;
}

int32_t cMountPoint::ReserveAttackerPoint(cEntity* soldier, tVec3& point)
{
    // For anyone but an enemy this only asks whether a seat is free: nothing is reserved and point
    // is left unwritten.
    if (!IsEnemy(soldier))
        return FindFreePosition(nullptr) >= 0 ? 0 : -1;
    if (m_FreeAttackerPoints == 0)
        return -1;
    // The place stays taken until ReleaseAttackerPoint or RemoveAttacker gives it back. The 0
    // returned below means success and is not a place number.
    --m_FreeAttackerPoints;
    point = ReferencePosition();
    return 0;
}

void cMountPoint::ReleaseAttackerPoint(cEntity* soldier, int32_t /*value*/)
{
    // Capped at the number of mount positions, because a place can come back here and through
    // RemoveAttacker.
    if (IsEnemy(soldier))
        m_FreeAttackerPoints = std::min(m_FreeAttackerPoints + 1, m_MountPositions.GetCount());
}

bool cMountPoint::IsInsideMeleeArea(cEntity* soldier)
{
    // The body model is preferred; the owner's model serves when there is none.
    cTNode* node = m_BodyModel ? m_BodyModel.Get() : m_OwnerModel.Get();
    if (node == nullptr || soldier == nullptr)
        return false;
    const tBoundingBox* box = nullptr;
    if (auto* model = dynamic_cast<cTModel*>(node))
        box = model->GetLocalBoundingBox();
    else if (auto* group = dynamic_cast<cTGroup*>(node))
    {
        // A group may not have its box yet; without this step the test below would answer false
        // for it.
        if (group->GetLocalBoundingBox() == nullptr)
            group->UpdateBoundingBox();
        box = group->GetLocalBoundingBox();
    }
    if (box == nullptr)
        return false;
    auto* game = dynamic_cast<cQVEntity*>(soldier);
    const tVec3 at = game != nullptr ? game->GetCachedPosition() : soldier->GetPosition();
    // The soldier is brought into the node's own space, so the box turns with the body. A box from
    // -2 to 2 in x then takes in positions between -3 and 3, the ends left out.
    const tVec3 local = node->GetInverseWorldMatrix().TransformPoint(at);
    const float margin = kMeleeAreaMargin;
    return local.x > box->min.x - margin && local.x < box->max.x + margin && local.y > box->min.y - margin &&
           local.y < box->max.y + margin && local.z > box->min.z - margin && local.z < box->max.z + margin;
}

void cMountPoint::AddAttacker(cEntity* soldier)
{
    if (soldier == nullptr)
        return;
    cEntity* owner = GetOwner();
    // Tested before the record is added, so only the first attacker gives the owner the melee
    // order and restarts the delay that MeleeTick counts.
    if (m_MountedAttackers.GetCount() == 0)
    {
        GetMountOrders()->ReceiveCommand(owner, new cCmdMelee, false);
        m_MeleeDelay = 0;
    }
    auto* record = new cMountedAttacker;
    record->SetSoldier(soldier);
    m_MountedAttackers.Add(record);
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    // Each attacker renews the time, so a steady stream earns the bonus once. With a setting of 30
    // and arrivals at 100, 120 and 140, the gaps of 20 leave the factor alone after the first.
    if (kTimeBetweenSurprisesSetting.Get() < now - m_LastAttackerMeleeTime)
        m_SurpriseFactor = kMaxSurpriseFactorSetting.Get();
    m_LastAttackerMeleeTime = now;
    // The soldier is now inside. RemoveAttacker undoes both steps, but only for one who is alive.
    SetHiddenOf(soldier, true);
    soldier->SetVisible(false);
    // An attack ends a building's disguise and its timer.
    if (auto* building = dynamic_cast<cBuilding*>(owner))
    {
        building->SetMasquaraded(false);
        building->SetMasquaradingTimer(false);
    }
}

void cMountPoint::RemoveAttacker(cEntity* soldier)
{
    for (int32_t i = 0; i < m_MountedAttackers.GetCount(); ++i)
    {
        if (m_MountedAttackers[i]->GetSoldierRef().Get() != soldier)
            continue;
        // Taken out of the list before it is deleted, so the list does not hold a dead record. The
        // swap changes the order, which the loop does not mind because it stops here.
        cMountedAttacker* record = m_MountedAttackers[i];
        m_MountedAttackers.RemoveAtSwap(i);
        record->Delete();
        m_FreeAttackerPoints = std::min(m_FreeAttackerPoints + 1, m_MountPositions.GetCount());
        break;
    }
    auto* game = dynamic_cast<cQVEntity*>(soldier);
    // A dead soldier stays hidden and invisible. This part also runs for a soldier who had no
    // record.
    if (game != nullptr && game->Alive)
    {
        SetHiddenOf(soldier, false);
        soldier->SetVisible(true);
    }
}

// Keeps the order of the mount lists. That order matters, since DrawVictim hits the front more
// often.
void cMountPoint::CollectFighters(std::vector<cEntity*>& defenders, std::vector<cEntity*>& attackers) const
{
    defenders.clear();
    attackers.clear();
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
        if (cEntity* soldier = SoldierOf(m_Mounted[i]); IsLivingFighter(soldier))
            defenders.push_back(soldier);
    for (int32_t i = 0; i < m_MountedAttackers.GetCount(); ++i)
        if (auto* soldier = static_cast<cEntity*>(m_MountedAttackers[i]->GetSoldierRef().Get()); IsLivingFighter(soldier))
            attackers.push_back(soldier);
}

// Same test as CollectFighters but without lists, so it can run in the middle of an exchange while
// ResolveMelee's own lists are in use.
void cMountPoint::CountFighters(int32_t& defenders, int32_t& attackers) const
{
    defenders = 0;
    attackers = 0;
    for (int32_t i = 0; i < m_Mounted.GetCount(); ++i)
        defenders += IsLivingFighter(SoldierOf(m_Mounted[i])) ? 1 : 0;
    for (int32_t i = 0; i < m_MountedAttackers.GetCount(); ++i)
        attackers += IsLivingFighter(static_cast<cEntity*>(m_MountedAttackers[i]->GetSoldierRef().Get())) ? 1 : 0;
}

void cMountPoint::UpdateMeleeWeight()
{
    int32_t defenders = 0;
    int32_t attackers = 0;
    CountFighters(defenders, attackers);
    const int32_t all = defenders + attackers;
    // The defenders' share: 3 defenders against 1 attacker give 0.75. With nobody left it is the
    // even 0.5, which also avoids dividing by zero.
    m_LastMeleeWeight = all > 0 ? float(defenders) / float(all) : 0.5f;
}

void cMountPoint::MeleeTick(float elapsed)
{
    const tMeleeSettings& settings = GetMeleeSettings();
    // With a FirstMeleeDelay of 2 the first two ticks only count and the third one fights.
    // AddAttacker sets the count back to 0 for the first attacker.
    if (m_MeleeDelay < settings.FirstMeleeDelay)
    {
        ++m_MeleeDelay;
        return;
    }
    m_SurpriseFactor -= (elapsed / settings.SurpriseReleaseTime) * (1.0f - settings.MaxSurpriseFactor);
    if (m_SurpriseFactor < kLowestSurpriseFactor)
        m_SurpriseFactor = kLowestSurpriseFactor;
    ResolveMelee();
}

void cMountPoint::ResolveMelee()
{
    // Kept between exchanges so that a tick makes no heap objects; only the exchange uses them (the timer
    // never runs it from inside itself, and everything it calls counts without them).
    static std::vector<cEntity*> defenders;
    static std::vector<cEntity*> attackers;
    static std::vector<std::pair<float, int32_t>> defenderBlows;
    static std::vector<std::pair<float, int32_t>> attackerBlows;
    CollectFighters(defenders, attackers);
    const bool fighting = !defenders.empty() && !attackers.empty();
    const bool was = m_MeleeInProgress;
    // Begin and end are announced only on a change, by comparing with the state the last exchange
    // left behind.
    if (!was && fighting)
        BeginMelee();
    else if (was && !fighting)
        EndMelee();
    m_MeleeInProgress = fighting;
    if (!fighting)
        return;
    cMountOrderSeam* orders = GetMountOrders();
    defenderBlows.clear();
    attackerBlows.clear();
    // All blows are drawn up before the first one lands, so a fighter killed in this exchange
    // still strikes. Only the attackers' blows carry the surprise factor.
    for (cEntity* defender : defenders)
    {
        float hp = 0.0f;
        int32_t level = 0;
        MeleeDamageOf(defender, hp, level);
        defenderBlows.emplace_back(hp, level);
    }
    for (cEntity* attacker : attackers)
    {
        float hp = 0.0f;
        int32_t level = 0;
        MeleeDamageOf(attacker, hp, level);
        attackerBlows.emplace_back(hp * m_SurpriseFactor, level);
    }
    m_LastMeleeWeight = float(defenders.size()) / float(attackers.size() + defenders.size());
    // From the first blow on the fighters are held by reference: a death runs listeners that may end any
    // of them, and a fighter that is gone reads back as null.
    static tObjectRefArray<cEntity> heldDefenders;
    static tObjectRefArray<cEntity> heldAttackers;
    heldDefenders.SetCount(0);
    heldAttackers.SetCount(0);
    for (cEntity* defender : defenders)
        heldDefenders.Add(tObjectRef<cEntity>(defender));
    for (cEntity* attacker : attackers)
        heldAttackers.Add(tObjectRef<cEntity>(attacker));
    tObjectRef<cMountPoint> self(this);
    for (const auto& [hp, level] : defenderBlows)
    {
        // The list keeps its length while blows fall, so a draw may hit a fighter already gone;
        // that blow is lost.
        if (cEntity* victim = heldAttackers[DrawVictim(heldAttackers.GetCount())].Get())
            orders->ApplyMeleeDamage(victim, hp, level);
        // A death can end the mount point itself; its members must not be touched after that.
        if (!self)
            return;
    }
    for (const auto& [hp, level] : attackerBlows)
    {
        const int32_t victim = DrawVictim(heldDefenders.GetCount());
        // Fighters are looked at afresh after every blow: a death may have run other listeners.
        int32_t livingDefenders = 0;
        int32_t livingAttackers = 0;
        CountFighters(livingDefenders, livingAttackers);
        // The defenders strike first. If they have killed every attacker and one defender is left,
        // the remaining blows are dropped, so in a duel where both blows would kill, the defender
        // survives.
        if (livingAttackers == 0 && livingDefenders == 1)
            break;
        if (cEntity* defender = heldDefenders[victim].Get())
            orders->ApplyMeleeDamage(defender, hp, level);
        if (!self)
            return;
    }
    bool attackerLives = false;
    // Walks the held references and not m_MountedAttackers, because RemoveAttacker changes that
    // list during the loop.
    for (const tObjectRef<cEntity>& attacker : heldAttackers)
    {
        if (IsLivingFighter(attacker.Get()))
            attackerLives = true;
        else if (attacker.Get() != nullptr)
            RemoveAttacker(attacker.Get());
    }
    m_MeleeInProgress = attackerLives;
    bool defenderLives = false;
    for (const tObjectRef<cEntity>& defender : heldDefenders)
    {
        // The dead leave their seats only now, after all blows, so the seats do not change while
        // blows fall.
        if (IsLivingFighter(defender.Get()))
            defenderLives = true;
        else if (defender.Get() != nullptr)
            UnmountUnit(defender.Get(), false, false);
    }
    m_MeleeInProgress = m_MeleeInProgress && defenderLives;
    // Ends the melee in the same tick as the last death. The flag is already false, so the next
    // tick does not announce the end a second time.
    if (!m_MeleeInProgress)
        EndMelee();
}

void cMountPoint::BeginMelee()
{
    // Done before the message, so its listeners read the weight of the melee that is beginning.
    UpdateMeleeWeight();
    DispatchMelee(GetOwner(), kMountMsgMeleeBegin);
    // The seated soldiers' defence state comes with the command executors' melee states.
    GetMountOrders()->ScheduleInterfaceTick();
}

void cMountPoint::EndMelee()
{
    m_LastMeleeWeight = 0.5f;
    cEntity* owner = GetOwner();
    DispatchMelee(owner, kMountMsgMeleeEnd);
    // The stop order follows the melee order that AddAttacker gave the owner.
    auto* stop = new cCmdStop;
    stop->SetCmdFlags(0);
    GetMountOrders()->ReceiveCommand(owner, stop, false);
    GetMountOrders()->ScheduleInterfaceTick();
    // Living attackers are no longer hidden, but they keep their records and stay invisible until
    // RemoveAttacker takes them out.
    for (int32_t i = 0; i < m_MountedAttackers.GetCount(); ++i)
    {
        auto* soldier = static_cast<cEntity*>(m_MountedAttackers[i]->GetSoldierRef().Get());
        auto* game = dynamic_cast<cQVEntity*>(soldier);
        if (game != nullptr && game->Alive)
            SetHiddenOf(soldier, false);
    }
}
