/*
 * Builds small scenes of named nodes and checks the collision data that Build makes from the tags
 * in those names. Build walks a group, picks nodes by the floor, lof and box tags that the collect
 * flags ask for, and fills m_Meshes, m_BoxSets and the combined m_Modes. Material tags are turned
 * into indices by GetMaterialIndex, which the test class overrides with a tiny table. The fixture
 * registers a fresh info and makes an empty root for each test; a test adds its nodes first and
 * calls Build afterwards. The floor tag is the exception, being shared by all infos.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/CollisionInfo.h"
#include "Libs/Engine/tests/CollisionTestSupport.h"

namespace CollisionTest
{
namespace
{
// Maps a few material names to indices, as a game's material table would.
class cTestCollisionInfo : public cCollisionInfoExt
{
public:
    uint16_t GetMaterialIndex(const cString& name) override
    {
        asked.emplace_back(name.GetText());
        if (name == "Stone")
            return 3;
        if (name == "Wood")
            return 7;
        // An unknown name gets 1, which differs from the base's 0 and from the default of 9, so a
        // result tells where it came from.
        return 1;
    }
    std::vector<std::string> asked;
};

// Not an index the table can return, so finding it in a triangle proves that the value passed to
// Build came through.
constexpr uint16_t kDefaultMaterial = 9;

class CollisionInfoTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Info = new cTestCollisionInfo();
        m_Info->Register();
        m_Root = MakeNamed<cTGroup>("root");
    }

    // Hands the wall back so that a test can still set its matrix before Build runs.
    tRefPtr<cTModel> AddWall(const tRefPtr<cTNode>& parent, const char* name)
    {
        tRefPtr<cTModel> wall = MakeWall(name);
        parent->AddChild(wall);
        return wall;
    }

    // A model with n distinct positions (i, 0, 0), or n positions over `distinct` values, and one
    // triangle over its first, last and middle vertex.
    static tRefPtr<cTModel> MakeManyVertices(const char* name, int32_t n, int32_t distinct)
    {
        std::vector<tVec3> positions;
        // x repeats after `distinct` and y after 7, so 70000 positions over 100 hold 700 different
        // points, 100 and 7 having no common factor. The triangle's second index is cut to 65535
        // at most, the largest a uint16_t holds: for 70000 positions the corners are 0, 65535 and
        // 35000.
        for (int32_t i = 0; i < n; ++i)
            positions.emplace_back(float(i % distinct), float(i % 7), 0.0f);
        return MakeMesh(name, positions,
                        {tTriangleIndices{{0, uint16_t(std::min(n, 65536) - 1), uint16_t(n / 2)}}});
    }

    void ExpectSoundIndices(const cCollMesh& mesh)
    {
        // Welding and moving to another mesh both renumber the corners, so every index is checked
        // against the vertices of the mesh it ended up in.
        for (int32_t t = 0; t < mesh.m_Triangles.GetCount(); ++t)
        {
            for (uint16_t index : mesh.m_Triangles[t].vertex)
                EXPECT_LT(int32_t(index), mesh.m_Vertices.GetCount()) << "triangle " << t;
        }
    }

    tRefPtr<cTestCollisionInfo> m_Info;
    tRefPtr<cTGroup> m_Root;
};

TEST_F(CollisionInfoTest, FloorAndOtherTagsOfNodeNames)
{
    struct Case
    {
        const char* name;
        const char* floorTag;
        uint32_t flags;
        uint16_t mode; // 0: no mesh
        uint16_t material;
    };
    // A node counts only if its name holds the tag in the exact case and the matching flag is set.
    // With both tags and both flags the modes are combined in one mesh rather than giving two. The
    // material in rows of mode 0 is not looked at.
    const Case cases[] = {
        {"Wall_CIFLOOR_MAT_Stone-01", "CIFLOOR", kCollectFloors, kCollModeFloor, 3},
        {"Wall_CIFLOOR_MAT_Stone-01", "PF_FLOOR", kCollectFloors, 0, 0},
        {"Roof_PF_FLOOR", "PF_FLOOR", kCollectFloors, kCollModeFloor, kDefaultMaterial},
        {"wall_cifloor", "CIFLOOR", kCollectFloors, 0, 0},
        {"Ramp_CILOF_CIFLOOR", "CIFLOOR", kCollectFloors | kCollectLof, kCollModeFloor | kCollModeLof,
         kDefaultMaterial},
        {"Ramp_CILOF_CIFLOOR", "CIFLOOR", kCollectFloors, kCollModeFloor, kDefaultMaterial},
        {"Gate_CILOF_MAT_Wood", "CIFLOOR", kCollectLof, kCollModeLof, 7},
        {"Gate_CILOF", "CIFLOOR", kCollectFloors | kCollectBoxes, 0, 0},
        {"Gate_cilof", "CIFLOOR", kCollectLof, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " with " + c.floorTag);
        // Static, so the setting outlives this test. The last row sets "CIFLOOR", the tag the
        // other tests build with; keep such a row last when adding cases.
        cCollisionInfoExt::SetFloorTag(c.floorTag);
        // A new info and root for each row, so that no mesh or mode of an earlier row can be
        // counted.
        tRefPtr<cTestCollisionInfo> info = new cTestCollisionInfo();
        info->Register();
        tRefPtr<cTGroup> root = MakeNamed<cTGroup>("root");
        AddWall(root, c.name);
        info->Build(root, c.flags, kDefaultMaterial);

        EXPECT_EQ(info->m_Modes, uint32_t(c.mode));
        if (c.mode == 0)
        {
            EXPECT_EQ(info->m_Meshes.GetCount(), 0);
            continue;
        }
        ASSERT_EQ(info->m_Meshes.GetCount(), 1);
        const cCollMesh& mesh = *info->m_Meshes[0];
        // The mesh belongs to the group that holds the tagged wall, not to the wall itself.
        EXPECT_EQ(mesh.m_Group.Get(), root.Get());
        ASSERT_EQ(mesh.m_Triangles.GetCount(), 2);
        EXPECT_EQ(mesh.m_Triangles[0].mode, c.mode);
        EXPECT_EQ(mesh.m_Triangles[0].material, c.material);
    }
}

TEST_F(CollisionInfoTest, MaterialNamesFromTags)
{
    struct Case
    {
        const char* nodeName;
        bool tagged;
        const char* material;
    };
    // The name runs from the first "MAT_" to the next separator, here a hyphen, space or
    // underscore: "MAT_Glass_2" gives "Glass" and "MAT_A_MAT_B" gives "A". The tag is matched by
    // case.
    const Case cases[] = {
        {"Wall_CIFLOOR_MAT_Stone-01", true, "Stone"},
        {"A_MAT_Wood", true, "Wood"},
        {"MAT_Iron Plate", true, "Iron"},
        {"MAT_Glass_2", true, "Glass"},
        {"X_MAT_", true, ""},
        {"MAT_A_MAT_B", true, "A"},
        {"mat_wood", false, ""},
        {"Plain", false, ""},
    };
    for (const Case& c : cases)
    {
        cString name;
        // The result says whether there is a tag, not whether a name follows: "X_MAT_" is tagged
        // and yet leaves the name empty.
        EXPECT_EQ(cCollisionInfoExt::MaterialNameOfNode(c.nodeName, name), c.tagged) << c.nodeName;
        EXPECT_STREQ(name.GetText(), c.material) << c.nodeName;
    }

    // The base knows no material names: a tagged node gets index 0, an untagged one keeps its index.
    tRefPtr<cCollisionInfoExt> base = new cCollisionInfoExt();
    base->Register();
    tRefPtr<cTNode> tagged = MakeNamed<cTNode>("Wall_MAT_Stone");
    tRefPtr<cTNode> plain = MakeNamed<cTNode>("Wall");
    uint16_t material = kDefaultMaterial;
    // The index is passed in and changed in place, so the untagged node has to come first; after
    // the tagged one it would already be 0.
    base->MaterialOfNode(*plain, material);
    EXPECT_EQ(material, kDefaultMaterial);
    base->MaterialOfNode(*tagged, material);
    EXPECT_EQ(material, 0);
}

TEST_F(CollisionInfoTest, TheRunningMaterialCarriesOverToSiblingsAndChildren)
{
    // The order in which children are added decides the result, as an untagged node takes the
    // index current at that moment: 7 is set here and kept by B.
    AddWall(m_Root, "A_CIFLOOR_MAT_Wood");
    AddWall(m_Root, "B_CIFLOOR");
    // A floor node with children: its children's tags run the same way, starting from the node's.
    tRefPtr<cTNode> deck = MakeNamed<cTNode>("Deck_CIFLOOR_MAT_Stone");
    m_Root->AddChild(deck);
    // Plank has no floor tag of its own and is taken because its parent is a floor node.
    AddWall(deck, "Plank");
    AddWall(deck, "Beam_MAT_Wood");
    AddWall(deck, "Post");
    m_Info->Build(m_Root, kCollectFloors, kDefaultMaterial);

    ASSERT_EQ(m_Info->m_Meshes.GetCount(), 1);
    const cCollMesh& mesh = *m_Info->m_Meshes[0];
    ASSERT_EQ(mesh.m_Triangles.GetCount(), 10);
    // Wood, kept by B, then the deck's Stone for Plank, Wood again from Beam, kept by Post. The
    // deck itself has no triangles, so five walls of two triangles make the 10.
    const uint16_t expected[] = {7, 7, 3, 7, 7};
    for (int32_t model = 0; model < 5; ++model)
    {
        EXPECT_EQ(mesh.m_Triangles[2 * model].material, expected[model]) << "model " << model;
        EXPECT_EQ(mesh.m_Triangles[2 * model + 1].material, expected[model]) << "model " << model;
    }
}

TEST_F(CollisionInfoTest, NothingIsMadeWithoutMatchingTagsFlagsOrGroup)
{
    AddWall(m_Root, "Crate_CIBOX");
    // All three calls use the same info, so the checks at the end cover them together: a tag
    // without its flag, no flags, and no group.
    m_Info->Build(m_Root, kCollectFloors, kDefaultMaterial);
    m_Info->Build(m_Root, 0, kDefaultMaterial);
    m_Info->Build(nullptr, kCollectBoxes | kCollectFloors | kCollectLof, kDefaultMaterial);
    EXPECT_EQ(m_Info->m_Meshes.GetCount(), 0);
    EXPECT_EQ(m_Info->m_BoxSets.GetCount(), 0);
    EXPECT_EQ(m_Info->m_Modes, 0u);
}

TEST_F(CollisionInfoTest, BoxesFromBoxNodes)
{
    // Two childless box models in one group: only the first gives a box.
    tRefPtr<cTModel> first = AddWall(m_Root, "Crate1_CIBOX");
    first->SetLocalMatrix(Translation(5, 0, 0));
    AddWall(m_Root, "Crate2_CIBOX")->SetLocalMatrix(Translation(-5, 0, 0));
    // A box node with children: one box per child model, moved by the node's matrix.
    tRefPtr<cTNode> fence = MakeNamed<cTNode>("Fence_CIBOX");
    fence->SetLocalMatrix(Translation(0, 0, 2));
    m_Root->AddChild(fence);
    AddWall(fence, "Left")->SetLocalMatrix(Translation(1, 0, 0));
    AddWall(fence, "Right")->SetLocalMatrix(Translation(2, 0, 0));
    m_Info->Build(m_Root, kCollectBoxes, kDefaultMaterial);

    ASSERT_EQ(m_Info->m_BoxSets.GetCount(), 1);
    const cCollBoxes& set = *m_Info->m_BoxSets[0];
    EXPECT_EQ(set.m_Group.Get(), m_Root.Get());
    ASSERT_EQ(set.m_Boxes.GetCount(), 3);
    // The wall is flat, with no extent in x and -1 to 1 in y and z, so a box may have zero
    // thickness. Crate1 gives one box and the fence two, which makes 3.
    ExpectVecNear(set.m_Boxes[0].first, tVec3(5, -1, -1));
    ExpectVecNear(set.m_Boxes[0].second, tVec3(5, 1, 1));
    // Left's own shift of 1 in x and the fence's 2 in z add up: z from -1 to 1 becomes 1 to 3.
    ExpectVecNear(set.m_Boxes[1].first, tVec3(1, -1, 1));
    ExpectVecNear(set.m_Boxes[2].second, tVec3(2, 1, 3));
    EXPECT_EQ(m_Info->m_Meshes.GetCount(), 0);
}

TEST_F(CollisionInfoTest, MeshesWeldMoveAndCheckTheModelsTriangles)
{
    tRefPtr<cTNode> floor = MakeNamed<cTNode>("Floor_CIFLOOR");
    floor->SetLocalMatrix(Translation(0, 0, 10));
    m_Root->AddChild(floor);
    // Two triangles with their own copies of the shared corners, and one naming a vertex that is not there.
    tRefPtr<cTModel> quad = MakeMesh("quad",
                                     {tVec3(0, 0, 0), tVec3(1, 0, 0), tVec3(1, 1, 0), tVec3(0, 0, 0), tVec3(1, 1, 0),
                                      tVec3(0, 1, 0)},
                                     {tTriangleIndices{{0, 1, 2}}, tTriangleIndices{{3, 4, 5}},
                                      tTriangleIndices{{0, 1, 6}}});
    quad->SetLocalMatrix(Translation(1, 0, 0));
    floor->AddChild(quad);
    m_Info->Build(m_Root, kCollectFloors, kDefaultMaterial);

    ASSERT_EQ(m_Info->m_Meshes.GetCount(), 1);
    const cCollMesh& mesh = *m_Info->m_Meshes[0];
    // Six positions weld to four: (0, 0, 0) and (1, 1, 0) occur twice. Both matrices apply, so the
    // quad's x + 1 and the floor's z + 10 turn (0, 1, 0) into (1, 1, 10).
    ASSERT_EQ(mesh.m_Vertices.GetCount(), 4);
    ExpectVecNear(mesh.m_Vertices[0], tVec3(1, 0, 10));
    ExpectVecNear(mesh.m_Vertices[3], tVec3(1, 1, 10));
    // The third triangle names vertex 6 of a model whose last is 5, so it is dropped while the
    // other two stay.
    ASSERT_EQ(mesh.m_Triangles.GetCount(), 2);
    const tCollTriangle& second = mesh.m_Triangles[1];
    // Corners 3, 4, 5 become 0, 2, 3 after welding.
    EXPECT_EQ(second.vertex[0], 0);
    EXPECT_EQ(second.vertex[1], 2);
    EXPECT_EQ(second.vertex[2], 3);
    ExpectVecNear(second.normal, tVec3(0, 0, 1));
    // The offset is minus the dot product of the normal and a corner: (0, 0, 1) with z = 10 gives
    // -10.
    EXPECT_FLOAT_EQ(second.offset, -10.0f);
}

TEST_F(CollisionInfoTest, EachGroupLevelWithMatchesGetsItsOwnMesh)
{
    AddWall(m_Root, "Ground_CIFLOOR");
    // Upper carries no tag, so it adds nothing to the root's mesh, but the walk still goes down
    // into it and makes it a group of its own.
    tRefPtr<cTNode> upper = MakeNamed<cTNode>("Upper");
    m_Root->AddChild(upper);
    AddWall(upper, "Deck_CILOF");
    m_Info->Build(m_Root, kCollectFloors | kCollectLof, kDefaultMaterial);

    ASSERT_EQ(m_Info->m_Meshes.GetCount(), 2);
    EXPECT_EQ(m_Info->m_Meshes[0]->m_Group.Get(), m_Root.Get());
    EXPECT_EQ(m_Info->m_Meshes[1]->m_Group.Get(), upper.Get());
    EXPECT_EQ(m_Info->m_Modes, uint32_t(kCollModeFloor | kCollModeLof));
}

TEST_F(CollisionInfoTest, WeldedVerticesBeyondSixteenBitsGoToAFreshMesh)
{
    tRefPtr<cTNode> floor = MakeNamed<cTNode>("Hall_CIFLOOR");
    m_Root->AddChild(floor);
    // Both models hold the same positions, yet their vertices are counted per model: 40000 + 40000
    // is more than 16-bit indices reach, so the second starts a fresh mesh. The tiled one then
    // fits there with 700 more.
    floor->AddChild(MakeManyVertices("west", 40000, 40000));
    floor->AddChild(MakeManyVertices("east", 40000, 40000));
    // Many positions, few distinct ones: fits once welded.
    floor->AddChild(MakeManyVertices("tiled", 70000, 100));
    // Too many distinct vertices for any mesh: left out.
    floor->AddChild(MakeManyVertices("huge", 70000, 70000));
    m_Info->Build(m_Root, kCollectFloors, kDefaultMaterial);

    ASSERT_EQ(m_Info->m_Meshes.GetCount(), 2);
    const cCollMesh& first = *m_Info->m_Meshes[0];
    const cCollMesh& second = *m_Info->m_Meshes[1];
    EXPECT_EQ(first.m_Vertices.GetCount(), 40000);
    EXPECT_EQ(first.m_Triangles.GetCount(), 1);
    EXPECT_EQ(second.m_Group.Get(), m_Root.Get());
    EXPECT_LE(second.m_Vertices.GetCount(), cCollMesh::kMaxVertices);
    // The tiled model's corners 0 and 35000 are the same point, so its triangle has two equal
    // corners once welded. It is still counted; dropping such triangles would change this number
    // and the total below.
    EXPECT_EQ(second.m_Triangles.GetCount(), 2); // east and tiled
    // Corner 1 was the model's vertex 39999, at (39999, 1, 0). Finding it through the second mesh
    // shows that the indices start anew there.
    ExpectVecNear(second.m_Vertices[second.m_Triangles[0].vertex[1]], tVec3(39999, 39999 % 7, 0));
    int32_t triangles = 0;
    for (int32_t i = 0; i < m_Info->m_Meshes.GetCount(); ++i)
    {
        ExpectSoundIndices(*m_Info->m_Meshes[i]);
        triangles += m_Info->m_Meshes[i]->m_Triangles.GetCount();
    }
    EXPECT_EQ(triangles, 3);
}

TEST_F(CollisionInfoTest, ClonesAreEmptyAndBuildAgain)
{
    AddWall(m_Root, "Ground_CIFLOOR");
    AddWall(m_Root, "Crate_CIBOX");
    m_Info->SetName("collision");
    m_Info->Build(m_Root, kCollectFloors | kCollectBoxes, kDefaultMaterial);

    // The clone takes over the name, is registered and stands one generation further, but the
    // built data stays behind with the original.
    tRefPtr<cTObject> clone = m_Info->Clone();
    ASSERT_TRUE(clone);
    ASSERT_TRUE(clone->GetDescriptor()->IsKindOf(cCollisionInfoExt::GetClassDescriptor()));
    auto* info = static_cast<cCollisionInfoExt*>(clone.Get());
    EXPECT_EQ(info->m_Meshes.GetCount(), 0);
    EXPECT_EQ(info->m_BoxSets.GetCount(), 0);
    EXPECT_STREQ(info->GetName().GetText(), "collision");
    EXPECT_EQ(info->GetCloneGeneration(), m_Info->GetCloneGeneration() + 1);
    EXPECT_TRUE(info->IsRegistered());

    // The original still has its mesh and box set after being cloned; their own clones come out
    // empty in the same way.
    tRefPtr<cTObject> meshClone = m_Info->m_Meshes[0]->Clone();
    ASSERT_TRUE(meshClone);
    EXPECT_EQ(static_cast<cCollMesh*>(meshClone.Get())->m_Triangles.GetCount(), 0);
    tRefPtr<cTObject> boxClone = m_Info->m_BoxSets[0]->Clone();
    ASSERT_TRUE(boxClone);
    EXPECT_EQ(static_cast<cCollBoxes*>(boxClone.Get())->m_Boxes.GetCount(), 0);
}
} // namespace
} // namespace CollisionTest
