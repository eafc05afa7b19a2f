#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Viewport/EditorPrimText.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TLight.h"
#include "Platform/Font/GlyphRasterizer.h"

namespace EditorTest
{
namespace
{
// Writes down which pass event it heard in which view; may leave the list from inside its call.
class cPassListener : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPassListener)
    void OnPass(uint32_t event)
    {
        int32_t views = 0;
        for (const auto& call : render->GetCalls())
            views += call.name == "BeginView" ? 1 : 0;
        heard.push_back(std::to_string(event) + "@" + std::to_string(views));
        if (int32_t(event) == leaveOn)
            for (cEventListener* entry : entries)
                entry->Remove();
    }
    const cRecordingRender* render = nullptr;
    std::vector<std::string> heard;
    std::vector<cEventListener*> entries;
    int32_t leaveOn = -1;
};
QV_DEFINE_DESCRIPTOR(cPassListener, cObject, NotCreatable)

class EditorViewportPassesTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        CtrlFixture::SetUp();
        m_Ctrl->SetGameViewport(&m_Viewport);
        m_Viewport.SetScene(&m_Scene);
        m_Listener.render = &m_Render;
    }
    void Listen(cPassListener& listener)
    {
        for (int32_t pass = kEditorEventPass0; pass <= kEditorEventPass4; ++pass)
            listener.entries.push_back(m_Ctrl->AddEditorListener(
                pass,
                new cEvent::cCallBackDWord(&listener, cEvent::Function<&cPassListener::OnPass>(), uint32_t(pass))));
    }
    std::vector<cTViewport*> Views() const
    {
        std::vector<cTViewport*> views;
        for (const auto& call : m_Render.GetCalls())
            if (call.name == "BeginView")
                views.push_back(static_cast<cTViewport*>(const_cast<void*>(call.target)));
        return views;
    }
    // The number of views begun when the model was submitted, or -1.
    int32_t SubmittedInView(const void* model) const
    {
        int32_t views = 0;
        for (const auto& call : m_Render.GetCalls())
        {
            views += call.name == "BeginView" ? 1 : 0;
            if (call.name == "SubmitModel" && call.target == model)
                return views;
        }
        return -1;
    }

    cTViewport m_Viewport;
    cTScene m_Scene;
    cPassListener m_Listener;
};

TEST_F(EditorViewportPassesTest, AnInactiveControlDrawsNothingAndLeavesTheGamesViewAsItWas)
{
    Listen(m_Listener);
    m_Viewport.m_SecondRenderValue = 4;
    m_Render.ClearCalls();
    m_Ctrl->Render();
    EXPECT_TRUE(m_Render.GetCalls().empty());
    EXPECT_TRUE(m_Listener.heard.empty());
    EXPECT_EQ(m_Viewport.m_SecondRenderValue, 4u);
}

// Each pass raises its own event inside its own view; a listener that leaves from inside pass 1 is not
// called in the later passes and is gone once the raise is over. Only the effects' pass takes a fog range.
TEST_F(EditorViewportPassesTest, EachPassRaisesItsEventInItsViewAndALeavingListenerHearsNoMore)
{
    Listen(m_Listener);
    cPassListener leaving;
    leaving.render = &m_Render;
    leaving.leaveOn = kEditorEventPass0 + 1;
    Listen(leaving);
    const int32_t entries = m_Ctrl->GetEditorListeners().GetCount();
    m_Viewport.m_FurtherValues[0] = 50.0f;
    m_Viewport.m_FurtherValues[1] = 900.0f;
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    EXPECT_EQ(m_Listener.heard, (std::vector<std::string>{"0@1", "1@2", "2@3", "3@4", "4@5"}));
    EXPECT_EQ(leaving.heard, (std::vector<std::string>{"0@1", "1@2"}));
    EXPECT_EQ(m_Ctrl->GetEditorListeners().GetCount(), entries - 5);
    const std::vector<cTViewport*> views = Views();
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[2], &m_Viewport);
    for (const size_t plain : {size_t(0), size_t(3), size_t(4)})
    {
        EXPECT_EQ(views[plain]->m_FurtherValues[0], 0.0f) << plain;
        EXPECT_EQ(views[plain]->m_FurtherValues[1], 0.0f) << plain;
    }
    EXPECT_EQ(views[1]->m_FurtherValues[0], 50.0f) << "without effect fog, the level's";
    EXPECT_EQ(views[1]->m_FurtherValues[1], 900.0f);
    EXPECT_EQ(views[1]->GetCamera().Get(), m_Viewport.GetCamera().Get());
    EXPECT_EQ(views[4]->GetCamera().Get(), nullptr) << "the screen pass has no camera";
    m_Ctrl->Deactivate();
}

