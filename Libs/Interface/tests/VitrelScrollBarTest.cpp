/*
 * Drives vertical and horizontal scroll bars, built from small layout strings, and checks their
 * value, events, drawing, visibility and hold on the mouse wheel. The fixture's screen stands
 * outside its root, so a wheel turn is given first to the root, which knows the wheel target, and
 * then by hand to the screen. The last test instead builds the root from a layout and sends turns
 * through the input record and a mouse device. Most expected values come from geometry: a track of
 * 200 with a bar of 20 leaves 180 of travel for the values 0 to 9.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

using VitrelTest::Layout;

namespace
{
// A running engine with a 20 x 20 bar texture, an input state, a root and one screen of the test's layout.
class VitrelScrollBarTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        m_Bar = new cTTexture();
        m_Bar->Register();
        // The name ends at the dot, and the layout's "gfx/bar.tga" still finds this texture; the
        // bar height of 20 in the first test comes from it.
        m_Bar->SetName("gfx/bar.");
        m_Bar->SetSize(20, 20);
        m_Root = std::make_unique<cVitrel>();
    }
    void TearDown() override
    {
        // The screen goes before the root because a bar that is destroyed while it holds the wheel
        // clears the root's wheel target.
        m_Screen.reset();
        m_Root.reset();
        m_Bar = nullptr;
        // Feed and query point at m_Input, a member of this fixture, so they must be cleared
        // before it is destroyed.
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
        EngineFixture::TearDown();
    }
    cVitrelScreen& Make(const std::string& widgets)
    {
        // The layout is kept in a member, so the section the screen is built from outlives this
        // call.
        m_File = Layout("[S]\n{\n" + widgets + "}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        m_Screen->ActivateScreen();
        return *m_Screen;
    }
    // Extra keys land at the end of the bar's own section. The listeners are added after the
    // screen is activated, so m_Events holds nothing that activation may have fired.
    cVitrelScrollBar* Vertical(const std::string& extra = "")
    {
        Make("[Bar]\n{\ntype = ScrollBar\nBarImage = gfx/bar.tga\nTwoDArea = 0, 0, 20, 200\nUpButton = Up\nDownButton = Down\n"
             "Background = Back\n" + extra + "}\n[Up]\n{\ntype = Button\n}\n[Down]\n{\ntype = Button\n}\n[Back]\n{\ntype = Image\n}\n");
        auto* bar = dynamic_cast<cVitrelScrollBar*>(m_Screen->FindWidget("Bar"));
        for (int32_t event : {4, 8, 33})
            bar->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return bar;
    }
    // The root's wheel movement handed to the test's screen (it is not one of the root's).
    void Wheel(int32_t value)
    {
        m_Root->OnWheel(value);
        tVitrelMessage message;
        message.Kind = kVitrelWheel;
        message.Key = value;
        if (m_Screen->WantsMessage(message))
            m_Screen->HandleMessage(message);
    }
    static cVitrelInputEvent Message(int32_t kind, int32_t x, int32_t y, int32_t button = 1)
    {
        cVitrelInputEvent event;
        event.Kind = kind;
        event.X = x;
        event.Y = y;
        event.Button = button;
        return event;
    }

    cInputState m_Input;
    tRefPtr<cTTexture> m_Bar;
    std::unique_ptr<cVitrel> m_Root;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    std::vector<int32_t> m_Events;
};

TEST_F(VitrelScrollBarTest, AClickCentresTheBarOnThePointerAndTheBarIsDrawnAtItsValue)
{
    cVitrelScrollBar* bar = Vertical();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetBarHeight(), 20);
    // The bar's middle goes to the pointer: its top is at 110 - 10 = 100, and 100 / 180 of the top
    // value 9 is 5. kVitrelMouseDown stands for a click here; the press has its own kind,
    // kVitrelMousePressed.
    bar->OnMouseEvent(Message(kVitrelMouseDown, 10, 110));
    EXPECT_FLOAT_EQ(bar->GetValue(), 5.0f);
    // The value change is told before the two mouse events, so a listener for 4 or 8 already reads
    // the new value.
    EXPECT_EQ(m_Events, (std::vector<int32_t>{33, 4, 8}));
    bar->Draw();
    // Drawing is the click's sum backwards: 5 / 9 of the 180 of travel puts the sprite at y = 100.
    EXPECT_FLOAT_EQ(bar->GetBarSprite()->m_Position.y, 100.0f);
    // A press on the drawn bar drags it; a move follows; the release lets go.
    bar->OnMouseEvent(Message(kVitrelMousePressed, 10, 105));
    EXPECT_TRUE(bar->IsDragging());
    bar->OnMouseEvent(Message(kVitrelMouseMoved, 10, 190));
    // Centred on 190, the bar's top would be at 180, the end of its travel, so the value is the
    // highest, 9.
    EXPECT_FLOAT_EQ(bar->GetValue(), 9.0f);
    bar->OnMouseEvent(Message(kVitrelMouseReleased, 10, 190));
    EXPECT_FALSE(bar->IsDragging());
}

struct tValueCase
{
    float start;
    const char* action; // "set", "step"
    float argument;
    float value;
    bool fires;
};

// SetValue takes any fraction between 0 and 9, while Step comes to rest half a step below a whole
// value: 5 - 1 = 4 gives 3.5, and 4.6 + 1 = 5.6 goes up to 6 and gives 5.5. At 0 a step down is
// clamped back to 0, and as nothing changed, no event fires.
TEST_F(VitrelScrollBarTest, ValuesAreClampedAndStepsStandHalfAStepBelowTheWholeStep)
{
    const tValueCase cases[] = {
        {5.0f, "step", -1, 3.5f, true}, {0.0f, "step", -1, 0.0f, false}, {0.0f, "set", 9.7f, 9.0f, true},
        {9.0f, "set", 9.0f, 9.0f, false}, {3.0f, "set", -4.0f, 0.0f, true}, {4.6f, "step", 1, 5.5f, true},
    };
    cVitrelScrollBar* bar = Vertical();
    for (const tValueCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.argument));
        bar->SetValue(c.start);
        // Setting the start value can itself fire 33, so the log is emptied only after it.
        m_Events.clear();
        if (std::string(c.action) == "set")
            bar->SetValue(c.argument);
        else
            bar->Step(int32_t(c.argument));
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value);
        EXPECT_EQ(!m_Events.empty(), c.fires);
    }
}

TEST_F(VitrelScrollBarTest, TheUpButtonStepsOnItsPressAndTheWheelStepsWithinAThirdOfThePage)
{
    cVitrelScrollBar* bar = Vertical();
    auto* up = dynamic_cast<cVitrelButton*>(m_Screen->FindWidget("Up"));
    ASSERT_NE(up, nullptr);
    bar->SetValue(5.0f);
    m_Events.clear();
    up->OnMouseEvent(Message(kVitrelMousePressed, 0, 0));
    EXPECT_FLOAT_EQ(bar->GetValue(), 3.5f);
    // The press went to the button and not to the bar, so the bar reports its value change alone,
    // without 4 or 8.
    EXPECT_EQ(m_Events, std::vector<int32_t>{33});
    // Stepping through the button also makes the bar the root's wheel target, which the wheel
    // cases below depend on.
    EXPECT_EQ(m_Root->GetWheelTarget(), bar);
    struct tWheelCase
    {
        int32_t page;
        int32_t wheel;
        float value;
    };
    // From 4: 120 is 3 steps towards 0; -1200 is 30 steps, held to 6 / 3; 39 is none; -40 one.
    const tWheelCase wheels[] = {{1000, 120, 0.5f}, {6, -1200, 2.5f}, {1, 39, 2.5f}, {1, -40, 3.5f}};
    // Each case goes on from the value the one before it left: 4 - 3 = 1 rests at 0.5, 0.5 + 2
    // stays at 2.5, and one more step gives 3.5. A page of 1 has a whole third of 0, yet one step
    // is still let through.
    bar->SetValue(4.0f);
    for (const tWheelCase& w : wheels)
    {
        SCOPED_TRACE(w.wheel);
        bar->SetPageSize(w.page);
        Wheel(w.wheel);
        EXPECT_FLOAT_EQ(bar->GetValue(), w.value);
    }
    m_Root->SetWheelTarget(nullptr);
    Wheel(120);
    EXPECT_FLOAT_EQ(bar->GetValue(), 3.5f) << "without the wheel target nothing moves";
}

TEST_F(VitrelScrollBarTest, DeactivationTakesTheNamedWidgetsAlongAndGivesUpTheWheel)
{
    cVitrelScrollBar* bar = Vertical("UsesWheel = 0\n");
    // Step claims the wheel target even with UsesWheel = 0; the key only stops the bar from acting
    // on the turn, so the value stays at the 0.5 this step gave.
    bar->Step(1);
    ASSERT_EQ(m_Root->GetWheelTarget(), bar);
    Wheel(-120);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f) << "a bar without the wheel ignores it";
    bar->Deactivate();
    EXPECT_EQ(m_Root->GetWheelTarget(), nullptr);
    for (const char* name : {"Up", "Down", "Back"})
        EXPECT_FALSE(m_Screen->FindWidget(name)->IsVisible()) << name;
    // Showing the button by itself leaves the bar hidden, so the second Deactivate has to pass the
    // call on even though the bar's own state does not change.
    m_Screen->FindWidget("Up")->Activate();
    bar->Deactivate();
    EXPECT_FALSE(m_Screen->FindWidget("Up")->IsVisible()) << "also when the bar was hidden already";
    bar->Activate();
    EXPECT_TRUE(m_Screen->FindWidget("Back")->IsVisible());
}

TEST_F(VitrelScrollBarTest, UnsoundNamesStepsAndTracksAreSkipped)
{
    Make("[Bar]\n{\ntype = ScrollBar\nBarImage = gfx/bar.tga\nTwoDArea = 0, 0, 20, 20\nSteps = -5\nUpButton = Nobody\n"
         "DownButton = Label\n}\n[Label]\n{\ntype = Text\n}\n[Flat]\n{\ntype = HorizontalScrollBar\nSteps = 0\n}\n");
    auto* bar = dynamic_cast<cVitrelScrollBar*>(m_Screen->FindWidget("Bar"));
    ASSERT_NE(bar, nullptr);
    // A step count below 1, whether -5 here or 0 for the flat bar, is raised to 1.
    EXPECT_EQ(bar->GetSteps(), 1);
    bar->SetSteps(5);
    // The track (20) is no longer than the bar (20): a click sets nothing.
    bar->OnMouseEvent(Message(kVitrelMouseDown, 10, 15));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    // A text widget as the down button is bound (any widget fires 33 if it can), but gets no repeat rate.
    m_Screen->FindWidget("Label")->GetEvents().FireEventToListeners(33);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    EXPECT_EQ(dynamic_cast<cVitrelHorizontalScrollBar*>(m_Screen->FindWidget("Flat"))->GetSteps(), 1);
    // A destroyed bar leaves no wheel target behind.
    ASSERT_EQ(m_Root->GetWheelTarget(), bar);
    m_Screen.reset();
    EXPECT_EQ(m_Root->GetWheelTarget(), nullptr);
}

// A names B as its background and itself as its up button, and B names A in turn. Passing
// visibility along these names has to stop at a widget already being handled, or the calls would
// never return.
TEST_F(VitrelScrollBarTest, BarsThatNameEachOtherAreShownAndHiddenOnce)
{
    Make("[A]\n{\ntype = ScrollBar\nBackground = B\nUpButton = A\n}\n[B]\n{\ntype = HorizontalScrollBar\nLeftButton = A\n}\n");
    m_Screen->FindWidget("A")->Deactivate();
    EXPECT_FALSE(m_Screen->FindWidget("A")->IsVisible());
    EXPECT_FALSE(m_Screen->FindWidget("B")->IsVisible());
    m_Screen->FindWidget("B")->Activate();
    EXPECT_TRUE(m_Screen->FindWidget("A")->IsVisible());
}

TEST_F(VitrelScrollBarTest, TheHorizontalBarJumpsToAClickAndStepsOncePerButtonClick)
{
    Make("[Flat]\n{\ntype = HorizontalScrollBar\nSteps = 5\nTwoDArea = 40, 0, 100, 10\nLeftButton = L\nRightButton = R\n}\n"
         "[L]\n{\ntype = Button\n}\n[R]\n{\ntype = Button\n}\n");
    auto* bar = dynamic_cast<cVitrelHorizontalScrollBar*>(m_Screen->FindWidget("Flat"));
    ASSERT_NE(bar, nullptr);
    // No bar image is set, and x = 100 lies 60 of 100 along a track that starts at 40: 0.6 of the
    // highest value 4 is 2.4, which gives the whole value 2.
    bar->OnMouseEvent(Message(kVitrelMouseDown, 100, 5));
    EXPECT_EQ(bar->GetValue(), 2);
    m_Screen->FindWidget("R")->OnMouseEvent(Message(kVitrelMousePressed, 0, 0));
    EXPECT_EQ(bar->GetValue(), 2) << "a press is not a click";
    // Unlike the vertical bar's up button, which acts on the press, these buttons step on the
    // click.
    m_Screen->FindWidget("R")->OnMouseEvent(Message(kVitrelMouseDown, 0, 0));
    EXPECT_EQ(bar->GetValue(), 3);
    m_Screen->FindWidget("L")->OnMouseEvent(Message(kVitrelMouseDown, 0, 0));
    m_Screen->FindWidget("L")->OnMouseEvent(Message(kVitrelMouseDown, 0, 0));
    EXPECT_EQ(bar->GetValue(), 1);
}
} // namespace

// A wheel turn reaches the interface as the window's record and the camera through the input devices:
// when a scroll bar of an active screen holds the wheel it takes the turn and the devices' copy of it
// is not handed on; otherwise it is.
TEST_F(VitrelScrollBarTest, TheWheelABarTakesDoesNotAlsoReachTheCamera)
{
    auto* mouse = new cMouseDevice;
    InputSystem::Get()->SetMouse(mouse);
    int32_t camera = 0;
    struct cCamera
    {
        void OnMouse(cMouseEvent* event) { *turns += event->type == kMouseWheel ? 1 : 0; }
        int32_t* turns;
    } listener{&camera};
    // The listener is a local object that the input system knows by pointer, so it must be removed
    // before the test returns.
    InputSystem::Get()->AddListener(&listener, &cCamera::OnMouse);
    // Every update polls.
    const uint32_t interval = InputSystem::Get()->PollInterval();
    InputSystem::Get()->SetPollInterval(0);
    // Both are let go first, so the fixture's root is gone before the new one is constructed;
    // assigning directly would have the two alive at once for a moment.
    m_Screen.reset();
    m_Root.reset();
    const auto layout = Layout("[S]\n{\n[Bar]\n{\ntype = ScrollBar\nBarImage = gfx/bar.tga\nTwoDArea = 0, 0, 20, 200\n}\n}\n");
    m_Root = std::make_unique<cVitrel>(layout->GetRoot());
    cVitrelScreen* screen = m_Root->FindScreen("S");
    ASSERT_NE(screen, nullptr);
    auto* bar = dynamic_cast<cVitrelScrollBar*>(screen->FindWidget("Bar"));
    ASSERT_NE(bar, nullptr);
    bar->SetSteps(10);
    const struct
    {
        const char* state;
        bool active;
        bool target;
        int32_t cameraTurns;
    } cases[] = {
        {"the bar holds the wheel", true, true, 0},
        {"no widget holds the wheel", true, false, 1},
        {"the bar's screen is off", false, true, 1},
    };
    for (const auto& c : cases)
    {
        screen->SetActive(c.active);
        m_Root->SetWheelTarget(c.target ? bar : nullptr);
        camera = 0;
        // The window's message comes first in a frame, the devices' poll after it.
        m_Input.SetRecordValue(kRecordWheel, 120);
        mouse->Wheel(120, 0);
        InputSystem::Get()->Update();
        EXPECT_EQ(camera, c.cameraTurns) << c.state;
        // No Update follows this turn, so the device hands it to the listeners within the call.
        // The Update above has ended the hold that the bar's turn had put on the devices' copy,
        // which therefore lasts for one update only.
        mouse->Wheel(120, 0);
        EXPECT_EQ(camera, c.cameraTurns + 1) << c.state << ": the next poll's turn reaches the camera";
    }
    m_Root->SetWheelTarget(nullptr);
    InputSystem::Get()->RemoveListener(&listener);
    InputSystem::Get()->SetPollInterval(interval);
}
