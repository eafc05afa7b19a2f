/*
 * Turns one order for a group into a separate command object for each unit and hands these to the
 * units' command executors. Execute looks up each entity id in the running world, drops units the
 * sender may not order, then builds and posts the command that the order code asks for. Game-wide
 * effects come after that loop, once per order. A target order replaces the whole of Execute with
 * its own switch over codes, but shares the lookup, team check and finish with its base. Two
 * file-level function pointers, the team rule and the execution report, apply to every order
 * alike.
 */
#include "Source/Game/Multiplayer/Orders.h"

#include <algorithm>

#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Missions/SupportCalls.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Weapons/AttackTarget.h"

namespace
{
// While no rule is installed, IsSendersTeam and SendersOwn let every team and entity through, just
// as they do when the rule returns -1.
cMultiCommand::tSenderTeam g_SenderTeam = nullptr;
cMultiCommand::tExecutionReport g_ExecutionReport = nullptr;

// The descriptor and the ReadProperty and WriteProperty overrides share this name. If they
// differed, the overrides would no longer recognise the list and would pass it to the base class.
constexpr const char* kExecutorsProperty = "Executors";
constexpr const char* kPauseSound = "Sounds/Interface/Pause.wav";
constexpr float kSpeedUnit = 0.25f;
constexpr int32_t kLeastSpeedParam = 1;
constexpr int32_t kMostSpeedParam = 32;
constexpr float kFollowDistance = 10.0f;
// Bits of an attack order's parameter: aim at the tracks (8) or the turret (16, which wins).
constexpr int32_t kAimTracksBit = 8;
constexpr int32_t kAimTurretBit = 16;

void DescribeMultiCommand(cClassDescriptor& d)
{
    using T = cMultiCommand;
    d.AddProperty(cProperty::InitObjectPtrList<&T::GetExecutorCount, &T::GetExecutor, &T::InsertExecutor,
                                               &T::RemoveExecutor, &T::SwapExecutors>(kExecutorsProperty));
    d.AddProperty(cProperty::InitInt<&T::GetSimpleParam, &T::SetSimpleParam>("SimpleParam"));
    d.AddProperty(cProperty::InitInt<&T::GetCommand, &T::SetCommand>("Command"));
    d.AddProperty(cProperty::InitInt<&T::GetQueuing, &T::SetQueuing>("Queuing"));
}

void DescribeTargetMultiCommand(cClassDescriptor& d)
{
    using T = cTargetMultiCommand;
    d.AddProperty(cProperty::InitVec3<&T::GetTargetPos, &T::SetTargetPos>("TargetPos"));
    d.AddProperty(cProperty::InitInt<&T::GetTargetEntityID, &T::SetTargetEntityID>("TargetEntityID"));
}

// Orders hold ids, not pointers, so the entity is looked up afresh each time. The result is null
// when the game, its world or the registry is absent, so callers need only the one null test.
cEntity* FindEntity(int32_t id)
{
    cQVGame* game = cQVGame::FindInstance();
    cWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world == nullptr || world->GetRegistry() == nullptr)
        return nullptr;
    return world->GetRegistry()->FindById(uint32_t(id));
}

bool HasWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetWorld() != nullptr;
}

// Takes over the command in every case: the executor receives it, or it is deleted here when the
// entity is null or has no executor. Callers must not touch the command afterwards.
void Post(cEntity* entity, tQMessageBase* command)
{
    cCommandExecutor* executor = entity != nullptr ? entity->GetComponent<cCommandExecutor>() : nullptr;
    if (executor == nullptr)
    {
        delete command;
        return;
    }
    executor->PostCommand(command, 0);
}

// The caller owns the new command until it passes it to Post. The queuing value is set first, and
// the caller fills in the rest.
template <typename T>
T* Made(int32_t queuing)
{
    T* command = new T;
    command->SetQueuing(queuing);
    return command;
}

