// Every class of the damage kinds, damage receivers, weapons, shots, attack targets and flammability:
// its place in the class tree and its stored properties in order with their defaults; the attack
// target's comparison, copy and announcements.
#include <gtest/gtest.h>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/BallisticShot.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/PlainMessage.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "TestSupport/ReflectedClassTable.h"

namespace
{
using QvTest::tReflectedClass;

// A row holds the class name, its base, a flag and the properties that the class adds itself, each
// with its type number, default as text and attribute numbers. Inherited properties stand in the
// row of the base: cDirectShot lists Position and InitPosition, while TargetPos and Damage belong
// to cShot. A class that adds nothing, such as cArtillery, has an empty list. Adding, renaming,
// reordering or re-defaulting a stored property means changing its row too. Defaults are exact
// down to the sign of zero in the FlyTime of cBombShot.
const tReflectedClass kWeaponClasses[] = {
    {"cDamageValue", "cObject", true, {
        {"HP", 4, "10.0000", {}},
        {"Level", 3, "1", {}},}},
    {"cPointDamage", "cObject", true, {
        {"PointLevel", 3, "1", {}},
        {"PointMinRangeHP", 4, "10.0000", {}},
        {"PointMaxRangeHP", 4, "10.0000", {}},}},
    {"cCompoundDamage", "cPointDamage", true, {
        {"Blast", 8, "cDamageValue", {5}},
        {"BlastMaxRange", 4, "10.0000", {}},
        {"BlastMinRange", 4, "2.0000", {}},
        {"MaxRangeDamageMult", 4, "0.0000", {}},
        {"MinRangeDamageMult", 4, "1.0000", {}},}},
    {"cIgnitionDamage", "cPointDamage", true, {
        {"HeatEnergy", 4, "100.0000", {}},}},
    {"cDRSimpleBase", "cComponentBase", true, {
        {"Body", 8, "cDamageValue", {5}},
        {"ActBody", 8, "cDamageValue", {5}},
        {"OnDeathDamage", 8, "cCompoundDamage", {5}},
        {"OnDeathMinRangeHeat", 4, "0.0000", {}},
        {"OnDeathMaxRangeHeat", 4, "0.0000", {}},
        {"AccuracyModifierIfMoving", 3, "-80", {}},}},
    {"cDRSimple", "cComponent", true, {
        {"Body", 8, "cDamageValue", {5}},
        {"Health", 4, "1.0000", {11}},
        {"Invulnerable", 2, "false", {}},
        {"MessageType", 3, "0 - \"Death\"", {4, 6, 11}},}},
    {"cSideDesc", "cObject", true, {
        {"Side", 3, "0", {}},
        {"Permeability", 4, "1.0000", {}},
        {"Level", 3, "1", {}},}},
    {"cDRVehicleBase", "cDRSimpleBase", true, {
        {"Sides", 9, "", {}},
        {"Wreck", 8, "cDamageValue", {5}},
        {"HasTurret", 2, "true", {}},
        {"HasCaterpillar", 2, "true", {}},
        {"CaterpillarRepairTime", 4, "5.0000", {}},
        {"TurretRepairTime", 4, "5.0000", {}},
        {"WreckDestructable", 2, "true", {}},}},
    {"cDRVehicle", "cDRSimple", true, {
        {"ActWreck", 8, "cDamageValue", {5}},
        {"WreckHealth", 4, "1.0000", {}},
        {"TurretPercent", 4, "1.0000", {}},
        {"CaterpillarPercent", 4, "1.0000", {}},}},
    {"cWeaponBase", "cObject", true, {
        {"Name", 1, "Unnamed", {}},
        {"ShotBase", 8, "NULL", {}},
        {"OnTurret", 2, "false", {}},
        {"TurretID", 3, "0", {}},
        {"ReloadingDelay", 4, "2.0000", {}},
        {"ReloadingDelayRandom", 4, "0.0000", {}},
        {"SightingModifier", 4, "1.3000", {}},
        {"PermeabilityModifier", 4, "1.0000", {}},
        {"MinRange", 4, "0.0000", {}},
        {"MaxRange", 4, "60.0000", {}},
        {"OptimalRange", 4, "0.0000", {}},
        {"EffectType", 3, "0", {}},
        {"ShootAngle", 4, "0.5236", {}},
        {"RotateMuzzleEffect", 2, "false", {}},
        {"ForcePrimaryMuzzleEffect", 2, "false", {}},
        {"ShotEffectBase", 8, "cECSimpleBase", {}},
        {"ShotEffectProbability", 4, "1.0000", {}},
        {"ShotEffectDefaultLength", 4, "50.0000", {}},
        {"ShotEffectBeginRange", 5, "0,0", {}},
        {"ShotEffectEndRange", 5, "0,0", {}},
        {"ShotEffectLine", 2, "true", {}},
        {"MuzzleDummy", 1, "", {}},
        {"AttackGround", 2, "true", {}},
        {"AttackPlanes", 2, "false", {}},
        {"Type", 3, "", {4}},
        {"SynchronizeTo", 3, "-1", {}},}},
    {"cWeapon", "cReferencedObject", true, {
        {"TargetEntity", 11, "NULL", {}},
        {"TargetPos", 6, "0,0,0", {}},
        {"Shots", 9, "", {}},
        {"ReloadingCounter", 4, "0.0000", {}},
        {"ShotEffect", 8, "NULL", {}},
        {"ShotEffectEnabled", 2, "true", {}},
        {"Enabled", 2, "true", {}},
        {"TargetState", 1, "", {11}},}},
    {"cWeaponManagerBase", "cComponentBase", true, {
        {"WeaponBases", 9, "", {}},
        {"Active", 2, "false", {}},}},
    {"cWeaponManager", "cComponent", true, {
        {"Weapons", 9, "", {}},
        {"Active", 2, "false", {}},}},
    {"cAttackTarget", "cReferencedObject", true, {
        {"Type", 3, "0", {}},
        {"Entity_", 11, "NULL", {}},
        {"Position", 6, "0,0,0", {}},
        {"Squad", 11, "NULL", {}},
        {"Entities", 12, "", {}},
        {"Location", 3, "3", {}},}},
    {"cShotBase", "cObject", true, {
        {"Damage", 8, "NULL", {3}},
        {"ScareRange", 4, "0.0000", {}},
        {"ScareValue", 4, "1.0000", {}},
        {"HitDecal", 1, "", {}},}},
    {"cDirectShotBase", "cShotBase", true, {
        {"ModelName", 1, "", {100}},
        {"Velocity", 4, "2.0000", {}},}},
    {"cFlameBase", "cShotBase", true, {
        {"Velocity", 4, "2.0000", {}},
        {"StartRadius", 4, "1.0000", {}},
        {"EndRadius", 4, "2.0000", {}},
        {"StartHeatEnergy", 4, "140.0000", {}},
        {"EndHeatEnergy", 4, "60.0000", {}},}},
    {"cShot", "cObject", true, {
        {"TargetPos", 6, "0,0,0", {}},
        {"Damage", 8, "NULL", {}},
        {"TargetEntity", 11, "NULL", {}},
        {"StepsLeft", 3, "-1", {}},}},
    {"cDirectShot", "cShot", true, {
        {"Position", 6, "0,0,0", {}},
        {"InitPosition", 6, "0,0,0", {}},}},
    {"cFlame", "cShot", true, {
        {"FlamePath", 1, "0 0 0 0 0 0", {11}},}},
    {"cFlammabilityBase", "cComponentBase", true, {
        {"HeatingMult", 4, "1.0000", {}},
        {"CoolingPower", 4, "0.0500", {}},
        {"CoolingPowerIfBurning", 4, "-0.0500", {}},
        {"FlamingTempLimit", 4, "50.0000", {}},
        {"DamageTempLimit", 4, "50.0000", {}},
        {"FireDamageMult", 4, "1.0000", {}},
        {"FireDamageLevel", 3, "1", {}},
        {"HeatEnergyTransferToCrew", 4, "0.5000", {}},
        {"DamageTransferToCrew", 8, "cPointDamage", {5}},
        {"HeatingRangeMin", 4, "2.0000", {}},
        {"HeatingRangeMax", 4, "10.0000", {}},
        {"HeatingPowerAtRangeMin", 4, "1.0000", {}},
        {"HeatingPowerAtRangeMax", 4, "0.0000", {}},
        {"MaxInputHeat", 4, "200.0000", {}},}},
    {"cFlammability", "cComponent", true, {
        {"State", 3, "0", {}},
        {"Temperature", 4, "0.0000", {}},
        {"AccumulatedHeatEnergy", 4, "0.0000", {}},}},
    {"cArtilleryBase", "cWeaponBase", true, {
        {"OptimalImpactRange", 4, "5.0000", {}},
        {"MaxImpactRange", 4, "20.0000", {}},
        {"TurretDestChanceMult", 4, "1.0000", {}},}},
    {"cBombWeaponBase", "cWeaponBase", true, {
        {"Inaccuracy", 4, "0.0000", {}},
        {"AccuracyRange", 4, "0.0000", {}},
        {"Ammo", 3, "300", {}},}},
    {"cFlamethrowerBase", "cWeaponBase", true, {}},
    {"cHandGunBase", "cWeaponBase", true, {}},
    {"cMachineGunBase", "cWeaponBase", true, {
        {"ScytheRange", 4, "5.0000", {}},
        {"MaxScytheEntityCount", 3, "5", {}},
        {"ScytheDamageMultiplier", 4, "0.7000", {}},}},
    {"cTankGunBase", "cWeaponBase", true, {
        {"MaxRangeAccuracy", 4, "0.0000", {}},
        {"MinRangeAccuracy", 4, "60.0000", {}},
        {"MaxRangeMissRange", 4, "10.0000", {}},
        {"MinRangeMissRange", 4, "0.0000", {}},
        {"SourceMovementAccuracyModifier", 4, "-50.0000", {}},}},
    {"cArtillery", "cWeapon", true, {}},
    {"cBombWeapon", "cWeapon", true, {
        {"Ammo", 3, "-1", {}},}},
    {"cFlamethrower", "cWeapon", true, {
        {"Counter", 3, "0", {}},
        {"Stream", 1, "", {11}},}},
    {"cHandGun", "cWeapon", true, {}},
    {"cMachineGun", "cWeapon", true, {}},
    {"cTankGun", "cWeapon", true, {}},
    {"cBallisticShotBase", "cShotBase", true, {
        {"ModelName", 1, "", {100}},
        {"Velocity", 4, "2.0000", {}},}},
    {"cBombShotBase", "cBallisticShotBase", true, {
        {"Gravity", 4, "-9.8100", {}},}},
    {"cBallisticShot", "cShot", true, {
        {"TimeFrame", 4, "0.0000", {}},
        {"Position", 6, "0,0,0", {}},
        {"Velocity", 4, "-1.0000", {}},
        {"Flight", 1, "", {11}},}},
    {"cBombShot", "cBallisticShot", true, {
        {"StartPos", 6, "0,0,0", {}},
        {"StartingVelocity", 6, "0,0,0", {}},
        {"FlyTime", 4, "-0.0000", {}},}},
    {"cDRBuildingBase", "cDRSimpleBase", true, {
        {"Permeability", 4, "1.0000", {}},}},
    {"cDRBuilding", "cDRSimple", true, {}},
};

cString EnumText(cClassDescriptor* descriptor, const char* property)
{
    auto* enumeration = dynamic_cast<cEnumAttribute*>(descriptor->FindProperty(property)->GetAttribute(kAttributeEnumeration));
    return enumeration != nullptr ? enumeration->GetEnumText(nullptr) : cString("<none>");
}

// Counts the announcements of attack targets.
class cTargetListener : public cReferencedObject
{
public:
    // Counts each message and keeps the details of the latest. The value is replaced only when the
    // parameter holds a float; a message with another kind of parameter would raise the count and
    // leave the earlier value standing.
    void OnChanged(cRoutedMessage* message)
    {
        ++count;
        if (auto* value = GetParameterValue<float>(message->GetParameter()))
            lastValue = *value;
        lastName = message->GetName().GetText();
        lastNumber = message->GetMessageNumber();
    }
    int32_t count = 0;
    float lastValue = 0.0f;
    // The starting name and number differ from the empty name and the 0 that the test expects, so
    // those checks cannot pass unless a message has really arrived.
    std::string lastName = "unset";
    int32_t lastNumber = -1;
};
} // namespace

