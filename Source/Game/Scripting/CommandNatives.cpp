// The command natives: level scripts order units as the player does, with the unit command objects posted
// to the entity's command executor; CmdX orders one entity, CmdGroupX every unit of a named group, each a
// clone of one prototype. A unit busy handling its queue (a command posted from a public that runs inside
// another dispatch) keeps the command in its executor's deferred queue.
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/World/QVWorld.h"

using namespace GameNativeArguments;
using Platform::Amx::NativeEntry;

namespace
{
using tCommand = std::unique_ptr<tQMessageBase>;
// Builds the command from the arguments from 3 on; null when none can be built.
using tBuilder = tCommand (*)(Machine& machine, const Cell* params);

// Script angles come in degrees; Direction() multiplies by this, so 90 becomes about 1.5708.
constexpr double kDegreesToRadians = 0.017453292519943295;
// Goes into y of a turn target, with -1 in z, so that the same vector field can carry an angle
// instead of a point.
constexpr float kDirectionMarker = -1000000.0f;
// Bits of the attack flags that pick the part of the target to aim at. Attack() tests the turret
// bit first, so flags 24 (16 + 8) aim at the turret.
constexpr int32_t kAttackTurretBit = 16;
constexpr int32_t kAttackTracksBit = 8;

// Null when the handle does not lead to an entity; each builder decides whether that refuses the
// command or is passed on.
cEntity* EntityArgument(const Cell* params, int32_t i)
{
    return ResolveAs<cEntity>(Arg(params, i));
}

// The cell refers to a vector on the script's side, so the machine is needed to read it; the
// result starts at zero.
tVec3 Vec3Argument(Machine& machine, const Cell* params, int32_t i)
{
    tVec3 position{};
    SFLB_cScript_GetVec3Param(machine, Arg(params, i), &position);
    return position;
}

// The direction form of a turn: the angle in radians (plus the compass unless absolute), then markers.
tVec3 Direction(const Cell* params)
{
    double angle = double(CellFloat(Arg(params, 3))) * kDegreesToRadians;
    // Argument 4 at zero makes the angle relative to the compass: 90 degrees with a compass angle
    // of 0.5 gives about 2.0708. Without a current cQVWorld the angle stays as given.
    if (Arg(params, 4) == 0)
        if (auto* world = dynamic_cast<cQVWorld*>(cWorld::GetCurrent()))
            angle += double(world->GetCompassAngle());
    return tVec3{float(angle), kDirectionMarker, -1.0f};
}

// Returns the concrete type so that a builder can call that command's own setters; its return
// statement then converts the pointer to tCommand.
template <class C>
std::unique_ptr<C> Make()
{
    return std::make_unique<C>();
}

// The parameter is handed on as the raw cell, without conversion.
tCommand ThrowEvent(Machine&, const Cell* params)
{
    auto command = Make<cCmdThrowEvent>();
    command->SetParam(Arg(params, 3));
    return command;
}

// For commands that carry no data of their own. The arguments go unread here, but One() and
// Group() still set the queuing from argument 2.
template <class C>
tCommand Plain(Machine&, const Cell*)
{
    return Make<C>();
}

tCommand Move(Machine& machine, const Cell* params)
{
    auto command = Make<cCmdMove>();
    tVec2 position{};
    SFLB_cScript_GetVec2Param(machine, Arg(params, 3), &position);
    // The script gives only x and y for a move; the height is set to 0.
    command->SetPos(tVec3{position.x, position.y, 0.0f});
    command->SetCmdFlags(Arg(params, 4));
    // Right for a single entity; Group() later overwrites it with the size of the group.
    command->SetMovementGroupSize(1);
    // The distance is a float carried in an integer cell, so it needs CellFloat; the flags in
    // argument 4 are a plain integer.
    command->SetDistance(CellFloat(Arg(params, 5)));
    command->SetMovementDescriptor(nullptr);
    return command;
}

// A missing target does not refuse the command here: it is built with a null target.
tCommand Follow(Machine&, const Cell* params)
{
    auto command = Make<cCmdFollow>();
    command->SetTarget(EntityArgument(params, 3));
    command->SetDistance(CellFloat(Arg(params, 4)));
    command->SetMovementGroupSize(1);
    return command;
}

// An attack on a target that is gone or was never given builds nothing.
tCommand Attack(Machine&, const Cell* params)
{
    cEntity* target = EntityArgument(params, 3);
    if (target == nullptr)
        return nullptr;
    const int32_t flags = Arg(params, 4);
    cAttackTarget* aim = nullptr;
    // A damageable target is aimed at as an entity, with a location on it. For another kind of
    // entity only its current position is handed to the aim.
    if (target->GetDescriptor()->IsKindOf(cDamageableEntity::GetClassDescriptor()))
    {
        // Flags 16 give the turret, 8 the caterpillar and 0 the whole target. The full flags still
        // go to the command below.
        const int32_t location = (flags & kAttackTurretBit) != 0   ? kTargetLocationTurret
                                 : (flags & kAttackTracksBit) != 0 ? kTargetLocationCaterpillar
                                                                   : kTargetLocationWhole;
        aim = new cAttackTarget(target, location);
    }
    else
    {
        aim = new cAttackTarget(target->GetPosition());
    }
    // Orders from scripts own their targets through the list the world's clean-up empties.
    GetCommandTargetList().Add(aim);
    auto command = Make<cCmdAttack>();
    command->SetTarget(aim);
    command->SetCmdFlags(flags);
    command->SetMovementGroupSize(1);
    command->SetMustDeleteTarget(true);
    return command;
}

// Aims at a point, so there is no entity to check and no refusal; the location is set to the whole
// target rather than taken from the flags.
tCommand AttackPos(Machine& machine, const Cell* params)
{
    auto* aim = new cAttackTarget(Vec3Argument(machine, params, 3));
    aim->SetLocation(kTargetLocationWhole);
    auto command = Make<cCmdAttack>();
    command->SetTarget(aim);
    command->SetCmdFlags(Arg(params, 4));
    command->SetMovementGroupSize(1);
    command->SetMustDeleteTarget(true);
    return command;
}

tCommand Mount(Machine&, const Cell* params)
{
    cEntity* target = EntityArgument(params, 3);
    // Only an entity with a mount point can be boarded; otherwise nothing is built and the native
    // returns 0.
    if (target == nullptr || target->GetComponent<cMountPoint>() == nullptr)
        return nullptr;
    auto command = Make<cCmdMount>();
    command->SetTarget(target);
    command->SetCmdFlags(Arg(params, 4));
    command->SetMovementGroupSize(1);
    return command;
}

tCommand Unmount(Machine&, const Cell* params)
{
    auto command = Make<cCmdUnmount>();
    command->SetCmdFlags(Arg(params, 3));
    return command;
}

// Shares SetTarget() with TurnToPos(), told apart by the markers that Direction() puts in y and z.
// The flags sit in argument 5 because the angle and the absolute switch take 3 and 4.
template <class C>
tCommand TurnToDir(Machine&, const Cell* params)
{
    auto command = Make<C>();
    command->SetTarget(Direction(params));
    command->SetCmdFlags(Arg(params, 5));
    return command;
}

// The target is a real point here and takes one argument, so the flags are in argument 4.
template <class C>
tCommand TurnToPos(Machine& machine, const Cell* params)
{
    auto command = Make<C>();
    command->SetTarget(Vec3Argument(machine, params, 3));
    command->SetCmdFlags(Arg(params, 4));
    return command;
}

// An unresolved handle is passed on as a null mine; the command is still built and posted.
tCommand Defuse(Machine&, const Cell* params)
{
    auto command = Make<cCmdDefuseMine>();
    command->SetMine(EntityArgument(params, 3));
    return command;
}

tCommand Repair(Machine&, const Cell* params)
{
    cEntity* target = EntityArgument(params, 3);
    if (target == nullptr)
        return nullptr;
    auto command = Make<cCmdRepair>();
    command->SetRepaired(target);
    const auto* entity = dynamic_cast<const cQVEntity*>(target);
    // The script gives no flags for a repair: they are 1 when the target is a cQVEntity of team 0,
    // and 0 for other teams or other kinds of entity.
    command->SetCmdFlags(entity != nullptr && entity->GetTeam() == 0 ? 1 : 0);
    return command;
}

// Like Defuse(), builds the command even when the entity is null; Haul() does the same.
tCommand Heal(Machine&, const Cell* params)
{
    auto command = Make<cCmdHeal>();
    command->SetHealed(EntityArgument(params, 3));
    return command;
}

tCommand Haul(Machine&, const Cell* params)
{
    auto command = Make<cCmdHaul>();
    command->SetHauled(EntityArgument(params, 3));
    return command;
}

// The mode is not range-checked here; the same holds for the style and behavior setters below.
tCommand SetWeaponMode(Machine&, const Cell* params)
{
    auto command = Make<cCmdSetWeaponMode>();
    command->SetWeaponMode(Arg(params, 3));
    return command;
}

tCommand SetMovementStyle(Machine&, const Cell* params)
{
    auto command = Make<cCmdSetMovementStyle>();
    command->SetMovementStyle(Arg(params, 3));
    return command;
}

tCommand SetFiringBehavior(Machine&, const Cell* params)
{
    auto command = Make<cCmdSetFiringBehavior>();
    command->SetFiringBehavior(Arg(params, 3));
    return command;
}

tCommand SetMovementBehavior(Machine&, const Cell* params)
{
    auto command = Make<cCmdSetMovementBehavior>();
    command->SetMovementBehavior(Arg(params, 3));
    return command;
}

tCommand Wait(Machine&, const Cell* params)
{
    auto command = Make<cCmdWait>();
    command->SetTime(CellFloat(Arg(params, 3)));
    command->SetCmdFlags(Arg(params, 4));
    return command;
}

// Null for a null object, for one that is not an entity and for an entity without an executor, so
// callers need a single test.
cCommandExecutor* ExecutorOf(cReferencedObject* entity)
{
    auto* owner = dynamic_cast<cEntity*>(entity);
    return owner != nullptr ? owner->GetComponent<cCommandExecutor>() : nullptr;
}

// CmdX: the entity (argument 1) gets the command with the queuing (argument 2).
template <tBuilder Build>
Cell One(Machine& machine, const Cell* params)
{
    // A cell below the first handle cannot name an object, so it is turned away before anything is
    // resolved or built.
    if (Arg(params, 1) < cScriptObjectHandles::kFirstHandle)
        return 0;
    // Looked up before Build runs, because building an attack adds its target to a list that
    // outlives this call; an entity that cannot take orders must not cause that.
    cCommandExecutor* executor = ExecutorOf(Resolve(Arg(params, 1)));
    if (executor == nullptr)
        return 0;
    tCommand command = Build(machine, params);
    if (command == nullptr)
        return 0;
    // Set here for all commands alike, which is why the builders read their arguments from 3 on.
    command->SetQueuing(Arg(params, 2));
    // Ownership leaves the unique_ptr with release(), so the command must not be touched
    // afterwards.
    executor->PostCommand(command.release(), 0);
    return 1;
}

// Only moves and mounts get the size of the group; follow and attack commands keep the 1 from
// their builders. Other commands pass through unchanged.
void SetGroupSize(tQMessageBase* command, int32_t size)
{
    if (auto* move = dynamic_cast<cCmdMove*>(command))
        move->SetMovementGroupSize(size);
    else if (auto* mount = dynamic_cast<cCmdMount*>(command))
        mount->SetMovementGroupSize(size);
}

// CmdGroupX: every unit of the group (argument 1) gets a clone of the command.
template <tBuilder Build>
Cell Group(Machine& machine, const Cell* params)
{
    // Built once for the whole group, before the group is looked up, so a refused command returns
    // 0 without touching any unit.
    tCommand prototype = Build(machine, params);
    if (prototype == nullptr)
        return 0;
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(TextArg(machine, params, 1));
    SetGroupSize(prototype.get(), group->GetCount());
    prototype->SetQueuing(Arg(params, 2));
    // Posting may run a unit's states, which may change the group: post to the units as they were.
    tObjectRefArray<> units;
    // The iterator yields only the members that are cUnit; other members of the group get no
    // command.
    for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
        units.Add(tObjectRef<>(unit));
    for (int32_t i = 0; i < units.GetCount(); ++i)
    {
        cCommandExecutor* executor = ExecutorOf(units[i].Get());
        // A null reference or a unit without an executor is skipped, and the rest still get their
        // clone.
        if (executor == nullptr)
            continue;
        // Each executor gets a clone of its own, while the prototype stays with this function and
        // is freed at its end. The size and queuing must therefore be set before this loop.
        if (auto* copy = dynamic_cast<tQMessageBase*>(prototype->Clone(0)))
            executor->PostCommand(copy, 0);
    }
    // Means that the command could be built, not that a unit got it: a group with no units also
    // returns 1.
    return 1;
}

// A script-made attack target lives in the command target list; a prototype refused before posting
// leaves it there for the world's clean-up.
constexpr NativeEntry kCommandFunctions[] = {
    {"CmdThrowEvent", &One<&ThrowEvent>},
    {"CmdGroupThrowEvent", &Group<&ThrowEvent>},
    {"CmdStop", &One<&Plain<cCmdStop>>},
    {"CmdGroupStop", &Group<&Plain<cCmdStop>>},
    {"CmdMove", &One<&Move>},
    {"CmdGroupMove", &Group<&Move>},
    {"CmdFollow", &One<&Follow>},
    {"CmdGroupFollow", &Group<&Follow>},
    {"CmdAttack", &One<&Attack>},
    {"CmdGroupAttack", &Group<&Attack>},
    {"CmdAttackPos", &One<&AttackPos>},
    {"CmdGroupAttackPos", &Group<&AttackPos>},
    {"CmdMount", &One<&Mount>},
    {"CmdGroupMount", &Group<&Mount>},
    {"CmdUnmount", &One<&Unmount>},
    {"CmdGroupUnmount", &Group<&Unmount>},
    {"CmdTurnToDir", &One<&TurnToDir<cCmdTurn>>},
    {"CmdGroupTurnToDir", &Group<&TurnToDir<cCmdTurn>>},
    {"CmdTurnToPos", &One<&TurnToPos<cCmdTurn>>},
    {"CmdGroupTurnToPos", &Group<&TurnToPos<cCmdTurn>>},
    {"CmdTurnWpToDir", &One<&TurnToDir<cCmdTurnWeapons>>},
    {"CmdGroupTurnWpToDir", &Group<&TurnToDir<cCmdTurnWeapons>>},
    {"CmdTurnWpToPos", &One<&TurnToPos<cCmdTurnWeapons>>},
    {"CmdGroupTurnWpToPos", &Group<&TurnToPos<cCmdTurnWeapons>>},
    {"CmdDefuse", &One<&Defuse>},
    {"CmdGroupDefuse", &Group<&Defuse>},
    {"CmdRepair", &One<&Repair>},
    {"CmdGroupRepair", &Group<&Repair>},
    {"CmdHeal", &One<&Heal>},
    {"CmdGroupHeal", &Group<&Heal>},
    {"CmdHaul", &One<&Haul>},
    {"CmdGroupHaul", &Group<&Haul>},
    {"CmdEndHaul", &One<&Plain<cCmdEndHaul>>},
    {"CmdGroupEndHaul", &Group<&Plain<cCmdEndHaul>>},
    {"CmdDigin", &One<&Plain<cCmdDigin>>},
    {"CmdGroupDigin", &Group<&Plain<cCmdDigin>>},
    {"CmdDigout", &One<&Plain<cCmdDigout>>},
    {"CmdGroupDigout", &Group<&Plain<cCmdDigout>>},
    {"CmdSetWM", &One<&SetWeaponMode>},
    {"CmdGroupSetWM", &Group<&SetWeaponMode>},
    {"CmdSetMS", &One<&SetMovementStyle>},
    {"CmdGroupSetMS", &Group<&SetMovementStyle>},
    {"CmdSetFB", &One<&SetFiringBehavior>},
    {"CmdGroupSetFB", &Group<&SetFiringBehavior>},
    {"CmdSetMB", &One<&SetMovementBehavior>},
    {"CmdGroupSetMB", &Group<&SetMovementBehavior>},
    {"CmdWait", &One<&Wait>},
    {"CmdGroupWait", &Group<&Wait>},
};
} // namespace

// Makes one SetNative call per row, so a command native gets into the caller's table only through
// a row in kCommandFunctions.
void FillCommandNatives(NativeEntry* table)
{
    for (const NativeEntry& entry : kCommandFunctions)
        SetNative(table, entry.name, entry.function);
}
