#include "Libs/Editor/Views/EditorModePlace.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/Clock.h"

namespace EditorTest
{
namespace
{
// Writes down the place mode's events and ModeFinished.
class cPlaceEventLog : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPlaceEventLog)
    void OnEvent(uint32_t event) { events.push_back(int32_t(event)); }
    std::vector<int32_t> events;
};
QV_DEFINE_DESCRIPTOR(cPlaceEventLog, cObject, NotCreatable)

// A view that writes down what the mode asks of its camera.
class cPlaceRecordingView : public cEditorViewPerspective
{
public:
    using cEditorViewPerspective::cEditorViewPerspective;
    void Move(const tVec2& delta) override { pans.push_back(delta); }
    void Zoom(float delta) override { zooms.push_back(delta); }
    void Rotate(const tVec2& degrees) override { turns.push_back(degrees); }
    std::vector<tVec2> pans;
    std::vector<float> zooms;
    std::vector<tVec2> turns;
};

class EditorModePlaceTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        CtrlFixture::SetUp();
        m_Clock = std::make_unique<Platform::FakeClock>();
        m_Keyboard = new cKeyboardDevice();
        InputSystem::Get()->SetKeyboard(m_Keyboard);
        auto view = std::make_unique<cPlaceRecordingView>(*m_Ctrl);
        m_View = view.get();
        m_Ctrl->SetViewObject(kEditorViewPerspective, std::move(view));
        m_Ctrl->SetView(kEditorViewPerspective);
        m_Ctrl->SetGameViewport(&m_Viewport);
        m_Viewport.SetScene(&m_Scene);
        for (int32_t event = kEditorEventModeFinished; event < kEditorEventCount; ++event)
            if (event == kEditorEventModeFinished || (event >= kEditorEventPlacePress && event <= kEditorEventPlaceMouseMoved))
                m_Ctrl->AddEditorListener(
                    event, new cEvent::cCallBackDWord(&m_Log, cEvent::Function<&cPlaceEventLog::OnEvent>(),
                                                      uint32_t(event)));
        m_Mouse->Move(m_X, 50);
        m_Ctrl->Activate();
        m_Ctrl->SetMode(kEditorModePlace);
        Place().Update();
        m_View->pans.clear();
        m_Log.events.clear();
    }
    void TearDown() override
    {
        m_Ctrl->Deactivate();
        InputSystem::Get()->SetKeyboard(nullptr);
        m_Clock.reset();
        CtrlFixture::TearDown();
    }
    cEditorModePlace& Place() { return static_cast<cEditorModePlace&>(m_Ctrl->GetMode(kEditorModePlace)); }
    // Plays one gesture: "L" "l" left down and up, "R" "r", "M" "m" middle, "C" "c" Ctrl down and up,
    // "2" a left double-click, "~" a mouse move, "w" a wheel notch, "|" a frame.
    void Play(const std::string& gesture)
    {
        for (char key : gesture)
        {
            switch (key)
            {
            case 'L': m_Mouse->Button(kMouseLeftDown); break;
            case 'l': m_Mouse->Button(kMouseLeftUp); break;
            case 'R': m_Mouse->Button(kMouseRightDown); break;
            case 'r': m_Mouse->Button(kMouseRightUp); break;
            case 'M': m_Mouse->Button(kMouseMiddleDown); break;
            case 'm': m_Mouse->Button(kMouseMiddleUp); break;
            case 'C': m_Keyboard->KeyDown(kKeyLeftCtrl); break;
            case 'c': m_Keyboard->KeyUp(kKeyLeftCtrl); break;
            case '2': m_Mouse->Button(kMouseLeftDoubleClick); break;
            case '~': m_Mouse->Move(m_X += 7, 50); break;
            case 'w': m_Mouse->Wheel(120, 0); break;
            case '|': Place().Update(); break;
            default: FAIL() << key;
            }
        }
    }

    cTViewport m_Viewport;
    cTScene m_Scene;
    std::unique_ptr<Platform::FakeClock> m_Clock;
    cKeyboardDevice* m_Keyboard = nullptr;
    int32_t m_X = 100;
    cPlaceRecordingView* m_View = nullptr;
    cPlaceEventLog m_Log;
};

