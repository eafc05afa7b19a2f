// Armies placed on the start locations of their team and category, their support units turned into support
// calls, and the free cell a placed unit stands on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/UnitWorld.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Movement/MovementGrid.h"

using UnitTest::cUnitWorldTest;

namespace
{
// These values have to agree with the names "Infantry" and "Tank" given to the locations below,
// because units carry the number and locations the text.
constexpr int32_t kInfantry = 40;
constexpr int32_t kTank = 70;

// A support unit's management record.
class cSupportUnitRecord : public cComponent, public cManagementComponent
{
public:
    // The type picks the kind of support call: in the tests below 1 adds to the air strikes and 3
    // to the recons.
    explicit cSupportUnitRecord(int32_t type) : m_Type(type) {}
    int32_t GetManagementType() const override { return m_Type; }

private:
    int32_t m_Type;
};

// Four teams, each with its support.
class cStandInReinforcements : public cTeamRecords
{
public:
    int32_t GetTeamDescriptorCount() override { return 4; }
    // Index and team number mean the same entry here. This access has no range check, unlike
    // GetSupportOfTeam, which answers null outside 0 to 3.
    cSupport* GetSupportAt(int32_t t) override { return &Supports[t]; }
    cSupport* GetSupportOfTeam(int32_t team) override { return team >= 0 && team < 4 ? &Supports[team] : nullptr; }
    // Public so that a test can set counts before placing an army and read them afterwards.
    cSupport Supports[4];
};

class Placement : public cUnitWorldTest
{
protected:
    // The base fixture is set up first, then the support records are registered and the two shared
    // templates get their categories, so the tests can create units straight away.
    void SetUp() override
    {
        cUnitWorldTest::SetUp();
        SetReinforcementSystem(&m_Reinforcements);
        m_InfantryBase.SetCategory(kInfantry);
        m_TankBase.SetCategory(kTank);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture and must be withdrawn before
        // that member goes. Locations are destroyed ahead of the base class's TearDown, while
        // units and location templates last until the fixture itself is destroyed.
        SetReinforcementSystem(nullptr);
        m_Locations.clear();
        cUnitWorldTest::TearDown();
    }
    // Category names are joined with '|'. A team of -1 leaves the choice to baseTeam, which is
    // stored on the template; turn is a rotation about the z axis.
    cStartLocation& AddLocation(const char* categories, int32_t team, tVec3 at, float turn = 0.0f, int32_t baseTeam = 0)
    {
        auto base = std::make_unique<cStartLocationBase>();
        base->SetCategories(cString(categories));
        base->SetTeam(baseTeam);
        auto location = std::make_unique<cStartLocation>();
        // The location is handed a plain pointer, so m_Bases keeps the template alive; it is
        // declared before m_Locations and therefore destroyed after it.
        location->SetEntityBase(base.get());
        location->SetTeam(team);
        location->SetPos(at);
        location->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, turn));
        location->NotifyComponents();
        m_Bases.push_back(std::move(base));
        m_Locations.push_back(std::move(location));
        return *m_Locations.back();
    }
    // The returned pointer does not own the unit, m_Units does. The cast back is valid because a
    // cSoldier was stored just above.
    cSoldier* Soldier(cSoldierBase& base, int32_t team)
    {
        m_Units.push_back(std::make_unique<cSoldier>());
        m_Units.back()->SetEntityBase(&base);
        m_Units.back()->SetTeam(team);
        return static_cast<cSoldier*>(m_Units.back().get());
    }
    // Each call also checks that PlaceEntities empties the list it is given, whether the units
    // were placed, turned into support calls or there were none.
    static void Place(std::vector<cEntity*> army)
    {
        tArray<cEntity*> list(1);
        for (cEntity* entity : army)
            list.Add(entity);
        cStartLocation::PlaceEntities(list);
        EXPECT_EQ(list.GetCount(), 0);
    }
    static tVec3 At(cEntity* entity) { return entity->GetPos(); }

    cStandInReinforcements m_Reinforcements;
    cSoldierBase m_InfantryBase;
    cSoldierBase m_TankBase;
    std::vector<std::unique_ptr<cStartLocationBase>> m_Bases;
    std::vector<std::unique_ptr<cStartLocation>> m_Locations;
    std::vector<std::unique_ptr<cUnit>> m_Units;
};
} // namespace