// The per-unit command of a code without a target; null for codes that make none.
tQMessageBase* MakeSimpleCommand(int32_t code, int32_t param, int32_t queuing)
{
    // What the parameter means depends on the code: flags for stop, unmount and digging, a mode,
    // style or behavior for the setters, and nothing for ending a haul. Pause and game speed land
    // in the default branch, since FinishExecute handles them.
    switch (code)
    {
    case kOrderStop: { auto* c = Made<cCmdStop>(queuing); c->SetCmdFlags(param); return c; }
    case kOrderUnmount: { auto* c = Made<cCmdUnmount>(queuing); c->SetCmdFlags(param); return c; }
    case kOrderEndHaul: return Made<cCmdEndHaul>(queuing);
    case kOrderDigin: { auto* c = Made<cCmdDigin>(queuing); c->SetCmdFlags(param); return c; }
    case kOrderDigout: { auto* c = Made<cCmdDigout>(queuing); c->SetCmdFlags(param); return c; }
    case kOrderSetWeaponMode: { auto* c = Made<cCmdSetWeaponMode>(queuing); c->SetWeaponMode(param); return c; }
    case kOrderSetMovementStyle: { auto* c = Made<cCmdSetMovementStyle>(queuing); c->SetMovementStyle(param); return c; }
    case kOrderSetFiringBehavior: { auto* c = Made<cCmdSetFiringBehavior>(queuing); c->SetFiringBehavior(param); return c; }
    case kOrderSetMovementBehavior: { auto* c = Made<cCmdSetMovementBehavior>(queuing); c->SetMovementBehavior(param); return c; }
    default: return nullptr;
    }
}

// An attack target on the entity (damageable: the part the bits ask for), else at its position; entered
// in the list the world empties at the level's end.
cAttackTarget* MakeEntityTarget(cEntity& target, int32_t param)
{
    cAttackTarget* made = nullptr;
    if (target.GetDescriptor()->IsKindOf(cDamageableEntity::GetClassDescriptor()))
    {
        // The turret bit is tested first, so a parameter of 24 (8 + 16) aims at the turret, 8 at
        // the tracks, and one with neither bit at the whole target.
        int32_t location = kTargetLocationWhole;
        if ((param & kAimTurretBit) != 0)
            location = kTargetLocationTurret;
        else if ((param & kAimTracksBit) != 0)
            location = kTargetLocationCaterpillar;
        made = new cAttackTarget(&target, location);
    }
    else
        made = new cAttackTarget(target.GetPos());
    GetCommandTargetList().Add(made);
    return made;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cMultiCommand, cGameMessage, Creatable, &DescribeMultiCommand)
QV_DEFINE_DESCRIPTOR(cTargetMultiCommand, cMultiCommand, Creatable, &DescribeTargetMultiCommand)

float OrderedGameSpeed(int32_t param)
{
    // Clamping comes before scaling: 0 becomes 1 and gives 0.25, 4 gives 1.0, and 100 becomes 32
    // and gives 8.0.
    return float(std::clamp(param, kLeastSpeedParam, kMostSpeedParam)) * kSpeedUnit;
}

void cMultiCommand::SetSenderTeamRule(tSenderTeam rule)
{
    g_SenderTeam = rule;
}

void cMultiCommand::SetExecutionReport(tExecutionReport report)
{
    g_ExecutionReport = report;
}

// Both Execute methods call this after the world check and before their loop, so an order is
// reported even if all its units are then skipped.
void cMultiCommand::ReportExecution() const
{
    if (g_ExecutionReport != nullptr)
        g_ExecutionReport(*this);
}

// The list owns its boxed ids, so they are freed with the order.
cMultiCommand::~cMultiCommand()
{
    for (cInt* id : m_Executors)
        delete id;
}

// Null is dropped here, which lets the rest of the class dereference elements without a test. Any
// index outside the list appends, including -1 and one equal to the size.
void cMultiCommand::InsertExecutor(cInt* id, int32_t index)
{
    if (id == nullptr)
        return;
    if (index < 0 || index >= int32_t(m_Executors.size()))
        m_Executors.push_back(id);
    else
        m_Executors.insert(m_Executors.begin() + index, id);
}

// Frees the boxed id as well as its slot, so a pointer obtained earlier from GetExecutor for this
// index is dangling afterwards.
void cMultiCommand::RemoveExecutor(int32_t index)
{
    if (index < 0 || index >= int32_t(m_Executors.size()))
        return;
    delete m_Executors[size_t(index)];
    m_Executors.erase(m_Executors.begin() + index);
}

// Only the pointers trade places, so ownership is unchanged. If either index is out of range,
// nothing happens.
void cMultiCommand::SwapExecutors(int32_t a, int32_t b)
{
    if (a >= 0 && b >= 0 && a < int32_t(m_Executors.size()) && b < int32_t(m_Executors.size()))
        std::swap(m_Executors[size_t(a)], m_Executors[size_t(b)]);
}

cEntity* cMultiCommand::GetExecutorEntity(int32_t index) const
{
    if (index < 0 || index >= int32_t(m_Executors.size()))
        return nullptr;
    return FindEntity(m_Executors[size_t(index)]->GetValue());
}

// Only -1 matches every team; any other sender value has to equal the team exactly.
bool cMultiCommand::IsSendersTeam(int32_t team)
{
    const int32_t sender = g_SenderTeam != nullptr ? g_SenderTeam() : -1;
    return sender == -1 || sender == team;
}