// The later passes take the game view's rectangle of this frame, and their pictures its shape, though the
// camera did not change.
TEST_F(EditorViewportPassesTest, ThePassesTakeTheGameViewsRectangleAndShapeEachFrame)
{
    m_Ctrl->SetView(kEditorViewPerspective);
    m_Ctrl->Activate();
    m_Ctrl->Render();
    const struct
    {
        float width;
        float height;
        float left;
    } cases[] = {{1.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.25f, 0.5f, 0.75f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        m_Viewport.m_WidthFraction = c.width;
        m_Viewport.m_HeightFraction = c.height;
        m_Viewport.m_Left = c.left;
        m_Render.ClearCalls();
        m_Ctrl->Render();
        const std::vector<cTViewport*> views = Views();
        ASSERT_EQ(views.size(), 5u);
        for (const size_t pass : {size_t(1), size_t(3)})
        {
            cTViewport& viewport = *views[pass];
            EXPECT_EQ(viewport.m_HeightFraction, c.height) << pass;
            EXPECT_EQ(viewport.m_Left, c.left) << pass;
            // As the renderer asks while it draws the pass.
            viewport.GetProjection();
            EXPECT_FLOAT_EQ(viewport.GetAspect(), (640.0f * c.width) / (480.0f * c.height)) << pass;
        }
    }
    m_Ctrl->Deactivate();
}

// Effects that ask for fog this frame (a fog sphere around the camera) fog the effects' pass.
class cFoggingServer : public cEffectServer
{
public:
    bool GetFrameFog(uint32_t& colour, float& start, float& distance) const override
    {
        colour = 0xFF112233u;
        start = 20.0f;
        distance = 300.0f;
        return true;
    }
};

TEST_F(EditorViewportPassesTest, TheEffectsPassTakesTheFogTheEffectsAskFor)
{
    cEffectServer::SetInstance(new cFoggingServer);
    m_Viewport.m_FurtherValues[0] = 50.0f;
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    const std::vector<cTViewport*> views = Views();
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[1]->m_BackgroundColor, 0xFF112233u);
    EXPECT_EQ(views[1]->m_FurtherValues[0], 20.0f);
    EXPECT_EQ(views[1]->m_FurtherValues[1], 300.0f);
    EXPECT_EQ(m_Viewport.m_FurtherValues[0], 50.0f) << "the level's view keeps its own";
    m_Ctrl->Deactivate();
    cEffectServer::SetInstance(nullptr);
}

