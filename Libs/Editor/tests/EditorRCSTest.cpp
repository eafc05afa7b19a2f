/*
 * Checks what the coordinate system base class computes from the control's selection, its centre
 * and its radius, and how it is reflected. A small concrete subclass stands on the fixture's
 * control, and a table of selections drives the comparison.
 */
#include "Libs/Editor/Views/EditorRCS.h"

#include <gtest/gtest.h>
#include <vector>

#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"

namespace EditorTest
{
namespace
{
// The smallest system: the world's axes at the selection's centre.
class cCentreRCS : public cEditorRCS
{
public:
    using cEditorRCS::cEditorRCS;
    void GetMatrix(tMatrix4& matrix) override
    {
        tVec3 centre;
        GetSelectionCentre(centre);
        matrix = tMatrix4::FromTranslationRotationScale(centre, tQuat::Identity, tVec3::One);
    }
    void GetScaledMatrix(tMatrix4& matrix) override { GetMatrix(matrix); }
};

struct tSelected
{
    tVec3 position;
    tVec3 axes;   // lengths of the world matrix's rows 0 to 2
    // The box spans -radius to radius along x only, so this is also half its diagonal.
    float radius; // of the local box; below 0: the box is taken away after selecting
};

struct tRcsCase
{
    const char* name;
    std::vector<tSelected> nodes;
    tVec3 centre;
    // The largest, over the nodes, of the distance to the centre plus the box radius times the
    // longest axis. One node at its own centre with axes 1, 3, 2 and radius 2 gives 0 + 2 * 3 = 6.
    // In the last case the distances are 5/3, 2/3 and 7/3; the sums 5/3 + 0.5 and 2/3 + 0.5 stay
    // below the bare 7/3.
    float radius;
};

const tRcsCase kRcsCases[] = {
    {"OneScaledNodeReachesItsLongestAxis", {{tVec3(10, 0, 0), tVec3(1, 3, 2), 2.0f}}, tVec3(10, 0, 0), 6.0f},
    {"TwoNodesAboutTheirMidpoint",
     {{tVec3(0, 0, 0), tVec3::One, 1.0f}, {tVec3(4, 0, 0), tVec3::One, 1.0f}},
     tVec3(2, 0, 0),
     3.0f},
    {"EmptySelection", {}, tVec3(), 0.0f},
    // The box-less node counts its distance alone, and it is the farthest.
    {"ANodeWithoutABoxAddsItsDistance",
     {{tVec3(0, 0, 0), tVec3::One, 0.5f}, {tVec3(1, 0, 0), tVec3::One, 0.5f}, {tVec3(4, 0, 0), tVec3::One, -1.0f}},
     tVec3(5.0f / 3.0f, 0, 0),
     7.0f / 3.0f},
};

class EditorRCSTest : public CtrlFixture
{
};

TEST_F(EditorRCSTest, TheSelectionsCentreIsTheMeanAndItsRadiusHoldsEveryNode)
{
    for (const tRcsCase& c : kRcsCases)
    {
        SCOPED_TRACE(c.name);
        m_Ctrl->ClearSelection();
        std::vector<tRefPtr<cTModel>> models;
        for (const tSelected& s : c.nodes)
        {
            // A node that is to lose its box is still built and selected with one of radius 1.
            const float r = s.radius < 0.0f ? 1.0f : s.radius;
            tRefPtr<cTModel> model = MakeBoxedModel(tVec3(-r, 0, 0), tVec3(r, 0, 0));
            model->SetLocalMatrix(tMatrix4(s.axes.x, 0, 0, 0, 0, s.axes.y, 0, 0, 0, 0, s.axes.z, 0, s.position.x,
                                           s.position.y, s.position.z, 1));
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(model.Get())));
            if (s.radius < 0.0f)
                model->m_Streams.GetPositions(0)->SetBounds(nullptr);
            models.push_back(model);
        }
        cCentreRCS rcs(*m_Ctrl);
        // Starts away from every expected centre, so a call that left it untouched would fail,
        // also for the empty selection, which must write zero.
        tVec3 centre(9, 9, 9);
        EXPECT_EQ(&rcs.GetSelectionCentre(centre), &centre);
        EXPECT_NEAR((centre - c.centre).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR(rcs.GetSelectionRadius(), c.radius, 1e-5f);
    }
}

TEST_F(EditorRCSTest, TheBaseIsReflectedUnderObjectAndCannotBeMadeByName)
{
    const cClassDescriptor* descriptor = cEditorRCS::GetClassDescriptor();
    EXPECT_STREQ(descriptor->GetName().GetText(), "cEditorRCS");
    EXPECT_EQ(descriptor->GetBase(), cObject::GetClassDescriptor());
    EXPECT_FALSE(descriptor->IsCreatable());
    // A class's path is its base's path followed by a slash and its own name.
    EXPECT_EQ(descriptor->GetPath(), cObject::GetClassDescriptor()->GetPath() + "/cEditorRCS");
    cCentreRCS rcs(*m_Ctrl);
    EXPECT_EQ(&rcs.GetEditorCtrl(), m_Ctrl.get());
}
} // namespace
} // namespace EditorTest
