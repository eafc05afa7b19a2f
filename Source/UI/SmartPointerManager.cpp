/*
 * Chooses which pointer the game shows and which of its animations, from what lies under the
 * cursor and what the selection can do. A timer, a change of the hovered entity and pointer
 * changes lead to Reevaluate. While the choice is automatic it tries the candidate pointers in
 * rising priority; a pointer set by hand stays and has only its animation updated. The Decide
 * methods turn the situation into an animation name such as "Default" or "Disabled", and the
 * pointer's own animations settle whether it can be taken. Init must have built the pointer table
 * before anything is selected.
 */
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
// A base grid cell above this value is refused in DecideMove, whatever the movers on it.
constexpr int32_t kSmartStaticCellLimit = 32;
// The base grid is asked for mover counts of the sides 0 to 3; DecideMove clamps the player's team
// into that range.
constexpr int32_t kSmartMoverSides = 4;

// The table of pointers, in the order command buttons index them.
constexpr const char* kSmartPointerNames[kSmartPointerCount] = {
    "DefaultPointer",  "MovePointer",    "AttackPointer",  "AttackCaterpillarPointer", "AttackTurretPointer",
    "AttackPointer",   "AttackPointer",  "MountPointer",   "AttackPosPointer",         "TurnPointer",
    "HaulPointer",     "FollowPointer",  "HealPointer",    "RepairPointer",            "DefusePointer",
    "AirStrikePointer", "ReconPointer", "ArtilleryPointer", "MovePointer",             "UnmountPointer",
};

const cString kSmartDefault("Default");
const cString kSmartDisabled("Disabled");

// Empty until SetPointerWeaponTest gives it a test; RunPointerWeaponTest uses the default one
// meanwhile.
tPointerWeaponTest g_SmartWeaponTest;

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


// False without a selection manager, so the Decide methods that ask for an ability then answer
// "Disabled".
bool SmartAble(const char* ability, bool plain = false)
{
    cSelectionManager* selection = GetInGameSelection();
    return selection != nullptr && selection->HasAbility(cString(ability), plain);
}

bool IsSmartSelected(const cEntity* entity)
{
    cSelectionManager* selection = GetInGameSelection();
    return selection != nullptr && entity != nullptr && selection->IsSelected(entity);
}

std::vector<cActorEntity*> SmartSelectedActors()
{
    std::vector<cActorEntity*> actors;
    // The selection's test is used as a walk: the callback gathers the actors as a side effect and
    // the test's own result is dropped.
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

eSmartRelation SmartRelationTo(cEntity* target)
{
    auto* qv = dynamic_cast<cQVEntity*>(target);
    if (qv == nullptr)
        return eSmartRelation::Neither;
    // Judged by the team the player sees, not by the real one, so the pointer does not betray an
    // entity that shows another team. A negative relation is hostile, a positive one friendly, and
    // 0 is neither.
    const int32_t player = SmartPlayerTeam();
    const int32_t relation = TeamRelation(qv->GetVisibleTeam(player), player);
    return relation < 0 ? eSmartRelation::Hostile : relation > 0 ? eSmartRelation::Friendly : eSmartRelation::Neither;
}

bool IsSmartAlive(cEntity* entity)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    return damageable != nullptr && damageable->IsAlive();
}


// Buildings and actors with static behaviour are ruled out before CanMove is asked, so its answer
// does not count for them.
bool SmartCanMoveNow(cActorEntity& actor)
{
    if (dynamic_cast<cBuilding*>(&actor) != nullptr)
        return false;
    if (const auto* base = dynamic_cast<const cActorEntityBase*>(actor.GetEntityBase()); base != nullptr && base->GetStaticBehavior())
        return false;
    return actor.CanMove();
}

// Gives null if any link is missing: no actor, no executor or no template.
template <typename T>
T* SmartExecutorTemplate(cEntity* entity)
{
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    auto* executor = actor != nullptr ? actor->GetCommandExecutor<cCommandExecutor>() : nullptr;
    return executor != nullptr ? executor->GetExecutorBase() : nullptr;
}

// Gives -1 when there is no executor or no state, which matches no state number compared here.
int32_t SmartExecutorState(cEntity* entity)
{
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    auto* executor = actor != nullptr ? actor->GetCommandExecutor<cCommandExecutor>() : nullptr;
    const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    return state != nullptr ? state->GetStateNumber() : -1;
}