TEST_F(Placement, TwoUnitsStandOnTheMarkersAndTheThirdNearTheirMeanWithTheFirstRotation)
{
    // The two locations differ in rotation, so the last check can tell that the third unit takes
    // the first one's.
    cStartLocation& first = AddLocation("Infantry", 1, tVec3{10.0f, 10.0f, 2.0f}, 0.5f);
    AddLocation("Infantry", 1, tVec3{20.0f, 10.0f, 3.0f}, 1.5f);
    cSoldier* a = Soldier(m_InfantryBase, 1);
    cSoldier* b = Soldier(m_InfantryBase, 1);
    cSoldier* c = Soldier(m_InfantryBase, 1);
    Place({a, b, c});
    // A placed entity's place in the list goes to the last one, which is looked at next.
    EXPECT_EQ(At(a), (tVec3{10.0f, 10.0f, 2.0f})) << "the marker's full place";
    EXPECT_EQ(At(c), (tVec3{20.0f, 10.0f, 3.0f}));
    // By now both markers are used. Their mean (15, 10) falls in the cell whose centre is (15.5,
    // 10.5).
    EXPECT_EQ(At(b).x, 15.5f);
    EXPECT_EQ(At(b).y, 10.5f);
    EXPECT_EQ(b->GetRot(), first.GetRot());
}

TEST_F(Placement, ALocationOfTwoCategoriesServesOneEntityButCountsInBothMeans)
{
    AddLocation("Infantry|Tank", 1, tVec3{10.0f, 10.0f, 0.0f});
    AddLocation("Tank", 1, tVec3{30.0f, 10.0f, 0.0f});
    cSoldier* rifleman = Soldier(m_InfantryBase, 1);
    cSoldier* tankA = Soldier(m_TankBase, 1);
    cSoldier* tankB = Soldier(m_TankBase, 1);
    // The rifleman uses up the shared location. The last entry, tankB, moves into his slot and
    // gets the marker at 30, which leaves tankA without one: the mean (10 + 30) / 2 = 20 becomes
    // the cell centre 20.5.
    Place({rifleman, tankA, tankB});
    EXPECT_EQ(At(rifleman).x, 10.0f);
    EXPECT_EQ(At(tankB).x, 30.0f);
    EXPECT_EQ(At(tankA).x, 20.5f) << "the tank group's mean holds the used location";
}

TEST_F(Placement, ALocationWithoutATeamBelongsToItsTemplatesAndAnUnknownCategoryIsLeftOut)
{
    // Its own team is -1, so team 2 comes from the template. The second location names team 2
    // itself, and both then serve the same army.
    AddLocation("Infantry", -1, tVec3{40.0f, 40.0f, 0.0f}, 0.0f, 2);
    AddLocation("Nobody|Infantry", 2, tVec3{44.0f, 40.0f, 0.0f}, 0.0f);
    cSoldierBase otherBase;
    cSoldier* a = Soldier(m_InfantryBase, 2);
    cSoldier* b = Soldier(m_InfantryBase, 2);
    cSoldier* other = Soldier(otherBase, 2);
    Place({a, b, other});
    EXPECT_EQ(At(a).x, 40.0f);
    EXPECT_EQ(At(b).x, 44.0f) << "the unknown name does not stop the known one";
    // The centre takes in both locations of the team: (40 + 44) / 2 = 42, then the centre of that
    // cell.
    EXPECT_EQ(At(other).x, 42.5f) << "the unknown name is no category: an \"Other\" unit goes to the team's centre";
}

