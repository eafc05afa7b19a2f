// Buildings crumble piece by piece as their hit points fall: which piece goes, what the first step
// swaps, the saved mask, the occupants of fallen floors and the effect a hit plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// Builds houses from small fixture models and reads their state as short strings. The tests either
// call the manager directly, drive it through HitTo, or let the real damage receiver reach it
// through the installed seam.
class DestructionManagerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Three upper floors along x, the middle one with two seats, and a base piece.
        m_House = DefineModel("house", [] {
            // The floors stand at x = -4, 0 and 4 and take indices 0, 1 and 2 in this order. The
            // middle name is spelled with a capital F and must still be found as a floor. The
            // third seat hangs on the group, so it belongs to no floor.
            tRefPtr<cTGroup> group = MakeGroup("HOUSE");
            AddModel(*group, "normal");
            AddModel(*group, "destroyed");
            AddModel(*group, "floor_1", tVec3(-4, 0, 0));
            tRefPtr<cTModel> middle = AddModel(*group, "Floor_2", tVec3(0, 0, 0));
            AddNode(*middle, "POS_BUILDING1");
            AddNode(*middle, "POS_BUILDING2");
            AddModel(*group, "floor_3", tVec3(4, 0, 0));
            AddNode(*group, "POS_BUILDING3");
            return group;
        });
        // There is no "normal" or "destroyed" model here. floor_a and floor_b lie equally far from
        // x = 0, and floor_1b becomes the base piece at index 2. All seats hang on the group, so
        // no single floor carries them.
        m_Twins = DefineModel("twins", [] {
            tRefPtr<cTGroup> group = MakeGroup("TWINS");
            AddModel(*group, "floor_a", tVec3(-2, 0, 0));
            AddModel(*group, "floor_b", tVec3(2, 0, 0));
            AddModel(*group, "floor_1b", tVec3(0, 0, 0));
            for (const char* seat : {"POS_BUILDING1", "POS_BUILDING2", "POS_BUILDING3"})
                AddNode(*group, seat);
            return group;
        });
    }

    // A house of 100 hit points (stored at the health given) with its destruction manager started.
    cDestructionManager* MakeHouse(const std::string& path, float health = 1.0f, int32_t destructed = 0,
                                   cComponentBase* more = nullptr)
    {
        auto* receiverBase = new cDRSimpleBase;
        receiverBase->GetBody()->SetHP(100.0f);
        m_ManagerBase = new cDestructionManagerBase;
        m_ManagerBase->SetPartDestructionEffect("crumble");
        if (more != nullptr)
            m_Entity = MakeEntityOf<cBuilding, cBuildingBase>(path, {receiverBase, m_ManagerBase, more});
        else
            m_Entity = MakeEntityOf<cBuilding, cBuildingBase>(path, {receiverBase, m_ManagerBase});
        m_Receiver = Find<cDRSimple>(*m_Entity);
        // Health and the mask of fallen pieces are both set before Start, so the manager finds
        // them in place when it starts, as it would with stored values.
        m_Receiver->SetHealth(health);
        m_Receiver->RestoreBody();
        auto* manager = Find<cDestructionManager>(*m_Entity);
        manager->SetDestructedParts(destructed);
        manager->Start();
        return manager;
    }
    // The damage receiver's loop after a hit at the point, through what its seam answers.
    void HitTo(cDestructionManager& manager, float hitPoints, const tVec3& at)
    {
        m_Receiver->GetBody()->SetHP(hitPoints);
        int32_t parts = 0, intact = 0;
        GetDestructionPartCounts(m_Entity, parts, intact);
        // A piece falls while the share left after its fall is still at least the hit point ratio.
        // With 3 parts and 4 intact that share is (4 - 1) / (3 + 1) = 0.75: at 80 of 100 hit
        // points nothing happens, at 70 one piece goes. With one intact piece the share is 0, so
        // it falls only when the ratio is 0. The counts are read again after each fall, since the
        // break changes them.
        while (intact >= 1 && float(intact - 1) / float(parts + 1) >= manager.GetHitPointRatio())
        {
            BreakDestructionPartNear(m_Entity, at);
            GetDestructionPartCounts(m_Entity, parts, intact);
        }
    }
    // The text is N or - for the intact part, R or - for the ruin, then one digit per floor by
    // index. An untouched house reads "N-000", because its floors do not count as standing while
    // the intact part does; "-R110" is a house that has lost its third floor.
    static std::string Standing(const cDestructionManager& manager)
    {
        std::string text = manager.GetIntactPart().Standing ? "N" : "-";
        text += manager.GetRuinPart().Standing ? "R" : "-";
        for (int32_t i = 0; i < manager.GetFloorPartCount(); ++i)
            text += manager.GetFloorPart(i).Standing ? "1" : "0";
        return text;
    }
    // The part must have a node that is a model, since the cast result is used unchecked. The
    // twins have no models for the intact part and the ruin, so this is asked of the house.
    static bool Hidden(const cDestructionPart& part)
    {
        return (dynamic_cast<cTModel*>(part.Node.Get())->GetRenderFlags() & kModelHidden) != 0;
    }

    std::string m_House, m_Twins;
    cEntity* m_Entity = nullptr;
    cDRSimple* m_Receiver = nullptr;
    cDestructionManagerBase* m_ManagerBase = nullptr;
};
} // namespace

