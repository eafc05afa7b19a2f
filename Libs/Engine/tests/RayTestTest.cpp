/*
 * Checks ray tests against single triangles, models and node trees, with walls at known places.
 * The tree walk visits models in child order; each is tested by its bounds and, if asked, by its
 * triangles, and the result goes into one hit record. That record is input as well: a hit counts
 * only if it is nearer than the one already there, which is how the walk keeps the nearest. The
 * last argument of the tree test chooses between the nearest hit and stopping at the first.
 */
#include <gtest/gtest.h>

#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Engine/tests/CollisionTestSupport.h"

namespace CollisionTest
{
namespace
{
class RayTest : public SceneFixture
{
protected:
    // Walls at x = 5 and x = 10, in the order given, under one group.
    void MakeTwoWalls(bool nearFirst)
    {
        m_Root = MakeNamed<cTGroup>("root");
        m_Near = MakeWall("near");
        m_Near->SetLocalMatrix(Translation(5, 0, 0));
        m_Far = MakeWall("far");
        m_Far->SetLocalMatrix(Translation(10, 0, 0));
        // Only the child order depends on nearFirst; the walls stand in the same places either
        // way.
        m_Root->AddChild(nearFirst ? m_Near : m_Far);
        m_Root->AddChild(nearFirst ? m_Far : m_Near);
    }