// With a rule in force, an entity that is not a cQVEntity has no team to compare and is refused.
// Without one, it passes unchanged.
cEntity* cMultiCommand::SendersOwn(cEntity* entity)
{
    if (entity == nullptr || g_SenderTeam == nullptr || g_SenderTeam() == -1)
        return entity;
    // Any peer could name any unit: only the sender's own units follow its orders.
    auto* unit = dynamic_cast<cQVEntity*>(entity);
    return unit != nullptr && IsSendersTeam(unit->GetTeam()) ? entity : nullptr;
}

cEntity* cMultiCommand::OrderedEntity(int32_t index) const
{
    return SendersOwn(GetExecutorEntity(index));
}

// Needs a running game, which both callers establish through HasWorld. It runs once per order,
// outside the unit loop, so pause and game speed work with an empty executor list.
void cMultiCommand::FinishExecute()
{
    GetIngameInterface()->ScheduleGameLogicTick();
    cQVGame* game = cQVGame::GetInstance();
    if (m_Command == kOrderPause)
    {
        // Without a multiplayer manager the pause always goes ahead; with one, PauseOrderHolds
        // decides.
        cMultiplayerManager* manager = cMultiplayerManager::FindInstance();
        if (manager == nullptr || manager->PauseOrderHolds())
        {
            GetUnitWarningSeam().PlaySample(kPauseSound);
            game->PauseGame(true, true);
        }
    }
    else if (m_Command == kOrderGameSpeed)
    {
        game->SetGameSpeed(OrderedGameSpeed(m_SimpleParam));
        GetIngameInterface()->ShowSpeedText();
    }
}

void cMultiCommand::Execute()
{
    if (!HasWorld())
        return;
    ReportExecution();
    for (int32_t i = 0; i < GetExecutorCount(); ++i)
    {
        cEntity* entity = OrderedEntity(i);
        if (entity == nullptr)
            continue;
        // A new command is made for each unit because Post gives the object away, so one could not
        // be shared.
        if (tQMessageBase* command = MakeSimpleCommand(m_Command, m_SimpleParam, m_Queuing))
            Post(entity, command);
    }
    FinishExecute();
}

// Only the id values are written, not the boxed objects. The cast to unsigned keeps the bits, so
// an id of -1 is read back as -1.
bool cMultiCommand::WriteProperty(Network::cByteWriter& writer, cProperty& property)
{
    if (property.GetName() != kExecutorsProperty)
        return cGameMessage::WriteProperty(writer, property);
    writer.WriteU32(uint32_t(m_Executors.size()));
    for (const cInt* id : m_Executors)
        writer.WriteU32(uint32_t(id->GetValue()));
    return true;
}

bool cMultiCommand::ReadProperty(Network::cByteReader& reader, cProperty& property)
{
    if (property.GetName() != kExecutorsProperty)
        return cGameMessage::ReadProperty(reader, property);
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return false;
    // The count comes from a peer: it must fit the bytes that are left.
    if (count > kMaxExecutors || count > reader.GetLeft() / 4)
    {
        reader.Fail();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        if (!reader.ReadU32(id))
            return false;
        InsertExecutor(new cInt(int32_t(id)), int32_t(i));
    }
    return true;
}

// -1 means the order names no target. Null can also mean that the named entity is gone, so code
// that must tell the two apart tests the id.
cEntity* cTargetMultiCommand::GetTargetEntity() const
{
    return m_TargetEntityID == -1 ? nullptr : FindEntity(m_TargetEntityID);
}

void cTargetMultiCommand::CallSupport(int32_t code, int32_t param, cEntity* target)
{
    constexpr int32_t kTeamBits = 0xff;
    constexpr int32_t kFlagsShift = 8;
    constexpr float kOwnPlaneTime = -1.0f;
    // The team called for is the sender's own, or nobody's support comes.
    const int32_t team = code == kOrderAirStrike ? param & kTeamBits : param;
    if (!IsSendersTeam(team))
        return;
    if (code == kOrderAirStrike)
    {
        if (cSupport* support = GetReinforcementSystem().GetSupportOfTeam(team))
        {
            const int32_t flags = param >> kFlagsShift;
            // The id is tested, not the entity, so a strike on a target that has vanished is still
            // an entity strike, with a null target, and does not fall back to the position.
            if (m_TargetEntityID != -1)
                AirStrikeOnEntity(*support, target, flags, kOwnPlaneTime);
            else
                AirStrikeAtPosition(*support, m_TargetPos, flags, kOwnPlaneTime);
        }
    }
    else if (code == kOrderRecon || code == kOrderArtillery)
    {
        cSupport* support = GetReinforcementSystem().GetSupportOfTeam(team);
        if (support != nullptr && code == kOrderRecon)
            Recon(*support, m_TargetPos, 0);
        else if (support != nullptr)
            Artillery(*support, m_TargetPos, 0);
    }
}

