// A selected building hands its living occupants' hit points and the counts of defenders and attackers, at
// its place, to the interface's overlays while the game's debug information is on.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// Stands in for the interface's overlay maker. It keeps only the latest place and text but counts
// each call, so a test can tell that nothing was drawn from an empty text being drawn.
class cDebugTextRecorder final : public cActorOverlayMaker
{
public:
    void ShowDebugText(const tVec3& at, const cString& text) override
    {
        Place = at;
        Text = text.GetText();
        ++Shown;
    }
    tVec3 Place;
    std::string Text;
    int32_t Shown = 0;
};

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
        SetActorOverlayMaker(&m_Overlays);
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture, so it is cleared before the
        // fixture goes. The debug flag sits on the game singleton and would otherwise stay on for
        // later tests.
        SetActorOverlayMaker(nullptr);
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
    cDebugTextRecorder m_Overlays;
};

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
    // The dead soldier holds the middle seat, number 1. His line drops out and the defenders fall
    // from three to two, but the third soldier keeps his own number, so the text goes from "0." to
    // "2.". Hit points show two decimals, 12.5 as "12.50".
    dead->Alive = false;
    EXPECT_EQ(house->BuildOccupantsText(), "0.: 30.00 HP#b#2.: 12.50 HP#b#Defenders: 2, Attackers: 0");

    // Not selected, or the debug information off: nothing is shown.
    cQVGame::GetInstance()->SetShowDebugInfo(true);
    // Each condition is tried alone before both hold: first the flag without the selection, then
    // the selection without the flag. The count must stay at 0 through both and reach 1 only at
    // the third call.
    house->DrawDebugText();
    EXPECT_EQ(m_Overlays.Shown, 0);
    cObjectGroups::GetInstance()->Add(cString("Selection"), house);
    cQVGame::GetInstance()->SetShowDebugInfo(false);
    house->DrawDebugText();
    EXPECT_EQ(m_Overlays.Shown, 0);
    cQVGame::GetInstance()->SetShowDebugInfo(true);
    house->DrawDebugText();
    EXPECT_EQ(m_Overlays.Shown, 1);
    EXPECT_EQ(m_Overlays.Text, house->BuildOccupantsText().GetText());
    EXPECT_EQ(m_Overlays.Place.x, house->GetPos().x);
    EXPECT_EQ(m_Overlays.Place.z, house->GetPos().z);
    // The group belongs to a singleton that outlives the test, so the house must not stay in it.
    cObjectGroups::GetInstance()->Remove(cString("Selection"), house);
}