// A missing map and a place outside it both read as 0, the same as an empty value. DecideMove
// therefore treats a world without these maps as unexplored and allows the move.
int32_t SmartMapValueAt(cQVWorld& world, const char* name, int32_t x, int32_t y)
{
    cTerrainMapTable* maps = world.GetTerrainMaps();
    cTerrainMap* map = maps != nullptr ? maps->FindMap(cString(name)) : nullptr;
    if (map == nullptr || x < 0 || y < 0 || x >= map->GetWidth() || y >= map->GetHeight())
        return 0;
    return int32_t(map->GetValue(x, y));
}

// Each weapon's answer as the default test gives it: bit 2 when the target is in its reach now, bit 8 when
// the weapon cannot take it at all.
int32_t SmartWeaponAnswer(cWeapon& weapon, const tVec3& from, const tPointerWeaponQuery& query)
{
    constexpr int32_t kInReach = 2;
    constexpr int32_t kCannot = 8;
    const cWeaponBase* base = weapon.GetTemplate();
    // Query type 2 aims at a place on the ground, type 1 at an entity. A weapon that cannot attack
    // ground is out for type 2 before any distance is measured.
    if (base == nullptr || (query.type == 2 && !base->GetAttackGround()))
        return kCannot;
    const tVec3 at = query.type == 1 && query.target != nullptr ? query.target->GetPos() : query.position;
    // Measured flat, without the height difference.
    const tVec2 apart(at.x - from.x, at.y - from.y);
    const float distance = apart.Length();
    // Both limits belong to the reach. With a range of 10 to 50, distances 10 and 50 give bit 2,
    // while 9 and 51 give 0: possible, but only after moving.
    return distance >= base->GetMinRange() && distance <= base->GetMaxRange() ? kInReach : 0;
}

// Merges the answers of the selection's weapons into one. A single weapon in reach gives "now",
// and "cannot" needs every weapon to refuse. Answers 8 and 0 together mean "needs move"; 8 and 2
// mean "now".
int32_t SmartDefaultWeaponTest(const tPointerWeaponQuery& query)
{
    // Starts true, so a selection without any weapon ends as "cannot".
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
                const int32_t answer = SmartWeaponAnswer(*weapon, actor->GetPos(), query);
                every8 = every8 && (answer & 8) != 0;
                some2 = some2 || (answer & 2) != 0;
            }
    };
    for (cActorEntity* actor : SmartSelectedActors())
    {
        // Mounted soldiers are asked too, so a transport without a gun can still attack through
        // its passengers.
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

// Any answer other than "cannot" and "needs move" counts as "Default". The result is a reference,
// so the strings behind it must outlive the call, hence the static one.
const cString& SmartFromWeaponAnswer(int32_t answer)
{
    static const cString kSmartNeedsMove("NeedsMove");
    return answer == kSmartWeaponCannot ? kSmartDisabled : answer == kSmartWeaponNeedsMove ? kSmartNeedsMove : kSmartDefault;
}
} // namespace

// An empty function brings the default test back.
void SetPointerWeaponTest(tPointerWeaponTest test) { g_SmartWeaponTest = std::move(test); }

int32_t RunPointerWeaponTest(const tPointerWeaponQuery& query)
{
    return g_SmartWeaponTest ? g_SmartWeaponTest(query) : SmartDefaultWeaponTest(query);
}

void cSmartPointerManager::DescribeClass(cClassDescriptor&) {}

QV_DEFINE_DESCRIPTOR(cSmartPointerManager, cPointerManager, NotCreatable, &cSmartPointerManager::DescribeClass)

cSmartPointerManager::~cSmartPointerManager()
{
    // Timers and listeners hold this object and would otherwise call it after its end.
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSmartPointerManager::OnHoveredChanged>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSmartPointerManager::OnTargetDone>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSmartPointerManager::OnUnmountChosen>());
}

