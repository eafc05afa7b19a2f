// The unit AI's reflected classes as templates, levels and the editor know them: names, bases, properties
// in descriptor order with their kinds and the values of a new object.
#include <gtest/gtest.h>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/OwnedReadElements.h"
#include "Source/Game/AI/UnitAIRecords.h"
#include "TestSupport/ReflectedClassTable.h"

namespace
{
using QvTest::ExpectReflectedClass;
using QvTest::tReflectedClass;

// Checks the reflected unit AI classes against a fixed table, then checks how one of them takes an
// empty list entry. A row gives a class name, its base, a flag and its properties; a property
// entry gives a name, a kind, the starting value as text and the attributes. The first test hands
// the rows one by one to the shared checker, while the second fills a record through its class
// descriptor and reads it back through the record's own getters. A derived class lists just what
// it adds: cSoldierAIBase has the single entry MPSWWeapon and leaves the rest to the cUnitAIBase
// row.
const tReflectedClass kClasses[] = {
    {"cUnitAIBase", "cComponentBase", true, {
        {"RefreshFrequency", kPropertyFloat, "5.0000", {}},
        {"RefreshCloseUnitsFrequency", kPropertyFloat, "1.0000", {}},
        {"UpdateRFFrequency", kPropertyFloat, "10.0000", {}},
        {"BestWeaponWeight", kPropertyFloat, "1.0000", {}},
        {"TargetAttackerWeaponWeight", kPropertyFloat, "0.5000", {}},
        {"FreelanceWeaponWeight", kPropertyFloat, "0.2500", {}},
        {"PosDeviation", kPropertyFloat, "5.0000", {}},
        {"MTSWDistance", kPropertyFloat, "2.0000", {}},
        {"MTSWCrew", kPropertyFloat, "1.0000", {}},
        {"MTSWRandom", kPropertyFloat, "1.0000", {}},
        {"AutoMountDamageLimit", kPropertyFloat, "0.5000", {}},
        {"FindCloseUnitsRadius", kPropertyFloat, "50.0000", {}},
        {"LookAroundChanceModifier", kPropertyFloat, "1.0000", {}},
        {"HoldPositionRange", kPropertyFloat, "1.0000", {}},
        {"MoveInVicinityRange", kPropertyFloat, "50.0000", {}},
        {"MoveInWideVicinityRange", kPropertyFloat, "500.0000", {}},
        {"MoveFreelyRange", kPropertyFloat, "9999999.0000", {}},
        {"PSWAnchor1", kPropertyFloat, "256.0000", {}},
        {"PSWAnchor2", kPropertyFloat, "3.0000", {}},
        {"PSWDistance", kPropertyFloat, "2.0000", {}},
        {"PSWNotTooClose", kPropertyFloat, "16.0000", {}},
        {"PSWWeapon", kPropertyFloat, "6.0000", {}},
        {"PSWSpecialTarget", kPropertyFloat, "12.0000", {}},
        {"PSWSafety", kPropertyFloat, "4.0000", {}},
        {"HoldPositionTurnRange", kPropertyFloat, "9999999.0000", {}},
        {"MoveInVicinityTurnRange", kPropertyFloat, "9999999.0000", {}},
        {"MoveInWideVicinityTurnRange", kPropertyFloat, "9999999.0000", {}},
        {"MoveFreelyTurnRange", kPropertyFloat, "9999999.0000", {}},
        {"DSWAnchor", kPropertyFloat, "4.0000", {}},
        {"DSWWeapon", kPropertyFloat, "8.0000", {}},
        {"DSWDistance", kPropertyFloat, "1.0000", {}},
        {"DSWNotTooClose", kPropertyFloat, "16.0000", {}},
        {"DSWSpecialTarget", kPropertyFloat, "12.0000", {}},
        {"ScareMultiplier", kPropertyFloat, "1.0000", {}},
        {"MoralIncreasePerSec", kPropertyFloat, "0.2000", {}},
        {"CrawlMoral", kPropertyFloat, "0.4000", {}},
        {"StandUpMoral", kPropertyFloat, "0.6000", {}},
        {"FlameThrowerThreat", kPropertyFloat, "0.3000", {}},
        {"RFMaxRefreshUnitNumber", kPropertyFloat, "5.0000", {}},
        {"RFMinRefreshUnitNumber", kPropertyFloat, "50.0000", {}},
        {"RFUnitNumberMinFreqMult", kPropertyFloat, "0.2000", {}},
        {"NSpecialTargetPosHints", kPropertyInt, "5", {}},
        {"NAnchorPosHints", kPropertyInt, "5", {}},
        {"NSpecialTargetDirHints", kPropertyInt, "2", {}},
        {"NAnchorDirHints", kPropertyInt, "4", {}},
        {"ShareAttackerRadius", kPropertyFloat, "20.0000", {}},
        {"ShareCombatEventRadius", kPropertyFloat, "20.0000", {}},
        {"AttackerTimeout", kPropertyFloat, "15.0000", {}},
        {"UnseenEnemyTimeout", kPropertyFloat, "5.0000", {}},
    }},
    {"cSoldierAIBase", "cUnitAIBase", true, {{"MPSWWeapon", kPropertyFloat, "1.0000", {}}}},
    {"cUnitAI", "cComponent", true, {
        {"AI", kPropertyObjectRef, "NULL", {kAttributeTransient}},
        {"Unmounter", kPropertyObjectRef, "NULL", {}},
        {"Role", kPropertyObjectRef, "NULL", {kAttributeTransient}},
        {"Unit", kPropertyObjectRef, "NULL", {}},
        {"ProjectedDamage", kPropertyFloat, "0.0000", {}},
        {"Anchor", kPropertyVec3, "0,0,0", {}},
        {"DirAnchor", kPropertyFloat, "0.0000", {}},
        {"Enemies", kPropertyObjectRefList, "", {kAttributeOwnsReadElements, kAttributeNotWritten}},
        {"Friendlies", kPropertyObjectRefList, "", {kAttributeOwnsReadElements, kAttributeNotWritten}},
        {"MountTargets", kPropertyObjectRefList, "", {kAttributeOwnsReadElements, kAttributeNotWritten}},
        {"EnemyPower", kPropertyFloat, "0.0000", {}},
        {"FriendlyPower", kPropertyFloat, "0.0000", {}},
        {"BestPos", kPropertyVec3, "-1,-1,-1", {}},
        {"BestDir", kPropertyFloat, "10.0000", {}},
        {"BestMountTarget", kPropertyObjectRef, "NULL", {}},
        {"BestSpecialTarget", kPropertyObjectRef, "NULL", {}},
        {"Moral", kPropertyFloat, "1.0000", {}},
        {"MovementStyle", kPropertyInt, "0", {}},
        {"DisabledMountTargets", kPropertyObjectRefList, "", {}},
        {"RefreshFrequencyMultiplier", kPropertyFloat, "1.0000", {}},
        {"TimeSinceLastCombatEvent", kPropertyFloat, "1000.0000", {}},
        {"TimeSinceLastCommand", kPropertyFloat, "1000.0000", {}},
        {"TimeSinceLastLookAround", kPropertyFloat, "1000.0000", {}},
        {"LastPathRequest", kPropertyVec3, "-1,-1,-1", {}},
        {"LastPathRequestTime", kPropertyFloat, "-1000.0000", {}},
        {"TransparentUnit", kPropertyObjectRef, "NULL", {}},
        {"Running", kPropertyBool, "false", {kAttributeHidden}},
        {"StateFlags", kPropertyInt, "0", {kAttributeHidden}},
        {"WeaponAIs", kPropertyObjectPtrList, "", {kAttributeHidden}},
        {"PositionMemory", kPropertyString, "", {kAttributeHidden}},
        {"KnownUnits", kPropertyString, "", {kAttributeNotCopied, kAttributeHidden}},
    }},
    {"cSoldierAI", "cUnitAI", true, {
        {"BestMountPosIndex", kPropertyInt, "-1", {}},
        {"MountPosScores", kPropertyObjectPtrList, "", {}},
    }},
    {"cEnemyUnit", "cObject", true, {
        {"Owner", kPropertyObjectRef, "NULL", {}},
        {"Unit", kPropertyObjectRef, "NULL", {}},
        {"Penalty", kPropertyFloat, "0.0000", {}},
        {"Threat", kPropertyFloat, "0.0000", {}},
        {"Power", kPropertyFloat, "0.0000", {}},
        {"Attacker", kPropertyBool, "false", {}},
        {"TimeSinceLastAttack", kPropertyFloat, "0.0000", {}},
        {"Visible", kPropertyBool, "false", {}},
        {"VisibleByMe", kPropertyBool, "false", {}},
        {"SeesMe", kPropertyBool, "false", {}},
        {"Direction", kPropertyFloat, "0.0000", {}},
        {"Distance", kPropertyFloat, "0.0000", {}},
        {"TimeSinceLastSeen", kPropertyFloat, "0.0000", {}},
        {"LastSeenPos", kPropertyVec3, "0,0,0", {}},
        {"TargetStates", kPropertyObjectPtrList, "", {}},
    }},
    {"cFriendlyUnit", "cObject", true, {
        {"Unit", kPropertyObjectRef, "NULL", {}},
        {"Power", kPropertyFloat, "0.0000", {}},
        {"HealScore", kPropertyFloat, "0.0000", {}},
    }},
    {"cMountTarget", "cObject", true, {
        {"Unit", kPropertyObjectRef, "NULL", {}},
        {"Score", kPropertyFloat, "0.0000", {}},
    }},
    {"cUAIWeaponBase", "cReferencedObject", true, {
        {"BestWeight", kPropertyFloat, "1.0000", {}},
        {"LockedWeight", kPropertyFloat, "1.0000", {}},
        {"FreelanceWeight", kPropertyFloat, "1.0000", {}},
        {"TSWTargetState", kPropertyFloat, "16.0000", {}},
        {"TSWDamageability", kPropertyFloat, "4.0000", {}},
        {"TSWDistance", kPropertyFloat, "16.0000", {}},
        {"TSWDamage", kPropertyFloat, "2.0000", {}},
        {"TSWHeading", kPropertyFloat, "1.0000", {}},
        {"TSWDirection", kPropertyFloat, "2.0000", {}},
        {"TSWInShootAngle", kPropertyFloat, "16.0000", {}},
        {"TSWTurnRange", kPropertyFloat, "16.0000", {}},
        {"TSWThreat", kPropertyFloat, "8.0000", {}},
        {"TSWCurrent", kPropertyFloat, "0.5000", {}},
        {"TSWAttacker", kPropertyFloat, "2.0000", {}},
        {"TSWSynchronize", kPropertyFloat, "8.0000", {}},
        {"TSWAlive", kPropertyFloat, "32.0000", {}},
        {"TSWEnemy", kPropertyFloat, "32.0000", {}},
        {"TSWLOF", kPropertyFloat, "16.0000", {}},
        {"TSWPenalty", kPropertyFloat, "16.0000", {}},
        {"PSWTargetScore", kPropertyFloat, "0.5000", {}},
        {"PSWDistance", kPropertyFloat, "0.1000", {}},
        {"CantAttackPenalty", kPropertyFloat, "5.0000", {}},
        {"NLinePosHintsPrimary", kPropertyInt, "6", {}},
        {"NLinePosHintsSecondary", kPropertyInt, "0", {}},
        {"NRandomPosHintsPrimary", kPropertyInt, "4", {}},
        {"NRandomPosHintsSecondary", kPropertyInt, "2", {}},
        {"PosHintsScoreLimit", kPropertyFloat, "1.0000", {}},
        {"NDirHintsPrimary", kPropertyInt, "5", {}},
        {"NDirHintsSecondary", kPropertyInt, "2", {}},
    }},
    {"cUAIWeapon", "cReferencedObject", true, {
        {"FireTarget", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"FireScore", kPropertyFloat, "0.0000", {}},
        {"TurnTarget", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"TurnScore", kPropertyFloat, "0.0000", {}},
        {"BestTarget", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"BestScore", kPropertyFloat, "0.0000", {}},
        {"Enemies", kPropertyString, "", {}},
        {"FireCandidate", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"TurnCandidate", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"BestCandidate", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"OrderTarget", kPropertyObjectPtr, "cAttackTarget", {kAttributeFillInPlace}},
        {"Flags", kPropertyInt, "0", {}},
    }},
};

// A row has to change together with its class: a property that is added, moved or given another
// default or attribute needs the same edit at the same place in the row. Starting values are text
// in a fixed form: floats carry four decimals, so 0.2 is 0.2000; vectors are joined by commas
// without spaces, as in -1,-1,-1; a null reference is NULL and an empty list is an empty string.
TEST(UnitAIClassesTest, EachClassHasItsBaseItsPropertiesInOrderAndItsDefaults)
{
    // One test covers the whole table, so a new class needs a new row and no new test. A fatal
    // gtest assertion leaves just the function it stands in, so by default a mismatch inside the
    // helper does not keep the later rows from being checked.
    for (const tReflectedClass& row : kClasses)
        ExpectReflectedClass(row);
}

// A saved enemy record read back with an empty place among its target states keeps a state of 0 there.
TEST(UnitAIClassesTest, AnEnemyRecordReadWithAnEmptyTargetStateHoldsAStateOfZeroInItsPlace)
{
    // The record starts without target states, as the empty default of TargetStates in the
    // cEnemyUnit row demands, so the count checked below comes from the two inserts alone. It
    // lives on the stack and is destroyed when the test ends, after the last getter has been used.
    cEnemyUnit record;
    // The list is reached by its property name, so the elements go in through the generic property
    // interface and not through a method of cEnemyUnit. The string has to match the name in the
    // cEnemyUnit row; renaming the property means changing both. The descriptor belongs to the
    // class, which is why each Insert is also told which record to fill.
    const cProperty* states = cEnemyUnit::GetClassDescriptor()->FindProperty("TargetStates");
    // A failed lookup has to end the test here, because the next statements call through this
    // pointer; an EXPECT would carry on and dereference null.
    ASSERT_NE(states, nullptr);
    // An ordinary element goes in first, so that the empty one has a neighbour whose value and
    // place can be checked too. The index -1 adds at the end: 3 lands at index 0 and the next
    // insert at index 1. The test keeps no pointer to the new cInt and does not delete it.
    ASSERT_TRUE(states->Insert(&record, new cInt(3), -1));
    // The null stands for the empty place in the saved list. Insert has to report success for it,
    // just as for a real element.
    ASSERT_TRUE(states->Insert(&record, nullptr, -1));
    // Two inserts must give two places. Were the null dropped, the count would be 1 and any later
    // state would move down one index. The check is fatal because the getters below use indexes 0
    // and 1.
    ASSERT_EQ(record.GetTargetStateCount(), 2);
    // The empty insert must leave the earlier element alone: index 0 still holds the 3.
    EXPECT_EQ(record.GetTargetStateAt(0)->GetValue(), 3);
    // The place must hold a real object and not the null that was passed in, so code walking the
    // states can read each value without a null test. This check is fatal because the next line
    // dereferences the pointer.
    ASSERT_NE(record.GetTargetStateAt(1), nullptr);
    // The object that fills the gap reads 0, so after inserting 3 and null the list reads 3, 0.
    EXPECT_EQ(record.GetTargetStateAt(1)->GetValue(), 0);
}
} // namespace
