// The obstacle footprint that a placed entity's model gives: its "PF_OBJECT" triangles, else its box.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace
{
// Builds small models in memory with known corners, so that each test can construct a
// cPathfinderObject from them and compare its shape with numbers worked out by hand.
class PathfinderModel : public WorldTest::cWorldTest
{
protected:
    // With no points the node is returned before any buffer is created, so it has a name but no
    // geometry. Indices in faces are not checked against the points, which lets a case pass a
    // triangle that names a vertex the model lacks.
    static tRefPtr<cTModel> Model(const char* name, const std::vector<tVec3>& points,
                                  const std::vector<tTriangleIndices>& faces)
    {
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        model->SetName(name);
        if (points.empty())
            return model;
        // Triangles are requested only when there are faces, the same condition under which
        // m_Triangles is locked below.
        model->CreateBuffers(int32_t(points.size()), 0, int32_t(faces.size()), 0,
                             kBufferPositions | (faces.empty() ? 0u : kBufferTriangles));
        cTPositionBuffer* positions = model->m_Streams.GetPositions(0);
        tVec3* written = positions->Lock();
        for (size_t i = 0; i < points.size(); ++i)
            written[i] = points[i];
        positions->Unlock();
        // As the model reader does.
        positions->SetBoundsFromElements();
        if (!faces.empty())
        {
            tTriangleIndices* out = model->m_Triangles->Lock();
            for (size_t i = 0; i < faces.size(); ++i)
                out[i] = faces[i];
            model->m_Triangles->Unlock();
        }
        return model;
    }

    // A root with a 4 x 2 box at (10, 20).
    static tRefPtr<cTModel> Root()
    {
        // Two opposite corners are enough to span the box, and without faces there are no
        // triangles to take a shape from.
        tRefPtr<cTModel> root = Model("root", {{-2.0f, -1.0f, 0.0f}, {2.0f, 1.0f, 3.0f}}, {});
        tMatrix4 matrix = tMatrix4::Identity;
        matrix.m[12] = 10.0f;
        matrix.m[13] = 20.0f;
        root->SetLocalMatrix(matrix);
        return root;
    }
};
} // namespace

TEST_F(PathfinderModel, TakesTheFirstExactlyNamedObjectNodeElseTheRootBox)
{
    // Point 1 lies at x 3, so below the root at (10, 20) it is expected at (13, 20).
    const std::vector<tVec3> triangle = {{0.0f, 0.0f, 5.0f}, {3.0f, 0.0f, 5.0f}, {0.0f, 3.0f, 5.0f}};
    struct Case
    {
        const char* Name;
        const char* ChildName;
        std::vector<tVec3> Points;
        std::vector<tTriangleIndices> Faces;
        int32_t ShapePoints;
    };
    // The last column tells which source was used: 3 is the one usable triangle, 6 the root's box.
    // A named node without geometry expects 0, so it still counts as found and the box does not
    // step in. In the third row index 7 exceeds the three points, and only that triangle is
    // dropped.
    const Case cases[] = {
        {"object node", "PF_OBJECT", triangle, {{{0, 1, 2}}}, 3},
        {"object node without geometry", "PF_OBJECT", {}, {}, 0},
        {"object node with a vertex it lacks", "PF_OBJECT", triangle, {{{0, 1, 2}}, {{0, 1, 7}}}, 3},
        {"name differs in case", "pf_object", triangle, {{{0, 1, 2}}}, 6},
        {"no object node", "", {}, {}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        tRefPtr<cTModel> root = Root();
        // An empty child name means that no child is added at all, not that a nameless one is.
        if (*c.ChildName != 0)
            root->AddChild(tRefPtr<cTNode>(Model(c.ChildName, c.Points, c.Faces).Get()));
        cPathfinderObject object(root.Get());
        ASSERT_EQ(object.GetShape().GetPointCount(), c.ShapePoints);
        if (c.ShapePoints == 3)
        {
            EXPECT_EQ(object.GetShape().GetPoint(1).x, 13.0f);
            EXPECT_EQ(object.GetShape().GetPoint(1).y, 20.0f);
        }
        if (c.ShapePoints == 6)
        {
            // The order is min x, min y, max x, max y, with the root's offset included: 10 - 2 =
            // 8, 20 - 1 = 19, 10 + 2 = 12 and 20 + 1 = 21.
            const float* bounds = object.GetShape().GetBounds();
            EXPECT_EQ(bounds[0], 8.0f);
            EXPECT_EQ(bounds[1], 19.0f);
            EXPECT_EQ(bounds[2], 12.0f);
            EXPECT_EQ(bounds[3], 21.0f);
        }
    }
}

TEST_F(PathfinderModel, AnEmptyBoxGivesNoFootprint)
{
    tRefPtr<cTModel> root = Model("root", {}, {});
    cPathfinderObject object(root.Get());
    EXPECT_EQ(object.GetShape().GetPointCount(), 0);
    tRefPtr<cTModel> inverted = Root();
    tBoundingBox box;
    // Min x 1 lies above max x 0, so the box is inverted although its valid flag is set.
    box.min = tVec3{1.0f, 0.0f, 0.0f};
    box.max = tVec3{0.0f, 1.0f, 0.0f};
    box.valid = 1;
    // This replaces the box that Model() computed while the vertices stay as they were, so a count
    // of 0 shows that the stored box decides.
    inverted->m_Streams.GetPositions(0)->SetBounds(&box);
    cPathfinderObject fromInverted(inverted.Get());
    EXPECT_EQ(fromInverted.GetShape().GetPointCount(), 0);
    cPathfinderObject none(nullptr);
    EXPECT_EQ(none.GetShape().GetPointCount(), 0);
}

// A loaded model's root is the file's group: its box of the visible models is the footprint, and a group
// of hidden models only gives none.
TEST_F(PathfinderModel, TheRootGroupsBoxIsTheFootprintOfALoadedModel)
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    tMatrix4 place = tMatrix4::Identity;
    place.m[12] = 10.0f;
    place.m[13] = 20.0f;
    group->SetLocalMatrix(place);
    group->AddChild(tRefPtr<cTNode>(Model("body", {{-2.0f, -1.0f, 0.0f}, {2.0f, 1.0f, 3.0f}}, {}).Get()));
    // The box has to be gathered after the child is added, or it would lack the body's corners.
    group->UpdateBoundingBox();
    cPathfinderObject object(group.Get());
    ASSERT_EQ(object.GetShape().GetPointCount(), 6);
    const float* bounds = object.GetShape().GetBounds();
    EXPECT_EQ(bounds[0], 8.0f);
    EXPECT_EQ(bounds[1], 19.0f);
    EXPECT_EQ(bounds[2], 12.0f);
    EXPECT_EQ(bounds[3], 21.0f);

    tRefPtr<cTGroup> empty = new cTGroup();
    empty->Register();
    empty->UpdateBoundingBox();
    EXPECT_EQ(cPathfinderObject(empty.Get()).GetShape().GetPointCount(), 0);
}
