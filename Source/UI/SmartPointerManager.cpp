#include "Source/UI/SmartPointerManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/TargetPointer.h"

namespace
{
constexpr int32_t kSmartRealTimeMode = 1;
constexpr int32_t kSmartStateBuildingMelee = 36;
constexpr int32_t kSmartWeaponCannot = 3;
constexpr int32_t kSmartWeaponNeedsMove = 2;
constexpr int32_t kSmartWeaponNow = 1;
constexpr int32_t kSmartStaticCellLimit = 32;
constexpr int32_t kSmartMoverSides = 4;

// The table of pointers, in the order command buttons index them.
constexpr const char* kSmartPointerNames[kSmartPointerCount] = {
    "DefaultPointer",  "MovePointer",    "AttackPointer",  "AttackCaterpillarPointer", "AttackTurretPointer",
    "AttackPointer",   "AttackPointer",  "MountPointer",   "AttackPosPointer",         "TurnPointer",
    "HaulPointer",     "FollowPointer",  "HealPointer",    "RepairPointer",            "DefusePointer",
    "AirStrikePointer", "ReconPointer", "ArtilleryPointer", "MovePointer",             "UnmountPointer",
};

const cString kDefault("Default");
const cString kDisabled("Disabled");

tPointerWeaponTest g_WeaponTest;

cQVWorld* SmartWorld() { return cQVWorld::GetCurrentQVWorld(); }

int32_t SmartPlayerTeam()
{
    const cQVWorld* world = SmartWorld();
    return world != nullptr ? world->GetPlayerTeam() : 0;
}

bool SmartEmperorMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}


bool Able(const char* ability, bool plain = false)
{
    cSelectionManager* selection = GetInGameSelection();
    return selection != nullptr && selection->HasAbility(cString(ability), plain);
}

bool IsSelected(const cEntity* entity)
{
    cSelectionManager* selection = GetInGameSelection();
    return selection != nullptr && entity != nullptr && selection->IsSelected(entity);
}

std::vector<cActorEntity*> SelectedActors()
{
    std::vector<cActorEntity*> actors;
    if (cSelectionManager* selection = GetInGameSelection())
        selection->TestSelection(
            [&actors](cActorEntity& actor) {
                actors.push_back(&actor);
                return false;
            },
            false);
    return actors;
}

// The low byte of the side table as the decisions read it: hostile, friendly or neither.
enum class eSmartRelation
{
    Hostile,
    Friendly,
    Neither
};

eSmartRelation RelationTo(cEntity* target)
{
    auto* qv = dynamic_cast<cQVEntity*>(target);
    if (qv == nullptr)
        return eSmartRelation::Neither;
    const int32_t player = SmartPlayerTeam();
    const int32_t relation = TeamRelation(qv->GetVisibleTeam(player), player);
    return relation < 0 ? eSmartRelation::Hostile : relation > 0 ? eSmartRelation::Friendly : eSmartRelation::Neither;
}

bool IsAliveEntity(cEntity* entity)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    return damageable != nullptr && damageable->IsAlive();
}


bool CanMoveNow(cActorEntity& actor)
{
    if (dynamic_cast<cBuilding*>(&actor) != nullptr)
        return false;
    if (const auto* base = dynamic_cast<const cActorEntityBase*>(actor.GetEntityBase()); base != nullptr && base->GetStaticBehavior())
        return false;
    return actor.CanMove();
}

template <typename T>
T* ExecutorTemplateOf(cEntity* entity)
{
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    auto* executor = actor != nullptr ? actor->GetCommandExecutor<cCommandExecutor>() : nullptr;
    return executor != nullptr ? executor->GetExecutorBase() : nullptr;
}

int32_t ExecutorState(cEntity* entity)
{
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    auto* executor = actor != nullptr ? actor->GetCommandExecutor<cCommandExecutor>() : nullptr;
    const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    return state != nullptr ? state->GetStateNumber() : -1;
}

int32_t MapValueAt(cQVWorld& world, const char* name, int32_t x, int32_t y)
{
    cTerrainMapTable* maps = world.GetTerrainMaps();
    cTerrainMap* map = maps != nullptr ? maps->FindMap(cString(name)) : nullptr;
    if (map == nullptr || x < 0 || y < 0 || x >= map->GetWidth() || y >= map->GetHeight())
        return 0;
    return int32_t(map->GetValue(x, y));
}

