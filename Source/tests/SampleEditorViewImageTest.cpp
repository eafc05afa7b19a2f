// The sample level seen through the level editor's top, left and perspective views, drawn by the whole
// renderer on the OpenGL back end: the views' grids, names and axis indicators over the map and the
// selection brackets on "tank1", and the select mode's rubber band dragged by the mouse from the tank,
// against committed PNG references within a tolerance per channel and a share of pixels that may differ.
// The level's own models do not show here: played inside the test program they are not drawn.
// QV_LEVEL_WRITE_REFERENCE=<folder> writes the references instead (look at them before committing them).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Editor/Viewport/EditorModeSelect.h"
#include "Libs/Editor/Views/EditorHandles.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/Event.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/tests/SamplePlaySupport.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr Platform::WindowId kViewWindow = 0x1000;
constexpr Platform::WindowId kViewMainWindow = 0x2000;
constexpr uint32_t kViewWidth = 640;
constexpr uint32_t kViewHeight = 480;
constexpr int kViewChannelTolerance = 24;
constexpr double kViewShareAllowed = 0.003;
constexpr float kDegreesPerWorldUnit = 180.0f / 3.14159265f;

Platform::GlBackend* ViewBackend()
{
    // One context for the process, kept to its end.
    static Platform::GlBackend* backend = [] {
        auto* instance = new Platform::GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}

// The world's frame inside the control's game pass, as the game runs it inside its main view: the lights
// and the effects are put out in the view that draws the scene.
class cEditorViewWorldFrame : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorViewWorldFrame)
    void OnGamePass()
    {
        if (cWorld* world = cGame::FindInstance() != nullptr ? cGame::FindInstance()->GetWorld() : nullptr)
            world->Update();
    }
};
QV_DEFINE_DESCRIPTOR(cEditorViewWorldFrame, cObject, NotCreatable)

class SampleEditorViewImage : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        m_Backend = ViewBackend();
        if (m_Backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        m_Gfx.SetBackend(m_Backend);
        m_Gfx.EnableCallLog(false);
        m_Gfx.SetWindowClientSize(kViewWindow, kViewWidth, kViewHeight);
        RegisterRenderDrivers();
        SamplePlay::cSamplePlayTest::SetUp();
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        m_Render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
        ASSERT_EQ(m_Render->OpenWindow(kViewWindow, kViewMainWindow), 1);
        Run(25);
        m_Ctrl = std::make_unique<cEditorCtrl>();
        m_Ctrl->SetGridSize(tVec3(128, 128, 128));
        m_Ctrl->SetGridSegmentX(16);
        m_Ctrl->SetGridSegmentY(16);
        m_Ctrl->SetGridSegmentZ(16);
        m_Ctrl->SetGridColor(0xFFC0C0C0u);
        m_Ctrl->SetGridColorAxis(0xFFFFFF00u);
        m_Ctrl->SetGridPosition(tVec3(64, 64, 0));
        m_Ctrl->SetBackgroundColor(0xFF304050u);
        m_Ctrl->SetGameViewport(World()->GetMainView());
        m_Ctrl->AddEditorListener(
            kEditorEventPass0 + 2,
            new cEvent::cCallBackVoid(&m_WorldFrame, cEvent::Function<&cEditorViewWorldFrame::OnGamePass>()));
    }
    void TearDown() override
    {
        m_Brackets.reset();
        if (m_Ctrl)
            m_Ctrl->Deactivate();
        m_Ctrl.reset();
        if (m_Render != nullptr)
        {
            m_Render->CloseWindow();
            m_Render->Shutdown();
        }
        if (m_Backend != nullptr)
            SamplePlay::cSamplePlayTest::TearDown();
        RunAtExitFunctions();
        m_Gfx.SetBackend(nullptr);
    }

    // The brackets of the control's selection, as it keeps them: the box's extents, at the node's world
    // matrix moved to the box's centre.
    void SelectTank()
    {
        auto* tank = Find<cQVEntity>("tank1");
        ASSERT_NE(tank, nullptr);
        const tRefPtr<cTNode> node(tank->GetModel().Get());
        ASSERT_TRUE(node);
        ASSERT_TRUE(m_Ctrl->Select(node));
        auto* group = dynamic_cast<cTGroup*>(node.Get());
        ASSERT_NE(group, nullptr);
        const tBoundingBox* box = group->GetLocalBoundingBox();
        ASSERT_NE(box, nullptr);
        m_Brackets = std::make_unique<EditorPrimBBox>();
        m_Brackets->m_Size = box->max - box->min;
        m_Brackets->m_Colour = 0xFFFFFFFFu;
        tMatrix4 place = node->GetWorldMatrix();
        const tVec3 centre = place.TransformPoint((box->max + box->min) * 0.5f);
        place[12] = centre.x;
        place[13] = centre.y;
        place[14] = centre.z;
        m_Brackets->SetMatrix(place);
        m_Brackets->Update();
    }

    TestSupport::tPicture Draw(int32_t view)
    {
        m_Ctrl->SetView(view);
        m_Ctrl->Activate();
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            m_Render->BeginFrame();
            m_Ctrl->QueueDrawable(2, m_Brackets.get());
            if (m_Handle != nullptr)
                m_Ctrl->QueueDrawable(2, m_Handle);
            m_Ctrl->Render();
            m_Render->EndFrame();
        }
        Platform::GfxDevice* device = m_Render->GetDevice();
        Platform::GfxSurface* surface = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kViewWidth, kViewHeight, Platform::GfxFormat::A8R8G8B8,
                                                      Platform::GfxPool::SystemMemory, &surface),
                  Platform::kGfxOk);
        std::vector<uint32_t> shown(size_t(kViewWidth) * kViewHeight);
        if (surface != nullptr)
        {
            EXPECT_EQ(device->GetFrontBufferData(0, surface), Platform::kGfxOk);
            std::memcpy(shown.data(), surface->Bytes(), shown.size() * 4);
            surface->Release();
        }
        return TestSupport::PictureFromXrgb(shown, int(kViewWidth), int(kViewHeight));
    }
    void Compare(const TestSupport::tPicture& picture, const char* name)
    {
        TestSupport::CompareWithReference(picture, std::string(QV_SOURCE_TESTS) + "/references", name,
                                          "QV_LEVEL_WRITE_REFERENCE", {kViewChannelTolerance, kViewShareAllowed});
    }

    Platform::GfxHost m_Gfx;
    cEditorViewWorldFrame m_WorldFrame;
    Platform::GlBackend* m_Backend = nullptr;
    cTD3D9Render* m_Render = nullptr;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<EditorPrimBBox> m_Brackets;
    // Drawn after the brackets when set.
    EditorHandle* m_Handle = nullptr;