// The brackets of a selected node take its box's extent and stand at its world matrix with the box's
// centre as translation, in the game pass; a node whose box is gone draws brackets of size zero.
TEST_F(EditorViewportPassesTest, SelectionBoxesFollowTheNodesWorldMatrixAndBoxCentre)
{
    const tRefPtr<cTModel> node = MakeBoxedModel(tVec3(0, 0, 0), tVec3(2, 4, 6));
    const tQuat turn = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 1.5707964f);
    node->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(10, 20, 30), turn, tVec3::One));
    m_Scene.AddRoot(node);
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(node.Get())));
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    ASSERT_EQ(m_Ctrl->GetSelectionBoxes().size(), 1u);
    EditorPrimBBox& box = *m_Ctrl->GetSelectionBoxes()[0];
    EXPECT_EQ(box.m_Size, tVec3(2, 4, 6));
    const tMatrix4& world = node->GetWorldMatrix();
    const tVec3 centre = world.TransformPoint(tVec3(1, 2, 3));
    const tMatrix4& place = box.GetMatrix();
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_NEAR(place[i], world[i], 1e-5f) << i;
    EXPECT_NEAR(place[12], centre.x, 1e-4f);
    EXPECT_NEAR(place[13], centre.y, 1e-4f);
    EXPECT_NEAR(place[14], centre.z, 1e-4f);
    EXPECT_EQ(SubmittedInView(box.GetModel().Get()), 3);

    tBoundingBox none;
    node->m_Streams.GetPositions(0)->SetBounds(&none);
    m_Ctrl->Render();
    EXPECT_EQ(m_Ctrl->GetSelectionBoxes()[0]->m_Size, tVec3());
    EXPECT_EQ(m_Ctrl->GetSelectionBoxes()[0].get(), &box) << "the slot's brackets are kept";
    m_Ctrl->Deactivate();
}

// The headlight lights the effects' and the handles' passes from the eye; the background model is drawn
// in the effects' pass around the eye, keeping its own turn, and follows the eye to its next place.
TEST_F(EditorViewportPassesTest, TheHeadlightAndTheBackgroundModelStandAtTheEye)
{
    cBoxedModelLoader::GetClassDescriptor();
    g_Engine->SetLoader("PCLOADER");
    ASSERT_NE(g_FileLoader, nullptr);
    m_Ctrl->SetBackgroundModel(cString("sky.boxmod"));
    const tRefPtr<cTNode> background = m_Ctrl->GetBackgroundModelNode();
    ASSERT_TRUE(background);
    ASSERT_EQ(background->GetChildren().GetCount(), 1);
    const void* sky = background->GetChildren()[0];
    const tQuat turn = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.5f);
    background->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(7, 8, 9), turn, tVec3::One));
    const tMatrix4 turned = background->GetLocalMatrix();
    m_Ctrl->SetView(kEditorViewPerspective);
    cEditorView& view = m_Ctrl->GetCurrentView();
    m_Ctrl->Activate();
    const struct
    {
        tVec3 focus;
        tVec3 eye;
    } cases[] = {
        {tVec3(0, 0, 0), tVec3(0, -1000, 250)},
        {tVec3(40, 50, 60), tVec3(40, -950, 310)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.eye.x);
        view.SetPosition(c.focus);
        // The light stands where the eye stood as the frame began: a first frame places the camera.
        m_Ctrl->Render();
        m_Render.ClearCalls();
        m_Ctrl->Render();
        EXPECT_EQ(SubmittedInView(sky), 2) << "in the effects' pass";
        EXPECT_EQ(CountSubmitted(sky), 1);
        const tMatrix4& place = background->GetWorldMatrix();
        EXPECT_NEAR(place[12], c.eye.x, 1e-3f);
        EXPECT_NEAR(place[13], c.eye.y, 1e-3f);
        EXPECT_NEAR(place[14], c.eye.z, 1e-3f);
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_NEAR(place[i], turned[i], 1e-6f) << i;
        cTLight& light = *m_Ctrl->GetHeadlight();
        const tMatrix4& lit = light.GetWorldMatrix();
        EXPECT_NEAR(lit[12], c.eye.x, 1e-3f);
        EXPECT_NEAR(lit[13], c.eye.y, 1e-3f);
        EXPECT_NEAR(lit[14], c.eye.z, 1e-3f);
        std::vector<int32_t> litViews;
        int32_t views = 0;
        for (const auto& call : m_Render.GetCalls())
        {
            views += call.name == "BeginView" ? 1 : 0;
            if (call.name == "SubmitLight" && call.target == &light)
                litViews.push_back(views);
        }
        EXPECT_EQ(litViews, (std::vector<int32_t>{2, 4})) << "the effects' and the handles' passes";
    }
    m_Ctrl->Deactivate();
    m_Ctrl->SetBackgroundModel(cString());
    EXPECT_FALSE(m_Ctrl->GetBackgroundModelNode());
}