// Each weapon's answer as the default test gives it: bit 2 when the target is in its reach now, bit 8 when
// the weapon cannot take it at all.
int32_t WeaponAnswer(cWeapon& weapon, const tVec3& from, const tPointerWeaponQuery& query)
{
    constexpr int32_t kInReach = 2;
    constexpr int32_t kCannot = 8;
    const cWeaponBase* base = weapon.GetTemplate();
    if (base == nullptr || (query.type == 2 && !base->GetAttackGround()))
        return kCannot;
    const tVec3 at = query.type == 1 && query.target != nullptr ? query.target->GetPos() : query.position;
    const tVec2 apart(at.x - from.x, at.y - from.y);
    const float distance = apart.Length();
    return distance >= base->GetMinRange() && distance <= base->GetMaxRange() ? kInReach : 0;
}

int32_t DefaultWeaponTest(const tPointerWeaponQuery& query)
{
    bool every8 = true;
    bool some2 = false;
    const auto ask = [&](cEntity* entity) {
        auto* actor = dynamic_cast<cActorEntity*>(entity);
        cWeaponManager* weapons = actor != nullptr ? actor->GetWeaponManager() : nullptr;
        if (weapons == nullptr)
            return;
        for (int32_t i = 0; i < weapons->GetWeaponCount(); ++i)
            if (cWeapon* weapon = weapons->GetWeaponAt(i))
            {
                const int32_t answer = WeaponAnswer(*weapon, actor->GetPos(), query);
                every8 = every8 && (answer & 8) != 0;
                some2 = some2 || (answer & 2) != 0;
            }
    };
    for (cActorEntity* actor : SelectedActors())
    {
        if (cMountPoint* seats = actor->GetMountPoint())
            for (int32_t i = 0; i < seats->GetMountedCount(); ++i)
                if (auto* record = seats->GetMountedRecord(i))
                    ask(dynamic_cast<cEntity*>(record->GetSoldierRef().Get()));
        ask(actor);
    }
    if (every8)
        return kSmartWeaponCannot;
    return some2 ? kSmartWeaponNow : kSmartWeaponNeedsMove;
}

const cString& FromWeaponAnswer(int32_t answer)
{
    static const cString kNeedsMove("NeedsMove");
    return answer == kSmartWeaponCannot ? kDisabled : answer == kSmartWeaponNeedsMove ? kNeedsMove : kDefault;
}
} // namespace

void SetPointerWeaponTest(tPointerWeaponTest test) { g_WeaponTest = std::move(test); }

int32_t RunPointerWeaponTest(const tPointerWeaponQuery& query)
{
    return g_WeaponTest ? g_WeaponTest(query) : DefaultWeaponTest(query);
}

void cSmartPointerManager::DescribeClass(cClassDescriptor&) {}

QV_DEFINE_DESCRIPTOR(cSmartPointerManager, cPointerManager, NotCreatable, &cSmartPointerManager::DescribeClass)

cSmartPointerManager::~cSmartPointerManager()
{
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSmartPointerManager::OnHoveredChanged>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSmartPointerManager::OnTargetDone>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSmartPointerManager::OnUnmountChosen>());
}

void cSmartPointerManager::Init()
{
    cPointerManager::Init();
    if (GetPointerCount() != 0)
        return;
    AddPointer(new cInGamePointer(cString(kSmartPointerNames[0])));
    for (int32_t i = 1; i < kSmartPointerCount; ++i)
        AddPointer(new cTargetPointer(cString(kSmartPointerNames[i])));
    cMessageRouter* router = GetMessageManager();
    const int32_t inGameClass = int32_t(cInGamePointer::GetClassDescriptor()->GetClassId());
    const int32_t targetClass = int32_t(cTargetPointer::GetClassDescriptor()->GetClassId());
    router->AddListener(cMessageListener::Make<&cSmartPointerManager::OnHoveredChanged>(
        this, cMessageListener::kFilterSenderAndType, GetPointer(kSmartDefaultPointer), inGameClass,
        kInGamePointerMsgHoveredChanged));
    router->AddListener(cMessageListener::Make<&cSmartPointerManager::OnTargetDone>(
        this, cMessageListener::kFilterType, nullptr, targetClass, kTargetPointerMsgCancelled));
    router->AddListener(cMessageListener::Make<&cSmartPointerManager::OnTargetDone>(
        this, cMessageListener::kFilterType, nullptr, targetClass, kTargetPointerMsgAccepted));
    // Keyed by sender and type, so it is heard before the return to the default pointer.
    router->AddListener(cMessageListener::Make<&cSmartPointerManager::OnUnmountChosen>(
        this, cMessageListener::kFilterSenderAndType, GetPointer(kSmartUnmountPointer), targetClass,
        kTargetPointerMsgAccepted));
    // Current from the start, so the mode has a pointer before its first activation.
    SelectPointer(GetPointer(kSmartDefaultPointer), false, false);
}

