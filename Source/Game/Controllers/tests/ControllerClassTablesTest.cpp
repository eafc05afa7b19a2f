/*
 * Writes down the expected reflected shape of the controllers, mount points and their helper
 * classes, and checks the registered classes against it. Each test builds a local table and hands
 * its rows one at a time to ExpectReflectedClass. A row lists only what its class adds to the base
 * it names, so an inherited property belongs in the base's row and nowhere else. Whoever adds,
 * renames, moves or retypes a property, or changes its default or its attribute keys, has to
 * change the matching row too.
 */
#include <gtest/gtest.h>

#include "TestSupport/ReflectedClassTable.h"

using QvTest::ExpectReflectedClass;
using tClassRow = QvTest::tReflectedClass;

// Each class of the library as files, the editor and the encoders see it: base, creation and the
// properties it adds, in descriptor order, with kind, the value of a new object and attribute keys.
// An owned object shows as its class name.

TEST(ControllerClassTables, ControllerBaseAndEffects)
{
    // A row gives the class name, the base name, whether an object can be created, and the added
    // properties; a property gives its name, kind, initial text and attribute keys. Empty outer
    // braces mean that the class adds nothing, empty inner ones that the property carries no key.
    // cController is the one class here that cannot be created, though cEffectController and
    // cEntityDynamics, which derive from it, can. Floats are written with four decimals, so -1 is
    // "-1.0000"; an owned object that is not there reads "NULL", while a list reads as empty text.
    const tClassRow rows[] = {
    {"cControllerBase", "cComponentBase", true, {}},
    {"cController", "cComponent", false, {}},
    {"cEffectControllerBase", "cControllerBase", true, {
        {"DustEffectBase", kPropertyObjectPtr, "cECSimpleBase", {kAttributeFillInPlace}},
        {"SmokeEffectBase", kPropertyObjectPtr, "cECSimpleBase", {kAttributeFillInPlace}},
        {"FlameEffectBase", kPropertyObjectPtr, "cECSimpleBase", {kAttributeFillInPlace}},
        {"ExhaustEffectBase", kPropertyObjectPtr, "cECSimpleBase", {kAttributeFillInPlace}},
        {"PrimaryMuzzleFireEffect", kPropertyString, "", {kAttributeEnumeration}},
        {"SecondaryMuzzleFireEffect", kPropertyString, "", {kAttributeEnumeration}},
        {"DestructionEffect", kPropertyString, "", {kAttributeEnumeration}},
        {"DestructionDecal", kPropertyString, "", {kAttributeEnumeration}},
        {"WreckDestructionEffect", kPropertyString, "", {kAttributeEnumeration}},
        {"WreckDestructionModel", kPropertyString, "", {kAttributeEditor}},
        {"DestructionHideDelay", kPropertyFloat, "-1.0000", {}},
        {"PermanentEffectBase", kPropertyObjectPtr, "cECSimpleBase", {kAttributeFillInPlace}},
        {"PermanentEffectDummy", kPropertyString, "", {kAttributeEnumeration}},
        {"FlameEffectDummy", kPropertyString, "_FLAME", {kAttributeEnumeration}}}},
    {"cEffectController", "cController", true, {
        {"DustEffects", kPropertyObjectPtrList, "", {kAttributeFillInPlace, kAttributeTransient}},
        {"ExhaustEffects", kPropertyObjectPtrList, "", {kAttributeFillInPlace, kAttributeTransient}},
        {"FlameEffects", kPropertyObjectPtrList, "", {kAttributeFillInPlace, kAttributeTransient}},
        {"SmokeEffect", kPropertyObjectPtr, "NULL", {kAttributeFillInPlace, kAttributeTransient}},
        {"PermanentEffect", kPropertyObjectPtr, "NULL", {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden}},
        {"Speed", kPropertyFloat, "0.0000", {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden}},
        {"LastVisible", kPropertyBool, "false", {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden}},
        {"LastSpeed", kPropertyFloat, "0.0000", {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden}},
        {"RotationSpeed", kPropertyFloat, "0.0000", {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden}},
        {"LastRotationSpeed", kPropertyFloat, "0.0000", {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden}},
        {"MaxRotationSpeed", kPropertyFloat, "0.0000", {kAttributeTransient, kAttributeHidden}},
        {"MaxSpeed", kPropertyFloat, "0.0000", {kAttributeTransient, kAttributeHidden}},
        {"SmokeTime", kPropertyFloat, "0.0000", {kAttributeTransient, kAttributeHidden}},
        {"DestructionTimer", kPropertyFloat, "0.0000", {kAttributeTransient, kAttributeHidden}},
        {"PermanentEffectEnabled", kPropertyBool, "true", {kAttributeTransient}},
        {"DestructionDecalCreated", kPropertyBool, "false", {kAttributeUnchecked}},
        {"EffectState", kPropertyString, "", {kAttributeHidden}}}},
    {"cEntityDynamicsBase", "cControllerBase", true, {
        {"SuspensionMass", kPropertyFloat, "9.0000", {}},
        {"SuspensionPosX", kPropertyFloat, "2.0000", {}},
        {"SuspensionPosY", kPropertyFloat, "2.0000", {}},
        {"SuspensionHardnessX", kPropertyFloat, "0.2000", {}},
        {"SuspensionHardnessY", kPropertyFloat, "0.4000", {}},
        {"SuspensionDamping", kPropertyFloat, "0.7000", {}},
        {"SuspensionHeightMultiplier", kPropertyFloat, "1.0000", {}}}},
    {"cEntityDynamics", "cController", true, {
        {"ShowGizmo", kPropertyBool, "false", {}},
        {"BodyState", kPropertyString, "", {kAttributeHidden}}}},
    };
    // A fatal gtest assertion leaves only the function it stands in, so a row that ends early
    // inside the helper does not stop this loop. The rows after it are still checked, and one run
    // can report several classes at once. The rows are taken by reference, which spares a copy of
    // the nested property lists.
    for (const tClassRow& row : rows)
        ExpectReflectedClass(row);
}