// The axis indicator is drawn in the screen pass, at its corner and length.
TEST_F(EditorViewportPassesTest, TheViewsAxisIndicatorIsDrawnInTheScreenPass)
{
    m_Ctrl->SetView(kEditorViewFront);
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    EditorPrimAxis2D& axis = m_Ctrl->GetCurrentView().GetAxis();
    EXPECT_EQ(SubmittedInView(axis.GetModel().Get()), 5);
    EXPECT_EQ(CountSubmitted(axis.GetModel().Get()), 1);
    // Its origin in device coordinates: (0.075, 0.925) of the view, y downward.
    const tVec3* points = axis.GetModel()->m_Streams.GetPositions(0)->GetElements();
    EXPECT_NEAR(points[0].x, -0.85f, 1e-6f);
    EXPECT_NEAR(points[0].y, -0.85f, 1e-6f);
    float longest = 0.0f;
    for (int32_t i = 0; i < 3; ++i)
        longest = std::max(longest, (tVec2(points[3 + i].x, points[3 + i].y) - tVec2(points[0].x, points[0].y)).Length());
    EXPECT_NEAR(longest, 0.1f, 1e-5f);
    m_Ctrl->Deactivate();
}

// The frame's texts and the view's label are drawn with one model in the screen pass, and the batch is
// empty afterwards.
TEST_F(EditorViewportPassesTest, TheFramesTextsAndTheViewsLabelAreDrawnInTheScreenPass)
{
    cFixedGlyphRasterizer fixed(12, 24);
    cEditorFont::UseRasterizer(&fixed);
    // The fixture's control made its atlas with the system's glyphs.
    m_Ctrl.reset();
    m_Ctrl = std::make_unique<cEditorCtrl>();
    m_Ctrl->SetGameViewport(&m_Viewport);
    m_Ctrl->Activate();
    m_Ctrl->AddText(tVec2(0.5f, 0.5f), cString("tank"), 0xFFFF0000u);
    EXPECT_EQ(m_Ctrl->GetTextSize(), tVec2(0.1f, 0.1f));
    m_Render.ClearCalls();
    m_Ctrl->Render();
    const EditorPrimText& text = m_Ctrl->GetText();
    EXPECT_EQ(SubmittedInView(text.GetModel().Get()), 5);
    EXPECT_EQ(CountSubmitted(text.GetModel().Get()), 1);
    EXPECT_EQ(text.GetModel()->m_TriangleSets->GetElements()[0].vertexCount, 4u * (4 + 11)) << "tank, Perspective";
    EXPECT_EQ(text.GetPositions().GetCount(), 0);
    EXPECT_EQ(m_Ctrl->GetTextSize(), tVec2(0.1f, 0.1f)) << "the label keeps its own size";
    // The label's glyphs are the view's 16 pixels high.
    const tVec3* positions = text.GetModel()->m_Streams.GetPositions(0)->GetElements();
    EXPECT_NEAR(positions[0].y - positions[2].y, 0.2f, 1e-5f) << "a tenth of the view";
    EXPECT_NEAR(positions[16].x, 2.0f * cEditorView::kLabelX - 1.0f, 1e-5f);
    EXPECT_NEAR(positions[16].y - positions[18].y, 2.0f * 16.0f / 480.0f, 1e-5f);
    m_Ctrl->Deactivate();
    m_Ctrl.reset();
    cEditorFont::UseRasterizer(nullptr);
}
} // namespace
} // namespace EditorTest
