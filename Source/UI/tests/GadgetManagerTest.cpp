// The gadget manager: its meshes grow in blocks of 64 gadgets and split at 8192, keep what they held, lay the
// bars out facing the camera (farther than the bar distance they grow with the depth), draw through the
// renderer, and take a removed gadget's place with the last one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Source/UI/BarGadget.h"
#include "Source/UI/GadgetManager.h"

namespace
{
// A manager the gadgets register with while the test runs.
class GadgetManagerTest : public ::testing::Test
{
protected:
    GadgetManagerTest()
    {
        m_Manager = new cGadgetManager;
        // Has to be set before the first Add, because a bar looks for the level's manager when it
        // is constructed.
        cGadgetManager::SetLevelManager(m_Manager);
    }
    // The bars go first, so each leaves a manager that still exists. The manager is then ended
    // through Delete, and the level's pointer is emptied for the next test.
    ~GadgetManagerTest() override
    {
        m_Gadgets.clear();
        m_Manager->Delete();
        cGadgetManager::SetLevelManager(nullptr);
    }
    // The default value of -1 does not make an empty bar, so Add() registers at once, while
    // Add(0.0f) does not.
    cBarGadget& Add(float value = -1.0f, float maximum = 100.0f)
    {
        // Width 2 and height 1 give the half extents 1 and 0.5 on which the position checks rest.
        // The bars are held by pointer, so a returned reference stays valid when the vector grows.
        m_Gadgets.push_back(std::make_unique<cBarGadget>(2.0f, 1.0f, 0xFF00FF00u, 0x80808080u, maximum, value));
        return *m_Gadgets.back();
    }
    // The counts in this set are what is drawn, which is usually less than the capacity the mesh
    // has room for.
    const tTriangleSet& Drawn(int32_t mesh) const
    {
        return m_Manager->GetMesh(mesh)->m_TriangleSets->GetElements()[0];
    }
    // Points into the mesh's own stream, so fetch it again after anything that grows or releases
    // the mesh.
    const tVec3* Positions(int32_t mesh) const { return m_Manager->GetMesh(mesh)->m_Streams.GetPositions(0)->GetElements(); }
    const tColor* Colours(int32_t mesh) const { return m_Manager->GetMesh(mesh)->m_Streams.GetColors(0)->GetElements(); }
    const tVec2* TexCoords(int32_t mesh) const
    {
        return m_Manager->GetMesh(mesh)->m_Streams.GetTexCoords(0)->GetElements();
    }