// Builds the pointer table and then the listeners, in that order, since two of the listeners are
// bound to pointers from the table.
void cSmartPointerManager::Init()
{
    cPointerManager::Init();
    // A second call stops here; otherwise pointers and listeners would be added twice.
    if (GetPointerCount() != 0)
        return;
    // The position in the table is the pointer's index, so the order of adding must match the
    // kSmart...Pointer constants. Pointer 0 is the in-game pointer, the rest are target pointers.
    AddPointer(new cInGamePointer(cString(kSmartPointerNames[0])));
    for (int32_t i = 1; i < kSmartPointerCount; ++i)
        AddPointer(new cTargetPointer(cString(kSmartPointerNames[i])));
    cMessageRouter* router = GetMessageManager();
    const int32_t inGameClass = int32_t(cInGamePointer::GetClassDescriptor()->GetClassId());
    const int32_t targetClass = int32_t(cTargetPointer::GetClassDescriptor()->GetClassId());
    router->AddListener(cMessageListener::Make<&cSmartPointerManager::OnHoveredChanged>(
        this, cMessageListener::kFilterSenderAndType, GetPointer(kSmartDefaultPointer), inGameClass,
        kInGamePointerMsgHoveredChanged));
    // Not bound to a sender: whichever target pointer is cancelled or accepted, the default
    // pointer comes back.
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

// Returns to the default pointer before the base class activates, so a pointer left from an
// earlier activation does not come up again. From then on the timer repeats the evaluation, since
// targets and units move even when the cursor rests.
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
    // The flag keeps a call without an earlier Activate from removing a timer that was not added.
    if (m_TimerOn)
        GetTimeManager()->RemoveTimer(this, &cSmartPointerManager::OnTimer);
    m_TimerOn = false;
}

// The way in for a deliberate choice: it ends the automatic mode and evaluates at once, so the
// animation is right from the start.
int32_t cSmartPointerManager::SetCurrentPointer(cPointer* pointer) { return SelectPointer(pointer, false, true); }

// Common path of deliberate and automatic changes. An automatic choice passes reevaluate as false,
// because it comes from Reevaluate itself and would otherwise enter it again.
int32_t cSmartPointerManager::SelectPointer(cPointer* pointer, bool automatic, bool reevaluate)
{
    // Set before the switch and the evaluation, as Reevaluate reads it to tell a pointer chosen by
    // hand from an automatic one.
    m_Automatic = automatic;
    const int32_t result = cPointerManager::SetCurrentPointer(pointer);
    if (reevaluate)
        Reevaluate(0);
    return result;
}

void cSmartPointerManager::OnTimer(float) { Reevaluate(0); }

void cSmartPointerManager::OnHoveredChanged(cRoutedMessage*) { Reevaluate(0); }

// An accepted or cancelled target ends the chosen pointer. The default pointer then starts the
// automatic choice again.
void cSmartPointerManager::OnTargetDone(cRoutedMessage*) { SetCurrentPointer(GetPointer(kSmartDefaultPointer)); }

void cSmartPointerManager::OnUnmountChosen(cRoutedMessage*)
{
    PostInterfaceCommand(GetPointer(kSmartUnmountPointer), kInterfaceCommandUnmount);
}

cInGamePointer* cSmartPointerManager::CurrentInGame() const { return dynamic_cast<cInGamePointer*>(GetCurrentPointer()); }

// Searches by identity and gives -1 for a pointer that is not in the table; Reevaluate then leaves
// that pointer's animation alone.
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
    // While a selection box is being dragged the pointer must not change under the player's hand.
    if (current == nullptr || current->IsDragBoxActive())
        return;
    const int32_t index = IndexOf(current);
    if (m_Automatic || index == kSmartDefaultPointer)
    {
        // Also reached with the default pointer current and m_Automatic false, so the default
        // pointer is the door into the automatic choice.
        auto [best, animation] = ChooseAutomatically();
        if (GetPointer(best) != GetCurrentPointer())
            SelectPointer(GetPointer(best), true, false);
        // The current pointer is read again, since the line above may have changed it. An empty
        // animation means that no candidate matched, and the default pointer keeps the one it has.
        if (!animation.IsEmpty())
            GetCurrentPointer()->SelectAnimation(animation);
        return;
    }
    // A pointer set by hand is never replaced here. The indices 5 and 6 keep their animation as
    // well.
    if (index > 0 && index != 5 && index != 6)
        current->SelectAnimation(Decide(index));
}