void cSmartPointerManager::Activate()
{
    if (IsActive())
        return;
    SetCurrentPointer(GetPointer(kSmartDefaultPointer));
    cPointerManager::Activate();
    GetTimeManager()->AddTimer(kAnimLogicDomain, kSmartPointerRate, kSmartRealTimeMode, this, &cSmartPointerManager::OnTimer);
    m_TimerOn = true;
}

void cSmartPointerManager::Deactivate()
{
    cPointerManager::Deactivate();
    if (m_TimerOn)
        GetTimeManager()->RemoveTimer(this, &cSmartPointerManager::OnTimer);
    m_TimerOn = false;
}

int32_t cSmartPointerManager::SetCurrentPointer(cPointer* pointer) { return SelectPointer(pointer, false, true); }

int32_t cSmartPointerManager::SelectPointer(cPointer* pointer, bool automatic, bool reevaluate)
{
    m_Automatic = automatic;
    const int32_t result = cPointerManager::SetCurrentPointer(pointer);
    if (reevaluate)
        Reevaluate(0);
    return result;
}

void cSmartPointerManager::OnTimer(float) { Reevaluate(0); }

void cSmartPointerManager::OnHoveredChanged(cRoutedMessage*) { Reevaluate(0); }

void cSmartPointerManager::OnTargetDone(cRoutedMessage*) { SetCurrentPointer(GetPointer(kSmartDefaultPointer)); }

void cSmartPointerManager::OnUnmountChosen(cRoutedMessage*)
{
    PostInterfaceCommand(GetPointer(kSmartUnmountPointer), kInterfaceCommandUnmount);
}

cInGamePointer* cSmartPointerManager::CurrentInGame() const { return dynamic_cast<cInGamePointer*>(GetCurrentPointer()); }

int32_t cSmartPointerManager::IndexOf(const cPointer* pointer) const
{
    for (int32_t i = 0; i < GetPointerCount(); ++i)
        if (GetPointer(i) == pointer)
            return i;
    return -1;
}

void cSmartPointerManager::Reevaluate(int32_t)
{
    cPointer* current = GetCurrentPointer();
    if (current == nullptr || current->IsDragBoxActive())
        return;
    const int32_t index = IndexOf(current);
    if (m_Automatic || index == kSmartDefaultPointer)
    {
        auto [best, animation] = ChooseAutomatically();
        if (GetPointer(best) != GetCurrentPointer())
            SelectPointer(GetPointer(best), true, false);
        if (!animation.IsEmpty())
            GetCurrentPointer()->SelectAnimation(animation);
        return;
    }
    if (index > 0 && index != 5 && index != 6)
        current->SelectAnimation(Decide(index));
}

std::pair<int32_t, cString> cSmartPointerManager::ChooseAutomatically()
{
    int32_t best = kSmartDefaultPointer;
    cString bestAnimation;
    const bool saved = m_Automatic;
    m_Automatic = true;
    const auto tryCandidate = [&](int32_t index, bool byT) {
        const cString animation = Decide(index);
        cPointer* pointer = GetPointer(index);
        if (pointer != nullptr && (byT ? pointer->AnimationHasT(animation) : pointer->AnimationHasE(animation)))
        {
            best = index;
            bestAnimation = animation;
        }
    };
    tryCandidate(kSmartAttackPointer, true);
    tryCandidate(kSmartMovePointer, false);
    tryCandidate(kSmartFollowPointer, false);
    tryCandidate(kSmartUnmountPointer, false);
    tryCandidate(kSmartMountPointer, false);
    tryCandidate(kSmartHaulPointer, false);
    tryCandidate(kSmartRepairPointer, false);
    tryCandidate(kSmartHealPointer, false);
    if (!(best == kSmartMountPointer && bestAnimation == "JoinMelee"))
        tryCandidate(kSmartAttackPointer, false);
    tryCandidate(kSmartDefusePointer, false);
    m_Automatic = saved;
    if (cPointer* current = GetCurrentPointer(); current != nullptr && current->IsControlHeld())
        tryCandidate(kSmartAttackPosPointer, false);
    return {best, bestAnimation};
}