public:
    // The handle placed on "tank1" with that part lit and drawn, against its reference.
    void ShowHandle(std::unique_ptr<EditorHandle> handle, int32_t litPart, const char* reference);
};
} // namespace

TEST_F(SampleEditorViewImage, TheTopViewShowsTheMapFromAboveWithItsGridAndTheTanksBrackets)
{
    SelectTank();
    cEditorView& top = m_Ctrl->GetView(kEditorViewTop);
    top.SetPosition(tVec3(72, 58, 0));
    top.SetDistance(140.0f * kDegreesPerWorldUnit);
    Compare(Draw(kEditorViewTop), "editor-view-top");
}

TEST_F(SampleEditorViewImage, TheLeftViewShowsTheSceneFromTheEastWithItsUprightGrid)
{
    SelectTank();
    cEditorView& left = m_Ctrl->GetView(kEditorViewLeft);
    left.SetPosition(tVec3(0, 78, 10));
    left.SetDistance(100.0f * kDegreesPerWorldUnit);
    Compare(Draw(kEditorViewLeft), "editor-view-left");
}

TEST_F(SampleEditorViewImage, ThePerspectiveViewLooksAtTheTankFromTheSouth)
{
    SelectTank();
    auto* tank = Find<cQVEntity>("tank1");
    ASSERT_NE(tank, nullptr);
    cEditorView& perspective = m_Ctrl->GetView(kEditorViewPerspective);
    perspective.SetPosition(tank->GetPosition());
    perspective.SetDistance(40.0f);
    Compare(Draw(kEditorViewPerspective), "editor-view-perspective");
}

namespace
{
// The handle on "tank1" as a mode places it: the tank's own axes at its position, in the perspective
// view from the south, turned a little, with that part lit.
void ShowHandleOnTheTank(cEditorCtrl& ctrl, EditorHandle& handle, cQVEntity& tank, int32_t litPart)
{
    cEditorView& perspective = ctrl.GetView(kEditorViewPerspective);
    perspective.SetPosition(tank.GetPosition());
    perspective.SetDistance(14.0f);
    perspective.Rotate(tVec2(35.0f, -25.0f));
    ctrl.SetView(kEditorViewPerspective);
    perspective.Update();
    const tMatrix4& world = tank.GetModel()->GetWorldMatrix();
    tMatrix4 frame = tMatrix4::Identity;
    for (int32_t row = 0; row < 3; ++row)
    {
        const tVec3 axis = tVec3(world[row * 4], world[row * 4 + 1], world[row * 4 + 2]).Normalized();
        frame[row * 4] = axis.x;
        frame[row * 4 + 1] = axis.y;
        frame[row * 4 + 2] = axis.z;
    }
    const tVec3 at = tank.GetPosition();
    frame[12] = at.x;
    frame[13] = at.y;
    frame[14] = at.z;
    handle.m_Size = 8.0f;
    handle.SetLitPart(litPart);
    handle.Update(perspective, frame);
}

} // namespace

