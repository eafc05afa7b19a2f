/*
 * Checks the four coordinate systems (grid, view, local, world) that give the editor control a
 * reference frame. The fixture builds its own set on the control, in the order that the case
 * table's system numbers index. A table-driven test selects nodes, sets the pivot choice and
 * compares each frame's axes and origin with the expected ones; the others cover scaled frames,
 * reflection and the control's own table of systems. Frames are read as four rows: axes in rows 0
 * to 2, origin in row 3.
 */
#include "Libs/Editor/Viewport/EditorRCSSystems.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Editor/tests/EditorTestSupport.h"

namespace EditorTest
{
namespace
{
enum eRcsAxes
{
    kWorldAxes,
    kCameraAxes,
    kNodeAxes,
};
// The values index the origins array in the table test, so the order here and there must stay the
// same.
enum eRcsOrigin
{
    kAtZero,
    kAtCentre,
    kAtFirst,
    kAtCamera,
};

struct tRcsSystemCase
{
    int32_t selected; // 0, 1 or 3 nodes
    // 0 asks for the selection's centre and 1 for the first selected node. 2 asks for the system's
    // own origin: zero for grid and world, the camera for view, the selection's centre for local.
    // With nothing selected, 0 gives zero and 1 falls back to the system's own origin.
    int32_t pivot;
    int32_t system; // 0 grid, 1 view, 2 local, 3 world
    eRcsAxes axes;
    eRcsOrigin origin;
};

// The edge list by selection size and pivot choice.
const tRcsSystemCase kRcsSystemCases[] = {
    {0, 0, 0, kWorldAxes, kAtZero},   {0, 1, 0, kWorldAxes, kAtZero},   {0, 2, 3, kWorldAxes, kAtZero},
    {0, 0, 1, kCameraAxes, kAtZero},  {0, 1, 1, kCameraAxes, kAtCamera}, {0, 2, 1, kCameraAxes, kAtCamera},
    {0, 0, 2, kWorldAxes, kAtZero},   {0, 1, 2, kWorldAxes, kAtZero},   {0, 2, 2, kWorldAxes, kAtZero},
    {1, 0, 3, kWorldAxes, kAtFirst},  {1, 2, 3, kWorldAxes, kAtZero},   {1, 2, 1, kCameraAxes, kAtCamera},
    {1, 0, 2, kNodeAxes, kAtFirst},   {1, 1, 2, kNodeAxes, kAtFirst},   {1, 2, 2, kNodeAxes, kAtFirst},
    {3, 0, 0, kWorldAxes, kAtCentre}, {3, 0, 1, kCameraAxes, kAtCentre}, {3, 0, 2, kWorldAxes, kAtCentre},
    {3, 0, 3, kWorldAxes, kAtCentre}, {3, 1, 0, kWorldAxes, kAtFirst},  {3, 1, 1, kCameraAxes, kAtFirst},
    {3, 1, 2, kWorldAxes, kAtFirst},  {3, 1, 3, kWorldAxes, kAtFirst},  {3, 2, 0, kWorldAxes, kAtZero},
    {3, 2, 1, kCameraAxes, kAtCamera}, {3, 2, 2, kWorldAxes, kAtCentre}, {3, 2, 3, kWorldAxes, kAtZero},
    // Any other pivot choice is the system's own origin.
    {3, 7, 1, kCameraAxes, kAtCamera},
};

class EditorRCSSystemsTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        CtrlFixture::SetUp();
        // The push order is the numbering used by tRcsSystemCase::system and by the names array of
        // the reflection test.
        m_Systems.push_back(std::make_unique<cEditorRCSGrid>(*m_Ctrl));
        m_Systems.push_back(std::make_unique<cEditorRCSView>(*m_Ctrl));
        m_Systems.push_back(std::make_unique<cEditorRCSLocal>(*m_Ctrl));
        m_Systems.push_back(std::make_unique<cEditorRCSWorld>(*m_Ctrl));
        m_Ctrl->SetView(kEditorViewPerspective);
        m_Ctrl->GetCurrentView().Update();
    }
    void TearDown() override
    {
        // The systems were built on *m_Ctrl, so they go before the base fixture takes its own
        // state down.
        m_Systems.clear();
        CtrlFixture::TearDown();
    }
    // Call order matters: the node of the first call after ClearSelection is the one pivot choice
    // 1 refers to. The model is also kept in m_Nodes, so the test holds a reference while it stays
    // selected.
    tRefPtr<cTModel> SelectAt(const tMatrix4& world)
    {
        tRefPtr<cTModel> model = MakeBoxedModel(tVec3(-1, -1, -1), tVec3(1, 1, 1));
        model->SetLocalMatrix(world);
        EXPECT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(model.Get())));
        m_Nodes.push_back(model);
        return model;
    }
    static tVec3 Row(const tMatrix4& m, int32_t row) { return tVec3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }

    std::vector<std::unique_ptr<cEditorRCS>> m_Systems;
    std::vector<tRefPtr<cTModel>> m_Nodes;
};

// Scaled by 2 and turned a quarter about z, at (5, 6, 7).
const tMatrix4 kScaledTurned(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1);

