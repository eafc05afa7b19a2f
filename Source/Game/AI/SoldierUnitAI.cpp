// The soldier's unit AI around mounting: it stops in a vehicle, runs on the building's timers in a
// building, and there takes the place whose weapon scores are best, swapping with the soldier who holds it.
#include "Source/Game/AI/SoldierUnitAI.h"

#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/AI/UAIWeapon.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The action bit that asks for the switch of places.
constexpr int32_t kActSwitchMountPosition = 1 << 12;
// Every soldier AI's template runs at these rates, whatever its file says.
constexpr float kSoldierRefreshFrequency = 2.5f;
constexpr float kSoldierCloseUnitsFrequency = 0.7f;
constexpr float kSoldierUpdateRFFrequency = 5.0f;

float ScoreByWeapon(cUAIWeapon& weapon, cMountPoint& mountPoint, int32_t positionIndex)
{
    return weapon.ScoreMountPosition(mountPoint.GetOwner(), positionIndex);
}
// One scoring function for all soldier AIs. It is never null, so RateMountPosition calls it
// unchecked.
tMountPositionScore g_MountPositionScore = &ScoreByWeapon;

int32_t SoldierClassIdOf(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

bool IsControllerMounted(cSoldier* soldier)
{
    const cUnitController* controller = soldier != nullptr ? soldier->GetUnitController() : nullptr;
    return controller != nullptr && controller->GetMounted();
}

cMountPoint* MountPointOfMount(cSoldier* soldier)
{
    auto* mount = dynamic_cast<cActorEntity*>(UnitAIQueries::MountOf(soldier));
    return mount != nullptr ? mount->GetMountPoint() : nullptr;
}

// The unit holding the position, or null.
cEntity* HolderOf(cMountPoint& mountPoint, int32_t index)
{
    for (int32_t i = 0; i < mountPoint.GetMountedCount(); ++i)
        if (cMountPoint::cMounted* record = mountPoint.GetMountedRecord(i); record != nullptr && record->GetIndex() == index)
            return dynamic_cast<cEntity*>(record->GetSoldierRef().Get());
    return nullptr;
}
} // namespace

tMountPositionScore GetMountPositionScore() { return g_MountPositionScore; }
// Null puts the scoring by weapon back.
void SetMountPositionScore(tMountPositionScore score) { g_MountPositionScore = score != nullptr ? score : &ScoreByWeapon; }

// Listens for the level start because a soldier may already be mounted by then; OnWorldMessage1
// makes its score list and then stops listening.
cSoldierAI::cSoldierAI()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cSoldierAI::OnWorldMessage1>(
        this, cMessageListener::kFilterType, nullptr, SoldierClassIdOf(cQVWorld::GetClassDescriptor()),
        kQVWorldMsgLevelStarted));
}

void cSoldierAI::OnReadFromSavedGame()
{
    // Drops the listener the constructor added, so a level start after loading does not rebuild
    // the score list with zeros.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldierAI::OnWorldMessage1>());
}

cSoldierAI::~cSoldierAI()
{
    // Takes off all three kinds of listener, or the router would go on calling a destroyed AI.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cSoldierAI::OnWorldMessage1>());
    router->RemoveListeners(this, MessageCallback<&cSoldierAI::OnMounted>());
    router->RemoveListeners(this, MessageCallback<&cSoldierAI::OnUnmounted>());
}

void cSoldierAI::SetUnit(cEntity* unit)
{
    cUnitAIComponent::SetUnit(unit);
    m_Soldier = dynamic_cast<cSoldier*>(unit);
    cMessageRouter* router = GetMessageManager();
    // The old unit's listeners go first, so a change of unit leaves none behind and setting the
    // same unit twice does not double them.
    router->RemoveListeners(this, MessageCallback<&cSoldierAI::OnMounted>());
    router->RemoveListeners(this, MessageCallback<&cSoldierAI::OnUnmounted>());
    if (unit == nullptr)
        return;
    const int32_t mountPoint = SoldierClassIdOf(cMountPoint::GetClassDescriptor());
    router->AddListener(cMessageListener::Make<&cSoldierAI::OnMounted>(this, cMessageListener::kFilterSenderAndType, unit,
                                                                       mountPoint, kMountMsgMount));
    router->AddListener(cMessageListener::Make<&cSoldierAI::OnUnmounted>(
        this, cMessageListener::kFilterSenderAndType, unit, mountPoint, kMountMsgUnmount));
    if (m_Soldier.Get() != nullptr)
        if (cUnitAIBase* base = GetTemplate()) {
            // Shared by every entity of the template: all its soldier AIs run at these rates.
            base->SetRefreshFrequency(kSoldierRefreshFrequency);
            base->SetRefreshCloseUnitsFrequency(kSoldierCloseUnitsFrequency);
            base->SetUpdateRFFrequency(kSoldierUpdateRFFrequency);
        }
}