// Inheritance runs through a middle level here. cRunoverControllerBase adds EffectName, and the
// destruct, soldier and tree variants derive from it, so their rows leave EffectName out. The
// destruct variant, for example, lists only DestructionDelay and ChangeModel. A property moved
// from a variant up to the shared base has to leave the variant's row and join the base's row in
// the same change.
TEST(ControllerClassTables, RunoverDiginDestruction)
{
    // Empty braces are an expectation as well: cRunoverSoldierControllerBase,
    // cRunoverSoldierController and cRunoverTreeController add nothing to their bases, so a
    // property registered on one of them needs an entry here. The initial values are texts and
    // have to be spelled the way each kind is printed. The float 0.03 of StartSpeed is "0.0300",
    // the integer of MinLevelToDamage is plain "1", and the vector of DefaultDamagePos is "0,0,0"
    // without decimals.
    const tClassRow rows[] = {
    {"cRunoverControllerBase", "cControllerBase", true, {
        {"EffectName", kPropertyString, "", {kAttributeEnumeration}}}},
    {"cRunoverDestructControllerBase", "cRunoverControllerBase", true, {
        {"DestructionDelay", kPropertyFloat, "0.5000", {}},
        {"ChangeModel", kPropertyBool, "true", {}}}},
    {"cRunoverSoldierControllerBase", "cRunoverControllerBase", true, {}},
    {"cRunoverTreeControllerBase", "cRunoverControllerBase", true, {
        {"StartSpeed", kPropertyFloat, "0.0300", {}},
        {"Mass", kPropertyFloat, "1.0000", {}},
        {"FlattenFactor", kPropertyFloat, "0.3000", {}},
        {"MinHeight", kPropertyFloat, "0.5000", {}}}},
    {"cRunoverController", "cController", true, {
        {"AlreadyDestroyed", kPropertyBool, "false", {}}}},
    {"cRunoverDestructController", "cRunoverController", true, {
        {"DestructElapsed", kPropertyFloat, "0.0000", {}}}},
    {"cRunoverSoldierController", "cRunoverController", true, {}},
    {"cRunoverTreeController", "cRunoverController", true, {}},
    {"cDiginControllerBase", "cControllerBase", true, {
        {"ModelName", kPropertyString, "", {kAttributeEditor}},
        {"DiginTime", kPropertyFloat, "2.0000", {}},
        {"DigoutTime", kPropertyFloat, "2.0000", {}},
        {"DiginEffect", kPropertyString, "", {kAttributeEnumeration}},
        {"TurnAngle", kPropertyFloat, "0.0000", {}}}},
    {"cDiginController", "cController", true, {
        {"DiginState", kPropertyInt, "0", {}},
        {"DigCounter", kPropertyInt, "0", {}},
        {"VerticesInitialized", kPropertyBool, "false", {kAttributeTransient}},
        {"DigStep", kPropertyString, "", {kAttributeHidden}}}},
    {"cDestructionManagerBase", "cControllerBase", true, {
        {"MinLevelToDamage", kPropertyInt, "1", {}},
        {"PartDestructionEffect", kPropertyString, "", {kAttributeEnumeration}}}},
    {"cDestructionManager", "cController", true, {
        {"DefaultDamagePos", kPropertyVec3, "0,0,0", {}},
        {"DestructedParts", kPropertyInt, "0", {}}}},
    };
    // The length of the table comes from its initializer, so a class appended above is checked
    // without a count to keep in step. A row names its base as text, so the table itself does not
    // require a base to stand before the classes derived from it; the order used here only helps
    // the reader.
    for (const tClassRow& row : rows)
        ExpectReflectedClass(row);
}

