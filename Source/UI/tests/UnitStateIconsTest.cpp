#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/UI/ActorOverlays.h"
#include "Source/UI/BarGadget.h"
#include "Source/UI/GadgetManager.h"
#include "Source/UI/UnitStateIcons.h"

namespace
{
// Written as a level's "Inf/StateIcons.inf" would be.
const char* const kIconFile = "[Options]\n{\n\tImage = \"gfx/stateicons.tga\"\n}\n"
                              "[TurretDisabled]\n{\n\tUV1 = 0, 0\n\tUV2 = 0.25, 0.25\n\tPriority = 5\n}\n"
                              "[CaterpillarDisabled]\n{\n\tUV1 = 0.25, 0\n\tUV2 = 0.5, 0.25\n\tPriority = 10\n}\n"
                              "[Wounded]\n{\n\tUV1 = 0.5, 0\n\tUV2 = 0.75, 0.25\n\tPriority = 5\n}\n"
                              "[Nationality_Polish]\n{\n\tUV1 = 0, 0.5\n\tUV2 = 0.25, 0.75\n\tPriority = 20\n"
                              "\tCanFlash = 1\n}\n"
                              "[LeftFlag]\n{\n\tUV1 = 0, 0\n\tUV2 = 1, 1\n\tPriority = 1\n\tHorizontalAlignment = 0\n}\n"
                              "[RightFlag]\n{\n\tUV1 = 0, 0\n\tUV2 = 1, 1\n\tPriority = 1\n\tHorizontalAlignment = 2\n}\n"
                              "[LowRow]\n{\n\tUV1 = 0, 0\n\tUV2 = 1, 1\n\tPriority = 1\n\tVerticalAlignment = 7\n"
                              "\tHorizontalAlignment = -3\n\tCanFlash = 2\n}\n"
                              "[NoPriority]\n{\n\tUV1 = 0, 0\n\tUV2 = 1, 1\n}\n"
                              "[HalfCorner]\n{\n\tUV1 = 0\n\tUV2 = 1, 1\n\tPriority = 3\n}\n";

class UnitStateIconsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cInfFile file(cString("Inf/StateIcons.inf"), cString(kIconFile));
        m_Definitions.Read(file.GetRoot());
    }
    std::vector<cString> Names(cUnitStateIcons& icons)
    {
        std::vector<cString> names;
        for (int32_t i = 0; i < icons.GetIconCount(); ++i)
            names.push_back(icons.GetIcon(i)->Name);
        return names;
    }
    cUnitStateIconManager m_Definitions;
};

bool FilledPartShows(cBarGadget& gadget, float guiTime) { return (gadget.WriteColours(guiTime).Fill >> 24) != 0; }
} // namespace

TEST_F(UnitStateIconsTest, TheDefinitionsFileGivesCornersPriorityPlaceAndFlashing)
{
    EXPECT_EQ(m_Definitions.GetImageName(), "gfx/stateicons.tga");
    const tStateIconDefinition* turret = m_Definitions.Find(cString("TurretDisabled"));
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->UV2.x, 0.25f);
    EXPECT_EQ(turret->Priority, 5.0f);
    EXPECT_EQ(turret->VerticalAlignment, 0);
    EXPECT_EQ(turret->HorizontalAlignment, 1);
    EXPECT_FALSE(turret->CanFlash);
    EXPECT_TRUE(m_Definitions.Find(cString("Nationality_Polish"))->CanFlash);
    // Out of the format's range: clamped; only 1 flashes.
    const tStateIconDefinition* low = m_Definitions.Find(cString("LowRow"));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->VerticalAlignment, 1);
    EXPECT_EQ(low->HorizontalAlignment, 0);
    EXPECT_FALSE(low->CanFlash);
    // A definition short of what it needs defines nothing, and its icon is never added.
    EXPECT_EQ(m_Definitions.Find(cString("NoPriority")), nullptr);
    EXPECT_EQ(m_Definitions.Find(cString("HalfCorner")), nullptr);
    cUnitStateIcons icons(&m_Definitions);
    icons.AddIcon(cString("NoPriority"));
    icons.AddIcon(cString("Options"));
    EXPECT_EQ(icons.GetIconCount(), 0);
}