TEST(WeaponClasses, EachClassHasItsBaseCreationAndStoredProperties)
{
    // Rows are checked one by one against the live class descriptors, so a class missing from the
    // table is not noticed here.
    for (const tReflectedClass& row : kWeaponClasses)
        QvTest::ExpectReflectedClass(row);
}

TEST(WeaponClasses, MessageAndTypeNamesAreListedForTheEditor)
{
    // Each entry is a hash sign, the number, a semicolon and the text shown, closed by a bar that
    // also follows the last entry. The text of entry 0 is the same as the default of MessageType
    // in the class table, number and quotes included, so the two have to change together.
    EXPECT_STREQ(EnumText(cDRSimple::GetClassDescriptor(), "MessageType").GetText(),
                 "#0;0 - \"Death\"|#1;1 - \"Damage\"|#2;2 - \"Hit\"|");
    EXPECT_STREQ(EnumText(cWeaponBase::GetClassDescriptor(), "Type").GetText(),
                 "#0;0 - Primary|#1;1 - Secondary|#2;2 - Other|");
}

// A template with no type of its own gets one when it is added: the first becomes primary and the
// third other. The second is set to other beforehand and keeps that, although its place would make
// it secondary.
TEST(WeaponClasses, WeaponTemplatesTakeTheirTypeFromTheirPlaceUnlessSet)
{
    cWeaponManagerBase manager;
    auto* secondSet = new cWeaponBase;
    secondSet->SetType(kWeaponOther);
    cWeaponBase* bases[] = {new cWeaponBase, secondSet, new cWeaponBase, new cWeaponBase};
    for (cWeaponBase* base : bases)
        manager.AddWeaponBase(base, 0);
    EXPECT_EQ(bases[0]->GetType(), kWeaponPrimary);
    EXPECT_EQ(bases[1]->GetType(), kWeaponOther);
    EXPECT_EQ(bases[2]->GetType(), kWeaponOther);
    EXPECT_EQ(manager.GetWeaponBaseAt(3), bases[3]);
}