// The classes come in pairs, a template whose name ends in Base and the runtime class that goes
// with it. Both halves are separate classes with separate defaults, even where they use the same
// property name. DefuseTime is the case to watch: it starts at "10.0000" in cMineDetectorBase but
// at "0.0000" in cMineDetector, so neither value may be copied over to the other row.
TEST(ControllerClassTables, SupportControllers)
{
    // The templates for healing, repairing and defusing look alike but differ in their numbers, so
    // a copied row needs each default looked at again. In all three the optimal distance is below
    // the maximum, and the maximum below the automatic one: 1, 2 and 20 for healing and defusing,
    // 5, 10 and 30 for repairing. Icon paths are given in the letter case the classes use, "Gfx"
    // for healing but "gfx" for the other two. References to other objects read "NULL" on a new
    // object, as nothing has been assigned yet.
    const tClassRow rows[] = {
    {"cHaulerControllerBase", "cControllerBase", true, {}},
    {"cHaulerController", "cController", true, {
        {"HauledUnit", kPropertyObjectRef, "NULL", {}},
        {"HaulTarget", kPropertyObjectRef, "NULL", {}},
        {"HauledInRange", kPropertyBool, "false", {}}}},
    {"cHauledControllerBase", "cControllerBase", true, {}},
    {"cHauledController", "cController", true, {
        {"HaulerUnit", kPropertyObjectRef, "NULL", {}},
        {"Bar", kPropertyString, "", {kAttributeHidden}}}},
    {"cHealControllerBase", "cControllerBase", true, {
        {"Icon", kPropertyString, "Gfx/objects/system/red_cross.bmod", {kAttributeEditor}},
        {"IconSpeed", kPropertyFloat, "3.0000", {}},
        {"Time", kPropertyFloat, "10.0000", {}},
        {"MaxDistance", kPropertyFloat, "2.0000", {}},
        {"OptDistance", kPropertyFloat, "1.0000", {}},
        {"AutoHealDistance", kPropertyFloat, "20.0000", {}},
        {"MaxDirDistance", kPropertyFloat, "0.7854", {}}}},
    {"cHealController", "cController", true, {
        {"AutoHeal", kPropertyBool, "true", {}},
        {"DesignatedTarget", kPropertyObjectRef, "NULL", {}},
        {"Target", kPropertyObjectRef, "NULL", {}},
        {"TargetWithTurn", kPropertyObjectRef, "NULL", {}},
        {"TargetWithMove", kPropertyObjectRef, "NULL", {}}}},
    {"cRepairControllerBase", "cControllerBase", true, {
        {"Icon", kPropertyString, "gfx/objects/system/wrench.bmod", {kAttributeEditor}},
        {"IconSelf", kPropertyString, "", {kAttributeEditor}},
        {"IconSpeed", kPropertyFloat, "3.0000", {}},
        {"Time", kPropertyFloat, "10.0000", {}},
        {"MaxDistance", kPropertyFloat, "10.0000", {}},
        {"OptDistance", kPropertyFloat, "5.0000", {}},
        {"AutoRepairDistance", kPropertyFloat, "30.0000", {}},
        {"MaxDirDistance", kPropertyFloat, "12.5664", {}}}},
    {"cRepairController", "cController", true, {
        {"AutoRepair", kPropertyBool, "true", {}},
        {"DesignatedTarget", kPropertyObjectRef, "NULL", {}},
        {"Target", kPropertyObjectRef, "NULL", {}},
        {"TargetFlags", kPropertyInt, "0", {}},
        {"TargetWithTurn", kPropertyObjectRef, "NULL", {}},
        {"TargetWithMove", kPropertyObjectRef, "NULL", {}},
        {"CaterpillarRepairTime", kPropertyFloat, "0.0000", {}},
        {"TurretRepairTime", kPropertyFloat, "0.0000", {}}}},
    {"cMineDetectorBase", "cComponentBase", true, {
        {"DetectionDistance", kPropertyFloat, "10.0000", {}},
        {"DefuseTime", kPropertyFloat, "10.0000", {}},
        {"DefuseIcon", kPropertyString, "gfx/gui/3d_icons/tank_mine.bmod", {kAttributeEditor}},
        {"DefuseIconSpeed", kPropertyFloat, "3.0000", {}},
        {"MaxDefuseDistance", kPropertyFloat, "2.0000", {}},
        {"OptDefuseDistance", kPropertyFloat, "1.0000", {}},
        {"AutoDefuseDistance", kPropertyFloat, "20.0000", {}},
        {"MaxDirDistance", kPropertyFloat, "0.7854", {}}}},
    {"cMineDetector", "cComponent", true, {
        {"AutoDefuse", kPropertyBool, "true", {}},
        {"DesignatedTarget", kPropertyObjectRef, "NULL", {}},
        {"Target", kPropertyObjectRef, "NULL", {}},
        {"TargetWithTurn", kPropertyObjectRef, "NULL", {}},
        {"TargetWithMove", kPropertyObjectRef, "NULL", {}},
        {"DefuseTime", kPropertyFloat, "0.0000", {}}}},
    {"cFloatingTextBase", "cComponentBase", true, {}},
    {"cFloatingText", "cComponent", true, {}},
    };
    // cComponentBase and cComponent appear above only as bases and have no row of their own in
    // these tables. The mine detector and floating text classes derive from them directly, while
    // the hauling, healing and repairing ones go through cControllerBase and cController. A
    // property added to cControllerBase would therefore reach the templates of the second group
    // but not those of the first, and its entry would go into the row of cControllerBase in the
    // first test.
    for (const tClassRow& row : rows)
        ExpectReflectedClass(row);
}