cString cSmartPointerManager::Decide(int32_t index)
{
    switch (index)
    {
    case kSmartMovePointer:
    case kSmartMoveFormationPointer: return DecideMove();
    case kSmartAttackPointer: return DecideAttack();
    case kSmartAttackCaterpillarPointer: return DecidePartAttack(true);
    case kSmartAttackTurretPointer: return DecidePartAttack(false);
    case kSmartMountPointer: return DecideMount();
    case kSmartAttackPosPointer: return DecideAttackPosition();
    case kSmartTurnPointer: return DecideTurn();
    case kSmartHaulPointer: return DecideHaul();
    case kSmartFollowPointer: return DecideFollow();
    case kSmartHealPointer: return DecideHeal();
    case kSmartRepairPointer: return DecideRepair();
    case kSmartDefusePointer: return DecideDefuse();
    case kSmartAirStrikePointer:
    case kSmartReconPointer:
    case kSmartArtilleryPointer: return DecideSupport();
    case kSmartUnmountPointer: return DecideUnmount();
    default: return cString();
    }
}

namespace
{
bool OverTheWorld() { return IsCursorOverBackground() || IsCursorOverMapButton(); }
} // namespace

cString cSmartPointerManager::DecideMove()
{
    if (!OverTheWorld() || !Able("AbleToMove"))
        return kDisabled;
    bool someMover = false;
    for (cActorEntity* actor : SelectedActors())
        someMover = someMover || CanMoveNow(*actor);
    if (!someMover)
        return kDisabled;
    cInGamePointer* pointer = CurrentInGame();
    cQVWorld* world = SmartWorld();
    if (pointer == nullptr || world == nullptr)
        return kDisabled;
    const tVec3 p = pointer->GetGroundPos();
    const float b = world->GetBorderWidth();
    const tVec2 size = world->GetSize();
    if (p.x < b || p.x > size.x - b || p.y < b || p.y > size.y - b)
        return cString("Border");
    const int32_t cx = int32_t(p.x + 0.5f);
    const int32_t cy = int32_t(p.y + 0.5f);
    // The world's movement grid has the scale 1.
    const int32_t gx = int32_t(p.x);
    const int32_t gy = int32_t(p.y);
    cMovementManager* movement = cUnit::GetWorldMovementManager();
    if (MapValueAt(*world, "FOWMap", cx, cy) != 0)
    {
        cMovementGrid* grid = movement != nullptr ? movement->GetMovementMap().GetGridForSizeClass(1) : nullptr;
        return grid == nullptr || grid->GetCell(gx, gy) <= 0 ? kDefault : kDisabled;
    }
    if (MapValueAt(*world, "StaticFOWMap", cx, cy) == 0)
        return kDefault;
    if (movement == nullptr)
        return kDefault;
    // Explored but not seen now: movers of other sides hidden by the fog do not show through the pointer.
    const cMovementGrid& base = movement->GetMovementMap().GetBaseGrid();
    const int32_t value = base.GetCell(gx, gy);
    const int32_t side = std::min(std::max(SmartPlayerTeam(), 0), kSmartMoverSides - 1);
    return value <= kSmartStaticCellLimit && base.GetCounterSum(gx, gy) >= value && base.GetCounter(side, gx, gy) == 0
               ? kDefault
               : kDisabled;
}