void cTargetMultiCommand::Execute()
{
    if (!HasWorld())
        return;
    ReportExecution();
    // The movement group size counts the ids named in the order, not the units that obey: if two
    // of five are skipped, the other three are still told five.
    const int32_t n = GetExecutorCount();
    const int32_t code = GetCommand();
    const int32_t param = GetSimpleParam();
    const int32_t queuing = GetQueuing();
    // Looked up once before the loop, so every unit in the order gets the same target.
    cEntity* target = GetTargetEntity();
    // A haul the target is to take goes only to the sender's own.
    cEntity* ownTarget = SendersOwn(target);
    for (int32_t i = 0; i < n; ++i)
    {
        cEntity* unit = OrderedEntity(i);
        if (unit == nullptr)
            continue;
        switch (code)
        {
        case kOrderMove:
        {
            auto* c = Made<cCmdMove>(queuing);
            c->SetPos(m_TargetPos);
            c->SetCmdFlags(param);
            c->SetMovementGroupSize(n);
            c->SetDistance(0.0f);
            Post(unit, c);
            break;
        }
        case kOrderFollow:
        {
            auto* c = Made<cCmdFollow>(queuing);
            c->SetTarget(target);
            c->SetDistance(kFollowDistance);
            c->SetMovementGroupSize(n);
            Post(unit, c);
            break;
        }
        case kOrderAttack:
        {
            // A target that no longer exists gives no attack.
            if (target == nullptr)
                break;
            auto* c = Made<cCmdAttack>(queuing);
            // Each unit gets an attack target of its own, and the parameter serves twice: its aim
            // bits choose the part here, and the whole value goes in as command flags below.
            c->SetTarget(MakeEntityTarget(*target, param));
            c->SetCmdFlags(param);
            c->SetMovementGroupSize(n);
            c->SetMustDeleteTarget(true);
            Post(unit, c);
            break;
        }
        case kOrderAttackPosition:
        {
            auto* c = Made<cCmdAttack>(queuing);
            c->SetTarget(new cAttackTarget(m_TargetPos));
            c->SetCmdFlags(param);
            c->SetMovementGroupSize(n);
            c->SetMustDeleteTarget(true);
            Post(unit, c);
            break;
        }
        case kOrderMount:
        {
            auto* c = Made<cCmdMount>(queuing);
            c->SetTarget(target);
            c->SetCmdFlags(param);
            c->SetMovementGroupSize(n);
            Post(unit, c);
            break;
        }
        case kOrderTurn:
        {
            auto* c = Made<cCmdTurn>(queuing);
            c->SetTarget(m_TargetPos);
            c->SetCmdFlags(0);
            Post(unit, c);
            break;
        }
        case kOrderTurnWeapons:
        {
            // Unlike the other cases, the order's queuing value travels as the command flags here,
            // while the command's own queuing stays at the class default. The order's parameter is
            // not used.
            auto* c = Made<cCmdTurnWeapons>(kQueuingClassDefault);
            c->SetTarget(m_TargetPos);
            c->SetCmdFlags(queuing);
            Post(unit, c);
            break;
        }
        case kOrderDefuseMine: { auto* c = Made<cCmdDefuseMine>(queuing); c->SetMine(target); Post(unit, c); break; }
        case kOrderRepair: { auto* c = Made<cCmdRepair>(queuing); c->SetRepaired(target); c->SetCmdFlags(param); Post(unit, c); break; }
        case kOrderHeal: { auto* c = Made<cCmdHeal>(queuing); c->SetHealed(target); Post(unit, c); break; }
        case kOrderHaul: { auto* c = Made<cCmdHaul>(queuing); c->SetHauled(target); Post(unit, c); break; }
        // The roles are reversed: the target receives the haul command and the listed unit is its
        // load. With several accepted units, the target gets one command for each.
        case kOrderHauledBy:
            if (ownTarget != nullptr)
            {
                auto* c = Made<cCmdHaul>(queuing);
                c->SetHauled(unit);
                Post(ownTarget, c);
            }
            break;
        // The units only decide whether and how often this is posted: if none is accepted, the
        // target gets no command.
        case kOrderEndHauledBy:
            if (ownTarget != nullptr)
                Post(ownTarget, Made<cCmdEndHaul>(queuing));
            break;
        default:
            break;
        }
    }
    // Outside the loop, so support is called once per order and needs no executors.
    CallSupport(code, param, target);
    FinishExecute();
}
