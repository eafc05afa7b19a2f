/*
 * Checks the game's entity classes against tables of expected facts, mostly through the class
 * registry and the property descriptors instead of direct member access. ClassTable feeds two
 * tests: one compares parents, paths, property order, defaults and attributes, the other changes
 * values and sends each object through the archive and back. Smaller tests cover enumeration
 * texts, virtual setters reached from properties, team changes, owned lists, hand-written input
 * and class ids. Tests build their own objects, but the registry and the nationality table are
 * shared by the whole process, and the enumeration test reads into that table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Sun.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameTables.h"

namespace
{
// One expected property. An empty Default means the value is not compared, not that it must be
// empty, so such a row still checks the name, kind and attributes.
struct PropertyRow
{
    const char* Name;
    int32_t Kind;
    // Ints as numbers, the rest as the editor shows them; lists as "n=<count>".
    const char* Default;
    // Must list exactly those of kCheckedKeys that the property carries: one left out here fails
    // as surely as one too many. A key that is not in kCheckedKeys would be ignored if listed.
    std::vector<int32_t> Keys;
};

// One expected class. Own holds just the names added after the inherited ones, in declaration
// order; a property that the class redeclares stays among the inherited names and does not belong
// here.
struct ClassRow
{
    const char* Name;
    const char* Parent;
    bool Creatable;
    std::vector<PropertyRow> Own;
};

// The attribute keys the table names; any other of these on a property is a fault.
const int32_t kCheckedKeys[] = {kAttributeRequiredClass, kAttributeEnumeration, kAttributeFillInPlace, kAttributeTransient,
                                kAttributeReadOnly,      kAttributeHidden,      kAttributeEditor};

// Reads the value the object holds at the moment of the call, so the round-trip test also uses it
// for changed values. The property must belong to the object's class.
std::string DefaultText(const cProperty& property, cObject* object)
{
    switch (property.GetKind()) {
    case kPropertyInt: return std::to_string(property.GetInt(object));
    case kPropertyObjectPtrList:
    // Lists are compared by length alone: an empty one gives "n=0", the mine's Visibility gives
    // "n=8".
    case kPropertyObjectRefList: return "n=" + std::to_string(property.GetCount(object));
    case kPropertyObjectPtr: {
        // The class of the owned object, without its address.
        const std::string text = property.GetValueAsText(object).GetText();
        // Without " (" in the text, find gives npos and substr keeps everything, so "NULL" stays
        // "NULL", while an owned object's text is cut down to its class name, as in
        // "cDamageValue".
        return text.substr(0, text.find(" ("));
    }
    default: return property.GetValueAsText(object).GetText();
    }
}

// Short kind names keep a table row on one line. The round-trip test uses them too, to decide
// which kinds it can change from text.
constexpr int32_t S = kPropertyString, B = kPropertyBool, I = kPropertyInt, F = kPropertyFloat, V2 = kPropertyVec2,
                  C = kPropertyColor, P = kPropertyObjectPtr, L = kPropertyObjectPtrList, Q = kPropertyQuat, R = kPropertyObjectRef;
// Attribute keys for the Keys column. ReadOnly has no short name here because no row expects it,
// yet it is still checked for absence.
constexpr int32_t E = kAttributeEnumeration, T = kAttributeTransient, H = kAttributeHidden, K = kAttributeRequiredClass,
                  FP = kAttributeFillInPlace, ED = kAttributeEditor;

// Built on the first call and handed out by reference, so both tests that walk it see the same
// rows. Each row is checked by itself; the order of the rows carries no meaning, unlike the order
// of the properties inside one.
const std::vector<ClassRow>& ClassTable()
{
    static const std::vector<ClassRow> rows = {
        {"cQVEntityBase",
         "cSectorizedEntityBase",
         true,
         {{"Nationality", S, "", {E}},
          {"Team", I, "0", {}},
          {"LOFObstacle", B, "true", {}},
          {"Obstacle", B, "false", {}},
          {"Category", I, "0", {E}},
          {"Selectable", B, "true", {}},
          {"CastShadow", B, "true", {}},
          {"ReceiveShadow", B, "true", {}},
          {"ZSortShift", F, "0.0000", {}},
          {"HideModel", B, "false", {}},
          {"TargetMaterialType", I, "0", {E}},
          {"Group", S, "", {}},
          {"TransparentForPointer", B, "false", {}}}},
        {"cQVEntity",
         "cSectorizedEntity",
         true,
         {{"Nationality", S, "", {E}},
          {"Team", I, "0", {}},
          {"LastTeam", I, "0", {}},
          {"LOFObstacle", B, "false", {T}},
          {"Selectable", B, "true", {}},
          {"Group", S, "", {}},
          {"MessageType", I, "0", {E, T}},
          {"RelativeZ", F, "0.0000", {}},
          {"HideModel", B, "false", {}},
          {"DororizireMode", I, "0", {E}},
          {"MaxColor", C, "", {}},
          {"Invisible", B, "false", {}},
          {"SectorizedHeight", B, "false", {}},
          {"DiedAt", F, "0.0000", {}},
          {"TransparentForPointer", B, "false", {}},
          {"Survivor", B, "false", {}},
          {"ThreeDIconModels", L, "n=0", {K}}}},
        {"cThreeDIcon",
         "cObject",
         true,
         {{"IconName", S, "", {}}, {"EffectName", S, "", {}}, {"RotationSpeed", F, "1.0000", {}}, {"Front", B, "false", {}}}},
        {"cDamageableEntityBase", "cQVEntityBase", true, {{"RemoveObstacleOnDeath", B, "true", {}}}},
        {"cDamageableEntity", "cQVEntity", true, {{"Alive", B, "true", {}}}},
        {"cActorEntityBase",
         "cDamageableEntityBase",
         true,
         {{"FOWRangeRadius", F, "25.0000", {}},
          {"FOWRangeHeightModifier", F, "0.7500", {}},
          {"Priority", I, "1", {}},
          {"FiringBehavior", I, "2", {E}},
          {"MovementBehavior", I, "0", {E}},
          {"SyncTargetsBehavior", I, "2", {E}},
          {"DestroyEmptyBehavior", I, "3", {E}},
          {"UnmountBehavior", I, "2", {E}},
          {"ShowHPBar", B, "true", {}},
          {"HPBarSizeFactor_", V2, "", {}},
          {"HPBarZOffsetFactor", F, "1.0000", {}},
          {"CanAttackWhileTurning", B, "true", {}},
          {"StaticBehavior", B, "false", {}},
          {"DetectionDuration", I, "100", {}}}},
        {"cMountModifier",
         "cObject",
         true,
         {{"MaxSpeed", F, "1.0000", {}},
          {"FOWRangeRadius", F, "1.0000", {}},
          {"Accuracy1", F, "1.0000", {}},
          {"FiringRate1", F, "1.0000", {}},
          {"Accuracy2", F, "1.0000", {}},
          {"FiringRate2", F, "1.0000", {}},
          {"SpecUnitText", S, "", {}}}},
        {"cDetectionState",
         "cObject",
         true,
         {{"FireModifier", F, "1.0000", {}},
          {"FireModifierCounter", I, "0", {}},
          {"SpotState", I, "0", {}},
          {"LastSpotState", I, "0", {}},
          {"Visible", I, "1", {}},
          {"InvalidSightPos", B, "false", {}},
          {"CanLook", B, "true", {}},
          {"PrevCanLook", B, "true", {}},
          {"AlreadySeen", B, "false", {}},
          {"MessageType", I, "0", {E, H, T}}}},
        {"cActorEntity",
         "cDamageableEntity",
         true,
         {{"LockBehaviors", B, "false", {}},
          {"FiringBehavior", I, "0", {E}},
          {"MovementBehavior", I, "0", {E}},
          {"SyncTargetsBehavior", I, "2", {E}},
          {"DestroyEmptyBehavior", I, "3", {E}},
          {"UnmountBehavior", I, "1", {E}},
          {"FOWRangeRadius", F, "25.0000", {}},
          {"FOWRangeInnerRadius", F, "25.0000", {}},
          {"FOWRangeModifier", F, "1.0000", {}},
          {"ActDetectionModifier", F, "1.0000", {H}},
          {"SelectionGroup", I, "-1", {}},
          {"SquadName", S, "", {}},
          {"AITarget", B, "true", {}},
          {"AIMountTarget", B, "true", {}},
          {"ControlDisabled", B, "false", {}},
          {"hpBarZOffset", F, "0.0000", {}},
          {"DetectionState", P, "", {FP, T}},
          {"MinTurnAngle", F, "-3.4907", {}},
          {"MaxTurnAngle", F, "3.4907", {}}}},
        {"cBuildingBase", "cActorEntityBase", true, {{"DisableMasquerading", B, "false", {}}}},
        {"cBuilding",
         "cActorEntity",
         true,
         {{"Masquaraded", B, "true", {}}, {"MasquaradingTimer", B, "false", {}}, {"DisableMasquerading", B, "false", {}}}},
        {"cUnitBase",
         "cActorEntityBase",
         true,
         {{"Size", I, "1", {}},
          {"AbleToOverRun", B, "false", {}},
          {"SightingModifier", F, "0.7000", {}},
          {"PathMaxSegmentLength", I, "10", {}},
          {"ArtilleryModeAnim", S, "", {}},
          {"AntiAirModeAnim", S, "", {}}}},
        {"cUnit", "cActorEntity", true, {{"WeaponMode", I, "0", {}}, {"LastPathRequest", R, "NULL", {T}}}},
        {"cSoldierBase",
         "cUnitBase",
         true,
         {{"TextureName", S, "", {ED}},
          {"MeleeDamage", P, "cDamageValue", {FP}},
          {"MountModifier", P, "", {}},
          {"HeroWoundWarning", B, "true", {}},
          {"HeroMiniMapIcon", S, "", {ED}},
          {"Hero3DIcon", S, "", {ED}},
          {"HeroEffect", S, "", {}},
          {"Hero3DIconSpeed", F, "3.0000", {}}}},
        {"cSoldier",
         "cUnit",
         true,
         {{"Mount", R, "NULL", {}},
          {"MountRot", Q, "", {}},
          {"Weapon", R, "NULL", {}},
          {"MountPosIndex", I, "-1", {}},
          {"ShootRequestState", I, "0", {}},
          {"MountBehavior", I, "1", {E}},
          {"MountTargetPreference", I, "1", {E}},
          {"SavedFiringBehavior", I, "2", {}},
          {"SavedMovementBehavior", I, "0", {}},
          {"MountedStateWritten", B, "true", {H, T}},
          {"TextureName", S, "", {}},
          {"ShotRequestCounter", I, "0", {H}}}},
        {"cLevelModifier", "cObject", true, {{"BodyHP", F, "1.0000", {}}, {"PointDamageHP", F, "1.0000", {}}, {"Name", S, "", {}}}},
        {"cVehicleBase",
         "cUnitBase",
         true,
         {{"MountModifiers", L, "n=0", {K}}, {"LevelModifiers", L, "n=0", {K}}, {"UnmountTargetAngle", F, "0.0000", {}}}},
        {"cVehicle", "cUnit", true, {{"Level", I, "0", {}}}},
        {"cAirplaneBase", "cUnitBase", true, {{"AirStrikeTime", F, "120.0000", {}}}},
        {"cAirplane", "cUnit", true, {{"AirStrikeTime", F, "120.0000", {}}}},
        {"cMineBase",
         "cQVEntityBase",
         true,
         {{"ActivationRange", F, "5.0000", {}},
          {"Damage", P, "NULL", {K}},
          {"ExplosionEffect", S, "", {E}},
          {"ExplosionDecal", S, "", {}},
          {"DetectsSoldiers", B, "true", {}},
          {"DetectsVehicles", B, "true", {}}}},
        {"cMine", "cQVEntity", true, {{"Visibility", L, "n=8", {K, FP}}, {"Status", I, "1", {E}}}},
        {"cReinforcement",
         "cObject",
         true,
         {{"Side", I, "1", {E}},
          {"Level", I, "0", {E}},
          {"Units", L, "n=0", {K}},
          {"ID", S, "", {}},
          {"SquadName", S, "", {}},
          {"Group", S, "", {}}}},
        {"cHQBase", "cCircleAreaBase", true, {{"FlagMiniMapIcon", S, "", {ED}}}},
        {"cHQ",
         "cCircleArea",
         true,
         {{"Reinforcements", L, "n=0", {K}}, {"NextReinforcementIndex", I, "0", {}}, {"VisibleOnMiniMap", B, "false", {}}}},
        {"cDecalBase",
         "cQVEntityBase",
         true,
         {{"Texture", S, "", {ED}}, {"DisappearAfter", F, "0.0000", {}}, {"RandomRot", B, "true", {}}}},
        {"cDecal", "cQVEntity", true, {}},
        {"cSunBase", "cQVEntityBase", true, {}},
        {"cSun",
         "cQVEntity",
         true,
         {{"DurationInMinutes", F, "1.0000", {}},
          {"NightWarp", F, "1.0000", {}},
          {"AmbientColor", kPropertyKeyedArgbF, "", {}},
          {"AmbientIntensity", kPropertyKeyedFloat, "", {}},
          {"LightColor", kPropertyKeyedArgbF, "", {}},
          {"LightIntensity", kPropertyKeyedFloat, "", {}},
          {"FOWMultiplier", kPropertyKeyedFloat, "", {}},
          {"Priority", I, "1", {}},
          {"StopInMinutes", F, "-1.0000", {}},
          {"PassedTime", F, "0.0000", {H}}}},
        {"cStartLocationBase", "cEntityBase", true, {{"Categories", S, "", {ED}}, {"Team", I, "0", {}}}},
        {"cStartLocation", "cEntity", true, {{"Team", I, "-1", {}}}},
    };
    return rows;
}

// The names a class declares after its parent's.
std::vector<std::string> OwnNames(cClassDescriptor* descriptor)
{
    // The list starts with the inherited names, so the class's own are what is left past the
    // parent's count: with 10 names in the parent and 13 here, indices 10 to 12 are returned. The
    // descriptor must have a base, since it is used unchecked.
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    const int32_t inherited = descriptor->GetBase()->GetAllPropertyNames().GetCount();
    std::vector<std::string> own;
    for (int32_t i = inherited; i < all.GetCount(); ++i)
        own.push_back(all[i].GetText());
    return own;
}

// Deletes through the cObject pointer, whatever the real class. unique_ptr does not call it for
// null, so a failed creation or read can be held in a tObjectPtr and tested afterwards.
struct tDeleteObject
{
    void operator()(cObject* object) const { delete object; }
};
using tObjectPtr = std::unique_ptr<cObject, tDeleteObject>;
} // namespace

// A failed ASSERT ends the whole test, so later rows go unchecked; a failed EXPECT lets the loop
// go on. The ASSERTs therefore stand before pointers that the following lines use.
TEST(GameEntityClasses, NameParentPathCreationAndOwnPropertiesInOrder)
{
    for (const ClassRow& row : ClassTable()) {
        // Adds the class name to each failure message inside this turn of the loop; without it a
        // failure would not tell which row it came from.
        SCOPED_TRACE(row.Name);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(row.Name));
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->GetBase(), nullptr);
        // Turned into a std::string so that the text is compared; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(descriptor->GetBase()->GetName().GetText()), row.Parent);
        // Only relative to the parent: cSoldier's path must be cUnit's path plus "/cSoldier". An
        // error higher up would pass here as long as parent and child agree, which is why one full
        // path is written out after the loop.
        EXPECT_EQ(descriptor->GetPath(), descriptor->GetBase()->GetPath() + "/" + row.Name);
        EXPECT_EQ(descriptor->IsCreatable(), row.Creatable);

        std::vector<std::string> expectedNames;
        for (const PropertyRow& p : row.Own)
            expectedNames.push_back(p.Name);
        // Comparing whole vectors catches a missing, an added and a moved property alike.
        EXPECT_EQ(OwnNames(descriptor), expectedNames);

        // A fresh instance for each row, so the defaults read below are what the constructors
        // leave behind. It is deleted at the end of the loop turn.
        tObjectPtr object(descriptor->CreateInstance());
        ASSERT_NE(object, nullptr);
        for (const PropertyRow& p : row.Own) {
            SCOPED_TRACE(p.Name);
            const cProperty* property = descriptor->FindProperty(cString(p.Name));
            ASSERT_NE(property, nullptr);
            EXPECT_EQ(property->GetKind(), p.Kind);
            // Rows with an empty Default skip the comparison.
            if (*p.Default != '\0') {
                EXPECT_EQ(DefaultText(*property, object.get()), p.Default);
            }
            // Tested in both directions: a listed key must be present and an unlisted one absent.
            // DetectionState lists FP and T, so the other five of the seven checked keys must be
            // missing from it.
            const std::set<int32_t> keys(p.Keys.begin(), p.Keys.end());
            for (int32_t key : kCheckedKeys)
                EXPECT_EQ(property->GetAttribute(key) != nullptr, keys.contains(key)) << "key " << key;
        }
    }
    // Fixes the whole chain from the root to the soldier, which the parent-relative check in the
    // loop cannot do.
    EXPECT_EQ(cSoldier::GetClassDescriptor()->GetPath(),
              "/cReferencedObject/cIdentifiedObject/cEntity/cSectorizedEntity/cQVEntity/cDamageableEntity/cActorEntity/cUnit/cSoldier");
}

// Covers what the table cannot show: names declared again further down are not among a class's own
// names, and a derived constructor may change a value that its parent declares.
TEST(GameEntityClasses, RedeclaredPropertiesKeepTheirPlaceAndGainTheirAttributes)
{
    for (cClassDescriptor* descriptor : {cQVEntityBase::GetClassDescriptor(), cQVEntity::GetClassDescriptor()}) {
        const cProperty* model = descriptor->FindProperty(cString("ModelName"));
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->GetAttribute(kAttributeEditor), nullptr);
        // One comparison, two expectations: the parent of cQVEntity must lack the editor
        // attribute, so the redeclaration adds it, while the parent of cQVEntityBase must already
        // have it.
        EXPECT_EQ(descriptor->GetBase()->FindProperty(cString("ModelName"))->GetAttribute(kAttributeEditor) == nullptr,
                  descriptor == cQVEntity::GetClassDescriptor());
    }
    // The soldier's and the building's MessageType is the entity's, once in the list.
    for (cClassDescriptor* descriptor : {cSoldier::GetClassDescriptor(), cBuilding::GetClassDescriptor()}) {
        // Counts exact name matches over inherited and own names together. A redeclaration that
        // was appended instead of taking the old place would give 2.
        int32_t count = 0;
        for (const cString& name : descriptor->GetAllPropertyNames())
            count += name == cString("MessageType") ? 1 : 0;
        EXPECT_EQ(count, 1);
        // The one remaining entry must still lead to a property that has the enumeration, not to a
        // bare one without it.
        EXPECT_NE(descriptor->FindProperty(cString("MessageType"))->GetAttribute(kAttributeEnumeration), nullptr);
    }
    // These values come from the constructors and are not in ClassTable, so this is where a
    // changed default would show.
    cQVEntityBase base;
    EXPECT_EQ(base.GetName(), cString("Unnamed"));
    EXPECT_EQ(base.GetManagementOrder().GetCount(), 2);
    EXPECT_EQ(base.GetManagementOrder()[0], 1000);
    EXPECT_EQ(base.GetManagementOrder()[1], 1000);
    // A child may start with another value than its parent's row lists: Obstacle is false for
    // cQVEntityBase but true here. The next line is the same case, with CanAttackWhileTurning true
    // in the actor template and false for the soldier template.
    EXPECT_TRUE(cBuildingBase().GetObstacle());
    EXPECT_FALSE(cSoldierBase().GetCanAttackWhileTurning());
    EXPECT_EQ(cDecalBase().GetScale(), tVec3(2.0f, 2.0f, 1.0f));
    cBuilding building;
    // The actor's turn limits are -3.4907 and 3.4907; a building sets both to zero.
    EXPECT_EQ(building.GetMinTurnAngle(), 0.0f);
    EXPECT_EQ(building.GetMaxTurnAngle(), 0.0f);
}

namespace
{
// "(none)" marks an attribute that is missing or of another class, because dynamic_cast gives null
// for both; that keeps it apart from an enumeration whose text is empty. The property itself must
// exist, since the result of FindProperty is used unchecked.
std::string EnumText(cClassDescriptor* descriptor, const char* property)
{
    auto* enumeration = dynamic_cast<cEnumAttribute*>(descriptor->FindProperty(cString(property))->GetAttribute(kAttributeEnumeration));
    // The text is asked for with a null object, so the enumerations tested here have to answer
    // without looking at an instance.
    return enumeration != nullptr ? enumeration->GetEnumText(nullptr).GetText() : "(none)";
}
} // namespace

TEST(GameEntityClasses, EnumerationTexts)
{
    // Text is compared as a whole, so the order of the entries, the labels and the closing "|" all
    // count.
    struct Case
    {
        cClassDescriptor* Class;
        const char* Property;
        const char* Text;
    };
    // Each entry reads "#value;value - label|". The values need be neither sorted nor without
    // gaps: Category goes from 0 to 80 to 90 to 30, and MountBehavior steps from 2 to 4.
    const Case cases[] = {
        {cQVEntityBase::GetClassDescriptor(), "Category",
         "#0;0 - Other|#80;80 - Building|#90;90 - Hero|#30;30 - Spec. Infantry|#40;40 - Infantry|#50;50 - Transporter|"
         "#10;10 - Artillery|#20;20 - AT Gun|#70;70 - Tank|#60;60 - Recon|"},
        {cQVEntityBase::GetClassDescriptor(), "TargetMaterialType",
         "#0;0 - Human|#1;1 - Metal|#2;2 - Building|#3;3 - Plant|#4;4 - Air|#5;5 - Sand|#6;6 - Stone|#7;7 - Water|#8;8 - Wood|"},
        {cQVEntity::GetClassDescriptor(), "MessageType",
         "#1;1 - Selected|#2;2 - Deselected|#3;3 - Create|#4;4 - Activate|#5;5 - DeActive|#6;6 - Add to group|"
         "#7;7 - Remove from group|#8;8 - Change Team|"},
        {cQVEntity::GetClassDescriptor(), "DororizireMode", "#0;0 - Always|#1;1 - OnlyDororizire|#2;2 - OnlyNormal|"},
        {cActorEntity::GetClassDescriptor(), "FiringBehavior", "#0;0 - Hold Fire|#1;1 - Return Fire|#2;2 - Fire At Will|#3;3 - Undefined|"},
        {cActorEntity::GetClassDescriptor(), "MovementBehavior",
         "#0;0 - Hold Position|#1;1 - Move In Vicinity|#2;2 - Move Freely|#3;3 - Undefined|"},
        {cActorEntity::GetClassDescriptor(), "SyncTargetsBehavior", "#0;0 - Undefined|#1;1 - Individual|#2;2 - Synchronized|"},
        {cActorEntity::GetClassDescriptor(), "DestroyEmptyBehavior",
         "#0;0 - Undefined|#1;1 - Disabled|#2;2 - Enabled|#3;3 - Wrecks Only|"},
        {cActorEntity::GetClassDescriptor(), "UnmountBehavior", "#0;0 - Undefined|#1;1 - Never|#2;2 - At Will|#3;3 - Evacuate Only|"},
        {cDetectionState::GetClassDescriptor(), "MessageType", "#0;0 - Visibility Change|"},
        {cSoldier::GetClassDescriptor(), "MountBehavior",
         "#0;0 - Undefined|#1;1 - Never|#2;2 - When Enemy Seen|#4;4 - When Outnumbered|#5;5 - When Injured|#6;6 - At Will|"},
        {cSoldier::GetClassDescriptor(), "MountTargetPreference", "#0;0 - Undefined|#1;1 - Attack|#2;2 - Defend|"},
        {cMine::GetClassDescriptor(), "Status", "#0;0 - Inactive|#1;1 - Active|#2;2 - Exploded|"},
    };
    // The failure message names class and property, as several cases share a property name.
    for (const Case& c : cases)
        EXPECT_EQ(EnumText(c.Class, c.Property), c.Text) << c.Class->GetName().GetText() << "." << c.Property;
    // The nationalities of the game's table, each name twice, without the last "|"; none give an empty text.
    EXPECT_EQ(EnumText(cQVEntity::GetClassDescriptor(), "Nationality"), "");
    // The section names A and B differ from the Name values on purpose of the check below: the
    // expected text holds German and British, so it is built from the Name keys.
    cInfFile table("NationalityTable.inf", cString("[A]\r\n{\r\n\tName = German\r\n}\r\n[B]\r\n{\r\n\tName = British\r\n}\r\n"));
    // Fills the table that everything in the process shares, so the entries outlast the local file
    // and would be seen by whatever runs next.
    GetNationalityTable().Read(table.GetRoot());
    // Asked of the template class here and of the entity class above; both take their
    // nationalities from this one table.
    EXPECT_EQ(EnumText(cQVEntityBase::GetClassDescriptor(), "Nationality"), "#German;German|#British;British");
    // Once the filled table has been checked, an empty file is read into it, so the last read of
    // this test brings no entries.
    cInfFile empty("NationalityTable.inf", cString(""));
    GetNationalityTable().Read(empty.GetRoot());
    // The template and the actor share the behaviour texts.
    for (const char* behaviour : {"FiringBehavior", "MovementBehavior", "SyncTargetsBehavior", "DestroyEmptyBehavior", "UnmountBehavior"})
        EXPECT_EQ(EnumText(cActorEntityBase::GetClassDescriptor(), behaviour), EnumText(cActorEntity::GetClassDescriptor(), behaviour));
}

namespace
{
// One subclass per family overriding one setter, counting the calls the property system makes.
#define QV_COUNTING_SETTER(Class, Setter, Type)                                                                                  \
    class cCounting##Class final : public Class                                                                                  \
    {                                                                                                                            \
    public:                                                                                                                      \
        void Setter(Type value) override                                                                                         \
        {                                                                                                                        \
            ++Calls;                                                                                                             \
            Class::Setter(value);                                                                                                \
        }                                                                                                                        \
        int Calls = 0;                                                                                                           \
    };

// Each subclass counts a call and then passes the value on, so the object still behaves as its
// parent. Because the macro writes "override", a setter that stops being virtual or changes its
// parameter type fails to compile. The subclasses declare no properties and are reached through
// the inherited ones.
QV_COUNTING_SETTER(cQVEntityBase, SetCategory, int32_t)
QV_COUNTING_SETTER(cQVEntity, SetTeam, int32_t)
QV_COUNTING_SETTER(cThreeDIcon, SetRotationSpeed, float)
QV_COUNTING_SETTER(cDamageableEntityBase, SetRemoveObstacleOnDeath, bool)
QV_COUNTING_SETTER(cDamageableEntity, SetAlive, bool)
QV_COUNTING_SETTER(cActorEntityBase, SetPriority, int32_t)
QV_COUNTING_SETTER(cMountModifier, SetAccuracy2, float)
QV_COUNTING_SETTER(cDetectionState, SetVisible, int32_t)
QV_COUNTING_SETTER(cActorEntity, SetSelectionGroup, int32_t)
QV_COUNTING_SETTER(cBuildingBase, SetDisableMasquerading, bool)
QV_COUNTING_SETTER(cBuilding, SetMasquaraded, bool)
QV_COUNTING_SETTER(cUnitBase, SetSightingModifier, float)
QV_COUNTING_SETTER(cUnit, SetWeaponMode, int32_t)
QV_COUNTING_SETTER(cSoldierBase, SetHero3DIconSpeed, float)
QV_COUNTING_SETTER(cSoldier, SetMountBehavior, int32_t)
QV_COUNTING_SETTER(cLevelModifier, SetBodyHP, float)
QV_COUNTING_SETTER(cVehicleBase, SetUnmountTargetAngle, float)
QV_COUNTING_SETTER(cVehicle, SetLevel, int32_t)
QV_COUNTING_SETTER(cAirplaneBase, SetAirStrikeTime, float)
QV_COUNTING_SETTER(cAirplane, SetAirStrikeTime, float)
QV_COUNTING_SETTER(cMineBase, SetActivationRange, float)
QV_COUNTING_SETTER(cMine, SetStatus, int32_t)
QV_COUNTING_SETTER(cReinforcement, SetLevel, int32_t)
QV_COUNTING_SETTER(cHQBase, SetFlagMiniMapIcon, cString)
QV_COUNTING_SETTER(cHQ, SetVisibleOnMiniMap, bool)
QV_COUNTING_SETTER(cDecalBase, SetRandomRot, bool)
QV_COUNTING_SETTER(cSun, SetPriority, int32_t)
QV_COUNTING_SETTER(cStartLocationBase, SetCategories, cString)
QV_COUNTING_SETTER(cStartLocation, SetTeam, int32_t)
#undef QV_COUNTING_SETTER

template <typename T>
void ExpectSetterReached(const char* property, const char* text)
{
    // Calls starts at 0 even if a parent constructor uses the setter: during construction a
    // virtual call does not reach the subclass.
    T object;
    const cProperty* p = object.GetDescriptor()->FindProperty(cString(property));
    ASSERT_NE(p, nullptr) << property;
    // Goes the way text from outside goes: the property parses the string and must then call the
    // virtual setter on the object.
    EXPECT_TRUE(p->SetFromText(&object, cString(text))) << property;
    // Zero would mean the property writes the field directly and bypasses the override; two would
    // mean that one assignment runs the setter's effects twice.
    EXPECT_EQ(object.Calls, 1) << property;
}
} // namespace

// One property stands for each class. The numbers and bools passed differ from the defaults in
// ClassTable, so none of these calls assigns the value already held.
TEST(GameEntityClasses, TheFamiliesSettersAreReachedThroughTheProperties)
{
    ExpectSetterReached<cCountingcQVEntityBase>("Category", "90");
    ExpectSetterReached<cCountingcQVEntity>("Team", "3");
    ExpectSetterReached<cCountingcThreeDIcon>("RotationSpeed", "2");
    ExpectSetterReached<cCountingcDamageableEntityBase>("RemoveObstacleOnDeath", "false");
    ExpectSetterReached<cCountingcDamageableEntity>("Alive", "false");
    ExpectSetterReached<cCountingcActorEntityBase>("Priority", "4");
    ExpectSetterReached<cCountingcMountModifier>("Accuracy2", "0.5");
    ExpectSetterReached<cCountingcDetectionState>("Visible", "0");
    ExpectSetterReached<cCountingcActorEntity>("SelectionGroup", "3");
    ExpectSetterReached<cCountingcBuildingBase>("DisableMasquerading", "true");
    ExpectSetterReached<cCountingcBuilding>("Masquaraded", "false");
    ExpectSetterReached<cCountingcUnitBase>("SightingModifier", "0.25");
    ExpectSetterReached<cCountingcUnit>("WeaponMode", "1");
    ExpectSetterReached<cCountingcSoldierBase>("Hero3DIconSpeed", "1.5");
    ExpectSetterReached<cCountingcSoldier>("MountBehavior", "6");
    ExpectSetterReached<cCountingcLevelModifier>("BodyHP", "2");
    ExpectSetterReached<cCountingcVehicleBase>("UnmountTargetAngle", "1");
    ExpectSetterReached<cCountingcVehicle>("Level", "2");
    ExpectSetterReached<cCountingcAirplaneBase>("AirStrikeTime", "60");
    // cAirplane and cAirplaneBase do not derive from each other and each declares its own
    // AirStrikeTime, so both setters need a check.
    ExpectSetterReached<cCountingcAirplane>("AirStrikeTime", "60");
    ExpectSetterReached<cCountingcMineBase>("ActivationRange", "7");
    ExpectSetterReached<cCountingcMine>("Status", "2");
    ExpectSetterReached<cCountingcReinforcement>("Level", "2");
    ExpectSetterReached<cCountingcHQBase>("FlagMiniMapIcon", "flag.tga");
    ExpectSetterReached<cCountingcHQ>("VisibleOnMiniMap", "true");
    ExpectSetterReached<cCountingcDecalBase>("RandomRot", "false");
    ExpectSetterReached<cCountingcSun>("Priority", "5");
    // Two names parted by "|" are still one string value and must arrive in a single call.
    ExpectSetterReached<cCountingcStartLocationBase>("Categories", "Tank|Recon");
    ExpectSetterReached<cCountingcStartLocation>("Team", "2");
}

// LastTeam follows real changes only. Teams go 0, 3, 5, which leaves 3 as the side before.
TEST(GameEntityClasses, TeamChangesKeepTheSideBefore)
{
    cQVEntity entity;
    entity.SetTeam(3);
    entity.SetTeam(5);
    EXPECT_EQ(entity.GetTeam(), 5);
    EXPECT_EQ(entity.GetLastTeam(), 3);
    // Setting the same team again must change nothing; if the setter stored the old team on every
    // call, LastTeam would now be 5 and the real former side lost.
    entity.SetTeam(5);
    EXPECT_EQ(entity.GetLastTeam(), 3);
}

TEST(GameEntityClasses, OwnedListsInsertRemoveAndSwapAsThePropertySystemAsks)
{
    // The list is worked through its property, with the vehicle passed to each call, because the
    // property describes the class and holds no elements itself.
    cVehicleBase vehicle;
    const cProperty* list = vehicle.GetDescriptor()->FindProperty(cString("LevelModifiers"));
    // Both are made with new and not deleted in this test, unlike the stack object further down.
    auto* first = new cLevelModifier;
    auto* second = new cLevelModifier;
    EXPECT_TRUE(list->Insert(&vehicle, first, -1));
    // Index 0 puts the new element in front, so the list is now second, first.
    EXPECT_TRUE(list->Insert(&vehicle, second, 0));
    // Lives on the stack and is of the wrong class. Insert has to refuse it with false, not just
    // leave it out silently.
    cMountModifier stranger;
    EXPECT_FALSE(list->Insert(&vehicle, &stranger, -1)) << "the list takes level modifiers only";
    // Still 2, so the refused insert left nothing behind. It is an ASSERT because the reads below
    // need both elements.
    ASSERT_EQ(list->GetCount(&vehicle), 2);
    EXPECT_EQ(list->GetAt(&vehicle, 0), second);
    // Removing the front element moves the rest down: first goes from index 1 to 0.
    list->RemoveAt(&vehicle, 0);
    EXPECT_EQ(list->GetAt(&vehicle, 0), first);
    // An index past the end is ignored: one element is left, 5 is out of range, and the count
    // stays 1.
    list->RemoveAt(&vehicle, 5);
    EXPECT_EQ(list->GetCount(&vehicle), 1);

    cVehicle tank;
    // A vehicle created on its own has no level modifier and answers null, so callers have to
    // expect that.
    EXPECT_EQ(tank.GetLevelModifier(), nullptr);
    cMine mine;
    // ClassTable expects "n=8" for Visibility, so that row has to change together with kTeamCount.
    EXPECT_EQ(mine.GetVisibilityCount(), cMine::kTeamCount);
    // A new mine has status 1, active, according to ClassTable. Switching it off must show both in
    // the flag query and in the stored status, which should not drift apart.
    mine.SetMineActive(false);
    EXPECT_FALSE(mine.IsMineActive());
    EXPECT_EQ(mine.GetStatus(), kMineInactive);
}

namespace
{
// Writes one object below the root of an empty file in memory and returns the file's text. The
// object stays the caller's. The context holds pointers to the archive and the root, so both
// locals have to live until the write is done.
std::string WriteText(cObject* object)
{
    cInfArchive archive;
    cInfFile file;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, object, cString());
    return file.WriteText().GetText();
}

// Builds an object from the first section of the text; further sections are not looked at. The
// caller owns the result and must delete it, which the tests do by putting it into a tObjectPtr.
// Null means that there was no section or that the archive refused it.
cObject* ReadObject(const std::string& text)
{
    cInfFile file("Test.inf", cString(text.c_str()));
    // Text without any section gives null here, before GetSection(0) could ask for one that does
    // not exist.
    if (file.GetRoot().GetSectionCount() == 0)
        return nullptr;
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    return archive.ReadRoot(context);
}
} // namespace

// Every class of the table (templates as in a ".base", entities as in a ".lvl"), with each own scalar
// property moved off its default, reads back into the same values and writes the same text again.
TEST(GameEntityClasses, EveryClassIsWrittenBackByteForByte)
{
    for (const ClassRow& row : ClassTable()) {
        SCOPED_TRACE(row.Name);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(row.Name));
        tObjectPtr object(descriptor->CreateInstance());
        ASSERT_NE(object, nullptr);
        // Counts the properties that accepted a new value, so the end of the loop turn can tell
        // whether anything was changed at all.
        int32_t changed = 0;
        for (const PropertyRow& p : row.Own) {
            const cProperty* property = descriptor->FindProperty(cString(p.Name));
            // A bool is flipped from its present value, since one fixed text would equal the
            // default of some of them. No int or float default in the table is 7, so "7" always
            // moves a number. For enumerated ints 7 may lie outside the listed values; it only has
            // to survive the archive.
            const char* text = p.Kind == B ? (DefaultText(*property, object.get()) == "true" ? "false" : "true") : p.Kind == S ? "Text_1" : "7";
            // Other kinds keep their defaults, as "7" would not suit them. Transient properties
            // are left alone as well, so the comparison after reading does not depend on the
            // archive storing them.
            if ((p.Kind == B || p.Kind == S || p.Kind == I || p.Kind == F) && property->GetAttribute(kAttributeTransient) == nullptr)
                changed += property->SetFromText(object.get(), cString(text)) ? 1 : 0;
        }
        const std::string first = WriteText(object.get());
        tObjectPtr read(ReadObject(first));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetDescriptor(), descriptor);
        // Covers the inherited properties and the lists too, as far as they are written. A
        // property missing from the output would be missing from both texts and pass, which is why
        // the values are compared next.
        EXPECT_EQ(WriteText(read.get()), first);
        for (const PropertyRow& p : row.Own) {
            const cProperty* property = descriptor->FindProperty(cString(p.Name));
            // Lists, owned objects and references are left to the text comparison above. The rest
            // is compared by value: a number set to 7 but never written would come back as its
            // default and fail here.
            if (p.Kind != L && p.Kind != P && p.Kind != R) {
                EXPECT_EQ(DefaultText(*property, read.get()), DefaultText(*property, object.get())) << p.Name;
            }
        }
        // Both sides must agree: a class without own properties, such as cDecal, changes nothing,
        // and every other class must have taken at least one change. Otherwise its round trip
        // would only prove that defaults survive.
        EXPECT_EQ(changed == 0, row.Own.empty());
    }
}

// A section laid out by hand as a level holds a soldier: every stored key is taken; a class the registry does
// not know is refused.
TEST(GameEntityClasses, AHandWrittenSoldierIsReadAndAnUnknownClassRefused)
{
    // The class name stands after the colon in the section header. The keys come from several
    // levels of the hierarchy, Team from cQVEntity and WeaponMode from cUnit for example, yet lie
    // flat in one section. The numbers differ from the defaults in ClassTable, so a key that was
    // skipped would show.
    const std::string soldier = "[: cSoldier]\r\n{\r\n\tStringID = \"rifleman1\"\r\n\tTeam = 2\r\n\tFiringBehavior = 1\r\n"
                                "\tSquadName = \"Alpha\"\r\n\tMinTurnAngle = -1.5\r\n\tWeaponMode = 1\r\n\tMountPosIndex = 3\r\n"
                                "\tMountBehavior = 5\r\n\tMountRot = 0, 0, 1, 0\r\n\tTextureName = \"skin.tga\"\r\n\tAlive = 0\r\n}\r\n";
    tObjectPtr read(ReadObject(soldier));
    // Borrowed from read, which keeps ownership. The cast gives null both for a failed read and
    // for an object of another class, so the single ASSERT covers the two.
    auto* s = dynamic_cast<cSoldier*>(read.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTeam(), 2);
    EXPECT_EQ(s->GetFiringBehavior(), 1);
    EXPECT_EQ(s->GetSquadName(), cString("Alpha"));
    EXPECT_FLOAT_EQ(s->GetMinTurnAngle(), -1.5f);
    EXPECT_EQ(s->GetWeaponMode(), 1);
    EXPECT_EQ(s->GetMountPosIndex(), 3);
    EXPECT_EQ(s->GetMountBehavior(), 5);
    // The four numbers fill the quaternion in order, so the 1 in third place must arrive in z.
    EXPECT_FLOAT_EQ(s->GetMountRot().z, 1.0f);
    EXPECT_EQ(s->GetTextureName(), cString("skin.tga"));
    // A bool is stored as a number here: "Alive = 0" has to turn the default true into false.
    EXPECT_FALSE(s->IsAlive());
    EXPECT_FALSE(s->Alive) << "the area queries read the same flag";
    // Not a key of the section; it has to hold because the object is a soldier, whatever the text
    // says.
    EXPECT_TRUE(s->IsUnit);

    // The text does have a section, so null comes from the archive refusing the class and not from
    // the early return in ReadObject.
    EXPECT_EQ(ReadObject("[: cNoSuchSoldier]\r\n{\r\n\tTeam = 2\r\n}\r\n"), nullptr);
}

// The game entities take their class ids in one fixed order after the game entity's template; identifiers and
// the network's class numbers rely on it.
TEST(GameEntityClasses, ClassIdsFollowTheRegistrationOrder)
{
    // Each name must have the id of the one before plus one. cThreeDIcon is at index 19, so its id
    // is the first id plus 19. A class registered in between shifts all ids after it, and this
    // list has to change with it.
    const char* const order[] = {"cQVEntityBase", "cQVEntity", "cAreaBase", "cCircleAreaBase", "cRectAreaBase", "cArea", "cCircleArea",
                                 "cRectArea", "cCompositeArea", "cLinearGeneratorBase", "cLinearGenerator", "cGeneratorActionBase",
                                 "cGeneratorAction", "cGeneratorFenceBase::cEntityDescriptor", "cGeneratorFenceBase", "cGeneratorFence",
                                 "cGeneratorRoadBase", "cGeneratorRoad", "cRoadMeshGenerator", "cThreeDIcon", "cDamageableEntityBase",
                                 "cDamageableEntity", "cActorEntityBase", "cMountModifier", "cDetectionState", "cActorEntity",
                                 "cBuildingBase", "cBuilding", "cUnitBase", "cUnit", "cSoldierBase", "cSoldier", "cLevelModifier",
                                 "cVehicleBase", "cVehicle", "cAirplaneBase", "cAirplane", "cMineBase", "cMine", "cReinforcement",
                                 "cHQBase", "cHQ", "cDecalBase", "cDecal", "cSunBase", "cSun", "cStartLocationBase", "cStartLocation"};
    // The starting id is taken as it is; only the distances from it are fixed, so classes
    // registered earlier may grow in number without failing this test.
    const uint32_t first = cQVEntityBase::GetClassDescriptor()->GetClassId();
    uint32_t expected = first;
    for (const char* name : order) {
        const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(name));
        ASSERT_NE(descriptor, nullptr) << name;
        // The expected id advances even when a comparison fails. After an inserted class all later
        // names fail too, so the first failure shows where the order broke.
        EXPECT_EQ(descriptor->GetClassId(), expected++) << name;
    }
}