    cGadgetManager* m_Manager = nullptr;
    std::vector<std::unique_ptr<cBarGadget>> m_Gadgets;
};

TEST_F(GadgetManagerTest, MeshesGrowInBlocksOfSixtyFourAndSplitWhereSixteenBitIndicesEnd)
{
    struct tRow
    {
        int32_t Gadgets;
        int32_t Meshes;
        int32_t FirstCapacity;
        int32_t LastCapacity;
        uint32_t LastDrawnTriangles;
    };
    // A gadget takes 8 vertices and 4 triangles, so 65 of them draw 260 triangles out of a
    // capacity of 128 gadgets. At 8192 the vertices number 65536 and the last index is 65535, the
    // highest that 16 bits hold; the next gadget has to open a second mesh.
    const tRow rows[] = {
        {1, 1, 64, 64, 4},
        {64, 1, 64, 64, 256},
        {65, 1, 128, 128, 260},
        {8192, 1, 8192, 8192, 32768},
        {8193, 2, 8192, 64, 4},
    };
    // Carried from row to row, so the rows must ascend: each one only adds the gadgets still
    // lacking.
    int32_t made = 0;
    for (const tRow& row : rows)
    {
        SCOPED_TRACE(row.Gadgets);
        while (made < row.Gadgets)
        {
            Add();
            ++made;
        }
        ASSERT_EQ(m_Manager->GetMeshCount(), row.Meshes);
        EXPECT_EQ(m_Manager->GetMeshCapacity(0), row.FirstCapacity);
        const int32_t last = row.Meshes - 1;
        EXPECT_EQ(m_Manager->GetMeshCapacity(last), row.LastCapacity);
        EXPECT_EQ(Drawn(last).triangleCount, row.LastDrawnTriangles);
        EXPECT_EQ(Drawn(last).vertexCount, 2 * row.LastDrawnTriangles);
        // Every index within its own mesh's vertices: none wraps past 65535.
        cTTriBuffer* triangles = m_Manager->GetMesh(last)->m_Triangles.Get();
        const tTriangleIndices* indices = triangles->GetElements();
        const int32_t lastTriangle = int32_t(Drawn(last).triangleCount) - 1;
        // The last corner of the last triangle is the last vertex. With 64 gadgets that is
        // triangle 255 and vertex 511.
        EXPECT_EQ(indices[lastTriangle].vertex[2], uint16_t(Drawn(last).vertexCount - 1));
        // The gadget's index runs on across the meshes: the 8193rd has 8192, although it is the
        // first in mesh 1.
        EXPECT_EQ(m_Gadgets.back()->GetIndex(), row.Gadgets - 1);
    }
    // The 8193rd gadget's first triangle starts its own mesh at vertex 0.
    const tTriangleIndices first = m_Manager->GetMesh(1)->m_Triangles->GetElements()[0];
    EXPECT_EQ(first.vertex[0], 1);
    EXPECT_EQ(first.vertex[1], 0);
    EXPECT_EQ(first.vertex[2], 2);
    // Removed again, the further mesh goes.
    m_Gadgets.pop_back();
    EXPECT_EQ(m_Manager->GetMeshCount(), 1);
    EXPECT_EQ(Drawn(0).triangleCount, 32768u);
}

TEST_F(GadgetManagerTest, TheSixtyFifthBarKeepsTheFirstSixtyFoursVertices)
{
    for (int32_t i = 0; i < 64; ++i)
        Add().SetColour(0xFF000000u | uint32_t(i), true);
    m_Manager->Update(tMatrix4::Identity);
    Add();
    ASSERT_EQ(m_Manager->GetMeshCapacity(0), 128);
    // Bar i starts at vertex 8 * i, the last one here at 504. No Update runs between the 65th Add
    // and this check, so the colours must be right as soon as the mesh has grown.
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_EQ(Colours(0)[8 * i], 0xFF000000u | uint32_t(i)) << i;
}

TEST_F(GadgetManagerTest, FartherThanTheBarDistanceABarGrowsWithItsDepth)
{
    m_Manager->SetMaxBarDistance(40.0f);
    struct tRow
    {
        float Depth;
        float HalfWidth;
    };
    // Past 40 the size is multiplied by depth / 40: 80 gives 2 and 160 gives 4. At exactly 40 the
    // factor is still 1.
    const tRow rows[] = {{20.0f, 1.0f}, {40.0f, 1.0f}, {80.0f, 2.0f}, {160.0f, 4.0f}};
    for (const tRow& row : rows)
        Add().SetPosition(tVec3{0.0f, 0.0f, row.Depth});
    // The identity puts the camera at the origin, so a bar's z is its depth.
    m_Manager->Update(tMatrix4::Identity);
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].Depth);
        const tVec3* v = Positions(0) + 8 * i;
        // Vertex 0 lies at the left end and vertex 5 at the right one.
        EXPECT_FLOAT_EQ(v[0].x, -rows[i].HalfWidth);
        EXPECT_FLOAT_EQ(v[5].x, rows[i].HalfWidth);
        // The height grows with the width: half of it, so the bar at depth 80 is 4 wide and 2
        // high.
        EXPECT_FLOAT_EQ(v[0].y - v[3].y, 2.0f * rows[i].HalfWidth * 0.5f);
        EXPECT_FLOAT_EQ(v[0].z, rows[i].Depth);
    }
    // Distance 0 never scales.
    m_Manager->SetMaxBarDistance(0.0f);
    m_Manager->Update(tMatrix4::Identity);
    // Vertex 5 of the fourth bar, the one at depth 160, is back at its unscaled half width.
    EXPECT_FLOAT_EQ(Positions(0)[8 * 3 + 5].x, 1.0f);
}