TEST_F(Placement, SupportUnitsBecomeSupportCallsOfTheirTeamAndOnlyThePlayersCountsStartAgain)
{
    // Every team starts at 5, so a count that was reset can be told from one that was kept.
    for (cSupport& support : m_Reinforcements.Supports)
        support.SetNAirStrikes(5);
    // Made with plain new and left out of m_Units, so the fixture does not delete these two units.
    auto* strike = new cSoldier;
    strike->SetTeam(1);
    strike->InsertComponent(new cSupportUnitRecord(1), -1);
    auto* recon = new cSoldier;
    recon->SetTeam(2);
    recon->InsertComponent(new cSupportUnitRecord(3), -1);
    Place({strike, recon});
    // The 5 is cleared first and the unit then adds one. If the reset came after the conversion,
    // the result would be 0.
    EXPECT_EQ(m_Reinforcements.Supports[1].GetNAirStrikes(), 1) << "the player's team starts from 0";
    EXPECT_EQ(m_Reinforcements.Supports[2].GetNAirStrikes(), 5) << "another team's count is kept in a single-player game";
    // Team 3 gets no support unit, so its recon count serves as the untouched starting value to
    // compare with.
    EXPECT_EQ(m_Reinforcements.Supports[2].GetNRecons(), m_Reinforcements.Supports[3].GetNRecons() + 1);

    m_Reinforcements.Supports[1].SetNAirStrikes(4);
    Place({});
    EXPECT_EQ(m_Reinforcements.Supports[1].GetNAirStrikes(), 0) << "an empty army still resets the counts";
}

TEST_F(Placement, AVehicleCarryingAHeroTakesAHerosLocationAndATeamWithoutLocationsStandsOnTheDiagonal)
{
    AddLocation("Tank", 1, tVec3{10.0f, 20.0f, 0.0f});
    AddLocation("Hero", 1, tVec3{30.0f, 20.0f, 0.0f});
    cSoldierBase heroBase;
    heroBase.SetCategory(kCategoryHero);
    // The hero is not in the army list; he is reached only through the vehicle's mount point.
    cSoldier* hero = Soldier(heroBase, 1);
    cVehicleBase tankBase;
    tankBase.SetCategory(kTank);
    cVehicle tank;
    tank.SetEntityBase(&tankBase);
    tank.SetTeam(1);
    // The chain is vehicle, mount point, mounted record, soldier. The hero at its end outweighs
    // the vehicle's own category, which would have led to the location at 10.
    auto* seats = new cMountPoint;
    tank.InsertComponent(seats, -1);
    auto* record = new cMountPoint::cMounted;
    record->SetSoldier(hero);
    seats->InsertMounted(record, -1);
    // No location belongs to team 3 in this test, so neither a marker nor a mean is available.
    cSoldier* lost = Soldier(m_InfantryBase, 3);
    Place({&tank, lost});
    EXPECT_EQ(At(&tank).x, 30.0f);
    // Team 3 on (W / 4 x 3, H / 4 x 3) of the 64 x 64 map.
    EXPECT_EQ(At(lost).x, 48.5f);
    EXPECT_EQ(At(lost).y, 48.5f);
}

TEST(FreeCell, TheCellNearAPointIsInsideTheGridAndNoneFreeGivesOneOne)
{
    cMovementGrid grid(0, 8.0f, 8.0f, nullptr);
    // Everything is blocked at first, so each result below can only come from a cell opened on
    // purpose.
    for (int32_t y = 0; y < grid.GetHeight(); ++y)
        for (int32_t x = 0; x < grid.GetWidth(); ++x)
            grid.SetCell(x, y, kMovementBlocked);
    grid.SetCell(0, 3, 0);
    // Left of the grid: the clamped cell is free and its centre is returned, not one outside the grid.
    EXPECT_EQ(cStartLocation::FindFreeCell(grid, -5.0f, 3.2f), (tVec2{0.5f, 3.5f}));
    // From a blocked cell the rings find the free one.
    EXPECT_EQ(cStartLocation::FindFreeCell(grid, 2.0f, 3.0f), (tVec2{0.5f, 3.5f}));
    grid.SetCell(0, 3, kMovementBlocked);
    // With no free cell left the answer is the fixed point (1, 1), which is a cell corner and not
    // a centre as in the other results.
    EXPECT_EQ(cStartLocation::FindFreeCell(grid, 2.0f, 3.0f), (tVec2{1.0f, 1.0f}));
    grid.SetCell(7, 7, 0);
    // 1e30 does not fit an int32_t, and converting such a float is undefined, so the point has to
    // be limited to the grid before it becomes a cell index.
    EXPECT_EQ(cStartLocation::FindFreeCell(grid, 1e30f, 1e30f), (tVec2{7.5f, 7.5f})) << "far points start at the edge";
    // The rings are circles: a corner cell that no ring of (2, 2) passes through is reached only by a
    // probe beyond the grid, drawn back onto its edge.
    grid.SetCell(7, 7, kMovementBlocked);
    // This is now the one free cell, so the expected centre (0.5, 0.5) cannot be reached by way of
    // another.
    grid.SetCell(0, 0, 0);
    EXPECT_EQ(cStartLocation::FindFreeCell(grid, 2.5f, 2.5f), (tVec2{0.5f, 0.5f}));
}

