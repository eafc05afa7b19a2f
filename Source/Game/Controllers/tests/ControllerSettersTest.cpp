/*
 * Tests the controller setters, mostly on objects built directly, without a world. Spy classes
 * override one setter for each kind of property, note a tag in a shared list and pass the value on
 * to the real setter, so a test can check both that the virtual call happened and that the value
 * arrived. The remaining cases use the plain classes to check replacing owned objects, the squared
 * reach kept beside the reach, the enumeration texts and message numbers, and what Reset clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/UnitDamageController.h"

namespace
{
// Shared by all the spies, so it records the order of calls across different objects. A test that
// reads it must clear it first.
std::vector<std::string> g_Calls;

// One override per kind of property: the property system reaches each through the virtual setter.
class cSpyUnitController : public cUnitController
{
public:
    // The qualified call to the base class stores the value. Without the qualifier the override
    // would call itself without end, and without the call the getters checked later would not see
    // the value.
    void SetSpeed(float value) override { g_Calls.push_back("float"); cUnitController::SetSpeed(value); }
    void SetMounted(bool value) override { g_Calls.push_back("bool"); cUnitController::SetMounted(value); }
    void SetPathIndex(int32_t value) override { g_Calls.push_back("int"); cUnitController::SetPathIndex(value); }
    void SetLastCheckedPos(tVec3 value) override { g_Calls.push_back("vec3"); cUnitController::SetLastCheckedPos(value); }
    // List properties hand over a plain cObject, so the override takes that type and not the point
    // class.
    void InsertPathPoint(cObject* point, int32_t index) override
    {
        g_Calls.push_back("list");
        cUnitController::InsertPathPoint(point, index);
    }
};

class cSpyEffectControllerBase : public cEffectControllerBase
{
public:
    void SetDustEffectBase(cECSimpleBase* value) override
    {
        g_Calls.push_back("object");
        cEffectControllerBase::SetDustEffectBase(value);
    }
    void SetFlameEffectDummy(cString value) override { g_Calls.push_back("string"); cEffectControllerBase::SetFlameEffectDummy(value); }
};

class cSpyDamageBase : public cUnitDamageControllerBase
{
public:
    void SetPieceSpeedRange(tVec2 value) override { g_Calls.push_back("vec2"); cUnitDamageControllerBase::SetPieceSpeedRange(value); }
};

// Covers two kinds of reference setter: one takes only the target, the other also takes flags. The
// flags go into the tag, so the test sees which value the property system passes.
class cSpyRepairController : public cRepairController
{
public:
    void SetDesignatedTarget(cEntity* target) override
    {
        g_Calls.push_back("reference");
        cRepairController::SetDesignatedTarget(target);
    }
    void SetTarget(cEntity* target, int32_t flags) override
    {
        g_Calls.push_back("target " + std::to_string(flags));
        cRepairController::SetTarget(target, flags);
    }
};

// The tag differs from the unit's "bool", so the list shows which class received the call.
class cSpyPlaneController : public cPlaneController
{
public:
    void SetCrashed(bool value) override { g_Calls.push_back("plane bool"); cPlaneController::SetCrashed(value); }
};

// Looks the property up through the descriptor the object itself reports. A missing name is
// recorded as a failure that quotes it. EXPECT is used because ASSERT cannot be used in a function
// that returns a value.
cProperty* Find(cObject& object, const char* name)
{
    cProperty* property = object.GetDescriptor()->FindProperty(name);
    EXPECT_NE(property, nullptr) << name;
    return property;
}
} // namespace

// Sets values by property name, never by calling the spied setters directly, so a tag can only
// come from the property system or from a setter that calls another.
TEST(ControllerSetters, ThePropertySystemCallsTheVirtualSetterOfEveryKind)
{
    g_Calls.clear();
    cSpyUnitController unit;
    // A property belongs to the class, not to one object, so the object is passed along with each
    // value.
    Find(unit, "Speed")->SetFloat(&unit, 2.5f);
    Find(unit, "Mounted")->SetBool(&unit, true);
    Find(unit, "PathIndex")->SetInt(&unit, 3);
    Find(unit, "LastCheckedPos")->SetVec3(&unit, tVec3{1.0f, 2.0f, 3.0f});
    Find(unit, "Path")->Insert(&unit, new cVec3o(tVec3{4.0f, 5.0f, 6.0f}), -1);
    EXPECT_EQ(unit.GetSpeed(), 2.5f);
    EXPECT_TRUE(unit.GetMounted());
    EXPECT_EQ(unit.GetPathIndex(), 3);
    EXPECT_EQ(unit.GetPathCount(), 1);

    cSpyEffectControllerBase effects;
    auto* dust = new cECSimpleBase;
    // The effect is handed over to the template, which the test checks by comparing pointers. The
    // test does not delete it.
    Find(effects, "DustEffectBase")->SetObjectPtr(&effects, dust);
    Find(effects, "FlameEffectDummy")->SetString(&effects, "_FIRE");
    EXPECT_EQ(effects.GetDustEffectBase(), dust);
    EXPECT_EQ(effects.GetFlameEffectDummy(), cString("_FIRE"));

    cSpyDamageBase damage;
    Find(damage, "PieceSpeedRange")->SetVec2(&damage, tVec2{1.0f, 2.0f});

    cSpyRepairController repair;
    repair.SetTargetFlags(1);
    // An empty reference is enough here, since the point is that the setter is reached even with
    // no target.
    Find(repair, "DesignatedTarget")->SetObjectRef(&repair, tObjectRef<>());
    // What files set keeps the flags.
    Find(repair, "Target")->SetObjectRef(&repair, tObjectRef<>());
    // The property passes -1 as the flags, which SetTarget takes as "leave them alone", so the 1
    // set above survives.
    EXPECT_EQ(repair.GetTargetFlags(), 1);

    cSpyPlaneController plane;
    Find(plane, "Crashed")->SetBool(&plane, true);

    // Compares the whole list, so a missing, repeated or reordered call fails. A base setter that
    // called another spied setter would add a tag and fail too.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"float", "bool", "int", "vec3", "list", "object", "string", "vec2",
                                                 "reference", "target -1", "plane bool"}));
}

TEST(ControllerSetters, OwnedObjectsAreReleasedWhenReplacedAndAHumanAlwaysKeepsAnAnimator)
{
    cEffectControllerBase effects;
    // Replacing the same object keeps it; another one takes its place (the old one is deleted, which the
    // sanitizer build checks).
    cECSimpleBase* first = effects.GetDustEffectBase();
    // A setter that deleted the old object before storing the new one would leave a dangling
    // pointer here, as both are the same object.
    effects.SetDustEffectBase(first);
    EXPECT_EQ(effects.GetDustEffectBase(), first);
    effects.SetDustEffectBase(new cECSimpleBase);
    // Only tested for null, because first points to a deleted object by now.
    EXPECT_NE(effects.GetDustEffectBase(), nullptr);

    cHumanController human;
    cHumanAnimator* animator = human.GetAnimator();
    ASSERT_NE(animator, nullptr);
    // Null is refused and the present animator stays, so code that uses the animator need not
    // expect null.
    human.SetAnimator(nullptr);
    EXPECT_EQ(human.GetAnimator(), animator);
    human.SetAnimator(new cHumanAnimator);
    EXPECT_NE(human.GetAnimator(), nullptr);
}

// The square is stored as a value of its own: setting the reach recomputes it, but setting the
// square does not change the reach.
TEST(ControllerSetters, TheSquaredReachFollowsTheReach)
{
    cHealControllerBase heal;
    EXPECT_EQ(heal.GetMaxDistanceSquared(), 4.0f);
    heal.SetMaxDistance(3.0f);
    EXPECT_EQ(heal.GetMaxDistanceSquared(), 9.0f);
    // After this the two disagree on purpose: the reach stays 3 while the square is 2 and not 9.
    // The next SetMaxDistance would bring them together again.
    heal.SetMaxDistanceSquared(2.0f);
    EXPECT_EQ(heal.GetMaxDistance(), 3.0f);
    cRepairControllerBase repair;
    // The repair template starts from a different square than the heal template, but follows the
    // same rule: a reach of 4 gives 16.
    EXPECT_EQ(repair.GetMaxDistanceSquared(), 100.0f);
    repair.SetMaxDistance(4.0f);
    EXPECT_EQ(repair.GetMaxDistanceSquared(), 16.0f);
}

TEST(ControllerMessages, TheEditorListsTheMessageTypesInTheirOrder)
{
    // An entry reads "#value;label|". The order is that of the list and not of the numbers: Stop
    // (4) stands before Start (3), so sorting the entries would break this text.
    EXPECT_EQ(cUnitController::MessageTypeText(),
              cString("#0;0 - Arrive|#1;1 - Enter Area|#2;2 - Exit Area|#4;4 - Stop|#3;3 - Start|#5;5 - Stopped|"));
    EXPECT_EQ(cMountPoint::MessageTypeText(), cString("#0;0 - Mount|#1;1 - Unmount|#2;2 - Melee Begin|#3;3 - Melee End|"));

    cUnitController unit;
    auto* style = dynamic_cast<cEnumAttribute*>(
        cUnitController::GetClassDescriptor()->FindProperty("MovementStyle")->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(style, nullptr);
    // Run has the value 1 but is listed last. A position in the list therefore cannot stand in for
    // the stored value.
    EXPECT_EQ(style->GetEnumText(&unit), cString("#0;0 - None|#2;2 - Crawl|#3;3 - Walk|#1;1 - Run|"));
    cHumanControllerBase human;
    auto* listType = dynamic_cast<cEnumAttribute*>(
        cHumanControllerBase::GetClassDescriptor()->FindProperty("MovementListType")->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(listType, nullptr);
    EXPECT_EQ(listType->GetEnumText(&human), cString("#0;0 - Rifleman|#1;1 - Pistol|#2;2 - CivilianMan|#3;3 - CivilianWoman|"
                                                     "#4;4 - Animal|#5;5 - Machinegunner|#6;6 - Flamethrower|"));
    // The message numbers are the families' own.
    EXPECT_EQ(kUnitMsgArrivedStopped, 6);
    EXPECT_EQ(kUnitMsgMaxSpeed, 7);
    // The number 6 is used by three families, so a message number means something only together
    // with the family that sends it. The unit and mount texts above do not list these higher
    // numbers.
    EXPECT_EQ(kMountMsgLastSeatTaken, 6);
    EXPECT_EQ(kSupportMsgWithMoveChanged, 6);
}

// Fills the objects with values that differ from the reset state, so that a field Reset skips is
// noticed.
TEST(ControllerSetters, AResetReleasesTheEffectsAndTheBodySystemItHeld)
{
    // Under the sanitizer a handle or system that Reset forgot shows as a leak.
    cECSimpleBase smokeBase;
    // Declared after smokeBase, so it is destroyed first and the base outlives the effects made
    // from it.
    cEffectController effects;
    effects.SetSmokeEffect(new cECSimple(&smokeBase));
    // A second effect of its own, not the smoke effect again, so each of the two handles has
    // something to release.
    effects.SetPermanentEffect(new cECSimple(&smokeBase));
    effects.SetSpeed(3.0f);
    effects.SetPermanentEffectEnabled(false);
    effects.Reset();
    EXPECT_EQ(effects.GetSmokeEffect(), nullptr);
    EXPECT_EQ(effects.GetPermanentEffect(), nullptr);
    EXPECT_EQ(effects.GetSpeed(), 0.0f);
    // Reset turns the permanent effect back on. Its starting value is true, so clearing all fields
    // to zero would be wrong.
    EXPECT_TRUE(effects.GetPermanentEffectEnabled());

    cEntityDynamics dynamics;
    // The system is handed over and the test does not delete it, so releasing it is left to Reset.
    dynamics.SetSystem(new cMassSpringSystem);
    dynamics.SetShowGizmo(true);
    dynamics.Reset();
    EXPECT_EQ(dynamics.GetSystem(), nullptr);
    EXPECT_FALSE(dynamics.GetShowGizmo());
}