TEST_F(GadgetManagerTest, TheBarsFaceTheCameraAndLandInTheLevelThroughItsFrame)
{
    // A camera at (10, 0, 0): the bar at (10, 0, 30) lies 30 ahead of it.
    tMatrix4 camera = tMatrix4::Identity;
    // Element 12 is the x of the matrix's translation.
    camera.m[12] = 10.0f;
    Add().SetPosition(tVec3{10.0f, 0.0f, 30.0f});
    m_Manager->Update(camera);
    // The vertices are relative to the camera: 10 - 10 - 1 gives -1. The mesh's local matrix,
    // checked below, is the camera's and carries them back into the level.
    EXPECT_FLOAT_EQ(Positions(0)[0].x, -1.0f);
    EXPECT_FLOAT_EQ(Positions(0)[0].z, 30.0f);
    EXPECT_EQ(m_Manager->GetMesh(0)->GetLocalMatrix(), camera);
    EXPECT_EQ(m_Manager->GetMesh(0)->m_SortOffset, -1000.0f);
}

TEST_F(GadgetManagerTest, TheSplitAndTheTextureFollowTheFilledShareHeldToTheBar)
{
    struct tRow
    {
        float Value;
        float Maximum;
        float Split; // the split's x, the bar running from -1 to 1
    };
    // The split lies at -1 plus twice the filled share: 25 of 100 gives -1 + 0.5 = -0.5.
    const tRow rows[] = {
        {25.0f, 100.0f, -0.5f},
        {100.0f, 100.0f, 1.0f},
        {150.0f, 100.0f, 1.0f}, // past the maximum: full, never past the bar's end
        {10.0f, 0.0f, -1.0f},   // no maximum: empty
        {10.0f, -5.0f, -1.0f},
    };
    for (const tRow& row : rows)
    {
        cBarGadget& gadget = Add(50.0f, 100.0f);
        // A value is held to the maximum, so it is set against a positive one first. In the last
        // two rows the maximum then falls to zero or below under a bar that already has a value.
        gadget.SetMax(row.Maximum > 0.0f ? row.Maximum : 100.0f);
        gadget.SetValue(row.Value);
        if (!(row.Maximum > 0.0f))
            gadget.SetMax(row.Maximum);
    }
    m_Manager->Update(tMatrix4::Identity);
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].Value);
        const tVec3* v = Positions(0) + 8 * i;
        EXPECT_FLOAT_EQ(v[1].x, rows[i].Split);
        EXPECT_FLOAT_EQ(v[4].x, rows[i].Split);
        const tVec2* uv = TexCoords(0) + 8 * i;
        // The texture is cut at the same share, within the strip from 0.99 to 1.0: a quarter full
        // gives 0.99 + 0.01 * 0.25 = 0.9925.
        EXPECT_FLOAT_EQ(uv[1].x, 0.99f + 0.01f * (rows[i].Split + 1.0f) * 0.5f);
        EXPECT_FLOAT_EQ(uv[0].x, 0.99f);
        EXPECT_FLOAT_EQ(uv[5].x, 1.0f);
        EXPECT_FLOAT_EQ(uv[0].y, 1.0f);
        EXPECT_FLOAT_EQ(uv[2].y, 0.99f);
    }
}

TEST_F(GadgetManagerTest, ABarMadeEmptyRegistersOnlyWhenEnabledAgain)
{
    cBarGadget& empty = Add(0.0f);
    EXPECT_EQ(empty.GetIndex(), -1);
    EXPECT_EQ(m_Manager->GetMeshCount(), 0);
    // The bar already counts as enabled, so this changes nothing and does not register it. It
    // takes a real change, off and on again, as below.
    empty.SetEnabled(true);
    EXPECT_EQ(empty.GetIndex(), -1);
    empty.SetEnabled(false);
    empty.SetEnabled(true);
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_EQ(m_Manager->GetGadgetCount(), 1);
}

