// A subclass that overrides one setter of a family is what the property system calls, so later
// behaviour can hook every stored property; and the classes keep their ids in the order of their lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

namespace
{
// Counts the calls of the overridden setters below. It is shared by them, so ExpectSetterCalled
// sets it back to 0 before it uses a property.
int g_Calls = 0;

// Like the other hooked types, this one overrides a single setter, counts the call and then passes
// the value to its base. The base must be named in that call: a plain SetDistance would call the
// override again without end.
struct cHookedMove : cCmdMove
{
    void SetDistance(float distance) override { ++g_Calls, cCmdMove::SetDistance(distance); }
};
struct cHookedWait : cSTATE_Wait
{
    void SetRemainingTime(float seconds) override { ++g_Calls, cSTATE_Wait::SetRemainingTime(seconds); }
};
struct cHookedExecutorBase : cUnitCommandExecutorBase
{
    void SetAbleToMove(bool value) override { ++g_Calls, cUnitCommandExecutorBase::SetAbleToMove(value); }
};
struct cHookedExecutor : cUnitCommandExecutor
{
    void SetRefreshFrequency(float value) override { ++g_Calls, cUnitCommandExecutor::SetRefreshFrequency(value); }
};
struct cHookedDamage : cCompoundDamage
{
    void SetBlastMinRange(float value) override { ++g_Calls, cCompoundDamage::SetBlastMinRange(value); }
};
struct cHookedReceiver : cDRVehicle
{
    void SetTurretPercent(float value) override { ++g_Calls, cDRVehicle::SetTurretPercent(value); }
};
struct cHookedWeapon : cWeaponBase
{
    void SetMaxRange(float value) override { ++g_Calls, cWeaponBase::SetMaxRange(value); }
};
struct cHookedManager : cWeaponManager
{
    void SetActive(bool value) override { ++g_Calls, cWeaponManager::SetActive(value); }
};
struct cHookedShot : cFlameBase
{
    void SetEndRadius(float value) override { ++g_Calls, cFlameBase::SetEndRadius(value); }
};
struct cHookedFlammability : cFlammabilityBase
{
    void SetMaxInputHeat(float value) override { ++g_Calls, cFlammabilityBase::SetMaxInputHeat(value); }
};
struct cHookedTarget : cAttackTarget
{
    void SetLocation(int32_t value) override { ++g_Calls, cAttackTarget::SetLocation(value); }
};

// Looks up the property through the object's descriptor, sets it by its kind and checks two
// things: the override ran, and the value reached the base's field. The hooked types add no
// properties of their own, so the property found is the one the base class registered, and it
// reaches the override only because it calls the virtual setter and does not write the field
// directly.
void ExpectSetterCalled(cObject& object, const char* property, float value)
{
    SCOPED_TRACE(property);
    const cProperty* found = object.GetDescriptor()->FindProperty(property);
    // A missing property ends this helper only; the calling test goes on with its next object.
    ASSERT_NE(found, nullptr);
    g_Calls = 0;
    // One float parameter serves the three kinds: for a bool anything but 0 is true, and for an
    // int the value is truncated, so 2.0 becomes 2.
    switch (found->GetKind())
    {
    case kPropertyBool: EXPECT_TRUE(found->SetBool(&object, value != 0.0f)); break;
    case kPropertyInt: EXPECT_TRUE(found->SetInt(&object, int32_t(value))); break;
    default: EXPECT_TRUE(found->SetFloat(&object, value)); break;
    }
    // Exactly one call: 0 would mean the field was written past the setter, 2 that the setter ran
    // twice.
    EXPECT_EQ(g_Calls, 1);
    // The base's setter stored the value.
    cString expected;
    // The text depends on the kind: 2.5 reads "2.5000" as a float, 1.0 reads "true" as a bool and
    // 2.0 reads "2" as an int.
    if (found->GetKind() == kPropertyFloat)
        expected.Format("%.4f", double(value));
    else if (found->GetKind() == kPropertyBool)
        expected = value != 0.0f ? "true" : "false";
    else
        expected.Format("%d", int32_t(value));
    EXPECT_STREQ(found->GetValueAsText(&object).GetText(), expected.GetText());
}
} // namespace