void cSoldierAI::RegisterTimers()
{
    // OnMounted removes the timers; this test keeps a later registration from bringing them back
    // while the soldier is still mounted.
    if (!IsControllerMounted(dynamic_cast<cSoldier*>(m_Soldier.Get())))
        cUnitAIComponent::RegisterTimers();
}

void cSoldierAI::Refresh(float dt, int32_t ignored)
{
    // The base refresh may end with this AI destroyed. The reference then reads null, and no
    // member may be touched any more.
    tObjectRef<> self(this);
    cUnitAIComponent::Refresh(dt, ignored);
    if (self.Get() != nullptr)
        ChooseBestMountPosition();
}

void cSoldierAI::OnUnmounted(cRoutedMessage*)
{
    StartAI(0);
    // The index belonged to the mount just left and would name some other place in the next one.
    m_BestMountPosIndex = -1;
}

void cSoldierAI::OnMounted(cRoutedMessage*)
{
    // Only a vehicle stops the AI. In a building it goes on without its own timers, and its
    // refresh then chooses among the places.
    if (UnitAIQueries::IsSoldierInVehicle(m_Soldier.Get()))
        StopAI();
    RemoveTimers();
    RebuildMountPosScores();
}

void cSoldierAI::OnWorldMessage1(cRoutedMessage*)
{
    if (IsControllerMounted(dynamic_cast<cSoldier*>(m_Soldier.Get())))
        RebuildMountPosScores();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldierAI::OnWorldMessage1>());
}

void cSoldierAI::RebuildMountPosScores()
{
    // Removed from the back, so the indexes still to come stay valid.
    for (int32_t i = m_MountPosScores.Elements.GetCount() - 1; i >= 0; --i)
        RemoveMountPosScore(i);
    cMountPoint* mountPoint = MountPointOfMount(dynamic_cast<cSoldier*>(m_Soldier.Get()));
    // One zero per place, appended in order, so a score's index is the place's index. Without a
    // mount point the list stays empty.
    for (int32_t i = 0, n = mountPoint != nullptr ? mountPoint->GetMountPositionCount() : 0; i < n; ++i)
        InsertMountPosScore(new cFloato(0.0f), -1);
}

// Gives the weighted mean of the weapons' scores for the place, or 0 when the place is unusable or
// its holder is at least as good there.
float cSoldierAI::RateMountPosition(cMountPoint* mountPoint, int32_t index)
{
    if (mountPoint == nullptr || index < 0 || index >= mountPoint->GetMountPositionCount())
        return 0.0f;
    cMountPosition* position = mountPoint->GetMountPosition(index);
    if (position == nullptr || position->GetHeading() == kNoDirection || !position->GetActive())
        return 0.0f;
    const auto* base = dynamic_cast<const cSoldierAIBase*>(GetTemplate());
    const float factor = base != nullptr ? base->GetMPSWWeapon() : cSoldierAIBase().GetMPSWWeapon();
    float sum = 0.0f;
    float weight = 0.0f;
    for (int32_t i = 0; i < GetWeaponAICount(); ++i) {
        cUAIWeapon* weapon = GetWeaponAI(i);
        const float score = g_MountPositionScore(*weapon, *mountPoint, index);
        // Weights 1 and 3 with scores 0.8 and 0.4 give (0.8 + 1.2) / 4 = 0.5. The factor scales
        // sum and weight alike, so it changes the result only when it is 0.
        const float g = weapon->GetPositionWeight() * factor;
        sum += g * score;
        weight += g;
    }
    const float mine = weight != 0.0f ? sum / weight : 0.0f;
    // A place held by another soldier AI counts only when this one beats the holder's stored
    // score. With 0.5 here, a stored 0.4 lets 0.5 through, while a stored 0.5 gives 0, so equals
    // do not keep swapping.
    cEntity* holder = HolderOf(*mountPoint, index);
    if (holder != nullptr && holder != m_Soldier.Get())
        if (auto* other = dynamic_cast<cSoldierAI*>(Of(holder))) {
            // The holder's stored score, when it has one for this place.
            if (index < other->GetMountPosScoreCount())
                if (const cFloato* stored = other->GetMountPosScoreAt(index); stored != nullptr && !(stored->GetValue() < mine))
                    return 0.0f;
        }
    return mine;
}