void SampleEditorViewImage::ShowHandle(std::unique_ptr<EditorHandle> handle, int32_t litPart, const char* reference)
{
    SelectTank();
    auto* tank = Find<cQVEntity>("tank1");
    ASSERT_NE(tank, nullptr);
    ShowHandleOnTheTank(*m_Ctrl, *handle, *tank, litPart);
    m_Handle = handle.get();
    Compare(Draw(kEditorViewPerspective), reference);
    m_Handle = nullptr;
}

TEST_F(SampleEditorViewImage, TheMoveHandleStandsOnTheTankWithItsXYBoxLit)
{
    ShowHandle(std::make_unique<EditorMoveHandle>(), 4, "editor-handles-move");
}

TEST_F(SampleEditorViewImage, TheRotateHandleStandsOnTheTankWithItsYRingLit)
{
    ShowHandle(std::make_unique<EditorRotateHandle>(), 2, "editor-handles-rotate");
}

TEST_F(SampleEditorViewImage, TheScaleHandleStandsOnTheTankWithEveryAxisAndItsCentreLit)
{
    ShowHandle(std::make_unique<EditorScaleHandle>(), 7, "editor-handles-scale");
}

// A person presses on the tank and drags down to the right: the click made the tank the selection (its
// brackets, the control's own), and the band runs from the press to the pointer while the button is held.
TEST_F(SampleEditorViewImage, TheSelectModesBandRunsFromThePressedTankOverItsBrackets)
{
    auto* tank = Find<cQVEntity>("tank1");
    ASSERT_NE(tank, nullptr);
    cEditorView& perspective = m_Ctrl->GetView(kEditorViewPerspective);
    perspective.SetPosition(tank->GetPosition());
    // Close enough for the brackets to show.
    perspective.SetDistance(12.0f);
    InputSystem* input = InputSystem::Get();
    const bool ownMouse = input->GetMouse() == nullptr;
    if (ownMouse)
        input->SetMouse(new cMouseDevice());
    cMouseDevice& mouse = *input->GetMouse();
    m_Ctrl->SetView(kEditorViewPerspective);
    m_Ctrl->Activate();
    m_Ctrl->SetMode(kEditorModeSelect);
    m_Render->BeginFrame();
    m_Ctrl->Render();
    m_Render->EndFrame();
    // The middle of the tank's box, above the ground it stands on.
    auto* group = dynamic_cast<cTGroup*>(tank->GetModel().Get());
    ASSERT_NE(group, nullptr);
    const tBoundingBox* box = group->GetLocalBoundingBox();
    ASSERT_NE(box, nullptr);
    const tVec3 middle = group->GetWorldMatrix().TransformPoint((box->min + box->max) * 0.5f);
    const tVec2 at = World()->GetMainView()->ProjectToScreen(middle);
    mouse.Move(int32_t(at.x * kViewWidth), int32_t((1.0f - at.y) * kViewHeight));
    mouse.Button(kMouseLeftDown);
    const int32_t pressX = int32_t(at.x * kViewWidth);
    const int32_t pressY = int32_t((1.0f - at.y) * kViewHeight);
    mouse.Move(pressX + 180, pressY + 120);
    mouse.Move(pressX + 200, pressY + 130);
    const TestSupport::tPicture picture = Draw(kEditorViewPerspective);
    // The band's lower edge, white, beside the tolerance the whole picture is compared with.
    int32_t white = 0;
    for (int32_t x = pressX + 20; x <= pressX + 180; x += 20)
    {
        bool found = false;
        for (int32_t y = pressY + 129; y <= pressY + 131 && y < picture.height; ++y)
        {
            const uint8_t* rgb = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            found = found || (rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200);
        }
        white += found ? 1 : 0;
    }
    EXPECT_EQ(white, 9);
    ASSERT_EQ(m_Ctrl->GetSelection().size(), 1u);
    EXPECT_EQ(m_Ctrl->GetSelection()[0].Get(), tank->GetModel().Get());
    EXPECT_EQ(static_cast<const cEditorModeSelect&>(m_Ctrl->GetMode(kEditorModeSelect)).GetState(),
              cEditorModeSelect::kDragging);
    Compare(picture, "editor-select-band");
    mouse.Button(kMouseLeftUp);
    m_Ctrl->Deactivate();
    if (ownMouse)
        input->SetMouse(nullptr);
}