// Tries the candidates one after another, a later match replacing an earlier one, so the order of
// the calls is the order of priority. Over a damaged friendly vehicle, both follow and repair may
// match, and repair wins because it is tried later.
std::pair<int32_t, cString> cSmartPointerManager::ChooseAutomatically()
{
    int32_t best = kSmartDefaultPointer;
    cString bestAnimation;
    // The Decide methods read m_Automatic: with it set, DecideAttack does not offer "AttackMove"
    // and DecideAttackPosition asks for Control. It is put back after the candidates.
    const bool saved = m_Automatic;
    m_Automatic = true;
    const auto tryCandidate = [&](int32_t index, bool byT) {
        const cString animation = Decide(index);
        cPointer* pointer = GetPointer(index);
        // A candidate counts only if the pointer itself accepts the animation decided for it. byT
        // selects which of its two animation tests is asked.
        if (pointer != nullptr && (byT ? pointer->AnimationHasT(animation) : pointer->AnimationHasE(animation)))
        {
            best = index;
            bestAnimation = animation;
        }
    };
    // Attack is tried twice. Here, by the first test, it has the lowest priority and gives way to
    // any other match; below, by the second test, it overrides the ones before it.
    tryCandidate(kSmartAttackPointer, true);
    tryCandidate(kSmartMovePointer, false);
    tryCandidate(kSmartFollowPointer, false);
    tryCandidate(kSmartUnmountPointer, false);
    tryCandidate(kSmartMountPointer, false);
    tryCandidate(kSmartHaulPointer, false);
    tryCandidate(kSmartRepairPointer, false);
    tryCandidate(kSmartHealPointer, false);
    // Joining a melee already under way in a hostile building takes precedence over attacking that
    // building.
    if (!(best == kSmartMountPointer && bestAnimation == "JoinMelee"))
        tryCandidate(kSmartAttackPointer, false);
    tryCandidate(kSmartDefusePointer, false);
    m_Automatic = saved;
    // Tried last, so with Control held an attack on the ground beats the other matches, if its
    // animation is accepted.
    if (cPointer* current = GetCurrentPointer(); current != nullptr && current->IsControlHeld())
        tryCandidate(kSmartAttackPosPointer, false);
    return {best, bestAnimation};
}

// Maps a table index to its rule. Indices without a rule give an empty string, which stands for no
// animation.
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
// The map button counts as the world, so orders can also be aimed through it.
bool IsSmartOverTheWorld() { return IsCursorOverBackground() || IsCursorOverMapButton(); }
} // namespace

// Checks from cheap to costly: cursor, ability, a unit that can move, the map border, then the
// ground. How the ground is judged depends on whether the place is seen now, was explored earlier
// or is unknown, so that the pointer gives away nothing the player cannot see.
cString cSmartPointerManager::DecideMove()
{
    if (!IsSmartOverTheWorld() || !SmartAble("AbleToMove"))
        return kSmartDisabled;
    // One actor able to move is enough; the others do not block the order.
    bool someMover = false;
    for (cActorEntity* actor : SmartSelectedActors())
        someMover = someMover || SmartCanMoveNow(*actor);
    if (!someMover)
        return kSmartDisabled;
    cInGamePointer* pointer = CurrentInGame();
    cQVWorld* world = SmartWorld();
    if (pointer == nullptr || world == nullptr)
        return kSmartDisabled;
    const tVec3 p = pointer->GetGroundPos();
    const float b = world->GetBorderWidth();
    const tVec2 size = world->GetSize();
    // With a border of 16 and a size of 512 the allowed range is 16 to 496, both ends included.
    if (p.x < b || p.x > size.x - b || p.y < b || p.y > size.y - b)
        return cString("Border");
    // The fog maps are read at the nearest point, the movement grid at the cell holding the
    // position: 10.6 gives 11 for the maps and 10 for the grid.
    const int32_t cx = int32_t(p.x + 0.5f);
    const int32_t cy = int32_t(p.y + 0.5f);
    // The world's movement grid has the scale 1.
    const int32_t gx = int32_t(p.x);
    const int32_t gy = int32_t(p.y);
    cMovementManager* movement = cUnit::GetWorldMovementManager();
    // Seen now: the grid's true state may be used. A cell above 0 is blocked, and without a grid
    // the move is allowed.
    if (SmartMapValueAt(*world, "FOWMap", cx, cy) != 0)
    {
        cMovementGrid* grid = movement != nullptr ? movement->GetMovementMap().GetGridForSizeClass(1) : nullptr;
        return grid == nullptr || grid->GetCell(gx, gy) <= 0 ? kSmartDefault : kSmartDisabled;
    }
    // Unexplored ground always looks passable, so the pointer cannot be used to feel out what lies
    // there.
    if (SmartMapValueAt(*world, "StaticFOWMap", cx, cy) == 0)
        return kSmartDefault;
    if (movement == nullptr)
        return kSmartDefault;
    // Explored but not seen now: movers of other sides hidden by the fog do not show through the pointer.
    const cMovementGrid& base = movement->GetMovementMap().GetBaseGrid();
    const int32_t value = base.GetCell(gx, gy);
    // Clamped to a valid counter index: team -1 becomes 0 and team 7 becomes 3.
    const int32_t side = std::min(std::max(SmartPlayerTeam(), 0), kSmartMoverSides - 1);
    // The cell passes if movers account for its whole value and none of them is the player's.
    // Value 3 with a counter sum of 3 and no own mover gives "Default", as if it were empty. With
    // an own mover among them, or with a sum of only 2, it is "Disabled".
    return value <= kSmartStaticCellLimit && base.GetCounterSum(gx, gy) >= value && base.GetCounter(side, gx, gy) == 0
               ? kSmartDefault
               : kSmartDisabled;
}