TEST_F(GadgetManagerTest, TheLastGadgetTakesARemovedOnesPlaceWithItsVertices)
{
    cBarGadget& first = Add();
    Add();
    cBarGadget& last = Add();
    last.SetColour(0xFF123456u, true);
    last.SetPosition(tVec3{5.0f, 0.0f, 10.0f});
    m_Manager->Update(tMatrix4::Identity);
    // Disabling takes the bar out at index 0, and the last bar moves from index 2 into the gap, so
    // the indices stay without holes.
    first.SetEnabled(false);
    EXPECT_EQ(first.GetIndex(), -1);
    EXPECT_EQ(first.GetManager(), nullptr);
    EXPECT_EQ(last.GetIndex(), 0);
    EXPECT_EQ(m_Manager->GetGadget(0), &last);
    // Read without another Update, so the vertices must have moved together with the index. The x
    // below is the bar's 5 less its half width of 1.
    EXPECT_EQ(Colours(0)[0], 0xFF123456u);
    EXPECT_FLOAT_EQ(Positions(0)[0].x, 4.0f);
    // Two bars are left, at 4 triangles each.
    EXPECT_EQ(Drawn(0).triangleCount, 8u);
}

TEST_F(GadgetManagerTest, TheOnlyBarGoneTheMeshIsReleasedAndMadeAgainWithTheSameTexture)
{
    // Set before any mesh exists: the manager keeps the name and applies it to each mesh it makes.
    m_Manager->SetGadgetTexture(cString("Gfx/Interface/Hud.tga"));
    Add();
    cTModel* mesh = m_Manager->GetMesh(0);
    ASSERT_NE(mesh->m_Materials[0], nullptr);
    EXPECT_EQ(mesh->m_Materials[0]->GetName(), "DIRT.MAT");
    ASSERT_NE(mesh->m_Materials[0]->m_Textures[0], nullptr);
    // The texture goes by its path without the letters of the extension; the dot stays.
    EXPECT_EQ(mesh->m_Materials[0]->m_Textures[0]->GetName(), "Gfx/Interface/Hud.");
    // This releases the mesh, so the pointer taken above is dead from here on and the new mesh is
    // fetched anew.
    m_Gadgets.clear();
    EXPECT_EQ(m_Manager->GetMeshCount(), 0);
    Add();
    ASSERT_EQ(m_Manager->GetMeshCount(), 1);
    EXPECT_EQ(m_Manager->GetMesh(0)->m_Materials[0]->m_Textures[0]->GetName(), "Gfx/Interface/Hud.");
}

TEST_F(GadgetManagerTest, ASteadyFrameWritesPositionsOnlyAndABlinkingBarEveryFrame)
{
    Add();
    cBarGadget& blinking = Add();
    m_Manager->Update(tMatrix4::Identity);
    EXPECT_EQ(m_Manager->GetGadgetsRewritten(), 0) << "written when registered";
    blinking.ColourBlinking = true;
    // Marks the bar for rewriting. The blinking flag then keeps it marked, so the count stays at 1
    // per frame while the steady bar beside it is left alone.
    blinking.SetUpToDate(false);
    const uint32_t colourVersion = m_Manager->GetMesh(0)->m_Streams.GetColors(0)->GetVersion();
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_Manager->Update(tMatrix4::Identity);
        EXPECT_EQ(m_Manager->GetGadgetsRewritten(), 1);
    }
    // One colour write per frame: three frames raise the version by three.
    EXPECT_EQ(m_Manager->GetMesh(0)->m_Streams.GetColors(0)->GetVersion(), colourVersion + 3);
    blinking.ColourBlinking = false;
    // Two frames, because the first may still write the bar one last time. The count is that of
    // the latest Update alone.
    m_Manager->Update(tMatrix4::Identity);
    m_Manager->Update(tMatrix4::Identity);
    EXPECT_EQ(m_Manager->GetGadgetsRewritten(), 0);
}