TEST_F(DestructionManagerTest, ThreeFloorsFallOneByOneAsTheHitPointsFall)
{
    cDestructionManager* manager = MakeHouse(m_House);
    ASSERT_EQ(manager->GetFloorPartCount(), 3);
    EXPECT_EQ(Standing(*manager), "N-000");
    EXPECT_TRUE(Hidden(manager->GetRuinPart()));
    EXPECT_FALSE(Hidden(manager->GetIntactPart()));

    struct Step
    {
        float hitPoints;
        const char* standing;
    };
    // Hits at the right-hand floor: the nearest upper piece goes first.
    const Step steps[] = {{80.0f, "N-000"}, {70.0f, "-R110"}, {25.0f, "-R100"}, {0.0f, "-R000"}};
    for (const Step& step : steps)
    {
        HitTo(*manager, step.hitPoints, tVec3(5, 0, 0));
        EXPECT_EQ(Standing(*manager), step.standing) << step.hitPoints;
    }
    // Each fallen floor sets the bit of its index: 1 + 2 + 4 = 7.
    EXPECT_EQ(manager->GetDestructedParts(), 7);
    EXPECT_TRUE(Hidden(manager->GetFloorPart(2)));
    EXPECT_FALSE(Hidden(manager->GetRuinPart()));
    EXPECT_EQ(manager->GetPartEffectsPlayed(), 3);
}

// In the game the receiver asks its seam after each hit; the installed answers bring the pieces down.
TEST_F(DestructionManagerTest, OnceTheGameInstallsItsSeamAHitOnTheHouseBringsItsPiecesDown)
{
    // With 1.0 throughout the table a hit takes off its full value, so 25 and then 5 leave exactly
    // 70 of 100.
    cDamageTable& table = GetDamageTable();
    for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
        for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
            table.SetValue(d, a, 1.0f);
    cDestructionManager* manager = MakeHouse(m_House);
    InstallDestructionReceiverSeam();
    // At 75 of 100 the three of four pieces above the ground stand at exactly that share: one falls.
    const struct
    {
        float hit;
        const char* standing;
    } hits[] = {{25.0f, "-R110"}, {5.0f, "-R110"}};
    for (const auto& h : hits)
    {
        cDamageValue value(h.hit, 1);
        m_Receiver->ReceiveDamage(value, false, nullptr, nullptr, tVec3(5, 0, 0), false);
        EXPECT_EQ(Standing(*manager), h.standing) << h.hit;
    }
    // The seam is global, so it is removed here both for the last check and to keep it from
    // reaching later tests.
    InstallDamageReceiverSeam(nullptr);
    EXPECT_EQ(m_Receiver->GetBody()->GetHP(), 70.0f);
    EXPECT_EQ(Standing(*manager), "-R110");
    // Without the answers a hit leaves the pieces as they are.
    cDamageValue value(45.0f, 1);
    // This hit is worth 45, which takes 70 down to 25, the level at which a second floor fell in
    // the test above. Here no floor follows.
    m_Receiver->ReceiveDamage(value, false, nullptr, nullptr, tVec3(5, 0, 0), false);
    EXPECT_EQ(Standing(*manager), "-R110");
}

TEST_F(DestructionManagerTest, OfTwoPiecesAsNearTheOneFoundFirstFalls)
{
    cDestructionManager* manager = MakeHouse(m_Twins);
    ASSERT_EQ(manager->GetFloorPartCount(), 3);
    EXPECT_TRUE(manager->GetFloorPart(2).BasePiece);
    // Both upper floors are 2 away from the hit. floor_1b is right at the point, but as the base
    // piece it is passed over while upper floors stand, so index 0 falls.
    manager->DamagePart(tVec3(0, 0, 0), true, -1);
    EXPECT_EQ(Standing(*manager), "-R011");
}

TEST_F(DestructionManagerTest, SetUpWithASavedBitBringsThatPieceDownWhateverTheDefaultPoint)
{
    // The mask 4 is bit 2, the third floor. With the default point at x = -4 the nearest floor
    // would be the first one, so the equal result for both points shows that the mask decides.
    for (const tVec3& point : {tVec3(-4, 0, 0), tVec3(4, 0, 0)})
    {
        cDestructionManager* manager = MakeHouse(m_House, 0.5f, 4);
        manager->SetDefaultDamagePos(point);
        manager->SetupParts();
        EXPECT_EQ(Standing(*manager), "-R110");
        EXPECT_EQ(manager->GetDestructedParts(), 4);
        // Nothing a hit plays is played by the set-up.
        EXPECT_EQ(manager->GetPartEffectsPlayed(), 0);
    }
}