cString cSmartPointerManager::DecideAttack()
{
    if (!IsSmartOverTheWorld() || !SmartAble("AbleToAttack", true))
        return kSmartDisabled;
    // The first test asked with plain set, this one without. Passing the first and failing here
    // means the attack is out for now, which has an animation of its own.
    if (!SmartAble("AbleToAttack", false))
        return cString("TemporaryDisabled");
    cInGamePointer* pointer = CurrentInGame();
    cEntity* target = pointer != nullptr ? pointer->GetHoveredEntity() : nullptr;
    if (target == nullptr)
    {
        cPointer* move = GetPointer(kSmartMovePointer);
        // Over empty ground a hand-picked attack pointer offers an attack move, provided that the
        // move pointer would accept the same place. The automatic choice leaves empty ground to
        // the move pointer.
        return move != nullptr && move->AnimationHasE(DecideMove()) && !m_Automatic ? cString("AttackMove") : kSmartDisabled;
    }
    if (dynamic_cast<cDamageableEntity*>(target) == nullptr)
        return kSmartDisabled;
    const bool wreck = IsStandingVehicleWreck(target);
    if (!wreck && !IsSmartAlive(target))
        return kSmartDisabled;
    const bool control = pointer->IsControlHeld();
    // Friendly and neutral targets, and wrecks, are attacked only with Control held, which guards
    // against doing so by accident.
    if (!control && (wreck || SmartRelationTo(target) != eSmartRelation::Hostile))
        return kSmartDisabled;
    tPointerWeaponQuery query;
    query.type = 1;
    query.target = target;
    query.controlHeld = control;
    return SmartFromWeaponAnswer(RunPointerWeaponTest(query));
}

// Narrows DecideAttack to a single part: the vehicle must have it and it must not be at 0 percent
// already. The remaining conditions are those of a normal attack.
cString cSmartPointerManager::DecidePartAttack(bool caterpillar)
{
    cInGamePointer* pointer = CurrentInGame();
    auto* actor = dynamic_cast<cActorEntity*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    cDRVehicle* receiver = actor != nullptr ? actor->GetVehicleDamageReceiver() : nullptr;
    auto* receiverTemplate = actor != nullptr ? actor->GetVehicleDamageReceiverBase() : nullptr;
    if (receiver == nullptr || receiverTemplate == nullptr)
        return kSmartDisabled;
    const bool has = caterpillar ? receiverTemplate->GetHasCaterpillar() : receiverTemplate->GetHasTurret();
    const float percent = caterpillar ? receiver->GetCaterpillarPercent() : receiver->GetTurretPercent();
    return has && percent != 0.0f ? DecideAttack() : kSmartDisabled;
}

cString cSmartPointerManager::DecideAttackPosition()
{
    if (!IsSmartOverTheWorld())
        return kSmartDisabled;
    cInGamePointer* pointer = CurrentInGame();
    // In the automatic choice Control is required, otherwise plain ground would be offered as a
    // target. A pointer chosen by hand needs no key.
    if (pointer == nullptr || (m_Automatic && !pointer->IsControlHeld()) || !SmartAble("AbleToAttack"))
        return kSmartDisabled;
    cEntity* target = pointer->GetHoveredEntity();
    // A living target or a standing wreck is a matter for DecideAttack, not for an attack on the
    // ground.
    if (IsSmartAlive(target) || IsStandingVehicleWreck(target))
        return kSmartDisabled;
    tPointerWeaponQuery query;
    query.type = 2;
    query.position = pointer->GetGroundPos();
    return SmartFromWeaponAnswer(RunPointerWeaponTest(query));
}

