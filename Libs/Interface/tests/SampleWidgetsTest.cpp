/*
 * Drives the widget sample screen with simulated mouse input and checks the state each widget ends
 * up in. Input goes into the fixture's input state, and the frame that follows lets the root
 * update its hover and draw the screens. The tests find widgets by their layout names but click at
 * fixed screen positions, so moving a widget in the layout means changing the coordinates here.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelComboBox.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelPopupMenu.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Interface/VitrelSpinner.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/InputState.h"
#include "Platform/System/Clock.h"
#include "Platform/System/FileSystem.h"

namespace
{
// The sample's screen of every widget kind, read as the program reads layouts, in the sample's data folder,
// driven through the root by an input state of the test's own: moves, presses and releases, one frame each.
class SampleWidgetsTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(QV_SAMPLE_DATA));
        EngineFixture::SetUp();
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        // The input state is installed before the root is built and the screen activated, so both
        // find it in place.
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        m_Root = std::make_unique<cVitrel>(cString("inf/vitrel/widgets.inf"));
        m_Screen = m_Root->FindScreen("WidgetSample");
        ASSERT_NE(m_Screen, nullptr);
        m_Root->ActivateScreen(m_Screen);
        // One frame is drawn before any input, so the tests start from a screen that has been
        // through a full update.
        Frame();
    }
    void TearDown() override
    {
        // The root and its widgets go first, while the input state and the engine they were built
        // on still exist.
        m_Root.reset();
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
        EngineFixture::TearDown();
        FileOverrideDirectory = cString();
        Platform::SetCurrentDirectory(m_Previous);
    }
    void Frame()
    {
        m_Root->UpdateHover();
        m_Root->DrawScreens();
    }
    void MoveTo(int32_t x, int32_t y)
    {
        m_Input.MouseMove(x, y);
        Frame();
    }
    static constexpr int32_t kLeftButton = 1;
    static constexpr int32_t kRightButton = 2;
    // Down and up at the point (the root makes the press, the click and the release of them).
    void Click(int32_t x, int32_t y, int32_t key = kLeftButton)
    {
        // The pointer gets a frame of its own before the press, so the hover is already up to date
        // at the new point when the button goes down.
        MoveTo(x, y);
        m_Input.KeyDown(key);
        Frame();
        m_Input.KeyUp(key);
        Frame();
    }
    template <typename TWidget>
    TWidget* Find(const char* name)
    {
        // A missing name or a wrong type gives null and a failure with the widget's name. The
        // check is not a fatal one, because those can't be used in a function that returns a
        // value.
        auto* widget = dynamic_cast<TWidget*>(m_Screen->FindWidget(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::string m_Previous;
    Platform::FakeClock m_Clock;
    cInputState m_Input;
    std::unique_ptr<cVitrel> m_Root;
    cVitrelScreen* m_Screen = nullptr;
};

TEST_F(SampleWidgetsTest, EveryKindIsMadeByTheFactory)
{
    // The count covers the whole screen, so adding or removing a widget in the layout changes it.
    EXPECT_EQ(m_Screen->GetWidgetCount(), 24);
    Find<cVitrelImage>("Flag");
    Find<cVitrelSlider>("Volume");
    Find<cVitrelProgressBar>("Loading");
    Find<cVitrelCheckBox>("Sound");
    Find<cVitrelRadioButton>("Easy");
    Find<cVitrelSpinner>("Players");
    Find<cVitrelListBox>("Games");
    Find<cVitrelPopupMenu>("Orders");
    Find<cVitrelComboBox>("Map");
    Find<cVitrelModel>("Tank");
    EXPECT_TRUE(Find<cVitrelImage>("Flag")->IsLoaded());
}

TEST_F(SampleWidgetsTest, TheMouseDrivesEveryKind)
{
    Click(299, 30); // the slider's far end
    EXPECT_EQ(Find<cVitrelSlider>("Volume")->GetValue(), 4);
    Click(30, 85);
    EXPECT_TRUE(Find<cVitrelCheckBox>("Sound")->IsChecked());
    Click(30, 125);
    // Checking one radio button must also clear the other, which the next line checks.
    EXPECT_TRUE(Find<cVitrelRadioButton>("Hard")->IsChecked());
    EXPECT_FALSE(Find<cVitrelRadioButton>("Easy")->IsChecked());
    Click(205, 85); // the spinner's up button
    EXPECT_FLOAT_EQ(Find<cVitrelSpinner>("Players")->GetActValue(), 5.0f);
    // The spinner's value reaches a separate text widget, written as a whole number: 5, not 5.0.
    const cWString& shown = Find<cVitrelText>("PlayersText")->GetText();
    EXPECT_EQ(std::u16string(shown.GetText(), size_t(shown.GetLength())), u"5");

    cVitrelListBox* games = Find<cVitrelListBox>("Games");
    ASSERT_GT(games->GetVisibleLines(), 0);
    const int32_t row = int32_t(games->GetRowHeight());
    // Aims at the middle of the second row. With rows 16 high, y is 160 + 16 + 8 = 184, which
    // gives index 1.
    Click(30, 160 + row + row / 2);
    EXPECT_EQ(games->GetCursor(), 1);
    ASSERT_NE(games->GetCursorItem(), nullptr);
    EXPECT_STREQ(games->GetCursorItem()->GetText(), "Village");

    // The menu opens on the right button, takes the mouse while open and reports the entry chosen.
    cVitrelPopupMenu* orders = Find<cVitrelPopupMenu>("Orders");
    std::vector<int32_t> chosen;
    // The chosen entry is read inside the closing event, so the menu must still hold its hovered
    // index at that moment.
    orders->GetEvents().AddListener(kVitrelPopupClosed, -1,
                                    new cVitrelCall(this, [&chosen, orders] { chosen.push_back(orders->GetHovered()); }));
    Click(450, 50, kRightButton);
    EXPECT_TRUE(orders->IsOpen());
    const int32_t entry = orders->GetItem(0).GetHeight();
    ASSERT_GT(entry, 0);
    // Entries are counted down from the point of the opening click, y 50. With entries 20 high, y
    // is 50 + 20 + 10 = 80, inside entry 1.
    MoveTo(460, 50 + entry + entry / 2);
    EXPECT_EQ(m_Root->GetHovered(), orders);
    EXPECT_EQ(orders->GetHovered(), 1);
    Click(460, 50 + entry + entry / 2);
    EXPECT_FALSE(orders->IsOpen());
    // Comparing the whole list also proves that the menu reported its closing just once.
    EXPECT_EQ(chosen, (std::vector<int32_t>{1}));
    EXPECT_EQ(m_Root->GetOpenPopupMenu(), nullptr);
    // The combo box hovers as a base widget does.
    MoveTo(30, 245);
    EXPECT_TRUE(Find<cVitrelComboBox>("Map")->IsMouseOver());
}
} // namespace