// cHumanMovement cannot be created, so there is no new object whose values could be read. Its four
// entries therefore carry an empty text, even AnimTime, which is a float, and the two integers;
// that text is not a default. cAnimatorThread cannot be created either, but adds no property.
// Should one of them become creatable, its flag has to change, and for cHumanMovement the real
// initial texts have to be filled in.
TEST(ControllerClassTables, MovementControllers)
{
    // An integer with the enumeration key shows its number and its label, as in "1 - Run" for
    // MovementStyle or "0 - Rifleman" for MovementListType, so a changed label changes the
    // expected text as much as a changed number does. RealMovementStyle has no such key and reads
    // plain "1". Vectors are printed without padding, unlike floats: MuzzlePosCrawl is
    // "-0.2,-2,0.2", whereas a single float of -1, such as SustainTimer, is "-1.0000".
    const tClassRow rows[] = {
    {"cUnitControllerBase", "cControllerBase", true, {
        {"ReversingDistance", kPropertyFloat, "10.0000", {}},
        {"MaxSpeedWalk", kPropertyFloat, "2.0000", {}},
        {"MaxSpeedRun", kPropertyFloat, "5.0000", {}},
        {"MaxSpeedCrawl", kPropertyFloat, "1.0000", {}},
        {"Acceleration", kPropertyFloat, "5.0000", {}},
        {"Deceleration", kPropertyFloat, "5.0000", {}},
        {"MaxRotationSpeedWalk", kPropertyFloat, "2.0000", {}},
        {"MaxRotationSpeedRun", kPropertyFloat, "2.0000", {}},
        {"MaxRotationSpeedCrawl", kPropertyFloat, "2.0000", {}},
        {"RotationAcceleration", kPropertyFloat, "114.5916", {}},
        {"TimeStep", kPropertyFloat, "0.0200", {}},
        {"MinTurningAngle", kPropertyFloat, "22.5000", {}},
        {"MaxTurningAngle", kPropertyFloat, "90.0000", {}},
        {"ShootingAngle", kPropertyFloat, "0.2000", {}},
        {"TextureAnimNode", kPropertyString, "TRACK_", {}},
        {"TextureAnimFactor", kPropertyFloat, "0.0800", {}},
        {"WheelTrackMarkBases", kPropertyObjectPtrList, "", {kAttributeRequiredClass}}}},
    {"cUnitController", "cController", true, {
        {"Direction", kPropertyFloat, "0.0000", {}},
        {"Speed", kPropertyFloat, "0.0000", {}},
        {"RotationSpeed", kPropertyFloat, "0.0000", {}},
        {"Alpha", kPropertyFloat, "0.0000", {}},
        {"ActMaxSpeed", kPropertyFloat, "0.0000", {}},
        {"TargetSpeed", kPropertyFloat, "0.0000", {}},
        {"RealMovementStyle", kPropertyInt, "1", {}},
        {"Overrun", kPropertyBool, "false", {}},
        {"Brake", kPropertyBool, "false", {}},
        {"BrakeRotation", kPropertyBool, "false", {}},
        {"Mounted", kPropertyBool, "false", {}},
        {"Reversing", kPropertyBool, "false", {}},
        {"ReversingApproach", kPropertyBool, "false", {}},
        {"Paused", kPropertyBool, "false", {}},
        {"QuickRotationMode", kPropertyBool, "false", {}},
        {"LastWheelTrackPos", kPropertyVec3, "0,0,0", {}},
        {"SpeedMultiplier", kPropertyFloat, "1.0000", {}},
        {"SpeedOverride", kPropertyFloat, "0.0000", {}},
        {"GroupSpeedOverride", kPropertyFloat, "0.0000", {}},
        {"PossibleMaxSpeed", kPropertyFloat, "0.0000", {}},
        {"Moving", kPropertyBool, "false", {}},
        {"Turning", kPropertyBool, "false", {}},
        {"NoRefresh", kPropertyBool, "false", {}},
        {"MovementStyle", kPropertyInt, "1 - Run", {kAttributeEnumeration}},
        {"MessageType", kPropertyInt, "0 - Arrive", {kAttributeEnumeration}},
        {"TargetTime", kPropertyFloat, "0.0000", {}},
        {"ActTime", kPropertyFloat, "0.0000", {}},
        {"Dead", kPropertyBool, "false", {}},
        {"Path", kPropertyObjectPtrList, "", {}},
        {"PathIndex", kPropertyInt, "0", {}},
        {"LastCheckedPos", kPropertyVec3, "0,0,0", {}},
        {"PoseState", kPropertyString, "", {kAttributeHidden}}}},
    {"cCommandEntry", "cObject", true, {
        {"Command", kPropertyString, "", {}},
        {"Speed", kPropertyFloat, "1.0000", {}},
        {"Interruptable", kPropertyBool, "false", {}}}},
    {"cAnimatorThread", "cObject", false, {}},
    {"cAnimatorStatus", "cObject", true, {
        {"Interruptable", kPropertyBool, "true", {}},
        {"Currenttime", kPropertyFloat, "0.0000", {}},
        {"CurrentNode", kPropertyInt, "0", {}},
        {"NextNode", kPropertyInt, "0", {}},
        {"InterruptMovement", kPropertyBool, "false", {}},
        {"InstantMovement", kPropertyBool, "false", {}},
        {"SetLastFrame", kPropertyBool, "false", {}},
        {"Stopped", kPropertyBool, "false", {}},
        {"NoMoreSetFrame", kPropertyBool, "false", {kAttributeFillInPlace}},
        {"LastMovementName", kPropertyString, "", {}},
        {"LastCommand", kPropertyString, "", {}},
        {"CommandQueue", kPropertyObjectPtrList, "", {}}}},
    {"cHumanAnimator", "cObject", true, {
        {"AnimatorStatus", kPropertyObjectPtr, "cAnimatorStatus", {kAttributeFillInPlace}},
        {"Threads", kPropertyString, "", {kAttributeHidden}}}},
    {"cHumanControllerBase", "cUnitControllerBase", true, {
        {"MovementList", kPropertyString, "", {kAttributeHidden}},
        {"MovementListType", kPropertyInt, "0 - Rifleman", {kAttributeEnumeration}},
        {"AimSustainTime", kPropertyFloat, "3.0000", {}},
        {"MuzzlePosStand", kPropertyVec3, "-0.2,-1.5,1.6", {}},
        {"MuzzlePosCrawl", kPropertyVec3, "-0.2,-2,0.2", {}}}},
    {"cHumanController", "cUnitController", true, {
        {"Animator", kPropertyObjectPtr, "cHumanAnimator", {}},
        {"SustainTimer", kPropertyFloat, "-1.0000", {}},
        {"MountPosition", kPropertyInt, "-1", {}},
        {"MountNodeName", kPropertyString, "", {}},
        {"Animating", kPropertyBool, "false", {}},
        {"Stopping", kPropertyBool, "false", {}},
        {"MountCommand", kPropertyString, "", {}},
        {"WalkingMountPosition", kPropertyBool, "false", {}},
        {"RotationAllowed", kPropertyBool, "false", {}},
        {"MovementAllowed", kPropertyBool, "true", {}},
        {"Hidden", kPropertyBool, "false", {}},
        {"TextureStatus", kPropertyInt, "0", {}},
        {"MountPostureApplied", kPropertyString, "", {kAttributeHidden}}}},
    {"cBaseHumanMovement", "cIdentifiedObject", true, {
        {"MovementName", kPropertyString, "", {}},
        {"Command", kPropertyString, "", {}},
        {"StartNode", kPropertyString, "DEFAULT", {}},
        {"EndNode", kPropertyString, "DEFAULT", {}},
        {"EndNodeStyle", kPropertyInt, "0", {}},
        {"FadeInTime", kPropertyFloat, "0.0000", {}},
        {"FadeOutTime", kPropertyFloat, "0.0000", {}},
        {"Looped", kPropertyBool, "false", {}},
        {"Reverse", kPropertyBool, "false", {}},
        {"AlwaysRestart", kPropertyBool, "false", {}},
        {"Weight", kPropertyFloat, "1.0000", {}},
        {"StartFrame", kPropertyFloat, "0.0000", {}},
        {"Length", kPropertyFloat, "0.0000", {}},
        {"Speed", kPropertyFloat, "1.0000", {}},
        {"NextMovementTime", kPropertyFloat, "0.0000", {}},
        {"TriggerTime", kPropertyFloat, "0.0000", {}}}},
    {"cHumanMovement", "cObject", false, {
        {"BaseMovement", kPropertyObjectPtr, "", {kAttributeFillInPlace}},
        {"AnimTime", kPropertyFloat, "", {kAttributeReadOnly}},
        {"EndNodeID", kPropertyInt, "", {kAttributeReadOnly}},
        {"AnimTrackID", kPropertyInt, "", {}}}},
    {"cPlaneControllerBase", "cUnitControllerBase", true, {
        {"MinHeight", kPropertyFloat, "5.0000", {}},
        {"MaxHeight", kPropertyFloat, "15.0000", {}},
        {"DefaultHeight", kPropertyFloat, "10.0000", {}},
        {"ZAcceleration", kPropertyFloat, "3.0000", {}},
        {"AttackZAcceleration", kPropertyFloat, "10.0000", {}},
        {"PitchFactor", kPropertyFloat, "0.2000", {}},
        {"MinFOWModifier", kPropertyFloat, "1.0000", {}},
        {"MaxFOWModifier", kPropertyFloat, "1.0000", {}},
        {"CrashEffectName", kPropertyString, "", {}},
        {"CrashDamage", kPropertyObjectPtr, "NULL", {kAttributeRequiredClass}}}},
    {"cPlaneController", "cUnitController", true, {
        {"NextHeight", kPropertyFloat, "0.0000", {}},
        {"ZSpeed", kPropertyFloat, "0.0000", {}},
        {"LastTargetPos", kPropertyVec3, "0,0,0", {}},
        {"AttackMode", kPropertyInt, "0", {}},
        {"ZBrake", kPropertyBool, "false", {}},
        {"MinHeight", kPropertyFloat, "5.0000", {}},
        {"MaxHeight", kPropertyFloat, "15.0000", {}},
        {"DefaultHeight", kPropertyFloat, "10.0000", {}},
        {"ZAcceleration", kPropertyFloat, "3.0000", {}},
        {"AttackZAcceleration", kPropertyFloat, "10.0000", {}},
        {"Crashed", kPropertyBool, "false", {}},
        {"BombOffset", kPropertyString, "", {kAttributeHidden}}}},
    {"cCarControllerBase", "cUnitControllerBase", true, {
        {"TurningRadius", kPropertyFloat, "5.0000", {}}}},
    {"cCarController", "cUnitController", true, {
        {"TurnState", kPropertyString, "", {kAttributeHidden}},
    }},
    };
    // A changed default can touch more than one place. cPlaneController repeats five settings of
    // its template with equal values: heights of 5, 15 and 10, and accelerations of 3 and 10. The
    // TurningRadius of 5 in cCarControllerBase is also relied on by the car controller tests,
    // which expect a circle centred at (0, -5) for a car at the origin without setting the radius
    // first. TurnState starts empty because a car that has not been started writes no turn entry.
    for (const tClassRow& row : rows)
        ExpectReflectedClass(row);
}