cString cSmartPointerManager::DecideAttack()
{
    if (!OverTheWorld() || !Able("AbleToAttack", true))
        return kDisabled;
    if (!Able("AbleToAttack", false))
        return cString("TemporaryDisabled");
    cInGamePointer* pointer = CurrentInGame();
    cEntity* target = pointer != nullptr ? pointer->GetHoveredEntity() : nullptr;
    if (target == nullptr)
    {
        cPointer* move = GetPointer(kSmartMovePointer);
        return move != nullptr && move->AnimationHasE(DecideMove()) && !m_Automatic ? cString("AttackMove") : kDisabled;
    }
    if (dynamic_cast<cDamageableEntity*>(target) == nullptr)
        return kDisabled;
    const bool wreck = IsStandingVehicleWreck(target);
    if (!wreck && !IsAliveEntity(target))
        return kDisabled;
    const bool control = pointer->IsControlHeld();
    if (!control && (wreck || RelationTo(target) != eSmartRelation::Hostile))
        return kDisabled;
    tPointerWeaponQuery query;
    query.type = 1;
    query.target = target;
    query.controlHeld = control;
    return FromWeaponAnswer(RunPointerWeaponTest(query));
}

cString cSmartPointerManager::DecidePartAttack(bool caterpillar)
{
    cInGamePointer* pointer = CurrentInGame();
    auto* actor = dynamic_cast<cActorEntity*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    cDRVehicle* receiver = actor != nullptr ? actor->GetVehicleDamageReceiver() : nullptr;
    auto* receiverTemplate = actor != nullptr ? actor->GetVehicleDamageReceiverBase() : nullptr;
    if (receiver == nullptr || receiverTemplate == nullptr)
        return kDisabled;
    const bool has = caterpillar ? receiverTemplate->GetHasCaterpillar() : receiverTemplate->GetHasTurret();
    const float percent = caterpillar ? receiver->GetCaterpillarPercent() : receiver->GetTurretPercent();
    return has && percent != 0.0f ? DecideAttack() : kDisabled;
}

cString cSmartPointerManager::DecideAttackPosition()
{
    if (!OverTheWorld())
        return kDisabled;
    cInGamePointer* pointer = CurrentInGame();
    if (pointer == nullptr || (m_Automatic && !pointer->IsControlHeld()) || !Able("AbleToAttack"))
        return kDisabled;
    cEntity* target = pointer->GetHoveredEntity();
    if (IsAliveEntity(target) || IsStandingVehicleWreck(target))
        return kDisabled;
    tPointerWeaponQuery query;
    query.type = 2;
    query.position = pointer->GetGroundPos();
    return FromWeaponAnswer(RunPointerWeaponTest(query));
}

cString cSmartPointerManager::DecideMount()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cActorEntity*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    cMountPoint* seats = target != nullptr ? target->GetMountPoint() : nullptr;
    if (target == nullptr || !Able("AbleToMount") || !target->IsAlive() || seats == nullptr)
        return kDisabled;
    const eSmartRelation relation = RelationTo(target);
    if (relation != eSmartRelation::Hostile && seats->CountFreePositions() == 0)
        return kDisabled;
    if (cHauledController* hauled = target->GetHauledController(); hauled != nullptr && hauled->GetHaulerUnit() != nullptr)
        return kDisabled;
    const int32_t player = SmartPlayerTeam();
    if (target->GetVisibleTeam(player) != player && relation == eSmartRelation::Friendly)
        return kDisabled;
    if (relation != eSmartRelation::Hostile)
        return kDefault;
    if (dynamic_cast<cBuilding*>(target) != nullptr)
        return cString(ExecutorState(target) == kSmartStateBuildingMelee ? "JoinMelee" : "Melee");
    return SmartEmperorMode() ? kDefault : kDisabled;
}

cString cSmartPointerManager::DecideUnmount()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cActorEntity*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    return target != nullptr && target->GetMountPoint() != nullptr && IsSelected(target) ? kDefault : kDisabled;
}

