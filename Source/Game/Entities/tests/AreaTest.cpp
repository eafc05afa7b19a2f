/*
 * Checks the inside tests of circle and rectangle areas, then the composites that join areas and
 * report units and the camera crossing their bounds. Areas enter a composite through
 * SetCompositeID or, without an identifier, through Start. The tests that read messages first call
 * RefreshAll to set a starting state, then change the world, call UpdateAll and look at what the
 * world's PostMessage hook recorded. The registry is shared by all tests, so each one relies on
 * its local areas leaving it when they are destroyed.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"

namespace
{
struct tPointCase
{
    tVec3 Point;
    bool Inside;
};

class AreaWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.PostMessage = [this](const tAreaMessage& m) { m_Posted.push_back(m); };
        // Far from the areas near the origin, so no camera message mixes with those about units
        // unless a test moves the camera.
        m_World.CameraPosition = {1000.0f, 1000.0f, 50.0f};
        cAreaWorld::SetCurrent(&m_World);
    }
    void TearDown() override { cAreaWorld::SetCurrent(nullptr); }

    // The fixture owns the unit and the world only points to it. The reference stays valid when
    // more units are added, because the vector moves the pointers and not the units.
    cQVEntity& AddUnit(int32_t team, tVec3 p)
    {
        m_Units.push_back(std::make_unique<cQVEntity>());
        cQVEntity& u = *m_Units.back();
        u.IsUnit = true;
        u.SetTeam(team);
        u.SetPosition(p);
        u.SetStringID("Unit" + std::to_string(m_Units.size()));
        m_World.Entities.push_back(&u);
        return u;
    }
    std::vector<int32_t> PostedTypes() const
    {
        std::vector<int32_t> types;
        for (const auto& m : m_Posted)
            types.push_back(m.Type);
        return types;
    }

    cAreaWorld m_World;
    // Declared after the world, so the units are destroyed while it still exists.
    std::vector<std::unique_ptr<cQVEntity>> m_Units;
    std::vector<tAreaMessage> m_Posted;
};
} // namespace

TEST(Area, CircleInsideTestOnATableOfPoints)
{
    cCircleArea a;
    a.SetPosition({5.0f, 5.0f, 0.0f});
    a.SetRadius(2.0f);
    // The radius is 2, and only a distance below it counts: 6.99 is 1.99 away and inside, 7.0 is
    // exactly 2 away and outside.
    const tPointCase cases[] = {
        {{5.0f, 5.0f, 0.0f}, true},   {{7.0f, 5.0f, 0.0f}, false}, // on the circle: outside
        {{6.99f, 5.0f, 0.0f}, true},  {{5.0f, 3.0f, 0.0f}, false},
        {{5.0f, 5.0f, 5000.0f}, true}, // height ignored
        {{8.0f, 5.0f, 0.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a.IsPointInside(c.Point), c.Inside) << c.Point.x << "," << c.Point.y << "," << c.Point.z;
}

TEST(Area, CircleIgnoresZeroRadiusAndKeepsSixteenSegments)
{
    cCircleArea a;
    EXPECT_EQ(a.GetOutlineSegments(), 20);
    a.SetRadius(0.0f);
    // Zero is ignored and the default of 10 stays, whereas a negative radius is stored as it is
    // and squares to 9.
    EXPECT_EQ(a.GetRadius(), 10.0f);
    a.SetRadius(-3.0f);
    EXPECT_EQ(a.GetRadius(), -3.0f);
    EXPECT_EQ(a.GetRadiusSquared(), 9.0f);
    // Small circles keep at least 16 segments. Above that the number grows with the radius: 12.5
    // gives 24, not 25.
    EXPECT_EQ(a.GetOutlineSegments(), 16);
    a.SetRadius(12.5f);
    EXPECT_EQ(a.GetOutlineSegments(), 24);
}

TEST(Area, RectangleInsideTestOnATableOfPoints)
{
    cRectArea a;
    a.SetSizeX(4.0f);
    a.SetSizeY(2.0f);
    a.SetSizeX(0.0f); // ignored
    // The sizes are half extents, so the area runs from -4 to 4 and from -2 to 2. Unlike the
    // circle it includes its edge. Height counts too, but only far off: 999 is inside and 1001 is
    // not.
    const tPointCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, true},    {{4.0f, 2.0f, 0.0f}, true},  // corner
        {{4.0f, 0.0f, 0.0f}, true},    {{0.0f, -2.0f, 0.0f}, true}, // edges
        {{4.01f, 0.0f, 0.0f}, false},  {{0.0f, 2.01f, 0.0f}, false},
        {{1.0f, 1.0f, 999.0f}, true},  {{1.0f, 1.0f, -999.0f}, true},
        {{1.0f, 1.0f, 1001.0f}, false}, {{-3.9f, -1.9f, 0.0f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a.IsPointInside(c.Point), c.Inside) << c.Point.x << "," << c.Point.y << "," << c.Point.z;
}

TEST(Area, RotatedRectangleContainsTheRotatedRegion)
{
    cRectArea a;
    a.SetSizeX(4.0f);
    a.SetSizeY(1.0f);
    // A quarter turn about z lays the half size of 4 along y and that of 1 along x, with the
    // centre moved to x = 10. The first point is off by 0.9 and 3.9 and fits. The second is 3 off
    // in x, where only 1 is allowed, though it would be inside without the turn. The third is 4.5
    // off in y.
    tMatrix4 m = tMatrix4::FromQuat(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, std::numbers::pi_v<float> / 2.0f));
    m.m[12] = 10.0f;
    a.SetTransform(m);
    EXPECT_TRUE(a.IsPointInside({10.9f, 3.9f, 0.0f}));
    EXPECT_FALSE(a.IsPointInside({13.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(a.IsPointInside({10.0f, 4.5f, 0.0f}));
}

TEST_F(AreaWorldTest, RectangleCandidatesComeFromTheUnrotatedBox)
{
    cRectArea a;
    a.SetSizeX(4.0f);
    a.SetSizeY(1.0f);
    // 3.5 lies within the half size of 4 and 5.0 beyond it, so only the first unit is collected.
    AddUnit(0, {3.5f, 0.5f, 0.0f});
    AddUnit(0, {5.0f, 0.0f, 0.0f});
    std::vector<cQVEntity*> out;
    a.CollectUnits(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], m_Units[0].get());
}

TEST_F(AreaWorldTest, UnitsEnteringAndLeavingPostDirtyAndClear)
{
    cCircleArea a;
    a.SetStringID("North");
    a.SetPosition({0.0f, 0.0f, 0.0f});
    a.SetCompositeID("Base");
    cRectArea b;
    b.SetPosition({20.0f, 0.0f, 0.0f});
    b.SetCompositeID("Base");
    cCompositeAreaRegistry& reg = GetCompositeAreaRegistry();
    // Two areas with the same identifier share one composite.
    ASSERT_EQ(reg.Composites().size(), 1u);
    reg.RefreshAll();
    cQVEntity& u = AddUnit(0, {100.0f, 0.0f, 0.0f});
    reg.UpdateAll();
    EXPECT_TRUE(m_Posted.empty());
    u.SetPosition({1.0f, 1.0f, 0.0f});
    reg.UpdateAll();
    // The first unit to enter makes the composite dirty, and the message carries the identifier of
    // the composite, not the name of the area.
    ASSERT_EQ(PostedTypes(), std::vector<int32_t>{cCompositeArea::kDirty});
    EXPECT_EQ(m_Posted[0].Parameter, "Base");
    EXPECT_EQ(reg.GetAreaUnitCount("Base"), 1);
    EXPECT_EQ(reg.IsAreaClear("Base", 0), 0);
    EXPECT_EQ(reg.IsAreaClear("North", 0), 0); // by a member's name
    // The composite keeps its units in an object group of the same name, which has to follow each
    // update.
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Base")), 1);
    // 21 is outside the circle of radius 10 but inside the rectangle, so the unit changes areas
    // without leaving the composite and nothing is posted.
    u.SetPosition({21.0f, 0.0f, 0.0f}); // still inside the union
    reg.UpdateAll();
    EXPECT_EQ(m_Posted.size(), 1u);
    u.SetPosition({50.0f, 0.0f, 0.0f});
    reg.UpdateAll();
    EXPECT_EQ(PostedTypes(), (std::vector<int32_t>{cCompositeArea::kDirty, cCompositeArea::kClear}));
    EXPECT_EQ(reg.IsAreaClear("Base", 0), 1);
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Base")), 0);
}

TEST_F(AreaWorldTest, AUnitThatDiesInsideLeavesTheCompositesGroupByItself)
{
    cCircleArea a;
    a.SetCompositeID("Depot");
    AddUnit(0, {1.0f, 0.0f, 0.0f});
    AddUnit(0, {2.0f, 0.0f, 0.0f});
    cCompositeAreaRegistry& reg = GetCompositeAreaRegistry();
    reg.UpdateAll();
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Depot")), 2);
    // The world's pointer goes first, since erasing from m_Units destroys the unit.
    std::erase(m_World.Entities, m_Units[0].get());
    m_Units.erase(m_Units.begin());
    // Read before the next update: the destroyed unit has left the group without help from the
    // composite.
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Depot")), 1);
    reg.UpdateAll();
    EXPECT_EQ(reg.GetAreaUnitCount("Depot"), 1);
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Depot")), 1);
}

TEST_F(AreaWorldTest, OtherTeamsDeadAndMountedUnitsPostNothingAndPassengersCount)
{
    cCircleArea a;
    a.SetCompositeID("Camp");
    a.SetRadius(5.0f);
    cCompositeAreaRegistry& reg = GetCompositeAreaRegistry();
    reg.RefreshAll();
    AddUnit(3, {1.0f, 0.0f, 0.0f});
    AddUnit(0, {0.0f, 1.0f, 0.0f}).Alive = false;
    AddUnit(0, {0.0f, -1.0f, 0.0f}).IsMountedSoldier = true;
    AddUnit(0, {-1.0f, 0.0f, 0.0f}).SetActive(false);
    reg.UpdateAll();
    EXPECT_TRUE(m_Posted.empty());
    // A unit of team 3 posts nothing, yet the area is not clear when asked about that team. For
    // team 0 the dead, the mounted and the inactive unit do not count, so it is clear.
    EXPECT_EQ(reg.IsAreaClear("Camp", 3), 0);
    EXPECT_EQ(reg.IsAreaClear("Camp", 0), 1);
    cQVEntity& truck = AddUnit(0, {2.0f, 2.0f, 0.0f});
    // The passenger is the mounted soldier from above, who did not count alone. The truck and its
    // passenger together post a single message.
    truck.Passengers.push_back(m_Units[2].get());
    reg.UpdateAll();
    EXPECT_EQ(PostedTypes(), std::vector<int32_t>{cCompositeArea::kDirty});
    EXPECT_EQ(reg.GetAreaUnitCount("Camp"), 2);
}

TEST_F(AreaWorldTest, UnitInTwoMembersIsCountedOnce)
{
    cCircleArea a;
    a.SetCompositeID("Pair");
    cCircleArea b;
    b.SetPosition({3.0f, 0.0f, 0.0f});
    b.SetCompositeID("Pair");
    // 1.5 away from both centres and so inside both circles. Adding up the counts of the members
    // would give 2.
    AddUnit(0, {1.5f, 0.0f, 0.0f});
    GetCompositeAreaRegistry().UpdateAll();
    EXPECT_EQ(GetCompositeAreaRegistry().GetAreaUnitCount("Pair"), 1);
}

TEST_F(AreaWorldTest, CameraEnteringAndLeavingIsPosted)
{
    cCircleArea a;
    a.SetCompositeID("View");
    cCompositeAreaRegistry& reg = GetCompositeAreaRegistry();
    reg.RefreshAll();
    // A height of 80 does not matter, only the distance in the plane: 1 is within the default
    // radius of 10, and 30 is not.
    m_World.CameraPosition = {1.0f, 0.0f, 80.0f};
    reg.UpdateAll();
    m_World.CameraPosition = {30.0f, 0.0f, 80.0f};
    reg.UpdateAll();
    EXPECT_EQ(PostedTypes(), (std::vector<int32_t>{cCompositeArea::kCameraEntered, cCompositeArea::kCameraLeft}));
}

TEST_F(AreaWorldTest, AreasWithoutIdentifierFormCompositesOfTheirOwn)
{
    cCompositeAreaRegistry& reg = GetCompositeAreaRegistry();
    {
        cCircleArea a;
        a.SetStringID("AreaA");
        a.Start();
        cCircleArea b;
        b.SetStringID("AreaB");
        b.SetPosition({100.0f, 0.0f, 0.0f});
        b.Start();
        a.Start(); // a second start leaves it in one composite
        ASSERT_EQ(reg.Composites().size(), 2u);
        reg.RefreshAll();
        // Inside the second circle and 100 away from the first, so exactly one composite posts.
        m_World.CameraPosition = {100.0f, 0.0f, 0.0f};
        reg.UpdateAll();
        ASSERT_EQ(m_Posted.size(), 1u);
        // A composite formed from an area's own name reports it in lower case, whereas a given
        // identifier such as "Base" keeps its case.
        EXPECT_EQ(m_Posted[0].Parameter, "areab");
    }
    // Both areas are gone with the inner block, and their composites with them.
    EXPECT_TRUE(reg.Composites().empty());
    EXPECT_EQ(reg.GetAreaUnitCount("AreaA"), 0);
    // An unknown name gives 0, the same answer as an occupied area, so 0 alone does not prove that
    // a unit is there.
    EXPECT_EQ(reg.IsAreaClear("AreaA", 0), 0);
}

TEST(CompositeArea, MessageTypeEnumerationText)
{
    // Each entry repeats its number and ends with a bar, the last one too. The numbers have to
    // agree with the message constants of the class.
    EXPECT_EQ(cCompositeArea::MessageTypeEnumeration(),
              "#0;0 - Clear|#1;1 - Dirty|#2;2 - Camera Entered|#3;3 - Camera Left|");
}