cString cSmartPointerManager::DecideMount()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cActorEntity*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    cMountPoint* seats = target != nullptr ? target->GetMountPoint() : nullptr;
    if (target == nullptr || !SmartAble("AbleToMount") || !target->IsAlive() || seats == nullptr)
        return kSmartDisabled;
    const eSmartRelation relation = SmartRelationTo(target);
    // Free seats do not matter for a hostile target: a hostile building is entered by fighting,
    // not by taking an empty place.
    if (relation != eSmartRelation::Hostile && seats->CountFreePositions() == 0)
        return kSmartDisabled;
    // A target that is being hauled cannot be mounted.
    if (cHauledController* hauled = target->GetHauledController(); hauled != nullptr && hauled->GetHaulerUnit() != nullptr)
        return kSmartDisabled;
    const int32_t player = SmartPlayerTeam();
    // Allies count as friendly but show another team, so their seats are refused. The player's own
    // targets and neutral ones remain.
    if (target->GetVisibleTeam(player) != player && relation == eSmartRelation::Friendly)
        return kSmartDisabled;
    if (relation != eSmartRelation::Hostile)
        return kSmartDefault;
    // A hostile building whose executor is already in the melee state offers to join that fight,
    // otherwise to start one. ChooseAutomatically compares with the exact name "JoinMelee".
    if (dynamic_cast<cBuilding*>(target) != nullptr)
        return cString(SmartExecutorState(target) == kSmartStateBuildingMelee ? "JoinMelee" : "Melee");
    // What is left is hostile and no building; it can be mounted only in emperor mode.
    return SmartEmperorMode() ? kSmartDefault : kSmartDisabled;
}

cString cSmartPointerManager::DecideUnmount()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cActorEntity*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    // The hovered actor must itself be part of the selection. Whether anybody sits in it is not
    // asked.
    return target != nullptr && target->GetMountPoint() != nullptr && IsSmartSelected(target) ? kSmartDefault : kSmartDisabled;
}

// Covers both directions and the end of hauling: the selection hauls the target, the target hauls
// a selected unit, or an existing haul is released. Starting a haul is tested before releasing
// one.
cString cSmartPointerManager::DecideHaul()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cUnit*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    if (target == nullptr || !target->IsAlive())
        return kSmartDisabled;
    const int32_t player = SmartPlayerTeam();
    cHauledController* targetHauled = target->GetHauledController();
    cHaulerController* targetHauler = target->GetHaulerController();
    const int32_t shown = target->GetVisibleTeam(player);
    // First direction: the target is the player's or nobody's, can be hauled and has no hauler
    // yet.
    if ((shown == player || target->GetTeam() == 0) && SmartAble("AbleToHaul") && targetHauled != nullptr &&
        targetHauled->GetHaulerUnit() == nullptr)
        return kSmartDefault;
    // Looks for a selected unit that can be hauled and is free or already hauled by this target.
    // With several, the last in the selection is used.
    cUnit* candidate = nullptr;
    for (cActorEntity* actor : SmartSelectedActors())
        if (auto* unit = dynamic_cast<cUnit*>(actor))
            if (cHauledController* hauled = unit->GetHauledController();
                hauled != nullptr && (hauled->GetHaulerUnit() == nullptr || hauled->GetHaulerUnit() == target))
                candidate = unit;
    const auto ownOrNeutral = [player](int32_t team) { return team == player || team == 0; };
    if (!ownOrNeutral(target->GetTeam()))
        return kSmartDisabled;
    if (candidate != nullptr)
    {
        if (!ownOrNeutral(candidate->GetTeam()))
            return kSmartDisabled;
        const auto* executorTemplate = SmartExecutorTemplate<cCommandExecutorBase>(target);
        // Second direction: the target can haul, has nothing attached and its template allows
        // hauling.
        if (targetHauler != nullptr && targetHauler->GetHauledUnit() == nullptr && executorTemplate != nullptr &&
            executorTemplate->GetAbleToHaul())
            return kSmartDefault;
    }
    cEntity* targetsHauler = targetHauled != nullptr ? targetHauled->GetHaulerUnit() : nullptr;
    const bool selected = IsSmartSelected(target);
    // Releasing is offered if the target is hauled and it or its hauler is selected, if it is
    // selected and hauls something, or if it hauls the candidate. With a truck pulling a gun,
    // hovering over the gun while the truck is selected gives "EndHaul".
    if ((targetsHauler != nullptr && selected) ||
        (candidate != nullptr && targetHauler != nullptr && targetHauler->GetHauledUnit() == candidate) ||
        (selected && targetHauler != nullptr && targetHauler->GetHauledUnit() != nullptr) ||
        (targetsHauler != nullptr && IsSmartSelected(targetsHauler)))
        return cString("EndHaul");
    return kSmartDisabled;
}