// Each gesture from idle and the events the mode fires for it, the frame's mouse report included.
TEST_F(EditorModePlaceTest, GesturesBecomeTheirEventsAtTheNextFrame)
{
    constexpr int32_t F = kEditorEventModeFinished;
    constexpr int32_t P = kEditorEventPlacePress;
    constexpr int32_t Moved = kEditorEventPlaceMouseMoved;
    struct tCase
    {
        const char* gesture;
        std::vector<int32_t> events;
        int32_t stateAfter;
    };
    const std::vector<tCase> cases = {
        {"Ll|", {P, kEditorEventPlaceLeftClick, F}, 0},
        {"Rr|", {kEditorEventPlaceRightClick, F}, 0},
        // A right release while the left is held ends the interaction with no action.
        {"Lr|", {P, F}, 0},
        // A stray right release from idle: only ModeFinished.
        {"r|", {F}, 0},
        // A left release whose press went elsewhere.
        {"l|", {kEditorEventPlaceLeftRelease}, 0},
        // Ctrl+left zooms: no press is handed over.
        {"CL~~lc|", {Moved, F}, 0},
        {"CR~rc|", {Moved, F}, 0},
        {"M~m|", {Moved, F}, 0},
        // Press, release and double-click in one frame: the click is told, the double-click dropped.
        {"Ll2|", {P, kEditorEventPlaceLeftClick, F}, 0},
        {"Ll|2|", {P, kEditorEventPlaceLeftClick, F, kEditorEventPlaceLeftDoubleClick, F}, 0},
        // However many moves, one report a frame.
        {"~~~~|~|", {Moved, Moved}, 0},
        {"L~~", {P}, cEditorModePlace::kLeftPressed},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.gesture);
        m_Ctrl->SetMode(kEditorModeNone);
        m_Ctrl->SetMode(kEditorModePlace);
        m_Log.events.clear();
        Play(c.gesture);
        EXPECT_EQ(m_Log.events, c.events);
        EXPECT_EQ(Place().GetState(), c.stateAfter);
        m_Mouse->Button(kMouseLeftUp);
    }
}

// The camera: orbit and zoom drags, the wheel only while idle, and edge scrolling in idle frames by the
// whole time since the last idle frame.
TEST_F(EditorModePlaceTest, TheCameraMovesByDragsTheIdleWheelAndTheScreenEdges)
{
    Play("M~m|");
    ASSERT_EQ(m_View->turns.size(), 1u);
    EXPECT_EQ(m_View->turns[0], tVec2(7.0f, 0.0f));
    Play("w");
    EXPECT_EQ(m_View->zooms.size(), 1u);
    // During a drag the wheel is not heard.
    Play("Rw");
    EXPECT_EQ(m_View->zooms.size(), 1u);
    Play("r|");
    // Away from the edges every idle frame still pans, by nothing.
    m_View->pans.clear();
    Play("|");
    ASSERT_EQ(m_View->pans.size(), 1u);
    EXPECT_EQ(m_View->pans[0], tVec2(0.0f, 0.0f));
    // A long drag: no scrolling while it lasts, then the whole time at the edge's first idle frame.
    m_View->pans.clear();
    Play("CL");
    m_Clock->AdvanceMs(2000);
    Play("|");
    EXPECT_TRUE(m_View->pans.empty());
    m_Mouse->SetEdge(-1, 1);
    Play("lc|");
    ASSERT_EQ(m_View->pans.size(), 1u);
    const tVec3 speed = m_Ctrl->GetCameraScrollSpeed();
    EXPECT_NEAR(m_View->pans[0].x, 2.01f * speed.x, 0.5f);
    EXPECT_NEAR(m_View->pans[0].y, -2.01f * speed.y, 0.5f);
    m_Mouse->SetEdge(0, 0);
}
} // namespace
} // namespace EditorTest