TEST(StartLocationNames, TheCategoryNamesComeFromTheTemplatesEnumeration)
{
    const tStringArray& names = GetCategoryNames();
    ASSERT_EQ(names.GetCount(), 10);
    EXPECT_EQ(names[0], cString("Other"));
    EXPECT_EQ(names[3], cString("Spec. Infantry"));
    // Starts at a value that is no expected result, so the 20 below must have been written by the
    // lookup.
    int32_t value = -1;
    EXPECT_TRUE(FindCategoryValue(cString("AT Gun"), value));
    // A category's value is not its position in the list: there are ten names, yet this one stands
    // for 20.
    EXPECT_EQ(value, 20);
    // The lookup is case-sensitive.
    EXPECT_FALSE(FindCategoryValue(cString("at gun"), value));
}

namespace
{
class cChoosingDialog : public cEditorDialogsSeam
{
public:
    // Stands in for the user: it records what was offered and answers with the preset Choice. The
    // result is filled in even when Confirm is false, so a caller must go by the return value and
    // not by the text.
    bool EditNameSet(const cString& all, const cString& current, cString& result) override
    {
        Offered = all;
        Current = current;
        result = Choice;
        return Confirm;
    }
    cString Offered;
    cString Current;
    cString Choice;
    bool Confirm = true;
};
} // namespace

TEST(StartLocationNames, TheCategoriesAreChosenFromAllNamesAndACancelChangesNothing)
{
    cChoosingDialog dialog;
    // The dialog lives on the stack, so the previous one is put back at the end; otherwise the
    // registered pointer would outlive it.
    cEditorDialogsSeam* const previous = SetEditorDialogs(&dialog);
    cStartLocationBase base;
    base.SetCategories(cString("Infantry"));
    const cProperty* categories = cStartLocationBase::GetClassDescriptor()->FindProperty(cString("Categories"));
    ASSERT_NE(categories, nullptr);
    // The edit runs through the attribute attached to the property, found by the property's name.
    // The cast gives null for an attribute of another type, which the next check catches before
    // Edit is called.
    auto* editor = dynamic_cast<cEditorAttribute*>(categories->GetAttribute(kAttributeEditor));
    ASSERT_NE(editor, nullptr);
    dialog.Choice = cString("Tank|Hero");
    EXPECT_TRUE(editor->Edit(&base, categories));
    EXPECT_EQ(base.GetCategories(), cString("Tank|Hero"));
    EXPECT_EQ(dialog.Current, cString("Infantry"));
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // offered names and leaves the rest open.
    EXPECT_EQ(std::string(dialog.Offered.GetText()).rfind("Other|Building|Hero|", 0), 0u);
    // The dialog still hands back "Recon", so the unchanged names show that a cancelled edit drops
    // the returned text.
    dialog.Confirm = false;
    dialog.Choice = cString("Recon");
    EXPECT_FALSE(editor->Edit(&base, categories));
    EXPECT_EQ(base.GetCategories(), cString("Tank|Hero"));
    SetEditorDialogs(previous);
}