TEST_F(UnitStateIconsTest, IconsStandByPriorityAndLeaveTheirPlaceToTheLast)
{
    cUnitStateIcons icons(&m_Definitions);
    icons.AddIcon(cString("TurretDisabled"));
    icons.AddIcon(cString("CaterpillarDisabled"));
    icons.AddIcon(cString("Wounded"));
    EXPECT_EQ(Names(icons), (std::vector<cString>{cString("CaterpillarDisabled"), cString("TurretDisabled"), cString("Wounded")}));
    // Two centred icons of 0.5 with a gap of 0.2 are centred on the anchor, the third beside them.
    EXPECT_NEAR(icons.GetIcon(0)->Gadget.GetOffset().x, -0.7f, 1e-5f);
    EXPECT_NEAR(icons.GetIcon(1)->Gadget.GetOffset().x, 0.0f, 1e-5f);
    EXPECT_NEAR(icons.GetIcon(2)->Gadget.GetOffset().x, 0.7f, 1e-5f);
    // The texture corners cross: (u1, v2) and (u2, v1).
    EXPECT_EQ(icons.GetIcon(1)->Gadget.GetTexCornerA().y, 0.25f);
    EXPECT_EQ(icons.GetIcon(1)->Gadget.GetTexCornerB().x, 0.25f);

    icons.RemoveIcons(cString("CaterpillarDisabled"));
    EXPECT_EQ(Names(icons), (std::vector<cString>{cString("Wounded"), cString("TurretDisabled")}));
    EXPECT_NEAR(icons.GetIcon(0)->Gadget.GetOffset().x, -0.35f, 1e-5f);
    EXPECT_NEAR(icons.GetIcon(1)->Gadget.GetOffset().x, 0.35f, 1e-5f);

    // Left and right groups keep to the panel's edges.
    icons.SetPanelWidth(4.0f);
    icons.AddIcon(cString("LeftFlag"));
    icons.AddIcon(cString("RightFlag"));
    EXPECT_NEAR(icons.FindIcon(cString("LeftFlag"))->Gadget.GetOffset().x, -1.75f, 1e-5f);
    EXPECT_NEAR(icons.FindIcon(cString("RightFlag"))->Gadget.GetOffset().x, 1.75f, 1e-5f);

    icons.AddIcon(cString("Nationality_Polish"));
    icons.RemoveIcons(cString("Nationality"));
    EXPECT_EQ(icons.FindIcon(cString("Nationality_Polish")), nullptr);
    EXPECT_NE(icons.FindIcon(cString("TurretDisabled")), nullptr);
    icons.RemoveIcons(cString());
    EXPECT_EQ(icons.GetIconCount(), 0);
}