TEST_F(EditorRCSSystemsTest, EachSystemPutsItsAxesAndOriginBySelectionAndPivot)
{
    const tMatrix4& camera = m_Ctrl->GetCurrentView().GetViewMatrix();
    for (const tRcsSystemCase& c : kRcsSystemCases)
    {
        SCOPED_TRACE(testing::Message() << c.selected << " selected, pivot " << c.pivot << ", system " << c.system);
        m_Ctrl->ClearSelection();
        m_Nodes.clear();
        if (c.selected == 1)
            SelectAt(kScaledTurned);
        if (c.selected == 3)
            for (const tVec3& at : {tVec3(1, 0, 0), tVec3(2, 3, 0), tVec3(6, 0, 3)})
                SelectAt(tMatrix4::FromTranslationRotationScale(at, tQuat::Identity, tVec3::One));
        m_Ctrl->m_PivotChoice = c.pivot;
        tMatrix4 frame;
        m_Systems[size_t(c.system)]->GetMatrix(frame);
        const tVec3 first = c.selected == 1 ? tVec3(5, 6, 7) : tVec3(1, 0, 0);
        // The centre is the mean of the three positions: ((1 + 2 + 6) / 3, (0 + 3 + 0) / 3, (0 + 0
        // + 3) / 3) = (3, 1, 1).
        const tVec3 origins[4] = {tVec3(), tVec3(3, 1, 1), first, Row(camera, 3)};
        EXPECT_EQ(Row(frame, 3), origins[c.origin]);
        for (int32_t row = 0; row < 3; ++row)
        {
            // GetMatrix must give unit axes even for a scaled node: row 0 of kScaledTurned, (0, 2,
            // 0), is expected as (0, 1, 0). Normalising rounds, hence the tolerance, while the
            // origin is compared exactly.
            const tVec3 expected = c.axes == kWorldAxes    ? Row(tMatrix4::Identity, row)
                                   : c.axes == kCameraAxes ? Row(camera, row).Normalized()
                                                           : Row(kScaledTurned, row).Normalized();
            EXPECT_NEAR((Row(frame, row) - expected).Length(), 0.0f, 1e-6f) << "row " << row;
        }
        // The last column must stay 0, 0, 0, 1, so the frame is a plain affine matrix.
        EXPECT_EQ(tVec3(frame[3], frame[7], frame[11]), tVec3());
        EXPECT_EQ(frame[15], 1.0f);
    }
}

TEST_F(EditorRCSSystemsTest, TheScaledFrameKeepsTheNodesAxisLengthsAndAZeroAxisStaysZero)
{
    SelectAt(kScaledTurned);
    tMatrix4 raw;
    m_Systems[2]->GetScaledMatrix(raw);
    EXPECT_EQ(Row(raw, 0), tVec3(0, 2, 0));
    EXPECT_EQ(Row(raw, 1), tVec3(-2, 0, 0));
    EXPECT_EQ(Row(raw, 3), tVec3(5, 6, 7));
    tMatrix4 world;
    // The world system ignores the selected node's scale and turn, so its scaled frame still has
    // unit axes.
    m_Systems[3]->GetScaledMatrix(world);
    EXPECT_EQ(Row(world, 0), tVec3(1, 0, 0));

    m_Ctrl->ClearSelection();
    // Row 0 is all zero, as for a node scaled flat along x. Dividing it by its length would give
    // NaN, which would fail the comparison with the zero vector.
    SelectAt(tMatrix4(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 0, 0, 1));
    tMatrix4 flat;
    m_Systems[2]->GetMatrix(flat);
    EXPECT_EQ(Row(flat, 0), tVec3()) << "a zero axis is not divided by its length";
    EXPECT_EQ(Row(flat, 1), tVec3(0, 1, 0));
}

TEST_F(EditorRCSSystemsTest, TheSystemsAreReflectedUnderTheBaseInTheControlsOrder)
{
    const char* names[4] = {"cEditorRCSGrid", "cEditorRCSView", "cEditorRCSLocal", "cEditorRCSWorld"};
    for (int32_t i = 0; i < 4; ++i)
    {
        const cClassDescriptor* descriptor = m_Systems[size_t(i)]->GetDescriptor();
        EXPECT_STREQ(descriptor->GetName().GetText(), names[i]);
        EXPECT_EQ(descriptor->GetBase(), cEditorRCS::GetClassDescriptor());
        EXPECT_FALSE(descriptor->IsCreatable());
    }
}
// These are the control's own instances, separate from the fixture's m_Systems. Index 2, the local
// system, is current before any SetRCS call, and a valid index works again after one outside the
// table.
TEST_F(EditorRCSSystemsTest, TheControlOwnsOneOfEachInItsIndexOrderAndStartsWithTheLocalOne)
{
    const char* names[4] = {"cEditorRCSGrid", "cEditorRCSView", "cEditorRCSLocal", "cEditorRCSWorld"};
    for (int32_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(m_Ctrl->GetRCS(i), nullptr) << i;
        EXPECT_STREQ(m_Ctrl->GetRCS(i)->GetDescriptor()->GetName().GetText(), names[i]);
        EXPECT_EQ(&m_Ctrl->GetRCS(i)->GetEditorCtrl(), m_Ctrl.get());
    }
    EXPECT_EQ(m_Ctrl->GetCurrentRCS(), m_Ctrl->GetRCS(2));
    // The index is only stored: one outside the table names no system.
    for (const int32_t index : {-1, 4})
    {
        m_Ctrl->SetRCS(index);
        EXPECT_EQ(m_Ctrl->GetCurrentRCS(), nullptr) << index;
    }
    m_Ctrl->SetRCS(3);
    EXPECT_EQ(m_Ctrl->GetCurrentRCS(), m_Ctrl->GetRCS(3));
}
} // namespace
} // namespace EditorTest
