// Every class of the orders, states, state machines and executors: its place in the class tree, its
// stored properties in order with their defaults, and the answers each class gives by itself.
#include <gtest/gtest.h>

#include <string>

#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/States.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "TestSupport/ReflectedClassTable.h"

namespace
{
using QvTest::tReflectedClass;

// Checks the command, state and executor classes through reflection and through instances made by
// name. The rows below give a class's base, whether it can be created, and the properties it adds
// itself, as name, type number, default text and attributes; inherited ones are not repeated, so
// cCmdMelee has none although tQMessageBase has three. Later tests make objects with Create,
// compare their answers with a table, change a field and ask again. Another group checks who owns
// an attack's target when the order is copied or loaded, or when the target dies first.
const tReflectedClass kCommandClassRows[] = {
    {"tMessageBase", "cObject", true, {
        {"Message", 3, "0", {}},}},
    {"tQMessageBase", "tMessageBase", true, {
        {"Queuing", 3, "0", {}},
        {"Flags", 3, "0", {}},
        {"Processed", 2, "false", {}},}},
    {"cCmdThrowEvent", "tQMessageBase", true, {
        {"Param", 3, "0", {}},}},
    {"cCmdStop", "tQMessageBase", true, {
        {"Flags", 3, "0", {}},}},
    {"cCmdMove", "tQMessageBase", true, {
        {"Pos", 6, "0,0,0", {}},
        {"MovementDescriptor", 11, "NULL", {kAttributeTransient}},
        {"Flags", 3, "0", {}},
        {"MovementGroupSize", 3, "0", {}},
        {"Distance", 4, "0.0000", {}},}},
    {"cCmdFollow", "tQMessageBase", true, {
        {"Target", 11, "NULL", {}},
        {"Distance", 4, "0.0000", {}},
        {"MovementGroupSize", 3, "0", {}},}},
    {"cCmdAttack", "tQMessageBase", true, {
        {"Target", 11, "NULL", {kAttributeOwnedReference}},
        {"Flags", 3, "0", {}},
        {"MovementGroupSize", 3, "0", {}},
        {"MustDeleteTarget", 2, "false", {}},}},
    {"cCmdMount", "tQMessageBase", true, {
        {"Target", 11, "NULL", {}},
        {"Flags", 3, "0", {}},
        {"MovementGroupSize", 3, "0", {}},}},
    {"cCmdUnmount", "tQMessageBase", true, {
        {"Flags", 3, "0", {}},}},
    {"cCmdMelee", "tQMessageBase", true, {}},
    {"cCmdTurn", "tQMessageBase", true, {
        {"Target", 6, "0,0,0", {}},
        {"Flags", 3, "0", {}},}},
    {"cCmdTurnWeapons", "tQMessageBase", true, {
        {"Target", 6, "0,0,0", {}},
        {"Flags", 3, "0", {}},}},
    {"cCmdDefuseMine", "tQMessageBase", true, {
        {"Mine", 11, "NULL", {}},}},
    {"cCmdRepair", "tQMessageBase", true, {
        {"Repaired", 11, "NULL", {}},
        {"Flags", 3, "0", {}},}},
    {"cCmdHeal", "tQMessageBase", true, {
        {"Healed", 11, "NULL", {}},}},
    {"cCmdHaul", "tQMessageBase", true, {
        {"Hauled", 11, "NULL", {}},}},
    {"cCmdEndHaul", "tQMessageBase", true, {}},
    {"cCmdLink", "tQMessageBase", true, {
        {"Hauler", 11, "NULL", {}},}},
    {"cCmdUnlink", "tQMessageBase", true, {}},
    {"cCmdDigin", "tQMessageBase", true, {
        {"Flags", 3, "0", {}},}},
    {"cCmdDigout", "tQMessageBase", true, {
        {"Flags", 3, "0", {}},}},
    {"cCmdSetWeaponMode", "tQMessageBase", true, {
        {"WeaponMode", 3, "0", {}},}},
    {"cCmdSetSecondaryWeapon", "tQMessageBase", true, {
        {"SecondaryWeaponMode", 3, "0", {}},}},
    {"cCmdSetMovementStyle", "tQMessageBase", true, {
        {"MovementStyle", 3, "0", {}},}},
    {"cCmdSetFiringBehavior", "tQMessageBase", true, {
        {"FiringBehavior", 3, "0", {}},}},
    {"cCmdSetMovementBehavior", "tQMessageBase", true, {
        {"MovementBehavior", 3, "0", {}},}},
    {"cCmdWait", "tQMessageBase", true, {
        {"Time", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cCmdApproachEntity", "tQMessageBase", true, {
        {"Target", 11, "NULL", {}},
        {"Distance", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cCmdApproachPos", "tQMessageBase", true, {
        {"Target", 6, "0,0,0", {}},
        {"Distance", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cCmdWaitForMe", "tQMessageBase", true, {
        {"Sender", 11, "NULL", {}},}},
    {"cCmdDontWaitForMe", "tQMessageBase", true, {
        {"Sender", 11, "NULL", {}},}},
    {"cCmdICantWaitForYou", "tQMessageBase", true, {
        {"Sender", 11, "NULL", {}},}},
    {"cCmdClearArea", "tQMessageBase", true, {
        {"Flags", 3, "0", {}},
        {"MountTarget", 11, "NULL", {}},}},
    {"cCmdReset", "tQMessageBase", true, {}},
    {"cSTATE_StandBy", "tStateBase", true, {}},
    {"cSTATE_Attack", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_Move", "tStateBase", true, {
        {"State", 3, "0", {}},
        {"Pos", 6, "0,0,0", {}},
        {"MovementDescriptor", 11, "NULL", {kAttributeTransient}},
        {"Flags", 3, "0", {}},
        {"MovementGroupSize", 3, "0", {kAttributeHidden}},}},
    {"cSTATE_MoveAttack", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Pos", 6, "0,0,0", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_Bomb", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"BombState", 3, "0", {}},
        {"Flags", 3, "0", {}},
        {"Time", 4, "0.0000", {}},
        {"LastPathRequest", 6, "0,0,0", {}},}},
    {"cSTATE_Follow", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Distance", 4, "0.0000", {}},
        {"Counter", 3, "0", {}},
        {"LastTargetPos", 6, "0,0,0", {}},}},
    {"cSTATE_Mounting", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Flags", 3, "0", {}},
        {"MovementGroupSize", 3, "0", {}},
        {"TimeSinceLastPathRequest", 4, "0.0000", {}},}},
    {"cSTATE_Mounted", "tStateBase", true, {}},
    {"cSTATE_Melee", "tStateBase", true, {
        {"Target", 11, "NULL", {}},}},
    {"cSTATE_MountedAttack", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_ApproachHauled", "tStateBase", true, {
        {"Hauled", 11, "NULL", {}},}},
    {"cSTATE_Hauled", "tStateBase", true, {}},
    {"cSTATE_DigingIn", "tStateBase", true, {
        {"RemainingTime", 4, "0.0000", {}},}},
    {"cSTATE_Digin", "tStateBase", true, {}},
    {"cSTATE_DigingOut", "tStateBase", true, {
        {"RemainingTime", 4, "0.0000", {}},}},
    {"cSTATE_DiginAttack", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_ApproachHealed", "tStateBase", true, {
        {"Healed", 11, "NULL", {}},}},
    {"cSTATE_Heal", "tStateBase", true, {
        {"Healed", 11, "NULL", {}},}},
    {"cSTATE_Healed", "tStateBase", true, {}},
    {"cSTATE_ApproachRepaired", "tStateBase", true, {
        {"Repaired", 11, "NULL", {}},}},
    {"cSTATE_Repair", "tStateBase", true, {
        {"Repaired", 11, "NULL", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_Repaired", "tStateBase", true, {}},
    {"cSTATE_DefuseMine", "tStateBase", true, {
        {"Mine", 11, "NULL", {}},
        {"RemainingTime", 4, "0.0000", {}},}},
    {"cSTATE_Dead", "tStateBase", true, {}},
    {"cSTATE_Wait", "tStateBase", true, {
        {"RemainingTime", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_Turning", "tStateBase", true, {
        {"Dir", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_ApproachEntity", "tStateBase", true, {
        {"Target", 11, "NULL", {}},
        {"Distance", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_ApproachPos", "tStateBase", true, {
        {"Target", 6, "0,0,0", {}},
        {"Distance", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_Stopping", "tStateBase", true, {
        {"StartTime", 4, "0.0000", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_WaitingForUnits", "tStateBase", true, {
        {"WaitList", 12, "", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_ClearingArea", "tStateBase", true, {
        {"Flags", 3, "0", {}},
        {"MountTarget", 11, "NULL", {}},}},
    {"cSTATE_Hauling", "tStateBase", true, {}},
    {"cSTATE_ThrowEvent", "tStateBase", true, {
        {"Param", 3, "0", {}},
        {"Flags", 3, "0", {}},}},
    {"cSTATE_AlterMovementStyle", "tStateBase", true, {}},
    {"cSTATE_BuildingMelee", "tStateBase", true, {}},
    {"cSTATE_MeleeDefender", "tStateBase", true, {
        {"Target", 11, "NULL", {}},}},
    {"cSTATE_WaitingForMelee", "tStateBase", true, {
        {"Target", 11, "NULL", {}},}},
    {"cSTATE_TurningWeapons", "tStateBase", true, {
        {"Target", 6, "0,0,0", {}},
        {"Flags", 3, "0", {}},}},
    {"cCommandExecutorBase", "cControllerBase", true, {
        {"AbleToMove", 2, "false", {}},
        {"AbleToAttack", 2, "false", {}},
        {"AbleToMount", 2, "false", {}},
        {"AbleToMountOrUnmount", 2, "false", {}},
        {"AbleToTurnWeapon", 2, "false", {}},
        {"AbleToDefuseMine", 2, "false", {}},
        {"AbleToDigin", 2, "false", {}},
        {"AbleToRepair", 2, "false", {}},
        {"AbleToHeal", 2, "false", {}},
        {"AbleToUmbrella", 2, "false", {}},
        {"AbleToHaul", 2, "false", {}},
        {"AbleToTurn", 2, "false", {}},
        {"AbleToCrawl", 2, "false", {}},
        {"Unable", 2, "false", {}},
        {"RefreshFrequency", 4, "10.0000", {}},}},
    {"cUnitCommandExecutorBase", "cCommandExecutorBase", true, {}},
    {"cAirPlaneCommandExecutorBase", "cUnitCommandExecutorBase", true, {}},
    {"cBuildingCommandExecutorBase", "cCommandExecutorBase", true, {}},
    {"cCommandExecutor", "tStateMachineQ", true, {
        {"MessageType", 3, "0 - Command Queue Empty", {4}},
        {"RefreshFrequency", 4, "10.0000", {}},}},
    {"cUnitCommandExecutor", "cCommandExecutor", true, {}},
    {"cAirPlaneCommandExecutor", "cUnitCommandExecutor", true, {}},
    {"cBuildingCommandExecutor", "cCommandExecutor", true, {}},
    {"cFlags", "cReferencedObject", true, {
        {"Flags", 3, "0", {}},}},
    {"tStateBase", "cReferencedObject", true, {}},
    {"tStateMachine", "cController", true, {
        {"State_", 8, "NULL", {}},
        {"NextState_", 8, "NULL", {}},}},
    {"tStateMachineQ", "tStateMachine", true, {
        {"Queue", 9, "", {}},}},
};
} // namespace

// A property that is added, removed, renamed, moved or given another default needs the same change
// in its row. A name can occur at two levels: cCmdStop lists Flags again because it stores a field
// of its own beside the Flags of tQMessageBase.
TEST(CommandClasses, EachClassHasItsBaseCreationAndStoredProperties)
{
    for (const tReflectedClass& row : kCommandClassRows)
        QvTest::ExpectReflectedClass(row);
}

namespace
{
// Finds the class by its registered name, makes an instance and casts it to T, which may be a base
// of the class made. The result is null if the name is unknown or the instance is no T, so callers
// assert before using it, and they delete what they get.
template <typename T>
T* Create(const char* name)
{
    cClassDescriptor* descriptor = cClassRegistry::FindClass(name);
    return descriptor != nullptr ? dynamic_cast<T*>(descriptor->CreateInstance()) : nullptr;
}
} // namespace

// A command that stores queuing mode 6 leaves the choice to its class, and GetQueuing then answers
// with the class's mode. Each command is read fresh, then with its own flags changed, then with
// another stored mode.
TEST(CommandClasses, MadeByNameEachCarriesItsNumberQueuingAndTeamlessAnswer)
{
    struct Case
    {
        const char* name;
        int32_t message;
        int32_t storedQueuing;
        // The class default with the command's own flags 0, then with its flags set to 129.
        int32_t queuing;
        int32_t queuingWithFlags;
        bool withoutTeam;
        bool withoutTeamWithFlags;
    };
    // Flags change few answers. 129 sets the bits 1 and 128, which turns the queuing of
    // cCmdTurnWeapons from 0 to 1 and lets cCmdMove and cCmdTurn be accepted without a team.
    // cCmdSetMovementStyle and cCmdSetFiringBehavior answer 1 from the start. cCmdReset is the one
    // row that stores 0 and not 6.
    const Case cases[] = {
        {"cCmdThrowEvent", 0, 6, 0, 0, false, false},      {"cCmdStop", 1, 6, 0, 0, true, true},
        {"cCmdMove", 2, 6, 0, 0, false, true},             {"cCmdFollow", 3, 6, 0, 0, false, false},
        {"cCmdAttack", 4, 6, 0, 0, false, false},          {"cCmdMount", 6, 6, 0, 0, false, false},
        {"cCmdUnmount", 7, 6, 0, 0, false, false},         {"cCmdMelee", 8, 6, 0, 0, false, false},
        {"cCmdTurn", 9, 6, 0, 0, false, true},             {"cCmdTurnWeapons", 10, 6, 0, 1, false, false},
        {"cCmdDefuseMine", 11, 6, 0, 0, false, false},     {"cCmdRepair", 12, 6, 0, 0, false, false},
        {"cCmdHeal", 13, 6, 0, 0, false, false},           {"cCmdHaul", 14, 6, 0, 0, false, false},
        {"cCmdEndHaul", 15, 6, 0, 0, false, false},        {"cCmdLink", 16, 6, 0, 0, true, true},
        {"cCmdUnlink", 17, 6, 0, 0, true, true},           {"cCmdDigin", 18, 6, 0, 0, false, false},
        {"cCmdDigout", 19, 6, 0, 0, false, false},         {"cCmdSetWeaponMode", 20, 6, 0, 0, false, false},
        {"cCmdSetSecondaryWeapon", 21, 6, 0, 0, false, false}, {"cCmdSetMovementStyle", 22, 6, 1, 1, false, false},
        {"cCmdSetFiringBehavior", 23, 6, 1, 1, false, false},  {"cCmdSetMovementBehavior", 24, 6, 0, 0, false, false},
        {"cCmdWait", 25, 6, 0, 0, false, false},           {"cCmdApproachEntity", 26, 6, 0, 0, false, false},
        {"cCmdApproachPos", 27, 6, 0, 0, false, false},    {"cCmdWaitForMe", 29, 6, 0, 0, true, true},
        {"cCmdDontWaitForMe", 30, 6, 0, 0, true, true},    {"cCmdICantWaitForYou", 31, 6, 0, 0, false, false},
        {"cCmdClearArea", 34, 6, 0, 0, false, false},      {"cCmdReset", 40, 0, 0, 0, false, false},
    };
    // The order of the steps matters: the stored mode is overwritten last, because after that the
    // class default no longer shows in GetQueuing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tCommandBase* command = Create<tCommandBase>(c.name);
        // A null here ends the whole test, so the cases after a missing class are not run.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetMessage(), c.message);
        EXPECT_EQ(command->GetStoredQueuing(), c.storedQueuing);
        EXPECT_EQ(command->GetQueuing(), c.queuing);
        EXPECT_EQ(command->GetFlags(), 0);
        EXPECT_FALSE(command->GetProcessed());
        EXPECT_EQ(command->IsAcceptedWithoutTeam(), c.withoutTeam);
        // The command's own flag word, when it has one, is the second "Flags" of its class.
        if (cProperty* own = command->GetDescriptor()->FindProperty("Flags");
            own != nullptr && own != tQMessageBase::GetClassDescriptor()->FindProperty("Flags"))
        {
            // A class without a flag word of its own, such as cCmdMelee, gets the tQMessageBase
            // property back from FindProperty and is skipped. Writing to that one would change
            // what GetFlags returns and fail the next check.
            own->SetInt(command, 129);
            EXPECT_EQ(command->GetFlags(), 0) << "the queue's flags are another field";
        }
        // For a command without flags of its own nothing was written, so its row must hold the
        // same values in both pairs of columns.
        EXPECT_EQ(command->GetQueuing(), c.queuingWithFlags);
        EXPECT_EQ(command->IsAcceptedWithoutTeam(), c.withoutTeamWithFlags);
        // A stored mode other than 6 is reported as stored.
        command->SetQueuing(2);
        EXPECT_EQ(command->GetQueuing(), 2);
        delete command;
    }
}

// cCmdQueuing is not a registered class, so it cannot be made by name. The placeholder is a plain
// tQMessageBase with the number -1, and its mode comes back as given, not replaced by a class
// default.
TEST(CommandClasses, NumbersWithoutAClassHaveNone)
{
    EXPECT_EQ(cClassRegistry::FindClass("cCmdQueuing"), nullptr);
    tQMessageBase placeholder(-1, kQueuingPlaceholder);
    EXPECT_EQ(placeholder.GetQueuing(), kQueuingPlaceholder);
}

// Ownership decides how Clone treats the target. Without MustDeleteTarget the copy points at the
// same object. With it, the copy gets a new target of equal value, since otherwise both orders
// would delete one object.
TEST(CommandClasses, AnAttackCopyThatMustDeleteItsTargetGetsAnEqualTargetOfItsOwn)
{
    // Serves only for comparing by value; neither order points at it, so the deletes below do not
    // touch it.
    const cAttackTarget target(tVec3(1, 2, 3));
    for (const bool mustDelete : {false, true})
    {
        // An order that must delete its target owns it: each of the two deletes its own.
        auto* own = new cAttackTarget(tVec3(1, 2, 3));
        cCmdAttack attack;
        attack.SetTarget(own);
        attack.SetMustDeleteTarget(mustDelete);
        auto* copy = dynamic_cast<cCmdAttack*>(attack.Clone(0));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->GetTarget().Get(), nullptr);
        // The pointers are the same exactly when the order does not own its target. The check
        // after this one holds either way, because a shared target and a copied one both equal (1,
        // 2, 3).
        EXPECT_EQ(copy->GetTarget().Get() == own, !mustDelete);
        EXPECT_TRUE(*copy->GetTarget().Get() == target);
        delete copy;
        // An order that does not own its target leaves the delete to the test. One that does
        // deletes it in its destructor at the end of the pass, where a delete here as well would
        // make two.
        if (!mustDelete)
            delete own;
    }
}

// The reference empties itself when its target is deleted, so GetTarget gives null and not a
// dangling pointer. Code that uses the target of a stored order therefore has to expect null, even
// if one was set.
TEST(CommandClasses, AReferencedTargetThatDiesLeavesTheCommandValid)
{
    auto* target = new cAttackTarget(tVec3(1, 0, 0));
    cCmdAttack attack;
    attack.SetTarget(target);
    delete target;
    EXPECT_EQ(attack.GetTarget().Get(), nullptr);
    EXPECT_EQ(attack.GetMessage(), kCmdAttack);
}

// Reading creates the nested target as an object that nobody has claimed yet.
// DeleteUnclaimedObjects then deletes it unless the order owns it, which is what MustDeleteTarget
// = 1 states. Both settings are run with both forms of the target section, four passes in all.
TEST(CommandClasses, AReadAttackKeepsAWrittenTargetOnlyWhenItMustDeleteIt)
{
    // An order saved inside an executor's queue: its target written inside it, numbered or not.
    for (const bool mustDelete : {false, true})
        for (const char* number : {"", "_RefID = 4\r\n"})
        {
            SCOPED_TRACE(std::string(mustDelete ? "must delete " : "") + number);
            // The order is one section and its target a second one nested inside it.
            // MustDeleteTarget is written ahead of the target here, although the class stores it
            // last.
            const std::string text = std::string("[: cCmdAttack]\r\n{\r\nMustDeleteTarget = ") + (mustDelete ? "1" : "0") +
                                     "\r\n[Target : cAttackTarget]\r\n{\r\n" + number + "Type = 2\r\n}\r\n}\r\n";
            cInfFile file(cString("order.inf"), cString(text.c_str()));
            cCmdAttack attack;
            cInfArchive archive;
            // Section 0 of the root is the cCmdAttack section, and ReadObject fills the order that
            // already exists on the stack from it.
            cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
            archive.ReadObject(context, &attack);
            // Shows that the target was read in both cases, so that a null after the cleanup comes
            // from the cleanup and not from a failed read.
            ASSERT_NE(attack.GetTarget().Get(), nullptr);
            archive.DeleteUnclaimedObjects();
            // Kept, it goes with the order; let go, nothing else would ever delete it.
            EXPECT_EQ(attack.GetTarget().Get() != nullptr, mustDelete);
        }
}

// Compares the answers of freshly made states, before any field is changed. The state numbers run
// from 0 to 40 without 2, 5 and 39, and the end of the test checks that no class is registered
// under those three names.
TEST(StateClasses, EachClassAnswersForItself)
{
    struct Case
    {
        const char* name;
        int32_t number;
        bool inMotion, attacking, mounted, dugIn, moving, firing;
        // The firing and movement overrides are both 3, except in cSTATE_Move, whose movement
        // answer is 0, and cSTATE_ClearingArea, which gives 2 for both. The class value is 0 apart
        // from 1 for cSTATE_WaitingForUnits and 2 for cSTATE_Dead.
        int32_t firingOverride, movementOverride, classValue;
    };
    // The names do not tell the answers. cSTATE_MountedAttack and cSTATE_DiginAttack answer false
    // to IsAttacking; cSTATE_Mounting does not count as mounted, while cSTATE_Melee and
    // cSTATE_MeleeDefender do. The states 14 to 17 all count as dug in and forbid moving, but
    // firing is forbidden only in 14 and 16, while digging in or out. cSTATE_Stopping still counts
    // as in motion.
    const Case cases[] = {
        {"cSTATE_StandBy", 0, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Attack", 1, false, true, false, false, true, true, 3, 3, 0},
        {"cSTATE_Move", 3, true, false, false, false, true, true, 3, 0, 0},
        {"cSTATE_MoveAttack", 4, true, true, false, false, true, true, 3, 3, 0},
        {"cSTATE_Bomb", 6, false, true, false, false, true, true, 3, 3, 0},
        {"cSTATE_Follow", 7, true, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Mounting", 8, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Mounted", 9, false, false, true, false, true, true, 3, 3, 0},
        {"cSTATE_Melee", 10, false, false, true, false, true, true, 3, 3, 0},
        {"cSTATE_MountedAttack", 11, false, false, true, false, true, true, 3, 3, 0},
        {"cSTATE_ApproachHauled", 12, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Hauled", 13, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_DigingIn", 14, false, false, false, true, false, false, 3, 3, 0},
        {"cSTATE_Digin", 15, false, false, false, true, false, true, 3, 3, 0},
        {"cSTATE_DigingOut", 16, false, false, false, true, false, false, 3, 3, 0},
        {"cSTATE_DiginAttack", 17, false, false, false, true, false, true, 3, 3, 0},
        {"cSTATE_ApproachHealed", 18, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Heal", 19, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Healed", 20, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_ApproachRepaired", 21, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Repair", 22, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Repaired", 23, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_DefuseMine", 24, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Dead", 25, false, false, false, false, true, true, 3, 3, 2},
        {"cSTATE_Wait", 26, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Turning", 27, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_ApproachEntity", 28, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_ApproachPos", 29, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_Stopping", 30, true, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_WaitingForUnits", 31, false, false, false, false, true, true, 3, 3, 1},
        {"cSTATE_ClearingArea", 32, false, false, false, false, true, true, 2, 2, 0},
        {"cSTATE_Hauling", 33, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_ThrowEvent", 34, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_AlterMovementStyle", 35, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_BuildingMelee", 36, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_MeleeDefender", 37, false, false, true, false, true, true, 3, 3, 0},
        {"cSTATE_WaitingForMelee", 38, false, false, false, false, true, true, 3, 3, 0},
        {"cSTATE_TurningWeapons", 40, false, false, false, false, true, true, 3, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tStateBase* state = Create<tStateBase>(c.name);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetStateNumber(), c.number);
        EXPECT_EQ(state->IsInMotion(), c.inMotion);
        EXPECT_EQ(state->IsAttacking(), c.attacking);
        EXPECT_EQ(state->IsMounted(), c.mounted);
        EXPECT_EQ(state->IsDugIn(), c.dugIn);
        EXPECT_EQ(state->AllowsMoving(), c.moving);
        // Turning has no column because the same answer is expected from all the states, the
        // dug-in ones included.
        EXPECT_TRUE(state->AllowsTurning());
        EXPECT_EQ(state->AllowsFiring(), c.firing);
        EXPECT_EQ(state->GetFiringBehaviorOverride(), c.firingOverride);
        EXPECT_EQ(state->GetMovementBehaviorOverride(), c.movementOverride);
        // From here to the attack range every state must give the same value, so the values stand
        // in the loop and not in the table. A state class that answers differently needs a column
        // of its own.
        EXPECT_EQ(state->GetSyncTargetsBehaviorOverride(), 0);
        EXPECT_EQ(state->GetMountBehaviorOverride(), 0);
        EXPECT_EQ(state->GetDestroyEmptyBehaviorOverride(), 0);
        EXPECT_EQ(state->GetUnmountBehaviorOverride(), 0);
        EXPECT_EQ(state->GetAttackRangeOverride(), -1.0f);
        EXPECT_EQ(state->GetStateClassValue(), c.classValue);
        delete state;
    }
    for (const char* missing : {"cSTATE_2", "cSTATE_5", "cSTATE_39"})
        EXPECT_EQ(cClassRegistry::FindClass(missing), nullptr);
}

// Some states can follow a dug-in one and keep that fact in a flag bit, but the bit differs. It is
// 1 for cSTATE_Turning, cSTATE_TurningWeapons, cSTATE_ThrowEvent and cSTATE_WaitingForUnits, and
// 256 for cSTATE_Wait and cSTATE_Stopping, where 1 leaves the state not dug in.
TEST(StateClasses, FlagsFromADugInStateMakeTheStateDugIn)
{
    struct Case
    {
        const char* name;
        int32_t flags;
        bool dugIn;
    };
    const Case cases[] = {
        {"cSTATE_Turning", 1, true},         {"cSTATE_Turning", 0, false},   {"cSTATE_TurningWeapons", 1, true},
        {"cSTATE_ThrowEvent", 1, true},      {"cSTATE_WaitingForUnits", 1, true}, {"cSTATE_Wait", 1, false},
        {"cSTATE_Wait", 256, true},          {"cSTATE_Stopping", 256, true}, {"cSTATE_Stopping", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.flags);
        tStateBase* state = Create<tStateBase>(c.name);
        ASSERT_NE(state, nullptr);
        // Flags is reached through reflection because tStateBase, the type held here, has no such
        // property. The result is used without a null check, so each case must name a class that
        // stores Flags.
        state->GetDescriptor()->FindProperty("Flags")->SetInt(state, c.flags);
        EXPECT_EQ(state->IsDugIn(), c.dugIn);
        // In these cases moving is the exact opposite of being dug in, so one column serves both
        // checks.
        EXPECT_EQ(state->AllowsMoving(), !c.dugIn);
        delete state;
    }
}

// The State field selects the mode and both overrides follow it: 1 gives 3 and 0, while 2 gives 2
// and 2. A move state fresh from Create, where nothing has set the mode, answers like mode 1, as
// the table of states shows.
TEST(StateClasses, TheMoveStateFiresAtWillOnlyInItsSecondMode)
{
    cSTATE_Move move;
    move.SetState(1);
    EXPECT_EQ(move.GetFiringBehaviorOverride(), 3);
    EXPECT_EQ(move.GetMovementBehaviorOverride(), 0);
    move.SetState(2);
    EXPECT_EQ(move.GetFiringBehaviorOverride(), 2);
    EXPECT_EQ(move.GetMovementBehaviorOverride(), 2);
}

// What MakeMoveState returns depends on the state it is called on. A move state updates and
// returns itself, a stand-by state makes a new cSTATE_Move, and an attack makes a
// cSTATE_MoveAttack. A caller has to compare the result with the state it asked before deleting
// either of them.
TEST(StateClasses, MoveStatesAreMadeOrReused)
{
    const tVec3 goal(5, 6, 0);
    cSTATE_Move move;
    // The goal and the flags are written into the existing object. It lives on the stack, so this
    // result must not be deleted, unlike the ones made below.
    EXPECT_EQ(move.MakeMoveState(goal, 4), &move);
    EXPECT_EQ(move.GetPos().x, 5.0f);
    EXPECT_EQ(move.GetFlags(), 4);

    cSTATE_StandBy standBy;
    tStateBase* made = standBy.MakeMoveState(goal, 2);
    ASSERT_NE(dynamic_cast<cSTATE_Move*>(made), nullptr);
    // A new move starts in mode 1, whose overrides are 3 and 0 by the test above, and with a group
    // of one unit.
    EXPECT_EQ(static_cast<cSTATE_Move*>(made)->GetState(), 1);
    EXPECT_EQ(static_cast<cSTATE_Move*>(made)->GetMovementGroupSize(), 1);
    delete made;

    cAttackTarget target(tVec3(1, 1, 1));
    cSTATE_Attack attack;
    attack.SetTarget(&target);
    made = attack.MakeMoveState(goal, 8);
    ASSERT_NE(dynamic_cast<cSTATE_MoveAttack*>(made), nullptr);
    // The new state refers to the same target object and not to an equal copy, unlike the clone of
    // an order that owns its target.
    EXPECT_EQ(static_cast<cSTATE_MoveAttack*>(made)->GetTarget().Get(), &target);
    delete made;
    // Without a target the attack is replaced by a plain stand-by state, again a new object that
    // the caller deletes.
    made = attack.MakeStateWithoutTarget();
    EXPECT_NE(dynamic_cast<cSTATE_StandBy*>(made), nullptr);
    delete made;
}

// The table of classes lists 0.0000 as the stored default of StartTime, but an instance takes the
// time of the game logic domain when it is made. The comparison can be exact because nothing in
// the test advances that clock between the two readings.
TEST(StateClasses, MadeByNameAStoppingStateStartsAtTheGameLogicTime)
{
    auto* stopping = Create<cSTATE_Stopping>("cSTATE_Stopping");
    ASSERT_NE(stopping, nullptr);
    EXPECT_EQ(stopping->GetStartTime(), GetTimeManager()->GetTime(kGameLogicDomain));
    EXPECT_EQ(stopping->GetFlags(), 0);
    delete stopping;
}

// The texts come as one string in which an entry is a hash sign and its number, a semicolon, the
// text and a closing bar, as in #1;1 - CmdThrowEvent|. The text of entry 0 is also the default
// that the table of classes gives for MessageType, so the two have to change together.
TEST(ExecutorClasses, MessageTypesAreListedForTheEditor)
{
    const cProperty* property = cCommandExecutor::GetClassDescriptor()->FindProperty("MessageType");
    ASSERT_NE(property, nullptr);
    auto* enumeration = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(enumeration, nullptr);
    EXPECT_STREQ(enumeration->GetEnumText(nullptr).GetText(), "#0;0 - Command Queue Empty|#1;1 - CmdThrowEvent|");
}