TEST(OverriddenSetters, ASubclassSetterOfEachFamilyIsCalledByThePropertySystem)
{
    // The float values used here have at most two decimals, so rounding to four places cannot blur
    // the comparison. AbleToMove and Active are bools and Location is an int, which exercises the
    // other two kinds.
    cHookedMove move;
    ExpectSetterCalled(move, "Distance", 2.5f);
    cHookedWait wait;
    ExpectSetterCalled(wait, "RemainingTime", 1.5f);
    cHookedExecutorBase executorBase;
    ExpectSetterCalled(executorBase, "AbleToMove", 1.0f);
    cHookedExecutor executor;
    ExpectSetterCalled(executor, "RefreshFrequency", 5.0f);
    cHookedDamage damage;
    ExpectSetterCalled(damage, "BlastMinRange", 3.0f);
    cHookedReceiver receiver;
    ExpectSetterCalled(receiver, "TurretPercent", 0.25f);
    cHookedWeapon weapon;
    ExpectSetterCalled(weapon, "MaxRange", 80.0f);
    cHookedManager manager;
    ExpectSetterCalled(manager, "Active", 1.0f);
    cHookedShot shot;
    ExpectSetterCalled(shot, "EndRadius", 4.0f);
    cHookedFlammability flammability;
    ExpectSetterCalled(flammability, "MaxInputHeat", 150.0f);
    cHookedTarget target;
    ExpectSetterCalled(target, "Location", 2.0f);
}

// Ids are checked as distances from the first class of a list, so a list may move as a whole, but
// a class added, removed or moved inside it shifts the later ones and fails here.
TEST(ClassIds, TheClassesKeepTheOrderOfTheirListsAfterTheControllers)
{
    // Ids relative to the first class of each list; the lists run one after the other, in this order.
    struct tListOrder
    {
        std::vector<const char*> names;
        // Goes with names by index: offsets[i] belongs to names[i].
        std::vector<int32_t> offsets;
    };
    // Only some classes of each list are named. The jump from 4 for cCmdMove to 33 for cCmdReset
    // leaves room for 28 classes between them, so a change among those is noticed at cCmdReset.
    const tListOrder lists[] = {
        {{"tMessageBase", "tQMessageBase", "cCmdThrowEvent", "cCmdStop", "cCmdMove", "cCmdReset", "tStateBase",
          "cSTATE_StandBy", "cSTATE_TurningWeapons", "tStateMachine", "tStateMachineQ", "cCommandExecutorBase",
          "cBuildingCommandExecutor", "cFlags"},
         {0, 1, 2, 3, 4, 33, 34, 35, 72, 73, 74, 75, 82, 83}},
        {{"cMovementDescriptor", "cMovementManager", "cActor"}, {0, 1, 2}},
        {{"cDamageValue", "cAttackTarget", "cFlammability"}, {0, 13, 21}},
    };
    // The controllers' list runs before these.
    uint32_t previous = cClassRegistry::FindClass("cController")->GetClassId();
    for (const tListOrder& list : lists)
    {
        const uint32_t first = cClassRegistry::FindClass(list.names[0])->GetClassId();
        // Asks only that the list starts after the last class checked so far; a gap between two
        // lists is allowed.
        EXPECT_GT(first, previous) << list.names[0];
        for (size_t i = 0; i < list.names.size(); ++i)
        {
            SCOPED_TRACE(list.names[i]);
            cClassDescriptor* descriptor = cClassRegistry::FindClass(list.names[i]);
            ASSERT_NE(descriptor, nullptr);
            // The difference is cast to a signed number, so a class with an id below the first one
            // shows up as a negative offset.
            EXPECT_EQ(int32_t(descriptor->GetClassId() - first), list.offsets[i]);
            // After the loop this holds the id of the last named class, which the next list has to
            // exceed.
            previous = descriptor->GetClassId();
        }
    }
}
