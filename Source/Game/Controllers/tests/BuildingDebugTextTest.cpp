// A selected building shows its living occupants' hit points and the counts of defenders and attackers over
// itself in the main view's text while the game's debug information is on.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
class BuildingDebugText : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        m_Path = DefineModel("hut", [] {
            tRefPtr<cTGroup> group = MakeGroup("HUT");
            AddModel(*group, "normal");
            for (const char* name : {"POS_BUILDING1", "POS_BUILDING2", "POS_BUILDING3"})
                AddNode(*group, name, tVec3(0, 0, 0));
            return group;
        });
        m_Scene = dynamic_cast<cVitrelScene*>(GetInterfaceRoot()->FindWidget(cString("MainViewport"), cString("MainScene")));
        m_Text = FindTextWidget("MainViewport", "Text");
        ASSERT_NE(m_Scene, nullptr);
        ASSERT_NE(m_Text, nullptr);
        m_Scene->SetViewport(&m_Viewport);
        m_Text->SetText(cWString("-"));
    }
    void TearDown() override
    {
        m_Scene->SetViewport(nullptr);
        cQVGame::GetInstance()->SetShowDebugInfo(false);
        ModelFixture::TearDown();
    }
    cSoldier* MakeOccupant(float hp)
    {
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(hp);
        receiver->GetActBody()->SetHP(hp);
        return MakeEntityOf<cSoldier, cSoldierBase>("", {receiver});
    }

    std::string m_Path;
    cTViewport m_Viewport;
    cVitrelScene* m_Scene = nullptr;
    cVitrelText* m_Text = nullptr;
};

std::u16string Shown(const cVitrelText& widget) { return std::u16string(widget.GetText().GetText()); }
std::u16string Wide(const cString& text)
{
    return std::u16string(cWString(text.GetText()).GetText());
}
} // namespace

TEST_F(BuildingDebugText, ASelectedBuildingListsItsLivingOccupantsWhileDebugInformationIsShown)
{
    auto* seats = new cMountPointBase;
    seats->SetRoom(3);
    auto* house = MakeEntityOf<cBuilding, cBuildingBase>(m_Path, {seats});
    cMountPoint* mount = house->GetComponent<cMountPoint>();
    ASSERT_NE(mount, nullptr);
    mount->OnEntityNotify();
    cSoldier* first = MakeOccupant(30.0f);
    cSoldier* dead = MakeOccupant(30.0f);
    cSoldier* third = MakeOccupant(12.5f);
    for (cSoldier* soldier : {first, dead, third})
        mount->MountUnit(soldier, -1, false);
    dead->Alive = false;
    EXPECT_EQ(house->BuildOccupantsText(), "0.: 30.00 HP#b#2.: 12.50 HP#b#Defenders: 2, Attackers: 0");

    // Not selected, or the debug information off: the text stays as it was.
    cQVGame::GetInstance()->SetShowDebugInfo(true);
    house->DrawDebugText();
    EXPECT_EQ(Shown(*m_Text), u"-");
    cObjectGroups::GetInstance()->Add(cString("Selection"), house);
    cQVGame::GetInstance()->SetShowDebugInfo(false);
    house->DrawDebugText();
    EXPECT_EQ(Shown(*m_Text), u"-");
    cQVGame::GetInstance()->SetShowDebugInfo(true);
    house->DrawDebugText();
    EXPECT_EQ(Shown(*m_Text), Wide(house->BuildOccupantsText()));
    // Without a camera the building projects to the corner (0, 0): 500 left of it and 20 above the bottom.
    EXPECT_EQ(m_Text->GetLeft(), -500.0f);
    EXPECT_EQ(m_Text->GetTop(), 748.0f);
    cObjectGroups::GetInstance()->Remove(cString("Selection"), house);
}