    // The direction has length 2, so the expected points do not rest on a unit vector.
    const tRay m_AlongX{tVec3(0, 0.25f, 0.25f), tVec3(2, 0, 0)};
    tRefPtr<cTGroup> m_Root;
    tRefPtr<cTModel> m_Near;
    tRefPtr<cTModel> m_Far;
};

TEST_F(RayTest, NearestKeepsTheNearerHitWhateverTheTreeOrder)
{
    // With the far wall first, the walk records x = 10 and must then replace it by x = 5; the
    // other way round it must keep 5.
    for (bool nearFirst : {true, false})
    {
        MakeTwoWalls(nearFirst);
        tRayHit hit;
        EXPECT_TRUE(RayHitsNodeTree(hit, m_Root, m_AlongX, true, true));
        EXPECT_TRUE(hit.hit);
        ExpectVecNear(hit.point, tVec3(5, 0.25f, 0.25f));
        ExpectVecNear(hit.normal, tVec3(-1, 0, 0));
    }
}

TEST_F(RayTest, WithoutNearestTheWalkStopsAtTheFirstModelHitInChildOrder)
{
    MakeTwoWalls(false);
    tRayHit hit;
    EXPECT_TRUE(RayHitsNodeTree(hit, m_Root, m_AlongX, true, false));
    // The far wall was added first, so its hit ends the walk although the wall at x = 5 is nearer.
    ExpectVecNear(hit.point, tVec3(10, 0.25f, 0.25f));
}

TEST_F(RayTest, AHitAtTheSameDistanceDoesNotReplaceTheRecord)
{
    MakeTwoWalls(true);
    tRayHit hit;
    // Filled by hand with the point the ray will reach, but with a normal this wall cannot give,
    // so any overwriting would show. The result is false because the record did not improve,
    // though the ray does meet the wall.
    hit.hit = true;
    hit.point = tVec3(5, 0.25f, 0.25f);
    hit.normal = tVec3(0, 0, 1);
    EXPECT_FALSE(RayHitsModel(hit, *m_Near, m_AlongX, true));
    ExpectVecNear(hit.normal, tVec3(0, 0, 1));

    // A farther record is replaced.
    hit.point = tVec3(7, 0, 0);
    EXPECT_TRUE(RayHitsModel(hit, *m_Near, m_AlongX, true));
    ExpectVecNear(hit.point, tVec3(5, 0.25f, 0.25f));
    ExpectVecNear(hit.normal, tVec3(-1, 0, 0));
}

TEST_F(RayTest, HiddenModelsAreSkippedButTheirChildrenAreTested)
{
    MakeTwoWalls(true);
    // This flag takes out the model's own geometry only, while SetHidden below takes out the node
    // with its whole subtree.
    m_Near->SetRenderFlags(kModelHidden);
    tRefPtr<cTModel> child = MakeWall("child");
    child->SetLocalMatrix(Translation(2, 0, 0)); // x = 7 in the world
    m_Near->AddChild(child);

    tRayHit hit;
    EXPECT_TRUE(RayHitsNodeTree(hit, m_Root, m_AlongX, true, true));
    ExpectVecNear(hit.point, tVec3(7, 0.25f, 0.25f));

    // A hidden node is never hit, nor anything below it.
    m_Near->SetHidden(true);
    // The record must be fresh: the old hit at x = 7 would beat the wall at x = 10 and hide the
    // result.
    hit = tRayHit();
    EXPECT_TRUE(RayHitsNodeTree(hit, m_Root, m_AlongX, true, true));
    ExpectVecNear(hit.point, tVec3(10, 0.25f, 0.25f));

    // The node passed in is tested even when hidden.
    hit = tRayHit();
    m_Far->SetHidden(true);
    // The walk checks the hidden state of children, not of the node it starts from.
    EXPECT_TRUE(RayHitsNodeTree(hit, m_Far, m_AlongX, true, true));
    ExpectVecNear(hit.point, tVec3(10, 0.25f, 0.25f));
}

TEST_F(RayTest, LineModelsAreHitByTheirBoxOnly)
{
    MakeTwoWalls(true);
    SetPrimitiveKind(*m_Near, kPrimitiveLineList);
    tRayHit hit;
    // Asked for triangles, a line model has none to offer; asked for bounds only, the same ray
    // hits.
    EXPECT_FALSE(RayHitsModel(hit, *m_Near, m_AlongX, true));
    EXPECT_TRUE(RayHitsModel(hit, *m_Near, m_AlongX, false));
    EXPECT_FALSE(hit.hit); // bounds only: the record is not written
}

TEST_F(RayTest, RaysMissingBoundsBackFacesOrBehindTheOriginAreNoHits)
{
    MakeTwoWalls(true);
    struct Case
    {
        const char* what;
        tRay ray;
    };
    // The wall stands at x = 5 and faces -x. The second ray starts at x = 8 and meets it from
    // behind; the third starts at x = 6, already past it, and moves on.
    const Case cases[] = {
        {"beside", {tVec3(0, 3, 0), tVec3(1, 0, 0)}},
        {"from behind the wall (its back face)", {tVec3(8, 0, 0), tVec3(-1, 0, 0)}},
        {"pointing away, line through the sphere", {tVec3(6, 0, 0), tVec3(1, 0, 0)}},
        {"zero direction outside the box", {tVec3(0, 0, 0), tVec3(0, 0, 0)}},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case, so that an earlier one cannot decide the result.
        tRayHit hit;
        EXPECT_FALSE(RayHitsModel(hit, *m_Near, c.ray, true)) << c.what;
        EXPECT_FALSE(hit.hit) << c.what;
    }
    // The sphere test sees the whole line both ways; the box test is what rejects a ray pointing away.
    tRayHit unused;
    EXPECT_FALSE(RayHitsModel(unused, *m_Near, cases[2].ray, false));
}

TEST_F(RayTest, PointAndNormalComeBackInWorldSpace)
{
    tRefPtr<cTGroup> root = MakeNamed<cTGroup>("root");
    tRefPtr<cTModel> wall = MakeWall("wall");
    // Turned a quarter about z (x -> y), then moved to (0, 4, 0): the wall faces -y.
    wall->SetLocalMatrix(tMatrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1));
    root->AddChild(wall);
    root->SetLocalMatrix(Translation(1, 0, 0));
    // Locally the wall is hit at (0, 0.5, 0.5). The turn makes this (-0.5, 0, 0.5), and the two
    // moves bring it to (0.5, 4, 0.5). The normal (-1, 0, 0) is only turned, not moved, and
    // becomes (0, -1, 0).
    const tRay ray{tVec3(0.5f, 0, 0.5f), tVec3(0, 3, 0)};
    tRayHit hit;
    EXPECT_TRUE(RayHitsNodeTree(hit, root, ray, true, true));
    ExpectVecNear(hit.point, tVec3(0.5f, 4, 0.5f));
    ExpectVecNear(hit.normal, tVec3(0, -1, 0));
}

TEST_F(RayTest, TriangleSetsAndIndicesBeyondTheBuffersAreNotRead)
{
    tRefPtr<cTModel> wall = MakeMesh("bad", {tVec3(0, -1, -1), tVec3(0, 1, -1), tVec3(0, 1, 1)},
                                     {tTriangleIndices{{0, 2, 1}}, tTriangleIndices{{0, 7, 2}}});
    // This ray passes through the first triangle, so a hit in the two bad cases would mean that
    // triangles outside the given range were tested.
    const tRay ray{tVec3(-1, 0.5f, -0.25f), tVec3(1, 0, 0)};
    tTriangleSet* set = wall->m_TriangleSets->Lock();
    // Checked before writing, since the record is changed in place through this pointer.
    ASSERT_NE(set, nullptr);
    *set = tTriangleSet{0, 3, 1, 0x7FFFFFFF, 0}; // the triangle naming vertex 7, then far past the end
    wall->m_TriangleSets->Unlock();
    tRayHit hit;
    EXPECT_FALSE(RayHitsModel(hit, *wall, ray, true));

    set = wall->m_TriangleSets->Lock();
    *set = tTriangleSet{0, 3, 0xFFFFFFFFu, 0xFFFFFFFFu, 0};
    wall->m_TriangleSets->Unlock();
    // First index and count are both at the 32-bit maximum, so their sum wraps around; a range
    // check must not rest on it.
    EXPECT_FALSE(RayHitsModel(hit, *wall, ray, true));

    set = wall->m_TriangleSets->Lock();
    *set = tTriangleSet{0, 3, 0, 2, 0};
    wall->m_TriangleSets->Unlock();
    // The range now covers both triangles. The first is hit, and the one naming vertex 7 of a
    // three-vertex mesh is passed over without spoiling that.
    EXPECT_TRUE(RayHitsModel(hit, *wall, ray, true));
    ExpectVecNear(hit.point, tVec3(0, 0.5f, -0.25f));
}

TEST(RayPrimitives, TrianglesAreHitFromTheirFrontOnly)
{
    tVec3 point;
    tVec3 normal;
    float t = 0;
    const tVec3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0); // normal +z
    // t counts in lengths of the direction: from z = 4 down to 0 with steps of 2 gives 2. The
    // point is the origin plus t times the direction.
    EXPECT_TRUE(RayIntersectsTriangle(tVec3(0.25f, 0.25f, 4), tVec3(0, 0, -2), p0, p1, p2, point, normal, &t));
    ExpectVecNear(point, tVec3(0.25f, 0.25f, 0));
    ExpectVecNear(normal, tVec3(0, 0, 1));
    EXPECT_FLOAT_EQ(t, 2.0f);
    // Four misses: from behind; beyond the slanted edge, as 0.75 + 0.75 exceeds 1; pointing away
    // from the triangle; and a triangle with two equal corners, which has no area. They also leave
    // out t, which is optional.
    EXPECT_FALSE(RayIntersectsTriangle(tVec3(0.25f, 0.25f, -4), tVec3(0, 0, 1), p0, p1, p2, point, normal));
    EXPECT_FALSE(RayIntersectsTriangle(tVec3(0.75f, 0.75f, 4), tVec3(0, 0, -1), p0, p1, p2, point, normal));
    EXPECT_FALSE(RayIntersectsTriangle(tVec3(0.25f, 0.25f, -4), tVec3(0, 0, -1), p0, p1, p2, point, normal));
    EXPECT_FALSE(RayIntersectsTriangle(tVec3(0, 0, 4), tVec3(0, 0, -1), p0, p0, p2, point, normal));
}
} // namespace
} // namespace CollisionTest