// A new vehicle template comes with its three sides already made, and the index of a side equals
// its side number. Code that reads side 0 as the front and side 2 as the rear relies on that
// order.
TEST(WeaponClasses, AVehicleTemplateHasThreeSidesAndTheirMeanLevel)
{
    cDRVehicleBase base;
    ASSERT_EQ(base.GetSideCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(base.GetSideAt(i)->GetSide(), i);
    // The other two sides keep their default level of 1, so the mean is (1 + 1 + 4) / 3 = 2, while
    // the level of a single side is returned as set.
    base.GetSideAt(2)->SetLevel(4);
    EXPECT_FLOAT_EQ(base.GetArmourLevel(), 2.0f);
    EXPECT_FLOAT_EQ(base.GetSideLevel(2), 4.0f);
    // A plain cDamageValue starts at level 1, so the 5 is given to the wreck by the vehicle
    // template itself.
    EXPECT_EQ(base.GetWreck()->GetLevel(), 5);
}

// The target does not keep its entity alive. Once the entity is deleted, GetType answers none and
// GetEntity null, while the stored type still says entity. Callers must therefore ask GetType
// before acting on a target, and the stored type tells merely what it was aimed at.
TEST(AttackTarget, ATargetWhoseEntityDiedIsNone)
{
    // Made with new because Delete ends its life in the middle of the test, unlike the entities on
    // the stack in the tests below.
    auto* entity = new cEntity;
    cAttackTarget target(entity, kTargetLocationTurret);
    EXPECT_EQ(target.GetType(), kAttackTargetEntity);
    EXPECT_EQ(target.GetLocation(), kTargetLocationTurret);
    entity->Delete();
    EXPECT_EQ(target.GetType(), kAttackTargetNone);
    EXPECT_EQ(target.GetStoredType(), kAttackTargetEntity);
    EXPECT_EQ(target.GetEntity(), nullptr);

    // Building a target from a null entity gives none from the start, not an entity target with an
    // empty link.
    cAttackTarget none(nullptr, 3);
    EXPECT_EQ(none.GetType(), kAttackTargetNone);
}

TEST(AttackTarget, ComparesByEntityOrExactPositionAndNeverTwoNones)
{
    cEntity entity;
    // The locations differ, 3 against 1, and the targets are equal all the same: the place aimed
    // at on an entity takes no part in the comparison.
    cAttackTarget a(&entity, 3), b(&entity, 1);
    EXPECT_TRUE(a == b);
    // Positions are compared without a tolerance, so a z of 3.0001 instead of 3 already makes
    // another target. Computed points that should count as the same must be copied, not worked out
    // twice.
    cAttackTarget p(tVec3(1, 2, 3)), q(tVec3(1, 2, 3)), r(tVec3(1, 2, 3.0001f));
    EXPECT_TRUE(p == q);
    EXPECT_FALSE(p == r);
    EXPECT_FALSE(a == p);
    // Two empty targets are unequal, so equality cannot be used to test for none; GetType is there
    // for that.
    cAttackTarget none1, none2;
    EXPECT_FALSE(none1 == none2);
}

TEST(AttackTarget, AnnouncesRealChangesOnlyWithAPlainParameter)
{
    cTargetListener listener;
    cAttackTarget target(tVec3(1, 2, 3));
    // Added after the target is built, so its construction is not counted. The filter names this
    // target as sender and message number 0, which keeps the other targets of the test out of the
    // count.
    GetMessageManager()->AddListener(cMessageListener::Make<&cTargetListener::OnChanged>(
        &listener, cMessageListener::kFilterSenderAndType, &target,
        int32_t(cAttackTarget::GetClassDescriptor()->GetClassId()), 0));

    // Assignment compares first: an equal target brings no announcement, which spares listeners
    // from reacting to an order that changes nothing.
    cAttackTarget same(tVec3(1, 2, 3));
    target = same;
    EXPECT_EQ(listener.count, 0);
    cAttackTarget other(tVec3(1, 2, 4));
    // z goes from 3 to 4, so the targets differ; the value is copied and one message goes out,
    // with no name, number 0 and the plain float as its parameter.
    target = other;
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(target.GetPosition().z, 4.0f);
    EXPECT_EQ(listener.lastValue, kPlainMessageValue);
    EXPECT_EQ(listener.lastName, "");
    EXPECT_EQ(listener.lastNumber, 0);

    // Two none targets are unequal, so a none copied onto a none announces.
    target.SetType(kAttackTargetNone);
    EXPECT_EQ(listener.count, 2);
    cAttackTarget none;
    target = none;
    EXPECT_EQ(listener.count, 3);
    // The target is already none here, but setting a null entity announces again. SetEntity does
    // not check for a real change in this case, so a listener must cope with repeated messages
    // that report the same state.
    target.SetEntity(nullptr);
    EXPECT_EQ(listener.count, 4);
    EXPECT_EQ(target.GetType(), kAttackTargetNone);

    // The reflected setters store without a word.
    target.SetPosition(tVec3(9, 9, 9));
    target.SetLocation(2);
    EXPECT_EQ(listener.count, 4);
}

// The list goes from a, b to c, a, b once c is inserted at 0. Removing index 1 takes out a, and c,
// b remain in that order.
TEST(AttackTarget, EntitiesInsertAtMinusOneAppendsAndRemovalKeepsTheOrder)
{
    cEntity a, b, c;
    cAttackTarget target;
    target.InsertEntity(&a, -1);
    target.InsertEntity(&b, -1);
    target.InsertEntity(&c, 0);
    target.RemoveEntity(1);
    ASSERT_EQ(target.GetEntityCount(), 2);
    EXPECT_EQ(target.GetEntityAt(0).Get(), &c);
    EXPECT_EQ(target.GetEntityAt(1).Get(), &b);
}

TEST(AttackTarget, TheCommandTargetListOwnsItsMembers)
{
    // Declared ahead of the list calls, so the entity outlives the target that points to it.
    cEntity entity;
    GetCommandTargetList().Add(new cAttackTarget(&entity, 3));
    GetCommandTargetList().Add(new cAttackTarget(tVec3(1, 1, 1)));
    // The targets were made with new and are not deleted by the test; clearing has to take care of
    // them. The list is reached through a free function and shared, so emptying it also keeps
    // these entries from leaking into other tests.
    ClearCommandTargetList();
    EXPECT_EQ(GetCommandTargetList().GetCount(), 0);
}

// x and y must lie strictly between -1000 and 1000: 999.9 is kept and 1000 is not, on either sign.
// One coordinate out of range resets the whole point, so {1000, 0, 5} loses its z of 5 as well.
// Height has no such limit here, as the z of 5000 shows.
TEST(WeaponClasses, AStoredTargetPointOutsideTheWorldsRangeIsTheOrigin)
{
    struct Case
    {
        tVec3 stored;
        tVec3 kept;
    };
    const Case cases[] = {
        {{10, -20, 5}, {10, -20, 5}},
        {{1000, 0, 5}, {0, 0, 0}},
        {{0, -1000, 5}, {0, 0, 0}},
        {{999.9f, -999.9f, 5000}, {999.9f, -999.9f, 5000}},
    };
    for (const Case& c : cases)
    {
        cWeapon weapon;
        // Written through the reflected property, so the check covers the way a value comes in by
        // its property name. A fresh weapon for each case keeps a point from an earlier case out
        // of the result.
        cWeapon::GetClassDescriptor()->FindProperty("TargetPos")->SetVec3(&weapon, c.stored);
        EXPECT_EQ(weapon.GetTargetPos().x, c.kept.x);
        EXPECT_EQ(weapon.GetTargetPos().y, c.kept.y);
        EXPECT_EQ(weapon.GetTargetPos().z, c.kept.z);
    }
}
