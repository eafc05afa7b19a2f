/*
 * Checks the countdown text and the in-game HUD panels against real widgets of the HUD screen.
 * Panels are driven from outside, by dispatching routed messages, by firing widget events straight
 * at their listeners or by calling them directly. The results are read from the widgets, from the
 * items' counters, from the messages the panels post and from the debug output. The fixture
 * supplies the message file that a message panel reads while it is constructed, and it puts the
 * global debug sink and the selection class id back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/tests/MessageTestSupport.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/HudPanels.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/tests/GameTestSupport.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
// Adds nothing to its base; it serves only as the sender that Dispatch needs for a selection
// message.
class cTestSelectionSender : public cReferencedObject
{
};

// Four sections, one for each combination that matters: text with speech, text alone, speech
// alone, and text with an empty speech entry. Only sections with a text become messages, so a
// panel counts three.
constexpr const char* kMessages = "[Mission_Start]\n{\n\tText = \"#iMSG_START#\"\n\tSpeech = \"Sounds/start.wav\"\n}\n"
                                  "[Reinforcements]\n{\n\tText = \"#iMSG_REINFORCE#\"\n}\n"
                                  "[SpeechOnly]\n{\n\tSpeech = \"Sounds/lost.wav\"\n}\n"
                                  "[EmptySpeech]\n{\n\tText = \"#iMSG_EMPTY#\"\n\tSpeech = \"\"\n}\n";

// The debug sink is a plain function, so it reaches the running test's list through this pointer.
// It is null outside a test of this fixture, and reports are then dropped.
std::vector<std::string>* g_PanelReports = nullptr;

void CollectPanelReport(const char* text, void*)
{
    if (g_PanelReports != nullptr)
        g_PanelReports->push_back(text);
}

using cPanelListener = MessageTest::cMessageCounter;

// Adds a message file and a captured debug output to the game fixture.
class HudPanels : public GameTest::cGameTest
{
protected:
    // The base comes first because it provides the work folder into which the message file is
    // written. The list is connected before the sink is installed, so no report is lost.
    void SetUp() override
    {
        cGameTest::SetUp();
        std::filesystem::create_directories("Inf");
        WorkFolderTest::WriteCrLfFile("Inf/messages.inf", kMessages);
        g_PanelReports = &m_Reports;
        m_PreviousSink = Platform::SetDebugOutputSink(&CollectPanelReport, nullptr, &m_PreviousContext);
    }
    // The old sink returns before the list is disconnected. The selection class id is global too
    // and is reset so that the next test does not inherit it. The base goes last, as it was set up
    // first.
    void TearDown() override
    {
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        g_PanelReports = nullptr;
        SetSelectionMessageClassId(kUnsetMessageType);
        cGameTest::TearDown();
    }
    static cVitrelWidget* Hud(const char* name) { return GetInterfaceRoot()->FindWidget(kHudScreen, name); }
    static cVitrelText* Text(const char* name) { return FindTextWidget(kHudScreen, name); }
    // Filters on the class id of cHUDPanel and one message number, not on a particular panel. The
    // tests therefore compare the listener's last sender when it matters which panel spoke.
    void Listen(cPanelListener& listener, int32_t number)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cPanelListener::OnMessage>(
            &listener, cMessageListener::kFilterType, nullptr, int32_t(cHUDPanel::GetClassDescriptor()->GetClassId()),
            number));
    }

    std::vector<std::string> m_Reports;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};

TEST(CountDownText, ShowsWholeMinutesAndSeconds)
{
    struct Case
    {
        float seconds;
        const char* text;
    };
    // Parts of a second are cut off, not rounded: 59.9 still shows 00:59. 125 seconds are 2 * 60 +
    // 5, so 02:05. Minutes do not carry over into hours, so 3600 seconds show 60:00.
    const Case kCases[] = {
        {0.0f, "00:00"},   {59.0f, "00:59"},   {59.9f, "00:59"}, {60.0f, "01:00"},
        {125.0f, "02:05"}, {3599.0f, "59:59"}, {3600.0f, "60:00"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FormatCountDown(c.seconds), cString(c.text)) << c.seconds;
}

TEST_F(HudPanels, TheDescriptorsNameTheirClassesBasesAndProperties)
{
    cClassDescriptor* panel = cClassRegistry::FindClass("cHUDPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsCreatable());
    EXPECT_EQ(panel->GetBase(), cReferencedObject::GetClassDescriptor());
    ASSERT_NE(panel->FindProperty("Visible"), nullptr);
    EXPECT_EQ(panel->FindProperty("Visible")->GetKind(), kPropertyBool);

    cClassDescriptor* countDown = cClassRegistry::FindClass("cCountDown");
    ASSERT_NE(countDown, nullptr);
    EXPECT_TRUE(countDown->IsCreatable());
    EXPECT_EQ(countDown->GetBase(), panel);
    const tArray<cString>& names = countDown->GetAllPropertyNames();
    ASSERT_GE(names.GetCount(), 3);
    // Counted from the end, because bases further up may put names of their own in front.
    // Inherited names come before a class's own, so Visible of the panel precedes Active and
    // VitrelTextName.
    EXPECT_EQ(names[names.GetCount() - 3], "Visible");
    EXPECT_EQ(names[names.GetCount() - 2], "Active");
    EXPECT_EQ(names[names.GetCount() - 1], "VitrelTextName");
    EXPECT_EQ(countDown->FindProperty("Active")->GetKind(), kPropertyBool);
    EXPECT_EQ(countDown->FindProperty("VitrelTextName")->GetKind(), kPropertyString);

    // Creates the object through its descriptor alone, as code that knows only the class name
    // would. The instance belongs to the caller and is deleted below.
    cObject* made = countDown->CreateInstance();
    auto* madeCountDown = dynamic_cast<cCountDown*>(made);
    ASSERT_NE(madeCountDown, nullptr);
    EXPECT_TRUE(madeCountDown->GetVisible());
    EXPECT_FALSE(madeCountDown->GetActive());
    EXPECT_TRUE(madeCountDown->GetVitrelTextName().IsEmpty());
    EXPECT_EQ(madeCountDown->GetTextWidget(), nullptr);
    // Without a world there is no countdown.
    EXPECT_EQ(madeCountDown->GetCountDown(), -1);
    // Setting the name through the reflected property must have the same effect as setting it in
    // code: the widget of that name is found afterwards.
    countDown->FindProperty("VitrelTextName")->SetString(made, kCountDownWidget);
    EXPECT_EQ(madeCountDown->GetTextWidget(), Hud(kCountDownWidget));
    delete made;

    // The item panel has no descriptor of its own.
    cHUDItemPanel items;
    // An object of the derived class therefore reports the descriptor of cHUDPanel, and reflection
    // cannot tell the two apart.
    EXPECT_EQ(items.GetDescriptor(), panel);
}

TEST_F(HudPanels, AnOpenItemPanelRefreshesItsItemsOnEverySelectionChange)
{
    cTestSelectionSender selection;
    // Any id will do as long as it differs from the panel's own class; it only has to match the
    // one used in Dispatch below.
    SetSelectionMessageClassId(int32_t(cHUDPanel::GetClassDescriptor()->GetClassId()) + 1000);
    const int32_t selectionClass = GetSelectionMessageClassId();
    cHUDItemPanel panel;
    auto* first = new cHUDItem(7);
    auto* second = new cHUDItem(9);
    // Shares number 9 with the item before it. Whatever goes to all items must reach both, while a
    // lookup by number must stop at the first.
    auto* twin = new cHUDItem(9);
    panel.AddItem(first);
    panel.AddItem(second);
    panel.AddItem(twin);
    cHUDItem owner(1);
    panel.SetOwnerItem(&owner);
    EXPECT_EQ(*panel.GetOwnerItemAddress(), &owner);

    GetMessageManager()->Dispatch(&selection, selectionClass, kSelectionMsgChanged);
    EXPECT_EQ(first->updates, 0) << "a closed panel does not listen";

    panel.Activate();
    EXPECT_TRUE(panel.IsActive());
    EXPECT_TRUE(panel.GetVisible());
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(twin->IsVisible());
    // Opening the panel refreshes the items once by itself. The dispatch that follows brings the
    // count to 2.
    EXPECT_EQ(first->updates, 1);
    GetMessageManager()->Dispatch(&selection, selectionClass, kSelectionMsgChanged);
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(twin->updates, 2);

    EXPECT_EQ(panel.FindItem(9), second);
    EXPECT_EQ(panel.FindItem(3), nullptr);
    panel.ShowItem(9);
    // No item has the number 3, so this call must change nothing.
    panel.ShowItem(3);
    EXPECT_EQ(second->shows, 1);
    EXPECT_EQ(twin->shows, 0);

    // With false the owner item is left alone; the close with true further down updates it once.
    panel.Deactivate(false);
    EXPECT_EQ(owner.updates, 0);
    EXPECT_FALSE(first->IsVisible());
    GetMessageManager()->Dispatch(&selection, selectionClass, kSelectionMsgChanged);
    // Still 2: closing the panel has ended its listening, so the selection change just sent did
    // not arrive.
    EXPECT_EQ(first->updates, 2);
    panel.Activate();
    panel.Deactivate(true);
    EXPECT_EQ(owner.updates, 1);
}

TEST_F(HudPanels, TheMessagePanelFindsItsWidgetsAndReadsTheMessagesWithText)
{
    // The image covers 40 by 20 from (100, 50), so its centre is (100 + 20, 50 + 10) = (120, 60).
    // It is shown beforehand so that finding it hidden later is the constructor's doing.
    Hud("MsgPanel_Image")->SetRect(100.0f, 50.0f, 40.0f, 20.0f);
    Hud("MsgPanel_Image")->Show(true);
    cHUDMessagePanel panel("MsgPanel_BackGround", "MsgPanel_Image", "MsgPanel_Text", "MsgPanel_Button");
    EXPECT_EQ(panel.GetBackground(), Hud("MsgPanel_BackGround"));
    EXPECT_EQ(panel.GetButton(), Hud("MsgPanel_Button"));
    EXPECT_EQ(panel.GetImageCentre().x, 120.0f);
    EXPECT_EQ(panel.GetImageCentre().y, 60.0f);
    EXPECT_FALSE(Hud("MsgPanel_Image")->IsShown());
    EXPECT_FALSE(panel.GetVisible());
    EXPECT_FALSE(Hud("MsgPanel_Text")->IsShown());

    EXPECT_EQ(panel.GetMessageCount(), 3);
    // A section without a text is left out altogether; its speech alone does not make it a
    // message.
    EXPECT_EQ(panel.FindMessage("SpeechOnly"), nullptr);
    const sHUDMessage* start = panel.FindMessage("Mission_Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Text, "#iMSG_START#");
    ASSERT_NE(start->Speech, nullptr);
    EXPECT_EQ(start->Speech->FileName, "Sounds/start.wav");
    EXPECT_TRUE(start->Speech->Streamed);
    ASSERT_NE(panel.FindMessage("Reinforcements"), nullptr);
    EXPECT_EQ(panel.FindMessage("Reinforcements")->Speech, nullptr);
    ASSERT_NE(panel.FindMessage("EmptySpeech"), nullptr);
    // An empty file name counts as no speech, so code that plays a message needs to test only the
    // pointer.
    EXPECT_EQ(panel.FindMessage("EmptySpeech")->Speech, nullptr);

    EXPECT_TRUE(panel.ShowMessage("Reinforcements"));
    EXPECT_TRUE(panel.GetVisible());
    EXPECT_EQ(cString(Text("MsgPanel_Text")->GetText()), "#iMSG_REINFORCE#");
    EXPECT_TRUE(Hud("MsgPanel_Text")->IsShown());
}

TEST_F(HudPanels, AMessageBeyondTheTableShowsNothingAndIsReportedOnce)
{
    cHUDMessagePanel panel("MsgPanel_BackGround", "MsgPanel_Image", "MsgPanel_Text", "MsgPanel_Button");
    // Asked for twice under the same name, to show that both calls fail but only the first is
    // reported.
    EXPECT_FALSE(panel.ShowMessage("Bridge_Lost"));
    EXPECT_FALSE(panel.ShowMessage("Bridge_Lost"));
    EXPECT_EQ(panel.FindMessage("Bridge_Lost"), nullptr);
    EXPECT_FALSE(panel.GetVisible());
    EXPECT_TRUE(cString(Text("MsgPanel_Text")->GetText()).IsEmpty());
    int32_t reports = 0;
    // Other code may write to the debug output as well, so only lines with this message's name are
    // counted.
    for (const std::string& report : m_Reports)
        if (report.find("Bridge_Lost") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(HudPanels, TheButtonAndTheEndOfTheSpeechArePostedAsPanelMessages)
{
    cPanelListener ok;
    cPanelListener finished;
    Listen(ok, kHUDPanelMsgOkPressed);
    Listen(finished, kHUDPanelMsgSpeechFinished);
    {
        // The inner block ends the panel's life while the widgets and both listeners live on,
        // which the checks after it depend on.
        cHUDMessagePanel panel("MsgPanel_BackGround", "MsgPanel_Image", "MsgPanel_Text", "MsgPanel_Button");
        Hud("MsgPanel_Button")->GetEvents().FireEventToListeners(kWidgetEventReleasedLeft);
        EXPECT_EQ(ok.count, 1);
        EXPECT_EQ(ok.lastValue, 666.666f);
        EXPECT_EQ(ok.lastSender, &panel);
        EXPECT_EQ(finished.count, 0);
        // Called directly in place of a sound coming to its end; no speech is played in this test.
        panel.OnSpeechFinished();
        EXPECT_EQ(finished.count, 1);
    }
    // A panel that is gone leaves nothing behind on its widgets.
    Hud("MsgPanel_Button")->GetEvents().FireEventToListeners(kWidgetEventReleasedLeft);
    Hud("MsgPanel_Text")->GetEvents().FireEventToListeners(kWidgetEventRepeat);
    EXPECT_EQ(ok.count, 1);
    EXPECT_EQ(Hud("MsgPanel_Button")->GetEvents().GetCount(), 0);
}

TEST_F(HudPanels, AMissingMessageFileIsRaisedAndLeavesNoHandlerOnTheWidgets)
{
    // The fixture has written the file, so it is taken away before the panel is constructed.
    std::filesystem::remove("Inf/messages.inf");
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>(
        [] { cHUDMessagePanel panel("MsgPanel_BackGround", "MsgPanel_Image", "MsgPanel_Text", "MsgPanel_Button"); },
        "FileException", "Inf/messages.inf", QvTest::TextMatch::Contains));
    // A constructor that throws is never followed by the object's destructor, so clean-up placed
    // there would not run. Handlers left on these widgets would point at a panel that never came
    // to exist.
    EXPECT_EQ(Hud("MsgPanel_Button")->GetEvents().GetCount(), 0);
    EXPECT_EQ(Hud("MsgPanel_Text")->GetEvents().GetCount(), 0);
}
} // namespace
