/*
 * Tests how entities are judged to overlap by their bounding spheres and how the verdict becomes a
 * tint on their models. The world comes from the fixture; the tests fill it with rods and box-less
 * entities, then ask Overlaps about a position or let RecolourAll judge each entity where it
 * stands. The shared instance is only read here, while every test that sets a mode or colour does
 * so on a local check, so no setting leaks into other tests.
 */
#include "Libs/Editor/ObjectLists/OverlapCheck.h"

#include <gtest/gtest.h>

#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

namespace EditorTest
{
namespace
{
class OverlapCheckTest : public BoxedWorldFixture
{
protected:
    // Reads the first model of the entity's group, so the entity needs a model with at least one
    // part.
    static uint32_t Tint(cEntity& entity) { return entity.GetModel()->GetModels()[0]->GetColor(); }
    static cTNode* Node(cEntity& entity) { return entity.GetModel().Get(); }
};

TEST_F(OverlapCheckTest, TheSharedCheckStartsOffWithRedForOverlapAndWhiteForFree)
{
    cOverlapCheck& check = cOverlapCheck::Get();
    EXPECT_EQ(&check, &cOverlapCheck::Get());
    EXPECT_EQ(check.GetMode(), 0);
    EXPECT_EQ(check.GetOverlapColour(), 0xFFFF0000u);
    EXPECT_EQ(check.GetFreeColour(), 0xFFFFFFFFu);
}

TEST_F(OverlapCheckTest, AtModeZeroNothingOverlapsAndRecolouringLeavesEveryTint)
{
    cEntity* under = MakeWith("rock1", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* over = MakeWith("rock2", "rod1.boxmod", tVec3(0, 0, 0));
    cOverlapCheck check;
    // Both rods stand at the origin, so only mode 0 can make this false.
    EXPECT_FALSE(check.Overlaps(over->GetPosition(), Node(*over), nullptr));
    EXPECT_FALSE(check.Overlaps(tVec3(), nullptr, m_Base));
    check.SetEntityTint(*under, true);
    check.RecolourAll();
    // The red was set by hand. Had RecolourAll gone ahead at mode 0, where nothing overlaps, it
    // would have turned white.
    EXPECT_EQ(Tint(*under), 0xFFFF0000u);
    // What the move mode does after a drag: the moved entity is tinted free.
    check.SetEntityTint(*over, false);
    EXPECT_EQ(Tint(*over), 0xFFFFFFFFu);
}

struct tOverlapCase
{
    const char* name;
    const char* model; // of the moving entity
    tVec3 position;    // where it is asked about
    bool overlaps;
};

// Against one rod of radius 1 at the origin and a box-less entity at (20, 0, 0).
const tOverlapCase kOverlapCases[] = {
    {"SpheresMeet", "rod1.boxmod", tVec3(1.9f, 0, 0), true},
    {"SpheresTouch", "rod1.boxmod", tVec3(2.0f, 0, 0), false},
    {"FarAway", "rod1.boxmod", tVec3(0, 5, 0), false},
    {"ALargerRodReachesFurther", "rod3.boxmod", tVec3(3.9f, 0, 0), true},
    {"WithoutABoxItIsAPointInsideTheRod", "nobox.boxmod", tVec3(0.9f, 0, 0), true},
    {"WithoutABoxItIsAPointOutsideTheRod", "nobox.boxmod", tVec3(1.1f, 0, 0), false},
    {"TheBoxlessEntityTakesNoRoom", "rod1.boxmod", tVec3(21.1f, 0, 0), false},
    {"TheBoxlessEntityIsAPointInsideTheRod", "rod1.boxmod", tVec3(20.9f, 0, 0), true},
};

TEST_F(OverlapCheckTest, WhenOnEntitiesOverlapWhenTheirSpheresMeet)
{
    MakeWith("rod", "rod1.boxmod", tVec3(0, 0, 0));
    MakeWith("bare", "nobox.boxmod", tVec3(20, 0, 0));
    cOverlapCheck check;
    check.SetMode(2);
    // Spheres overlap when their centres are closer than the sum of the radii: 1.9 is under 1 + 1,
    // while exactly 2.0 no longer counts. Without a box the radius is 0, so against the rod 0.9 is
    // in and 1.1 is out.
    for (const tOverlapCase& c : kOverlapCases)
    {
        SCOPED_TRACE(c.name);
        // Parked far from both others: the verdict must come from the position passed in, not from
        // where the entity stands.
        cEntity* moving = MakeWith("moving", c.model, tVec3(50, 50, 50));
        EXPECT_EQ(check.Overlaps(c.position, Node(*moving), nullptr), c.overlaps);
        // The placement mode asks with the template and the node of the entity to be placed.
        EXPECT_EQ(check.Overlaps(c.position, Node(*moving), m_Base), c.overlaps);
        moving->Release();
    }
}

TEST_F(OverlapCheckTest, WhenOnTheFirstAxisScalesTheSphereAndANodeWithoutAnEntityNeverOverlaps)
{
    MakeWith("rod", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* moving = MakeWith("moving", "rod1.boxmod", tVec3(50, 0, 0));
    // The radius grows from 1 to 3, so with the rod's 1 the reach is 4: 3.9 overlaps and 4.1 does
    // not.
    moving->SetScale(tVec3(3, 1, 1));
    cOverlapCheck check;
    check.SetMode(1);
    EXPECT_TRUE(check.Overlaps(tVec3(3.9f, 0, 0), Node(*moving), nullptr));
    EXPECT_FALSE(check.Overlaps(tVec3(4.1f, 0, 0), Node(*moving), nullptr));
    tRefPtr<cTModel> stray = MakeBoxedModel(tVec3(-1, 0, 0), tVec3(1, 0, 0));
    // Asked right on top of the rod, yet false, because no entity owns this model.
    EXPECT_FALSE(check.Overlaps(tVec3(), stray.Get(), nullptr));
    EXPECT_FALSE(check.Overlaps(tVec3(), nullptr, nullptr));
}

TEST_F(OverlapCheckTest, RecolouringWhenOnTintsEachEntityByItsOwnPlace)
{
    cEntity* a = MakeWith("a", "rod1.boxmod", tVec3(0, 0, 0));
    cEntity* b = MakeWith("b", "rod1.boxmod", tVec3(1.5f, 0, 0));
    cEntity* far = MakeWith("far", "rod1.boxmod", tVec3(10, 0, 0));
    cEntity* bare = MakeWith("bare", "nobox.boxmod", tVec3(30, 0, 0));
    cOverlapCheck check;
    check.SetMode(2);
    check.SetOverlapColour(0xFF00FF00u);
    // Tinted as overlapping beforehand, so the white expected below can only come from
    // RecolourAll. It also shows that an entity does not count as overlapping itself.
    check.SetEntityTint(*far, true);
    check.RecolourAll();
    EXPECT_EQ(Tint(*a), 0xFF00FF00u);
    EXPECT_EQ(Tint(*b), 0xFF00FF00u);
    EXPECT_EQ(Tint(*far), 0xFFFFFFFFu);
    EXPECT_EQ(Tint(*bare), 0xFFFFFFFFu);
}
} // namespace
} // namespace EditorTest