// Rates every place of the building, keeps the scores for other soldiers to compare against, and
// notes the best index. The move itself waits for TrySwitchMountPosition.
void cSoldierAI::ChooseBestMountPosition()
{
    auto* soldier = dynamic_cast<cSoldier*>(m_Soldier.Get());
    if (!IsControllerMounted(soldier) || dynamic_cast<cBuilding*>(UnitAIQueries::MountOf(soldier)) == nullptr)
        return;
    cMountPoint* mountPoint = MountPointOfMount(soldier);
    if (mountPoint == nullptr)
        return;
    int32_t bestIndex = -1;
    float best = 0.0f;
    for (int32_t i = 0; i < mountPoint->GetMountPositionCount(); ++i) {
        const float score = RateMountPosition(mountPoint, i);
        // Positions beyond the list sized at mounting are scored but not kept.
        if (i < m_MountPosScores.Elements.GetCount())
            m_MountPosScores.Elements[i]->SetValue(score);
        // The first place is taken whatever its score, so bestIndex stays -1 only when there are
        // no places at all.
        if (bestIndex < 0 || score > best) {
            bestIndex = i;
            best = score;
        }
    }
    if (bestIndex < 0)
        return;
    // The soldier's own place is rated by the same rule and wins a tie, so he moves only for a
    // real gain. An index out of range rates 0.
    const float current = RateMountPosition(mountPoint, soldier->GetMountPosIndex());
    if (current < best)
        m_BestMountPosIndex = bestIndex;
}

bool cSoldierAI::TrySwitchMountPosition()
{
    auto* soldier = dynamic_cast<cSoldier*>(m_Soldier.Get());
    if (!IsControllerMounted(soldier) || m_BestMountPosIndex == -1 || m_BestMountPosIndex == soldier->GetMountPosIndex())
        return false;
    cMountPoint* mountPoint = MountPointOfMount(soldier);
    if (mountPoint == nullptr)
        return false;
    // Both indexes are copied before anyone gets out: an unmount message runs OnUnmounted, which
    // sets m_BestMountPosIndex back to -1.
    const int32_t old = soldier->GetMountPosIndex();
    const int32_t target = m_BestMountPosIndex;
    tObjectRef<cEntity> other(HolderOf(*mountPoint, target));
    // Both soldiers get out before either gets in, so each finds the other's place free.
    mountPoint->UnmountUnit(soldier, true, false);
    if (other.Get() != nullptr)
        mountPoint->UnmountUnit(other.Get(), true, false);
    mountPoint->MountUnit(soldier, target, true);
    // Asked again, since the reference may have gone null while the units were moved.
    if (other.Get() != nullptr) {
        mountPoint->MountUnit(other.Get(), old, true);
        // The other soldier's choice was made for the seats as they were before the swap, so it is
        // dropped until his next refresh.
        if (auto* otherAI = dynamic_cast<cSoldierAI*>(Of(other.Get())))
            otherAI->SetBestMountPosIndex(-1);
    }
    return true;
}

cFlags cSoldierAI::ExecuteActions(cFlags request, cFlags done)
{
    tObjectRef<> self(this);
    cFlags result = cUnitAIComponent::ExecuteActions(request, done);
    // The bit is reported as done only when the switch really took place. The base call comes
    // first and may destroy this AI, hence the test of `self`.
    if (self.Get() != nullptr && (request.GetFlags() & kActSwitchMountPosition) != 0 && TrySwitchMountPosition())
        result.SetFlags(result.GetFlags() | kActSwitchMountPosition);
    return result;
}
