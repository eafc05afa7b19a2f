/*
 * Checks a single screen: how it builds widgets from layout sections, finds the one under a point,
 * and passes activation, messages and events to its handlers. Make reads the layout text and
 * builds a screen from its first section, and Note records chosen events as "name:event" in
 * m_Events. Widgets are looked up by name, while WidgetAt answers from a hit index that Draw
 * brings up to date. A test that asks for a point therefore activates and draws the screen first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"

using VitrelTest::Layout;

namespace
{
// A screen of its own section; the root is made empty so that widgets find it.
class VitrelScreenTest : public VitrelTest::cInputFixture
{
protected:
    void SetUp() override
    {
        cInputFixture::SetUp();
        m_Root = std::make_unique<cVitrel>();
    }
    void TearDown() override
    {
        // The screen goes before the root, because its widgets look the root up.
        m_Screen.reset();
        m_Root.reset();
        cInputFixture::TearDown();
    }
    cVitrelScreen& Make(const std::string& text)
    {
        m_File = Layout(text);
        // The second argument is the screen's position, which the factory test reads back as 3.
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 3);
        return *m_Screen;
    }
    // Notes the widget's or screen's events as "name:event".
    void Note(cEventListenerList& list, const std::string& name, std::initializer_list<int32_t> events)
    {
        for (int32_t event : events)
            list.AddListener(event, -1, new cVitrelCall(this, [this, name, event] { m_Events.push_back(name + ":" + std::to_string(event)); }));
    }

    std::unique_ptr<cVitrel> m_Root;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    std::vector<std::string> m_Events;
};

TEST_F(VitrelScreenTest, AWidgetOfOnlyItsTypeHasTheDefaults)
{
    cVitrelScreen& screen = Make("[S]\n{\n[W]\n{\ntype = ComboBox\n}\n}\n");
    cVitrelWidget* w = screen.FindWidget("W");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsEnabled());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_TRUE(w->CapturesMouse());
    EXPECT_FALSE(w->IsTransparent());
    EXPECT_EQ(w->GetTabOrder(), -1);
    EXPECT_FLOAT_EQ(w->GetStaticPressTime(), -1.0f);
    EXPECT_EQ(w->GetImages().GetCount(), 0);
    EXPECT_EQ(w->GetSounds().GetCount(), 0);
    EXPECT_TRUE(w->GetToolTip()->GetText().IsEmpty());
    // Widget numbers start at 1, not 0.
    EXPECT_EQ(w->GetIndex(), 1);
    Note(w->GetEvents(), "W", {23, 24});
    w->UpdateStateImage();
    w->Draw();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"W:23", "W:24"}));
    // Without any image, updating the state image leaves no current one, and drawing still fires
    // both of its events.
    EXPECT_FALSE(w->GetImages().GetCurrent());
}

TEST_F(VitrelScreenTest, TheCommonKeysAreReadAndAStarToolTipNamesTheWidget)
{
    // The lower-case "capturesmouse" is still read. Numbers are cut or taken as switches: TabOrder
    // = 3.9 gives 3 and Transparent = 1.5 counts as on.
    cVitrelScreen& screen = Make(
        "[S]\n{\n[W]\n{\ntype = Button\ncapturesmouse = 0\nTransparent = 1.5\nTabOrder = 3.9\nStaticPressTime = 0.25\n"
        "Enabled = 0\nToolTip = *\nChildren = A, B\n}\n}\n");
    cVitrelWidget* w = screen.FindWidget("W");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->CapturesMouse());
    EXPECT_TRUE(w->IsTransparent());
    EXPECT_EQ(w->GetTabOrder(), 3);
    EXPECT_FLOAT_EQ(w->GetStaticPressTime(), 0.25f);
    EXPECT_FALSE(w->IsEnabled());
    EXPECT_EQ(w->GetChildren(), (std::vector<cString>{cString("A"), cString("B")}));
    // A lone star is replaced by a generated text, so the test checks its opening stars and the
    // widget's name inside it.
    const std::string tip = w->GetToolTip()->GetText().GetText();
    EXPECT_EQ(tip.substr(0, 4), "****");
    EXPECT_NE(tip.find("Name:'W' ****"), std::string::npos) << tip;
}

TEST_F(VitrelScreenTest, ActivationTogglesOnceAndCarriesTheChildren)
{
    cVitrelScreen& screen = Make("[S]\n{\n[Panel]\n{\ntype = Button\nVisible = 0\nChildren = Label\n}\n"
                                 "[Label]\n{\ntype = Text\nToolTip = Hi\nVisible = 0\nTwoDArea = 0, 0, 10, 10\n}\n}\n");
    cVitrelWidget* panel = screen.FindWidget("Panel");
    cVitrelWidget* label = screen.FindWidget("Label");
    EXPECT_FALSE(label->IsVisible()) << "children are not touched at construction";
    screen.ActivateScreen();
    screen.Draw();
    EXPECT_EQ(screen.WidgetAt(5, 5), nullptr) << "a hidden widget is not in the map";
    Note(panel->GetEvents(), "Panel", {25, 27});
    // The second call finds the panel already active and fires nothing, so 25 is noted once. The
    // label, named in Children, becomes visible along with it.
    panel->Activate();
    panel->Activate();
    EXPECT_TRUE(label->IsVisible());
    // The label can be hit only after this draw has put it into the map.
    screen.Draw();
    EXPECT_EQ(screen.WidgetAt(5, 5), label);
    panel->Deactivate();
    panel->Deactivate();
    EXPECT_FALSE(label->IsVisible());
    EXPECT_EQ(m_Events, (std::vector<std::string>{"Panel:25", "Panel:27"}));
}

TEST_F(VitrelScreenTest, TheImageIsDisabledBeforeMouseOverBeforeBackground)
{
    // An image key takes a file and, if there are exactly two values, a name. One value or three
    // give the name "Default".
    cVitrelScreen& screen = Make("[S]\n{\n[W]\n{\ntype = Button\nBackgroundImage = back.tga\nMouseOverImage = over.tga, Over\n"
                                 "DisableImage = off.tga, Off, extra\n}\n[Plain]\n{\ntype = Button\nBackgroundImage = back.tga\n}\n}\n");
    cVitrelWidget* w = screen.FindWidget("W");
    ASSERT_EQ(w->GetImages().GetCount(), 3);
    EXPECT_EQ(w->GetImages().GetName(w->GetBackgroundImage()), "Default");
    EXPECT_EQ(w->GetImages().GetName(w->GetMouseOverImage()), "Over");
    EXPECT_EQ(w->GetImages().GetName(w->GetDisableImage()), "Default") << "three values: the name is the default";
    w->UpdateStateImage();
    EXPECT_EQ(w->GetImages().GetCurrentIndex(), w->GetBackgroundImage());
    cVitrelInputEvent entered;
    entered.Kind = kVitrelMouseEntered;
    w->OnMouseEvent(entered);
    w->UpdateStateImage();
    EXPECT_EQ(w->GetImages().GetCurrentIndex(), w->GetMouseOverImage());
    // The mouse is still over the widget, so this shows that the disabled image outranks the
    // mouse-over one.
    w->SetEnabled(false);
    w->UpdateStateImage();
    EXPECT_EQ(w->GetImages().GetCurrentIndex(), w->GetDisableImage());
    // Without a disabled image the current one stays.
    cVitrelWidget* plain = screen.FindWidget("Plain");
    plain->UpdateStateImage();
    plain->SetEnabled(false);
    plain->UpdateStateImage();
    EXPECT_EQ(plain->GetImages().GetCurrentIndex(), plain->GetBackgroundImage());
}

TEST_F(VitrelScreenTest, TheFactoryNamesMovesAndNumbersTheWidgetsOfKnownTypes)
{
    cVitrelScreen& screen = Make("[S]\n{\nGeneralMessagePos = 7\nDisableUserInput = 0\n[First]\n{\ntype = Text\n}\n}\n");
    EXPECT_FLOAT_EQ(screen.GetGeneralMessagePos().x, 7.0f);
    EXPECT_FLOAT_EQ(screen.GetGeneralMessagePos().y, 0.0f) << "one value leaves the other 0";
    EXPECT_EQ(screen.GetPosition(), 3);
    // The counter holds the number the next widget will get. "First" has taken 1, so this is 2.
    const int32_t before = screen.GetWidgetCounter();
    auto rows = Layout("[Rows]\n{\n[Row]\n{\ntype = Button\nTwoDArea = 0, 0, 50, 50\n}\n[Note]\n{\nText = no type\n}\n"
                       "[Lower]\n{\ntype = button\n}\n[Label]\n{\ntype = Text\n}\n}\n");
    const tVec2 offset(10, 20);
    // The pattern turns "Row" into "Row_2", and the offset moves each rectangle without changing
    // its size: (0, 0, 50, 50) becomes (10, 20, 50, 50).
    screen.CreateWidgets(*rows->GetRoot().GetSection(0), "%s_2", &offset);
    EXPECT_EQ(screen.FindWidget("Row"), nullptr);
    cVitrelWidget* row = screen.FindWidget("Row_2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(screen.FindWidget("Lower_2"), nullptr) << "the type is compared with its case";
    EXPECT_EQ(screen.FindWidget("Note_2"), nullptr);
    cVitrelWidget* label = screen.FindWidget("Label_2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(row->GetIndex(), before);
    // The sections without a known type, Note and Lower, use up no number, so Label comes directly
    // after Row.
    EXPECT_EQ(label->GetIndex(), before + 1);
    EXPECT_EQ(screen.GetWidget(label->GetIndex() - 1), label) << "serial = 1-based position";
    const tVitrelRect& rect = row->GetLayout().GetRects()[0];
    EXPECT_FLOAT_EQ(rect.x, 10.0f);
    EXPECT_FLOAT_EQ(rect.y, 20.0f);
    EXPECT_FLOAT_EQ(rect.w, 50.0f);
    EXPECT_FLOAT_EQ(rect.h, 50.0f);
    EXPECT_NE(dynamic_cast<cVitrelText*>(label), nullptr);
    screen.ActivateScreen();
    screen.Draw();
    // The point is inside the moved rectangle, which reaches from (10, 20) to (60, 70).
    EXPECT_EQ(screen.WidgetAt(30, 40), row);
}

TEST_F(VitrelScreenTest, TheTopmostWidgetOwnsTheOverlapAndATransparentOneIsNeverHit)
{
    cVitrelScreen& screen = Make("[S]\n{\n[Below]\n{\ntype = Button\nTwoDArea = 0, 0, 100, 100\n}\n"
                                 "[Above]\n{\ntype = Button\nTwoDArea = 50, 50, 100, 100\n}\n"
                                 "[Glass]\n{\ntype = Button\nTransparent = 1\nTwoDArea = 0, 0, 200, 200\n}\n}\n");
    screen.ActivateScreen();
    screen.Draw();
    // Both buttons cover this point, and the one later in the layout wins. Glass comes later
    // still, but it is transparent and is passed over.
    EXPECT_EQ(screen.WidgetAt(60, 60), screen.FindWidget("Above"));
    EXPECT_EQ(screen.WidgetAt(10, 10), screen.FindWidget("Below"));
    // Only Glass covers this point, so nothing is found.
    EXPECT_EQ(screen.WidgetAt(180, 180), nullptr);
    screen.SetUserInputDisabled(true);
    EXPECT_EQ(screen.WidgetAt(60, 60), nullptr);
}

TEST_F(VitrelScreenTest, AHandlerOfActivationAddingTheNextEventIsCalledByThatEvent)
{
    cVitrelScreen& screen = Make("[S]\n{\n}\n");
    screen.AddEventHandler(25, new cVitrelCall(this, [&] {
        m_Events.push_back("25");
        // Added while 25 is being handled, and still in time for 26, which the same ActivateScreen
        // call fires next.
        screen.AddEventHandler(26, new cVitrelCall(this, [&] { m_Events.push_back("26"); }));
    }));
    screen.ActivateScreen();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"25", "26"}));
    // The state lasts until the first draw after the activation, not just for the length of the
    // call.
    EXPECT_TRUE(screen.IsJustActivated());
    screen.Draw();
    EXPECT_FALSE(screen.IsJustActivated());
}

TEST_F(VitrelScreenTest, AHandlerAddingAnotherOfItsEventIsReplacedAfterItsCall)
{
    cVitrelScreen& screen = Make("[S]\n{\n}\n");
    screen.AddEventHandler(25, new cVitrelCall(this, [&] {
        m_Events.push_back("first");
        // The new handler takes the place of the one that is running. The running call finishes,
        // and the new handler waits for the next activation, so it does not fire in this one.
        screen.AddEventHandler(25, new cVitrelCall(this, [&] { m_Events.push_back("second"); }));
    }));
    screen.ActivateScreen();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"first"}));
    // One handler per event remains after the replacement, not two.
    EXPECT_EQ(screen.GetHandlerCount(), 1);
    screen.DeactivateScreen();
    screen.ActivateScreen();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"first", "second"}));
}

TEST_F(VitrelScreenTest, AHandlerThatDeactivatesTheScreenStopsTheWidgetsActivation)
{
    cVitrelScreen& screen = Make("[S]\n{\n[W]\n{\ntype = Button\n}\n}\n");
    Note(screen.FindWidget("W")->GetEvents(), "W", {25});
    // The screen is switched off in the middle of its own activation, at event 25.
    screen.AddEventHandler(25, new cVitrelCall(this, [&] { screen.DeactivateScreen(); }));
    Note(screen.GetEvents(), "S", {26});
    screen.ActivateScreen();
    // The widget never hears its 25, because the screen was no longer active when its turn came,
    // but the screen still fires 26.
    EXPECT_EQ(m_Events, (std::vector<std::string>{"S:26"}));
    // No draw has followed, so the just-activated mark stays although the screen is off.
    EXPECT_TRUE(screen.IsJustActivated());
    EXPECT_FALSE(screen.IsActive());
}

// One message to send, by kind and button, with the events the screen must fire for it, in order.
struct tMessageCase
{
    int32_t kind;
    int32_t button;
    std::vector<std::string> events;
};

TEST_F(VitrelScreenTest, MessagesFireTheirScreenEventsThenTheButtonsOwn)
{
    // Pressed, down and released fire a general event first and then one for the button: down is
    // 4, followed by 8, 9 or 10 for button 1, 4 or 2. Button 3 has no release event of its own, so
    // only 6 comes. Entering, gaining focus and characters fire nothing on the screen.
    const tMessageCase cases[] = {
        {kVitrelMousePressed, 1, {"S:5", "S:11"}}, {kVitrelMouseDown, 1, {"S:4", "S:8"}},
        {kVitrelMouseDown, 4, {"S:4", "S:9"}},     {kVitrelMouseDown, 2, {"S:4", "S:10"}},
        {kVitrelMouseReleased, 4, {"S:6", "S:16"}}, {kVitrelMousePressed, 2, {"S:5", "S:13"}},
        {kVitrelMouseReleased, 3, {"S:6"}},        {kVitrelDoubleClick, 1, {"S:17"}},
        {kVitrelKeyDown, 0, {"S:18"}},             {kVitrelKeyReleased, 0, {"S:19"}},
        {kVitrelKeyPressed, 0, {"S:20"}},          {kVitrelMouseMoved, 0, {"S:2"}},
        {kVitrelWheel, 0, {"S:3"}},                {kVitrelMouseEntered, 0, {}},
        {kVitrelFocusGained, 0, {}},               {kVitrelCharacter, 0, {}},
    };
    cVitrelScreen& screen = Make("[S]\n{\n}\n");
    // Listening to every number from 0 to 29 makes an unexpected event show up as a failure too.
    for (int32_t event = 0; event < 30; ++event)
        Note(screen.GetEvents(), "S", {event});
    for (const tMessageCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        m_Events.clear();
        tVitrelMessage message;
        message.Kind = c.kind;
        message.Button = c.button;
        screen.HandleMessage(message);
        EXPECT_EQ(m_Events, c.events);
    }
}

TEST_F(VitrelScreenTest, OnlyAScreenWithALiveWheelHandlerWantsTheWheel)
{
    cVitrelScreen& screen = Make("[S]\n{\n}\n");
    tVitrelMessage wheel;
    wheel.Kind = kVitrelWheel;
    tVitrelMessage other;
    other.Kind = kVitrelKeyDown;
    // The root relies on this answer to let the wheel fall through to a lower screen. Other
    // messages are wanted without any handler.
    EXPECT_FALSE(screen.WantsMessage(wheel));
    EXPECT_TRUE(screen.WantsMessage(other));
    screen.AddEventHandler(3, new cVitrelCall(this, [] {}));
    EXPECT_TRUE(screen.WantsMessage(wheel));
    // Handlers are removed by event and owner; the owner is the first argument given to
    // cVitrelCall.
    screen.RemoveEventHandlers(3, this);
    EXPECT_FALSE(screen.WantsMessage(wheel));
}

TEST_F(VitrelScreenTest, TheHitIndexIsRebuiltOnlyWhenAWidgetChanged)
{
    cVitrelScreen& screen = Make("[S]\n{\n[W]\n{\ntype = Button\nTwoDArea = 0, 0, 10, 10\n}\n}\n");
    screen.ActivateScreen();
    screen.Draw();
    const int32_t builds = screen.GetHitIndexBuilds();
    screen.Draw();
    // Marking the screen dirty makes the draw look again, but it rebuilds the index only when it
    // finds a widget changed.
    screen.MarkDirty();
    screen.Draw();
    EXPECT_EQ(screen.GetHitIndexBuilds(), builds) << "flags set but nothing changed";
    screen.FindWidget("W")->Deactivate();
    screen.Draw();
    // Deactivating the widget is a real change, so the next draw rebuilds once and its point no
    // longer finds anything.
    EXPECT_EQ(screen.GetHitIndexBuilds(), builds + 1);
    EXPECT_EQ(screen.WidgetAt(5, 5), nullptr);
}
} // namespace