// The two classes nested in cMountPoint are listed under their qualified names, with the outer
// class and the double colon as part of the text, and both derive from cReferencedObject. They
// differ in what they hold: cMounted has an Index beside its Soldier, cMountedAttacker has the
// Soldier alone. cMountPosition is a separate class at the top level, derives from cObject, and
// starts active but neither mounted nor dead.
TEST(ControllerClassTables, PartsAndSeats)
{
    // Template and runtime defaults differ where the runtime object has yet to be set up. Room is
    // 5 in cMountPointBase but 0 in a new cMountPoint, while cUnitDamageController starts with the
    // same CreateDefaultDecal and DefaultDirtyLevel as its template. The TurretAngle of a new
    // cTurretController is -1000000, far outside the template's default limits of -6.2832 and
    // 6.2832, so it cannot be taken for an angle within them; DefaultAngle, at 0, does lie between
    // them.
    const tClassRow rows[] = {
    {"cTurretControllerBase", "cControllerBase", true, {
        {"TurretName", kPropertyString, "", {}},
        {"TurretSpeed", kPropertyFloat, "0.0500", {}},
        {"ShootAngle", kPropertyFloat, "0.1000", {}},
        {"MinTurretAngle", kPropertyFloat, "-6.2832", {}},
        {"MaxTurretAngle", kPropertyFloat, "6.2832", {}},
        {"RecoilForce", kPropertyFloat, "0.2000", {}},
        {"SecondaryRecoilForce", kPropertyFloat, "0.0000", {}},
        {"MuzzleFireObjectName", kPropertyString, "", {}},
        {"IdleAnim", kPropertyString, "", {}},
        {"FireAnim", kPropertyString, "FIRE", {}},
        {"PrepareAnim", kPropertyString, "", {}},
        {"AnimSpeed", kPropertyFloat, "15.0000", {}},
        {"ShootDelay", kPropertyFloat, "0.0000", {}},
        {"DefaultAngle", kPropertyFloat, "0.0000", {}},
        {"RestoreTime", kPropertyFloat, "5.0000", {}}}},
    {"cTurretController", "cController", true, {
        {"TargetPos", kPropertyVec3, "0,0,0", {}},
        {"Follow", kPropertyBool, "false", {}},
        {"ShootEvent", kPropertyBool, "false", {}},
        {"EmptyTarget", kPropertyBool, "true", {}},
        {"ShootRequest", kPropertyBool, "false", {}},
        {"TargetDirection", kPropertyFloat, "0.0000", {}},
        {"AnimFrame", kPropertyFloat, "0.0000", {}},
        {"AnimLength", kPropertyFloat, "0.0000", {}},
        {"DelayCounter", kPropertyFloat, "0.0000", {}},
        {"Weapon", kPropertyObjectRef, "NULL", {}},
        {"TurretAngle", kPropertyFloat, "-1000000.0000", {}},
        {"TurretDiff", kPropertyFloat, "0.0000", {}},
        {"InRange", kPropertyBool, "false", {}},
        {"RestoreTimer", kPropertyFloat, "0.0000", {}}}},
    {"cEntityAnimatorBase", "cControllerBase", true, {}},
    {"cEntityAnimator", "cController", true, {
        {"Plays", kPropertyString, "", {kAttributeHidden}}}},
    {"cUnitDamageControllerBase", "cControllerBase", true, {
        {"CreateDefaultDecal", kPropertyBool, "true", {}},
        {"DefaultDirtyLevel", kPropertyInt, "2", {}},
        {"MinimumDirtyLevel", kPropertyFloat, "0.3500", {}},
        {"PieceEffect", kPropertyString, "", {kAttributeEnumeration}},
        {"PieceSpeedRange", kPropertyVec2, "5,10", {}},
        {"PieceRotationSpeedRange", kPropertyVec2, "5,10", {}},
        {"PieceProbability", kPropertyFloat, "1.0000", {}}}},
    {"cUnitDamageController", "cController", true, {
        {"CreateDefaultDecal", kPropertyBool, "true", {}},
        {"DefaultDirtyLevel", kPropertyInt, "2", {}},
        {"VerticesInitialized", kPropertyBool, "false", {kAttributeTransient}},
        {"Dead", kPropertyBool, "false", {}}}},
    {"cMountPointBase", "cComponentBase", true, {
        {"Room", kPropertyInt, "5", {}},
        {"ShootAngle", kPropertyFloat, "0.7854", {}},
        {"UseEntrypoints", kPropertyBool, "true", {}},
        {"BodyNode", kPropertyString, "", {kAttributeEnumeration}},
        {"NDrivers", kPropertyInt, "0", {}},
        {"NCrewMembers", kPropertyInt, "0", {}}}},
    {"cMountPosition", "cObject", true, {
        {"Active", kPropertyBool, "true", {}},
        {"Position", kPropertyInt, "0", {}},
        {"Mounted", kPropertyBool, "false", {}},
        {"Dead", kPropertyBool, "false", {}},
        {"DummyName", kPropertyString, "", {}},
        {"EntryDummyName", kPropertyString, "", {}}}},
    {"cMountPoint::cMounted", "cReferencedObject", true, {
        {"Index", kPropertyInt, "0", {}},
        {"Soldier", kPropertyObjectRef, "NULL", {}}}},
    {"cMountPoint::cMountedAttacker", "cReferencedObject", true, {
        {"Soldier", kPropertyObjectRef, "NULL", {}}}},
    {"cMountPoint", "cComponent", true, {
        {"Room", kPropertyInt, "0", {}},
        {"Mounted", kPropertyObjectPtrList, "", {}},
        {"MountPositions", kPropertyObjectPtrList, "", {}},
        {"FreeAttackerPoints", kPropertyInt, "0", {}},
        {"MountedAttackers", kPropertyObjectPtrList, "", {}},
        {"LastAttackerMeleeTime", kPropertyFloat, "0.0000", {}},
        {"MeleeDelay", kPropertyInt, "0", {}},
        {"MeleeInProgress", kPropertyBool, "false", {}},
        {"LastMeleeWeight", kPropertyFloat, "0.5000", {}}}},
    {"cWheelControllerBase", "cControllerBase", true, {
        {"SteerableWheels", kPropertyString, "WHEEL_FRONT", {}},
        {"RotateableWheels", kPropertyString, "WHEEL", {}}}},
    {"cWheelController", "cController", true, {
        {"WheelState", kPropertyString, "", {kAttributeHidden}}}},
    };
    // Entries with the hidden key, such as Plays and WheelState, are listed like any others, since
    // hiding a property does not stop it from being one that the class adds. Both start as empty
    // text. The initial text also has to fit the kind: a kPropertyVec2 such as PieceSpeedRange
    // takes two numbers, "5,10", and a kPropertyVec3 such as TargetPos takes three, "0,0,0".
    for (const tClassRow& row : rows)
        ExpectReflectedClass(row);
}