TEST_F(DestructionManagerTest, WithoutTemplateHitPointsTheHouseStandsUntilItHasNone)
{
    cDestructionManager* manager = MakeHouse(m_House);
    // A template with 0 hit points gives nothing to divide by. The ratio is then 1 while the body
    // has any hit points, which keeps each piece up, and 0 once it has none.
    m_Receiver->GetReceiverBase()->GetBody()->SetHP(0.0f);
    m_Receiver->GetBody()->SetHP(10.0f);
    EXPECT_FLOAT_EQ(manager->GetHitPointRatio(), 1.0f);
    EXPECT_FALSE(manager->ShareAtLeast(manager->GetHitPointRatio()));
    m_Receiver->GetBody()->SetHP(0.0f);
    EXPECT_FLOAT_EQ(manager->GetHitPointRatio(), 0.0f);
}

TEST_F(DestructionManagerTest, DestroyingEverythingLeavesTheRuinAndMarksEveryStandingPiece)
{
    cDestructionManager* manager = MakeHouse(m_House);
    // floor_1 falls first and sets bit 1; DestroyAllParts has to add 2 and 4 for the floors still
    // standing and keep the bit already there.
    manager->DamagePart(tVec3(-4, 0, 0), true, -1);
    manager->DestroyAllParts();
    EXPECT_EQ(Standing(*manager), "-R000");
    EXPECT_EQ(manager->GetDestructedParts(), 7);
}

namespace
{
// The lethal hit of a fallen floor counts whole against a soldier's armour level 1.
class DestructionOccupantsTest : public DestructionManagerTest
{
protected:
    void SetUp() override
    {
        DestructionManagerTest::SetUp();
        // The damage table is shared by the tests, so the old value is kept and put back in
        // TearDown.
        m_TableValue = GetDamageTable().GetValue(49, 1);
        GetDamageTable().SetValue(49, 1, 1.0f);
    }
    void TearDown() override
    {
        GetDamageTable().SetValue(49, 1, m_TableValue);
        DestructionManagerTest::TearDown();
    }
    // The mount point must be notified and started before its positions are counted. Soldier i
    // then takes seat i, an order Occupants relies on.
    cDestructionManager* MakeOccupiedHouse(const std::string& path)
    {
        auto* seats = new cMountPointBase;
        seats->SetRoom(3);
        cDestructionManager* manager = MakeHouse(path, 1.0f, 0, seats);
        m_MountPoint = Find<cMountPoint>(*m_Entity);
        m_MountPoint->OnEntityNotify();
        m_MountPoint->Start();
        for (int32_t seat = 0; seat < m_MountPoint->GetMountPositionCount(); ++seat)
        {
            auto* receiverBase = new cDRSimpleBase;
            receiverBase->GetBody()->SetHP(100.0f);
            cSoldier* soldier = MakeEntityOf<cSoldier, cSoldierBase>("", {receiverBase});
            Find<cDRSimple>(*soldier)->RestoreBody();
            m_MountPoint->MountUnit(soldier, seat, false);
            m_Soldiers.push_back(soldier);
        }
        return manager;
    }
    // Which soldiers still have their hit points, seat by seat, and which seats are open.
    std::string Occupants()
    {
        std::string text;
        // An "x" stands for a soldier who has lost any of his 100 hit points, an "L" for an unhurt
        // one.
        for (cSoldier* soldier : m_Soldiers)
            text += Find<cDRSimple>(*soldier)->GetBody()->GetHP() >= 100.0f ? "L" : "x";
        text += " ";
        for (int32_t seat = 0; seat < m_MountPoint->GetMountPositionCount(); ++seat)
            text += m_MountPoint->GetMountPosition(seat)->GetActive() ? "o" : "-";
        return text;
    }

    cMountPoint* m_MountPoint = nullptr;
    std::vector<cSoldier*> m_Soldiers;
    float m_TableValue = 0.0f;
};
} // namespace

TEST_F(DestructionOccupantsTest, AFallenFloorKillsTheUnitsOnItsSeatsAndClosesThem)
{
    cDestructionManager* manager = MakeOccupiedHouse(m_House);
    ASSERT_EQ(m_MountPoint->GetMountPositionCount(), 3);
    ASSERT_EQ(m_MountPoint->GetMountedCount(), 3);
    // The hit at the origin fells Floor_2, which carries the first two seats. Those soldiers are
    // hit and their seats closed, while the third, seated on the group, is untouched.
    manager->DamagePart(tVec3(0, 0, 0), true, -1);
    EXPECT_EQ(Standing(*manager), "-R101");
    EXPECT_EQ(Occupants(), "xxL --o");
}

TEST_F(DestructionOccupantsTest, AHitOnceTheUpperFloorsAreGoneKillsEveryOccupant)
{
    cDestructionManager* manager = MakeOccupiedHouse(m_Twins);
    // Both upper floors fall without harming anyone, because the seats of this model hang on no
    // floor. The next hit finds the base piece alone, and its fall takes all three occupants.
    manager->DamagePart(tVec3(-2, 0, 0), true, -1);
    manager->DamagePart(tVec3(2, 0, 0), true, -1);
    EXPECT_EQ(Occupants(), "LLL ooo");
    manager->DamagePart(tVec3(0, 0, 0), true, -1);
    EXPECT_EQ(Standing(*manager), "-R000");
    EXPECT_EQ(Occupants(), "xxx ---");
}
