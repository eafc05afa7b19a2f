// A building and the soldiers in it: who gives it away by going in or out, its sight from its
// occupants, and whose occupants are always shown.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/World/QVWorld.h"

using namespace ControllerTest;

namespace
{
// The using-declaration makes SetWorld public here, so that the fixture can put its own world into
// the game and take it out again.
class cOccupiedGame : public cGame
{
public:
    using cGame::SetWorld;
};

// Keeps the message numbers in the order they arrive, so a test can check the sequence as well as
// which messages came.
class cMaskEar : public cReferencedObject
{
public:
    void Heard(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

// The local player plays team 1; team 2 is its enemy.
class BuildingOccupantsTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        m_Previous = cGame::FindInstance();
        m_World.SetPlayerTeam(1);
        m_Game.SetWorld(&m_World);
        cGame::SetInstance(&m_Game);
        m_House = DefineModel("occupied", [] {
            tRefPtr<cTGroup> group = MakeGroup("HOUSE");
            AddModel(*group, "normal");
            for (const char* seat : {"POS_BUILDING1", "POS_BUILDING2", "POS_BUILDING3"})
                AddNode(*group, seat);
            return group;
        });
        // One listener is added per number, each limited to messages of the building class. All
        // three share the ear and its callback, which is why a single RemoveListeners call in
        // TearDown names just those two.
        for (int32_t number : {kBuildingMsgMasked, kBuildingMsgUnmasked, kBuildingMsgMaskChanged})
            GetMessageManager()->AddListener(cMessageListener::Make<&cMaskEar::Heard>(
                &m_Ear, cMessageListener::kFilterType, nullptr,
                int32_t(cBuilding::GetClassDescriptor()->GetClassId()), number));
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Ear, MessageCallback<&cMaskEar::Heard>());
        // The base fixture is torn down while the test game and its world are still installed.
        // Only afterwards is the world, a member of this fixture, detached and the earlier game
        // put back.
        ModelFixture::TearDown();
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
    }
    cBuilding* MakeHouse(int32_t team)
    {
        auto* seats = new cMountPointBase;
        seats->SetRoom(3);
        m_Building = MakeEntityOf<cBuilding, cBuildingBase>(m_House, {seats}, [](cBuildingBase& base) {
            base.SetFOWRangeRadius(40.0f);
        });
        m_Building->SetFOWRangeRadius(40.0f);
        m_Building->SetTeam(team);
        m_Building->Start();
        m_MountPoint = Find<cMountPoint>(*m_Building);
        m_MountPoint->OnEntityNotify();
        m_MountPoint->Start();
        // Starting the building and its mount point may already send messages, so the ear is
        // emptied and a test sees only what it causes itself.
        m_Ear.numbers.clear();
        return m_Building;
    }
    // The sight is a factor on the building's radius, not a distance. With seenBy left at 0 the
    // soldier is unseen; the tests pass 1 for one that is seen.
    cSoldier* MakeSoldier(int32_t team, float sight, int32_t seenBy = 0)
    {
        cSoldier* soldier = MakeEntityOf<cSoldier, cSoldierBase>("", {}, [sight](cSoldierBase& base) {
            auto* modifier = new cMountModifier;
            modifier->SetFOWRangeRadius(sight);
            base.SetMountModifier(modifier);
        });
        soldier->SetTeam(team);
        soldier->GetDetectionState()->SetVisible(seenBy);
        return soldier;
    }

    cGame* m_Previous = nullptr;
    cQVWorld m_World;
    cOccupiedGame m_Game;
    std::string m_House;
    cBuilding* m_Building = nullptr;
    cMountPoint* m_MountPoint = nullptr;
    cMaskEar m_Ear;
};
} // namespace

TEST_F(BuildingOccupantsTest, ASeenUnitGoingInGivesTheBuildingAwayAnUnseenOneDoesNot)
{
    cBuilding* house = MakeHouse(2);
    ASSERT_TRUE(house->GetMasquaraded());
    m_MountPoint->MountUnit(MakeSoldier(2, 1.0f), -1, false);
    EXPECT_TRUE(house->GetMasquaraded());
    EXPECT_TRUE(m_Ear.numbers.empty());

    // The second soldier differs from the first only in being seen, so the unmasking is due to
    // that alone. The message numbers must be 2 and then 1, once each.
    m_MountPoint->MountUnit(MakeSoldier(2, 1.0f, 1), -1, false);
    EXPECT_FALSE(house->GetMasquaraded());
    EXPECT_EQ(m_Ear.numbers, (std::vector<int32_t>{2, 1}));
}

TEST_F(BuildingOccupantsTest, ASeenUnitGoingInStopsTheRemaskingTimer)
{
    cBuilding* house = MakeHouse(2);
    house->SetMasquaraded(false);
    house->SetMasquaradingTimer(true);
    m_MountPoint->MountUnit(MakeSoldier(2, 1.0f, 1), -1, false);
    EXPECT_FALSE(house->GetMasquaradingTimer());
}

TEST_F(BuildingOccupantsTest, LeavingASeenBuildingUnmasksIt)
{
    cBuilding* house = MakeHouse(2);
    cSoldier* soldier = MakeSoldier(2, 1.0f);
    m_MountPoint->MountUnit(soldier, -1, false);
    ASSERT_TRUE(house->GetMasquaraded());
    // The soldier went in unseen and the building is marked as seen only now, so it is his leaving
    // that takes the mask off.
    house->GetDetectionState()->SetVisible(1);
    m_MountPoint->UnmountUnit(soldier, false, false);
    EXPECT_FALSE(house->GetMasquaraded());
}

TEST_F(BuildingOccupantsTest, TheSightIsTheTemplatesTimesTheBestOccupantsFactor)
{
    cBuilding* house = MakeHouse(2);
    house->UpdateSightRadius();
    EXPECT_FLOAT_EQ(house->GetFOWRangeRadius(), 40.0f);
    m_MountPoint->MountUnit(MakeSoldier(2, 1.5f), -1, false);
    m_MountPoint->MountUnit(MakeSoldier(2, 1.25f), -1, false);
    // The best factor counts, not the last one or the product: 40 * 1.5 = 60, where 1.25 would
    // give 50 and both together 75. Mounting refreshes the radius by itself; only the empty house
    // is updated by hand.
    EXPECT_FLOAT_EQ(house->GetFOWRangeRadius(), 60.0f);
}

TEST_F(BuildingOccupantsTest, TheOccupantsOfAnAlliedBuildingAreAlwaysShown)
{
    cBuilding* friendly = MakeHouse(1);
    cSoldier* inside = MakeSoldier(1, 1.0f);
    m_MountPoint->MountUnit(inside, -1, false);
    inside->SetVisible(false);
    friendly->SetMasquaraded(false);
    // Unmasking first makes this call a real change of state. The occupant was hidden by hand, so
    // the masking has to bring him back into view.
    friendly->SetMasquaraded(true);
    EXPECT_TRUE(inside->IsVisible());

    // MakeHouse points m_MountPoint at the newest house, so the enemy below goes into this one and
    // not into the friendly building.
    cBuilding* hostile = MakeHouse(2);
    cSoldier* enemy = MakeSoldier(2, 1.0f);
    m_MountPoint->MountUnit(enemy, -1, false);
    hostile->SetMasquaraded(false);
    hostile->SetMasquaraded(true);
    EXPECT_FALSE(enemy->IsVisible());
}