cString cSmartPointerManager::DecideFollow()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cUnit*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    if (target == nullptr || !SmartAble("AbleToMove"))
        return kSmartDisabled;
    bool someMover = false;
    for (cActorEntity* actor : SmartSelectedActors())
        someMover = someMover || SmartCanMoveNow(*actor);
    // The target's template must be able to move, so units that stay in place are not offered for
    // following. A selected target is refused too, as it would have to follow itself.
    const auto* executorTemplate = SmartExecutorTemplate<cCommandExecutorBase>(target);
    return someMover && target->IsAlive() && SmartRelationTo(target) == eSmartRelation::Friendly &&
                   executorTemplate != nullptr && executorTemplate->GetAbleToMove() && !IsSmartSelected(target)
               ? kSmartDefault
               : kSmartDisabled;
}

// For friendly soldiers who are alive and whose hit points differ from their maximum; at full
// health the pointer stays disabled.
cString cSmartPointerManager::DecideHeal()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cSoldier*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    return target != nullptr && target->IsAlive() && SmartRelationTo(target) == eSmartRelation::Friendly &&
                   target->GetHitPoints() != target->GetMaxHitPoints() && SmartAble("AbleToHeal")
               ? kSmartDefault
               : kSmartDisabled;
}

cString cSmartPointerManager::DecideRepair()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cVehicle*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    if (target == nullptr || !target->IsAlive())
        return kSmartDisabled;
    // Neutral vehicles may be repaired; hostile ones only in emperor mode.
    if (SmartRelationTo(target) == eSmartRelation::Hostile && !SmartEmperorMode())
        return kSmartDisabled;
    bool needs = target->GetHitPoints() < target->GetMaxHitPoints();
    cDRVehicle* receiver = target->GetVehicleDamageReceiver();
    auto* receiverTemplate = target->GetVehicleDamageReceiverBase();
    // A lost turret or caterpillar calls for repair even with full hit points, but counts only if
    // the template has that part.
    if (receiver != nullptr && receiverTemplate != nullptr)
        needs = needs || (receiverTemplate->GetHasTurret() && receiver->GetTurretPercent() <= 0.0f) ||
                (receiverTemplate->GetHasCaterpillar() && receiver->GetCaterpillarPercent() <= 0.0f);
    return needs && SmartAble("AbleToRepair") ? kSmartDefault : kSmartDisabled;
}

cString cSmartPointerManager::DecideDefuse()
{
    cInGamePointer* pointer = CurrentInGame();
    auto* target = dynamic_cast<cMine*>(pointer != nullptr ? pointer->GetHoveredEntity() : nullptr);
    // Neutral mines may be defused like hostile ones; only friendly ones are refused.
    return target != nullptr && SmartRelationTo(target) != eSmartRelation::Friendly && SmartAble("AbleToDefuseMine") ? kSmartDefault
                                                                                                            : kSmartDisabled;
}

cString cSmartPointerManager::DecideSupport() { return IsSmartOverTheWorld() ? kSmartDefault : kSmartDisabled; }

// One selected actor that can turn and has the direction within its range is enough.
cString cSmartPointerManager::DecideTurn()
{
    if (!IsSmartOverTheWorld() || !SmartAble("AbleToTurn"))
        return kSmartDisabled;
    cInGamePointer* pointer = CurrentInGame();
    if (pointer == nullptr)
        return kSmartDisabled;
    const tVec3 p = pointer->GetGroundPos();
    for (cActorEntity* actor : SmartSelectedActors())
    {
        const tVec3 towards = p - actor->GetPos();
        // The angle between the direction from the actor to the ground point and the x axis, taken
        // in the plane, so the height does not matter.
        const float a = GetSignedAngle2D(towards, tVec3(1.0f, 0.0f, 0.0f));
        if (actor->CanTurn() && actor->IsAngleInTurnRange(a))
            return kSmartDefault;
    }
    return kSmartDisabled;
}
