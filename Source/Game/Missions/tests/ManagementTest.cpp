/*
 * Covers the unit templates of the management screen and the two tables used beside them. A
 * template's defaults, property order, editor attributes and textures are checked on
 * cManagementBase itself. Level names and bar scales come from text files under Inf, which a test
 * writes before it builds a cLevelTexts or calls ReadMaxValues. Out-of-range levels and missing
 * files must give usable results in both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class ManagementTest : public cMissionsTest
{
protected:
    // Creates the Inf folder only, so the path must lie directly in it. Truncating lets a test
    // replace an earlier, longer file.
    static void Write(const char* path, const char* text)
    {
        std::filesystem::create_directories("Inf");
        std::ofstream(path, std::ios::trunc) << text;
    }
};
} // namespace

TEST_F(ManagementTest, ANewTemplateIsANormalUnitOfOnePointWithEveryFactorOne)
{
    cManagementBase management;
    EXPECT_EQ(management.GetValue(), 1);
    EXPECT_EQ(management.GetType(), kManagementNormal);
    EXPECT_TRUE(management.GetPicture().IsEmpty());
    const char* const names[] = {"Picture",        "Rendered",           "Value",
                                 "Type",           "ManHP",              "ManSpeed",
                                 "ManDetection",   "ManArmor",           "ManPrimaryAccuracy",
                                 "ManPrimaryDamage", "ManSecondaryAccuracy", "ManSecondaryDamage"};
    cClassDescriptor* descriptor = cManagementBase::GetClassDescriptor();
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    ASSERT_GE(all.GetCount(), int32_t(std::size(names)));
    // The template's own twelve properties come last, after any inherited ones, so the comparison
    // counts back from the end: with 14 names it would start at index 2.
    const int32_t first = all.GetCount() - int32_t(std::size(names));
    for (int32_t i = 0; i < int32_t(std::size(names)); ++i)
    {
        EXPECT_EQ(all[first + i], cString(names[i]));
        // The first four names are not factors; from "ManHP" on each property is a float that must
        // start at 1.
        if (i >= 4)
        {
            EXPECT_EQ(descriptor->FindProperty(names[i])->GetFloat(&management), 1.0f) << names[i];
        }
    }
    // The cast gives null if the attribute is of another class, which the check below turns into a
    // clean stop.
    auto* types = dynamic_cast<cEnumAttribute*>(descriptor->FindProperty("Type")->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->GetEnumText(&management), cString("#0;0 - Normal|#1;1 - AirStrike|#2;2 - Artillery|#3;3 - Recon|"));
    auto* file = dynamic_cast<cFileNameAttribute*>(descriptor->FindProperty("Picture")->GetAttribute(kAttributeEditor));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFilter(), cString("Bitmap Files (*.tga)|*.tga; *.tga|All Files (*.*)|*.*||"));
}

TEST_F(ManagementTest, ThePicturesTexturesAreNamedByThePathWithoutItsExtensionAndKept)
{
    cManagementBase management;
    management.SetPicture("gfx/units/tiger.big.tga");
    management.SetRendered("gfx/units/tiger_r");
    management.LoadImages();
    ASSERT_NE(management.GetPictureTexture(), nullptr);
    ASSERT_NE(management.GetRenderedTexture(), nullptr);
    // Only the last extension is cut and its dot stays: "tiger.big.tga" becomes "tiger.big.". A
    // path without an extension gets the dot added, as with "tiger_r.".
    EXPECT_EQ(management.GetPictureTexture()->GetName(), cString("gfx/units/tiger.big."));
    EXPECT_EQ(management.GetRenderedTexture()->GetName(), cString("gfx/units/tiger_r."));
    cTTexture* picture = management.GetPictureTexture();
    // A second load must keep the texture already held, which comparing the pointers shows.
    management.LoadImages();
    EXPECT_EQ(management.GetPictureTexture(), picture);
    management.UnloadImages();
    EXPECT_EQ(management.GetPictureTexture(), nullptr);
    EXPECT_EQ(management.GetRenderedTexture(), nullptr);
}

TEST_F(ManagementTest, ALevelBeyondTheLastTextShowsTheLast)
{
    Write("Inf/levels.inf", "[weaponlevels]\n{\nL = \"Rookie\"\nL = \"Regular\"\nL = \"Veteran\"\n}\n"
                            "[ArmorLevels]\n{\nA = Light\n}\n");
    const cLevelTexts texts;
    struct sCase
    {
        int32_t level;
        const char* weapon;
        const char* armour;
    };
    // The level is clamped to the list: 7 with three weapon texts gives the third, -1 gives the
    // first, and the single armour text serves for any level here.
    for (const sCase& c : {sCase{0, "Rookie", "Light"}, sCase{2, "Veteran", "Light"}, sCase{7, "Veteran", "Light"},
                           sCase{-1, "Rookie", "Light"}})
    {
        EXPECT_EQ(texts.GetWeaponLevelText(c.level), cString(c.weapon)) << c.level;
        EXPECT_EQ(texts.GetArmorLevelText(c.level), cString(c.armour)) << c.level;
    }
    // Without the file or a section there is no text to show, never one before the first.
    Write("Inf/levels.inf", "[WeaponLevels]\n{\n}\n");
    // A new object is built for the rewritten file. It has an empty weapon section and no armour
    // section, and both must give an empty text.
    const cLevelTexts empty;
    EXPECT_EQ(empty.GetWeaponLevelText(3), cString());
    EXPECT_EQ(empty.GetArmorLevelText(0), cString());
    const cLevelTexts none("Inf/none.inf");
    EXPECT_EQ(none.GetWeaponLevelText(0), cString());
}

TEST_F(ManagementTest, MaxValuesAreTruncatedAndAMissingScaleIsNoBar)
{
    // The keys stand without a section, and their case does not matter. Fractions are cut towards
    // zero, so 12.9 becomes 12 and -3.7 becomes -3, not -4.
    Write("Inf/maxvalues.inf", "soldierhp = 12.9\nVehicleHP = -3.7\nBuildingHP = 5000\nSpeed = 20\n"
                               "Detection = 80.5\nDamage = 300\n");
    cMaxValues values;
    ReadMaxValues(values);
    EXPECT_EQ(values.SoldierHP, 12.0f);
    EXPECT_EQ(values.VehicleHP, -3.0f);
    EXPECT_EQ(values.BuildingHP, 5000.0f);
    EXPECT_EQ(values.Speed, 20.0f);
    EXPECT_EQ(values.Detection, 80.0f);
    EXPECT_EQ(values.Damage, 300.0f);
    EXPECT_EQ(values.Range, 0.0f); // no key
    // A scale of 0 must give an empty bar instead of a division by zero. With a scale of 12, a
    // value of 6 fills half.
    EXPECT_EQ(cMaxValues::BarFraction(50.0f, values.Range), 0.0f);
    EXPECT_EQ(cMaxValues::BarFraction(6.0f, values.SoldierHP), 0.5f);

    // Reading into the same object again must clear the old values: the 12 for soldiers becomes 0
    // when the file is missing.
    ReadMaxValues(values, "Inf/none.inf");
    EXPECT_EQ(values.SoldierHP, 0.0f);
    EXPECT_EQ(cMaxValues::BarFraction(10.0f, values.SoldierHP), 0.0f);
}