TEST_F(GadgetManagerTest, EachMeshIsOneDrawOfTheRenderer)
{
    cRecordingRender render;
    RegisterSceneDrivers();
    StartEngine("");
    ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
    // One gadget more than a mesh holds, which makes exactly two meshes.
    for (int32_t i = 0; i < cGadgetManager::kGadgetsPerMesh + 1; ++i)
        Add();
    // Drops what setting the renderer up recorded, so that only the calls made by Update are
    // counted.
    render.ClearCalls();
    m_Manager->Update(tMatrix4::Identity);
    std::vector<const void*> drawn;
    for (const cRecordingRender::Call& call : render.GetCalls())
        if (call.name == "SubmitModel")
            drawn.push_back(call.target);
    // Compares targets as well as number: each mesh once, in mesh order.
    EXPECT_EQ(drawn, (std::vector<const void*>{m_Manager->GetMesh(0), m_Manager->GetMesh(1)}));
    // Bars and meshes go while the engine still runs. A fresh manager takes the old one's place,
    // because the fixture's destructor calls Delete on m_Manager.
    m_Gadgets.clear();
    m_Manager->Delete();
    m_Manager = new cGadgetManager;
    StopEngine();
}

TEST(GadgetManager, TheTextureIsAFileNameOfAnyKindAndAManagerGoneLeavesItsGadgetsFree)
{
    cClassDescriptor* descriptor = cGadgetManager::GetClassDescriptor();
    cProperty* texture = descriptor->FindProperty("GadgetTexture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetKind(), kPropertyString);
    auto* names = dynamic_cast<cFileNameAttribute*>(texture->GetAttribute(kAttributeEditor));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetFilter(), "All Files (*.*)|*.*||");

    auto* manager = new cGadgetManager;
    cGadgetManager::SetLevelManager(manager);
    cBarGadget gadget(1.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 1.0f, 1.0f);
    EXPECT_EQ(gadget.GetManager(), manager);
    // The manager goes before its gadget here, the reverse of the fixture's order. It has to
    // release the gadget, and it also clears the level's pointer to itself.
    manager->Delete();
    EXPECT_EQ(gadget.GetIndex(), -1);
    EXPECT_EQ(gadget.GetManager(), nullptr);
    EXPECT_EQ(cGadgetManager::GetLevelManager(), nullptr);
    // With no manager left, disabling the gadget must simply do nothing.
    gadget.SetEnabled(false);
}
} // namespace

namespace
{
// The bar distance comes from "Interface/Ingame" "MaxHPBarDistance", made at 40 (developers see it, the main
// file keeps it) when the first gadget comes, and a stored value is taken as it stands.
TEST_F(GadgetManagerTest, TheBarDistanceIsReadOnceFromItsSettingMadeWhenMissing)
{
    cSettings* settings = GetSettings();
    // Removes any stored value, so that the first Add finds the setting missing and has to make
    // it.
    settings->DeleteSection(cString("Interface/Ingame"));
    Add();
    auto* made = dynamic_cast<cNumberSetting*>(settings->FindSetting(cString("Interface/Ingame"), cString("MaxHPBarDistance")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetValue(), 40.0f);
    EXPECT_EQ(made->GetViewState(), kSettingDeveloper);
    EXPECT_EQ(made->GetLocalState(), kSettingGlobal);
    // Changed after the manager has read it. The next Add must not read again, while a second
    // manager takes the 80.
    settings->SetNumber(cString("Interface/Ingame"), cString("MaxHPBarDistance"), 80.0f, kSettingDeveloper, kSettingGlobal);
    Add();
    EXPECT_EQ(m_Manager->GetMaxBarDistance(), 40.0f) << "read once";
    cGadgetManager other;
    cGadgetManager::SetLevelManager(&other);
    cBarGadget gadget(1.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, 1.0f, 1.0f);
    EXPECT_EQ(other.GetMaxBarDistance(), 80.0f);
    // Takes the gadget out by hand and puts the fixture's manager back as the level's before the
    // local one goes out of scope.
    other.RemoveGadget(&gadget);
    cGadgetManager::SetLevelManager(m_Manager);
    // The settings are shared by the whole process; without this the 80 would reach the managers
    // of later tests.
    settings->DeleteSection(cString("Interface/Ingame"));
}
} // namespace