// A part under repair: its icon's filled part shows for the first and last quarter of each blink period
// and hides in the middle half, while its back stays; the gadget is written anew every frame meanwhile.
TEST_F(UnitStateIconsTest, ARepairBlinkShowsTheIconAQuarterPeriodEachSideOfTheBeat)
{
    cUnitStateIcons icons(&m_Definitions);
    icons.AddIcon(cString("TurretDisabled"));
    cBarGadget& gadget = icons.FindIcon(cString("TurretDisabled"))->Gadget;
    icons.SetRepairBlink(cString("TurretDisabled"), true);
    EXPECT_FALSE(gadget.GetUpToDate());
    struct tMoment
    {
        float Time;
        bool Shows;
    };
    // At the default 2 a second: a period of 0.5 s.
    const tMoment kAtTwo[] = {{0.0f, true},  {0.12f, true},  {0.13f, false}, {0.25f, false},
                              {0.37f, false}, {0.38f, true}, {0.5f, true},   {0.63f, false}};
    for (const tMoment& moment : kAtTwo)
    {
        EXPECT_EQ(FilledPartShows(gadget, moment.Time), moment.Shows) << "at " << moment.Time;
        EXPECT_FALSE(gadget.GetUpToDate());
        EXPECT_EQ(gadget.WriteColours(moment.Time).Back, gadget.GetBackColour()) << "the back never blinks";
    }
    // The actors' rate of 3: a period of a third of a second.
    icons.SetFlashRate(3.0f);
    EXPECT_TRUE(FilledPartShows(gadget, 0.08f));
    EXPECT_FALSE(FilledPartShows(gadget, 0.09f));
    EXPECT_FALSE(FilledPartShows(gadget, 0.24f));
    EXPECT_TRUE(FilledPartShows(gadget, 0.26f));
    // Repaired: steady again, and written once.
    icons.SetRepairBlink(cString("TurretDisabled"), false);
    EXPECT_FALSE(gadget.GetUpToDate());
    for (const tMoment& moment : kAtTwo)
        EXPECT_TRUE(FilledPartShows(gadget, moment.Time));
    EXPECT_TRUE(gadget.GetUpToDate());
    // An icon the unit does not show is not made by blinking it.
    icons.SetRepairBlink(cString("CaterpillarDisabled"), true);
    EXPECT_EQ(icons.FindIcon(cString("CaterpillarDisabled")), nullptr);
}

TEST_F(UnitStateIconsTest, FlashingIconsPulseTowardsWhiteAtAlpha96AndTheOthersKeepTheSetsAlpha)
{
    cUnitStateIcons icons(&m_Definitions);
    icons.SetAlpha(200);
    icons.SetFlashing(true);
    icons.AddIcon(cString("TurretDisabled"));
    icons.AddIcon(cString("Nationality_Polish"));
    cBarGadget& flag = icons.FindIcon(cString("Nationality_Polish"))->Gadget;
    cBarGadget& turret = icons.FindIcon(cString("TurretDisabled"))->Gadget;
    EXPECT_TRUE(flag.ColourBlinking);
    EXPECT_FALSE(turret.ColourBlinking);
    // Every channel of the back (grey 0x80 at alpha 96) is opaque white at the top of the pulse, as it was at
    // its foot, and half-way between at a quarter period.
    EXPECT_EQ(flag.WriteColours(0.0f).Back, 0xFFFFFFFFu);
    EXPECT_EQ(flag.WriteColours(0.25f).Back, 0x60808080u);
    EXPECT_EQ(flag.WriteColours(0.125f).Back, 0xAFBFBFBFu);
    EXPECT_FALSE(flag.GetUpToDate());
    EXPECT_EQ(turret.WriteColours(0.125f).Back, 0xC8808080u);
    // Adding and removing keeps both as they are.
    icons.AddIcon(cString("Wounded"));
    icons.RemoveIcons(cString("Wounded"));
    EXPECT_EQ(flag.GetColour() >> 24, 96u);
    EXPECT_EQ(turret.GetColour() >> 24, 200u);
}

// The repair controller blinks the icon of the part it mends through the overlays an actor was given.
TEST_F(UnitStateIconsTest, TheInterfacesOverlaysBlinkTheNamedIconOfAnActorsSet)
{
    InstallActorOverlays();
    cActorOverlayMaker& overlays = GetActorOverlayMaker();
    cUnitStateIcons* icons = overlays.NewStateIcons();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->GetFlashRate(), 3.0f);
    EXPECT_TRUE(icons->GetFlashing());
    overlays.BlinkStateIcon(icons, cString("TurretDisabled"), true);
    overlays.DeleteStateIcons(icons);
    cUnitStateIcons own(&m_Definitions);
    own.AddIcon(cString("TurretDisabled"));
    overlays.BlinkStateIcon(&own, cString("TurretDisabled"), true);
    EXPECT_TRUE(own.FindIcon(cString("TurretDisabled"))->Gadget.AlphaBlinking);
    overlays.BlinkStateIcon(&own, cString("TurretDisabled"), false);
    EXPECT_FALSE(own.FindIcon(cString("TurretDisabled"))->Gadget.AlphaBlinking);
    overlays.BlinkStateIcon(nullptr, cString("TurretDisabled"), true);
    SetActorOverlayMaker(nullptr);
}