namespace
{
// The move mode on "tank1" in the perspective view from the south, turned a little, the tank's own axes
// as the frame (the local system, the control's first): the mouse over the X arrow's head lights it.
class SampleEditorMoveImage : public SampleEditorViewImage
{
protected:
    void SetUp() override
    {
        SampleEditorViewImage::SetUp();
        if (m_Render == nullptr)
            return;
        m_Tank = Find<cQVEntity>("tank1");
        ASSERT_NE(m_Tank, nullptr);
        InputSystem* input = InputSystem::Get();
        m_OwnMouse = input->GetMouse() == nullptr;
        if (m_OwnMouse)
            input->SetMouse(new cMouseDevice());
        cEditorView& perspective = m_Ctrl->GetView(kEditorViewPerspective);
        perspective.SetPosition(m_Tank->GetPosition());
        perspective.SetDistance(14.0f);
        perspective.Rotate(tVec2(35.0f, -25.0f));
        m_Ctrl->SetView(kEditorViewPerspective);
        m_Ctrl->SetRCS(2);
        ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(m_Tank->GetModel().Get())));
        m_Ctrl->Activate();
        m_Ctrl->SetMode(kEditorModeMove);
        Frame();
        const cEditorModeMove& mode = static_cast<const cEditorModeMove&>(m_Ctrl->GetMode(kEditorModeMove));
        m_Start = m_Tank->GetModel()->GetWorldMatrix();
        const tVec3 axis = tVec3(m_Start[0], m_Start[1], m_Start[2]).Normalized();
        const tVec2 head = World()->GetMainView()->ProjectToScreen(mode.GetHandlePivot() +
                                                                   axis * (0.9f * mode.GetHandleSize()));
        m_HeadX = int32_t(head.x * kViewWidth);
        m_HeadY = int32_t((1.0f - head.y) * kViewHeight);
        Mouse().Move(m_HeadX, m_HeadY);
        Frame();
    }
    void TearDown() override
    {
        if (m_OwnMouse)
            InputSystem::Get()->SetMouse(nullptr);
        SampleEditorViewImage::TearDown();
    }
    void Frame()
    {
        m_Render->BeginFrame();
        m_Ctrl->Render();
        m_Render->EndFrame();
    }
    static cMouseDevice& Mouse() { return *InputSystem::Get()->GetMouse(); }

    cQVEntity* m_Tank = nullptr;
    bool m_OwnMouse = false;
    tMatrix4 m_Start;
    int32_t m_HeadX = 0;
    int32_t m_HeadY = 0;
};
} // namespace

TEST_F(SampleEditorMoveImage, TheMoveModesHandleStandsOnTheSelectedTankWithTheXArrowUnderTheMouseLit)
{
    const auto& mode = static_cast<cEditorModeMove&>(m_Ctrl->GetMode(kEditorModeMove));
    EXPECT_EQ(const_cast<cEditorModeMove&>(mode).GetHandle().GetLitPart(), 1);
    Compare(Draw(kEditorViewPerspective), "editor-move-handle");
}

// A person presses on the X arrow, drags back to the left over a few frames and lets go: the tank (its
// brackets, the control's own) and the handle stand further along the tank's own X axis, and nowhere else.
TEST_F(SampleEditorMoveImage, AReplayedDragOnTheXArrowMovesTheTankAlongItsOwnXAxis)
{
    Mouse().Button(kMouseLeftDown);
    for (int32_t step = 1; step <= 4; ++step)
    {
        Mouse().Move(m_HeadX - step * 40, m_HeadY - step * 8);
        Frame();
    }
    Mouse().Button(kMouseLeftUp);
    Frame();
    const tMatrix4& now = m_Tank->GetModel()->GetWorldMatrix();
    const tVec3 moved = tVec3(now[12], now[13], now[14]) - tVec3(m_Start[12], m_Start[13], m_Start[14]);
    const tVec3 x = tVec3(m_Start[0], m_Start[1], m_Start[2]).Normalized();
    const tVec3 y = tVec3(m_Start[4], m_Start[5], m_Start[6]).Normalized();
    const tVec3 z = tVec3(m_Start[8], m_Start[9], m_Start[10]).Normalized();
    EXPECT_LT(moved.Dot(x), -1.0f);
    EXPECT_NEAR(moved.Dot(y), 0.0f, 1e-3f);
    EXPECT_NEAR(moved.Dot(z), 0.0f, 1e-3f);
    EXPECT_EQ(static_cast<cEditorModeMove&>(m_Ctrl->GetMode(kEditorModeMove)).GetState(), cEditorModeMove::kIdle);
    Compare(Draw(kEditorViewPerspective), "editor-move-drag");
}