cString cSmartPointerManager::DecideHaul()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cUnit*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    if (target == nullptr || !target->IsAlive())
        return kDisabled;
    const int32_t player = SmartPlayerTeam();
    cHauledController* targetHauled = target->GetHauledController();
    cHaulerController* targetHauler = target->GetHaulerController();
    const int32_t shown = target->GetVisibleTeam(player);
    if ((shown == player || target->GetTeam() == 0) && Able("AbleToHaul") && targetHauled != nullptr &&
        targetHauled->GetHaulerUnit() == nullptr)
        return kDefault;
    cUnit* candidate = nullptr;
    for (cActorEntity* actor : SelectedActors())
        if (auto* unit = dynamic_cast<cUnit*>(actor))
            if (cHauledController* hauled = unit->GetHauledController();
                hauled != nullptr && (hauled->GetHaulerUnit() == nullptr || hauled->GetHaulerUnit() == target))
                candidate = unit;
    const auto ownOrNeutral = [player](int32_t team) { return team == player || team == 0; };
    if (!ownOrNeutral(target->GetTeam()))
        return kDisabled;
    if (candidate != nullptr)
    {
        if (!ownOrNeutral(candidate->GetTeam()))
            return kDisabled;
        const auto* executorTemplate = ExecutorTemplateOf<cCommandExecutorBase>(target);
        if (targetHauler != nullptr && targetHauler->GetHauledUnit() == nullptr && executorTemplate != nullptr &&
            executorTemplate->GetAbleToHaul())
            return kDefault;
    }
    cEntity* targetsHauler = targetHauled != nullptr ? targetHauled->GetHaulerUnit() : nullptr;
    const bool selected = IsSelected(target);
    if ((targetsHauler != nullptr && selected) ||
        (candidate != nullptr && targetHauler != nullptr && targetHauler->GetHauledUnit() == candidate) ||
        (selected && targetHauler != nullptr && targetHauler->GetHauledUnit() != nullptr) ||
        (targetsHauler != nullptr && IsSelected(targetsHauler)))
        return cString("EndHaul");
    return kDisabled;
}

cString cSmartPointerManager::DecideFollow()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cUnit*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    if (target == nullptr || !Able("AbleToMove"))
        return kDisabled;
    bool someMover = false;
    for (cActorEntity* actor : SelectedActors())
        someMover = someMover || CanMoveNow(*actor);
    const auto* executorTemplate = ExecutorTemplateOf<cCommandExecutorBase>(target);
    return someMover && target->IsAlive() && RelationTo(target) == eSmartRelation::Friendly &&
                   executorTemplate != nullptr && executorTemplate->GetAbleToMove() && !IsSelected(target)
               ? kDefault
               : kDisabled;
}

cString cSmartPointerManager::DecideHeal()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cSoldier*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    return target != nullptr && target->IsAlive() && RelationTo(target) == eSmartRelation::Friendly &&
                   target->GetHitPoints() != target->GetMaxHitPoints() && Able("AbleToHeal")
               ? kDefault
               : kDisabled;
}

cString cSmartPointerManager::DecideRepair()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cVehicle*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    if (target == nullptr || !target->IsAlive())
        return kDisabled;
    if (RelationTo(target) == eSmartRelation::Hostile && !SmartEmperorMode())
        return kDisabled;
    bool needs = target->GetHitPoints() < target->GetMaxHitPoints();
    cDRVehicle* receiver = target->GetVehicleDamageReceiver();
    auto* receiverTemplate = target->GetVehicleDamageReceiverBase();
    if (receiver != nullptr && receiverTemplate != nullptr)
        needs = needs || (receiverTemplate->GetHasTurret() && receiver->GetTurretPercent() <= 0.0f) ||
                (receiverTemplate->GetHasCaterpillar() && receiver->GetCaterpillarPercent() <= 0.0f);
    return needs && Able("AbleToRepair") ? kDefault : kDisabled;
}

cString cSmartPointerManager::DecideDefuse()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cMine*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    return target != nullptr && RelationTo(target) != eSmartRelation::Friendly && Able("AbleToDefuseMine") ? kDefault
                                                                                                            : kDisabled;
}

cString cSmartPointerManager::DecideSupport() { return OverTheWorld() ? kDefault : kDisabled; }

cString cSmartPointerManager::DecideTurn()
{
    if (!OverTheWorld() || !Able("AbleToTurn"))
        return kDisabled;
    cInGamePointer* pointer = CurrentInGame();
    if (pointer == nullptr)
        return kDisabled;
    const tVec3 p = pointer->GetGroundPos();
    for (cActorEntity* actor : SelectedActors())
    {
        const tVec3 towards = p - actor->GetPos();
        const float a = GetSignedAngle2D(towards, tVec3(1.0f, 0.0f, 0.0f));
        if (actor->CanTurn() && actor->IsAngleInTurnRange(a))
            return kDefault;
    }
    return kDisabled;
}