// "Options" "Image" becomes the texture of the level's gadgets when they have none, never in place of one.
TEST_F(UnitStateIconsTest, TheIconsImageBecomesTheGadgetTextureOnlyWhereThereIsNone)
{
    auto* gadgets = new cGadgetManager;
    cGadgetManager::SetLevelManager(gadgets);
    {
        cUnitStateIcons icons(&m_Definitions);
        icons.AddIcon(cString("TurretDisabled"));
        EXPECT_EQ(gadgets->GetGadgetTexture(), "gfx/stateicons.tga");
        EXPECT_EQ(icons.FindIcon(cString("TurretDisabled"))->Gadget.GetManager(), gadgets);
        gadgets->SetGadgetTexture(cString("gfx/own.tga"));
        icons.AddIcon(cString("Wounded"));
        EXPECT_EQ(gadgets->GetGadgetTexture(), "gfx/own.tga");
        // Hidden icons leave the manager; shown again they come back.
        icons.SetVisible(false);
        EXPECT_EQ(gadgets->GetGadgetCount(), 0);
        icons.SetVisible(true);
        EXPECT_EQ(gadgets->GetGadgetCount(), 2);
    }
    EXPECT_EQ(gadgets->GetGadgetCount(), 0);
    cUnitStateIconManager withoutImage;
    cInfFile file(cString("Inf/StateIcons.inf"), cString("[Options]\n{\n}\n[A]\n{\n\tUV1 = 0, 0\n\tUV2 = 1, 1\n\tPriority = 1\n}\n"));
    withoutImage.Read(file.GetRoot());
    gadgets->SetGadgetTexture(cString());
    cUnitStateIcons icons(&withoutImage);
    icons.AddIcon(cString("A"));
    EXPECT_EQ(gadgets->GetGadgetTexture(), "");
    icons.RemoveIcons(cString());
    gadgets->Delete();
    cGadgetManager::SetLevelManager(nullptr);
}

// A unit shows at most one group's icon: group 3, then 5, leaves only 5; another number clears it.
TEST(UnitStateIconsGroups, AUnitShowsOnlyItsLatestSelectionGroupsIcon)
{
    std::string text;
    for (int group = 0; group < 10; ++group)
        text += "[SelectionGroup" + std::to_string(group) + "]\n{\n\tUV1 = 0, 0.5\n\tUV2 = 0.125, 0.625\n\tPriority = 30\n"
                "\tHorizontalAlignment = 2\n}\n";
    text += "[TurretDisabled]\n{\n\tUV1 = 0, 0\n\tUV2 = 0.25, 0.25\n\tPriority = 10\n}\n";
    cInfFile file(cString("Inf/StateIcons.inf"), cString(text.c_str()));
    cUnitStateIconManager definitions;
    definitions.Read(file.GetRoot());
    cUnitStateIcons icons(&definitions);
    icons.AddIcon(cString("TurretDisabled"));
    EXPECT_EQ(icons.GetSelectionGroupIcon(), -1);
    struct tRow
    {
        int32_t Group;
        int32_t Shown;
        int32_t Icons;
    };
    const tRow rows[] = {{3, 3, 2}, {5, 5, 2}, {9, 9, 2}, {0, 0, 2}, {10, -1, 1}, {-1, -1, 1}, {7, 7, 2}};
    for (const tRow& row : rows)
    {
        SCOPED_TRACE(row.Group);
        icons.SetSelectionGroupIcon(row.Group);
        EXPECT_EQ(icons.GetSelectionGroupIcon(), row.Shown);
        EXPECT_EQ(icons.GetIconCount(), row.Icons);
    }
    EXPECT_EQ(icons.GetIcon(0)->Name, "SelectionGroup7") << "the higher priority first";
    icons.ClearSelectionGroupIcon();
    EXPECT_EQ(icons.GetIconCount(), 1);
    EXPECT_EQ(cUnitStateIcons::SelectionGroupIconName(4), "SelectionGroup4");
}
