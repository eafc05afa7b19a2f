/*
 * Checks how a dialog object connects its methods to the events of a screen, its widgets and its
 * shortcuts, and how those connections end. A logging dialog writes a line for each event it
 * hears, and the tests compare that log with the expected order after firing events or switching
 * screens. The three kinds of target differ: widget handlers add up, while a screen event or a
 * shortcut keeps only the newest one. Dialogs find their screen by name when they are made, so the
 * layout must exist before them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// A screen that logs what it hears; the step under test attaches its handlers.
class cLoggingDialog : public cDialog
{
public:
    explicit cLoggingDialog(const char* name) : cDialog(cString(name)) {}

    // The logged text begins with the number of the event the tests attach the handler to, so a
    // log reads as the sequence of events.
    void OnShow() { log.push_back("25"); }
    void OnShowAgain() { log.push_back("25 again"); }
    // Leaves the screen from inside the event that announces it, while the activation is still
    // under way.
    void OnShowAndLeave()
    {
        log.push_back("25 leaves");
        CloseDialog();
    }
    void OnShownWithWidgets() { log.push_back("26"); }
    void OnLeft() { log.push_back("27"); }
    void OnFirstPress() { log.push_back("11 first"); }
    // Adds a third handler to the list that is being fired at that moment. The flag is cleared
    // afterwards, so later firings do not add another copy.
    void OnSecondPress()
    {
        log.push_back("11 second");
        if (attachWhilePressed)
            AddWidgetHandler<&cLoggingDialog::OnLatePress>("Button", 11);
        attachWhilePressed = false;
    }
    void OnLatePress() { log.push_back("11 late"); }
    void OnWidgetShown() { log.push_back("widget 25"); }
    void OnKey() { log.push_back("19"); }
    void OnKeyReplacing() { log.push_back("19 second"); }
    // Removes the very handler that is running; the entry is logged before the removal.
    void OnKeyClosing()
    {
        log.push_back("19 closes");
        RemoveShortcutHandlers("Enter");
    }

    std::vector<std::string> log;
    // Set by a test just before a firing and cleared by OnSecondPress, so it works for one firing
    // only.
    bool attachWhilePressed = false;
};

class DialogTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // Two shortcuts share the name Enter, with the keys 13 and 32, so a handler attached by
        // name has to reach both. The second screen serves as the target of switches.
        MakeLayout(Screen("Menu", "shortcut = Enter, 13\nshortcut = Enter, 32\n" + Widget("Button", "Button", "TwoDArea = 0, 0, 10, 10\n")) +
                   Screen("Other"));
    }
    // Holds listeners made with new, each beside the name of the widget it listens to; the test
    // that fills it must also Delete them.
    std::vector<std::pair<cLoggingDialog*, std::string>> m_Listeners;
    // The index counts within the screen's table; the menu's two Enter shortcuts are 0 and 1.
    static cVitrelShortcut* Shortcut(const char* screen, int32_t index)
    {
        return ScreenNamed(screen)->GetShortcuts().GetAt(index);
    }
};

TEST_F(DialogTest, ScreenEventsFollowTheActivationRules)
{
    struct tCase
    {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture and work only on the
        // dialog passed in.
        void (*attach)(cLoggingDialog&);
        void (*act)(cLoggingDialog&);
        std::vector<std::string> log;
        bool activeAfter;
    };
    const tCase cases[] = {
        {"a second activation fires nothing",
         [](cLoggingDialog& d) { d.AddScreenHandler<&cLoggingDialog::OnShow>(25); },
         [](cLoggingDialog& d) {
             d.GetScreen()->ActivateScreen();
             d.GetScreen()->ActivateScreen();
         },
         {"25"}, true},
        {"leaving a screen not shown fires nothing",
         [](cLoggingDialog& d) { d.AddScreenHandler<&cLoggingDialog::OnLeft>(27); },
         [](cLoggingDialog& d) { d.CloseDialog(); }, {}, false},
        {"a 25 that leaves its screen keeps the widgets from showing; 26 still comes",
         [](cLoggingDialog& d) {
             // The expected log has no "widget 25", because the screen was already left when its
             // widgets would have shown, yet it does have the 26.
             d.AddScreenHandler<&cLoggingDialog::OnShowAndLeave>(25);
             d.AddScreenHandler<&cLoggingDialog::OnShownWithWidgets>(26);
             d.AddWidgetHandler<&cLoggingDialog::OnWidgetShown>("Button", 25);
         },
         [](cLoggingDialog& d) { d.GetScreen()->ActivateScreen(); }, {"25 leaves", "26"}, false},
        {"a second 25 of the screen replaces the first",
         [](cLoggingDialog& d) {
             // Both are attached for the same event, and only the later one may log; widget events
             // behave differently, as the next test shows.
             d.AddScreenHandler<&cLoggingDialog::OnShow>(25);
             d.AddScreenHandler<&cLoggingDialog::OnShowAgain>(25);
         },
         [](cLoggingDialog& d) { d.GetScreen()->ActivateScreen(); }, {"25 again"}, true},
        {"the switch leaves the own screen before the target shows",
         [](cLoggingDialog& d) { d.AddScreenHandler<&cLoggingDialog::OnLeft>(27); },
         [](cLoggingDialog& d) {
             d.GetScreen()->ActivateScreen();
             // Drops what the activation may have logged, so the row judges the switch alone.
             d.log.clear();
             d.SwitchTo("Other");
             d.log.push_back(ScreenNamed("Other")->IsActive() ? "Other shown" : "Other hidden");
         },
         {"27", "Other shown"}, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh layout for each row, so no screen is still active from the row before. The
        // dialog is made after it and is gone before the next layout replaces the screen it is
        // bound to.
        MakeLayout(Screen("Menu", Widget("Button", "Button", "TwoDArea = 0, 0, 10, 10\n")) + Screen("Other"));
        cLoggingDialog dialog("Menu");
        c.attach(dialog);
        c.act(dialog);
        EXPECT_EQ(dialog.log, c.log);
        EXPECT_EQ(dialog.IsShown(), c.activeAfter);
    }
}

TEST_F(DialogTest, WidgetHandlersAppendAndOneAttachedWhileFiringRunsFromTheNextFiring)
{
    cLoggingDialog dialog("Menu");
    dialog.AddWidgetHandler<&cLoggingDialog::OnFirstPress>("Button", 11);
    dialog.AddWidgetHandler<&cLoggingDialog::OnSecondPress>("Button", 11);
    // Arms the second handler to attach the late one during the coming firing.
    dialog.attachWhilePressed = true;
    cEventListenerList& events = dialog.FindWidget("Button")->GetEvents();
    // The late handler joins the list during this firing but must not run in it; it is heard for
    // the first time in the next one.
    events.FireEventToListeners(11);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"11 first", "11 second"}));
    dialog.log.clear();
    events.FireEventToListeners(11);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"11 first", "11 second", "11 late"}));
}

TEST_F(DialogTest, AShortcutKeepsOneHandlerPerEventOnEveryShortcutOfItsName)
{
    cLoggingDialog dialog("Menu");
    dialog.AddShortcutHandler<&cLoggingDialog::OnKey>("Enter");
    // Replaces the handler attached one line earlier, on both shortcuts of that name.
    dialog.AddShortcutHandler<&cLoggingDialog::OnKeyReplacing>("Enter");
    for (int32_t i = 0; i < 2; ++i)
    {
        dialog.log.clear();
        // Each shortcut has a list of its own, so both are fired; index 0 and index 1 must each
        // log just the replacing handler.
        Shortcut("Menu", i)->GetHandlers().FireEventToListeners(19);
        EXPECT_EQ(dialog.log, (std::vector<std::string>{"19 second"})) << "shortcut " << i;
    }
}

TEST_F(DialogTest, AHandlerThatRemovesItsShortcutsHandlersRunsToItsEndAndLeavesNone)
{
    cLoggingDialog dialog("Menu");
    dialog.AddShortcutHandler<&cLoggingDialog::OnKeyClosing>("Enter");
    cEventListenerList& handlers = Shortcut("Menu", 0)->GetHandlers();
    handlers.FireEventToListeners(19);
    // The second firing finds nothing to call, so the log keeps its single entry.
    handlers.FireEventToListeners(19);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"19 closes"}));
    EXPECT_EQ(handlers.GetCount(), 0) << "deleted once the firing was over";
}

TEST_F(DialogTest, NamesTheLayoutLacksAreReportedOnceAndTheirStepsSkipped)
{
    {
        // Every step on this dialog has no screen to work on and must pass without effect, apart
        // from the switch, which still shows its target.
        cLoggingDialog missing("NoSuchScreen");
        EXPECT_EQ(missing.GetScreen(), nullptr);
        missing.AddScreenHandler<&cLoggingDialog::OnShow>(25);
        missing.AddWidgetHandler<&cLoggingDialog::OnFirstPress>("Button", 11);
        missing.AddShortcutHandler<&cLoggingDialog::OnKey>("Enter");
        missing.CloseDialog();
        missing.SwitchTo("Other");
    }
    // A second dialog with the same missing name must not bring a second report.
    cLoggingDialog again("NoSuchScreen");
    cLoggingDialog dialog("Menu");
    // Each missing name is used twice, so a report made per use would be counted as 2 below.
    for (int32_t i = 0; i < 2; ++i)
    {
        dialog.AddWidgetHandler<&cLoggingDialog::OnFirstPress>("NoSuchButton", 11);
        dialog.AddShortcutHandler<&cLoggingDialog::OnKey>("Escape");
        cDialog::ShowScreen("NoSuchTarget");
    }
    struct tCase
    {
        const char* part;
    };
    const tCase reported[] = {{"screen \"NoSuchScreen\""},
                              {"widget \"NoSuchButton\" on the screen \"Menu\""},
                              {"shortcut \"Escape\" on the screen \"Menu\""},
                              {"screen \"NoSuchTarget\""}};
    // The count goes by part of a line, and a widget's report also names its screen. A count of 1
    // for the missing screen therefore also shows that the widget and shortcut steps on it
    // reported nothing of their own.
    for (const tCase& c : reported)
        EXPECT_EQ(ReportsNaming(c.part), 1) << c.part;
    EXPECT_TRUE(ScreenNamed("Other")->IsActive()) << "the switch of a screen that is not there still shows its target";
}

TEST_F(DialogTest, ADialogGoneBeforeItsScreenLeavesNoHandlerThatCallsIt)
{
    // The screen belongs to the layout and outlives the dialog, so the pointer is still good after
    // the block below.
    cVitrelScreen* screen = ScreenNamed("Menu");
    {
        cLoggingDialog dialog("Menu");
        dialog.AddScreenHandler<&cLoggingDialog::OnShow>(25);
        dialog.AddWidgetHandler<&cLoggingDialog::OnFirstPress>("Button", 11);
        dialog.AddShortcutHandler<&cLoggingDialog::OnKey>("Enter");
    }
    EXPECT_EQ(screen->GetEvents().GetCount(), 0);
    EXPECT_EQ(screen->FindWidget(cString("Button"))->GetEvents().GetCount(), 0);
    EXPECT_EQ(Shortcut("Menu", 0)->GetHandlers().GetCount(), 0);
    // Activating the screen fires its show event; with a handler left behind, this would call into
    // a destroyed dialog.
    screen->ActivateScreen();
}

TEST_F(DialogTest, LeavingTellsEveryVisibleWidgetAndNoHiddenOne)
{
    MakeLayout(Screen("Menu", Widget("Shown", "Button") + Widget("Hidden", "Button", "Visible = 0\n") + Widget("Also", "Text")));
    cLoggingDialog dialog("Menu");
    std::vector<std::string> heard;
    for (const char* name : {"Shown", "Hidden", "Also"})
    {
        // One listener for each widget, since all of them attach the same method and only separate
        // logs tell which widget was told.
        cLoggingDialog* listener = new cLoggingDialog("Menu");
        listener->AddWidgetHandler<&cLoggingDialog::OnLeft>(name, 27);
        m_Listeners.emplace_back(listener, name);
    }
    dialog.NotifyWidgetsOfLeave();
    // Collects names in the order the listeners were made, so the comparison shows which widgets
    // heard the event, not in what order they did.
    for (const auto& [listener, name] : m_Listeners)
        if (!listener->log.empty())
            heard.push_back(name);
    EXPECT_EQ(heard, (std::vector<std::string>{"Shown", "Also"}));
    // Released before the layout is torn down, while the widgets they are attached to still exist.
    for (auto& [listener, name] : m_Listeners)
        listener->Delete();
    m_Listeners.clear();
}

TEST_F(DialogTest, AScreenWithoutAClassOfItsOwnAnswersWithTheDescriptorOfTheBase)
{
    // The logging dialog declares no descriptor of its own, so the call ends at the one inherited
    // from the base.
    cLoggingDialog dialog("Menu");
    EXPECT_EQ(std::string(dialog.GetDescriptor()->GetName().GetText()), "cDialog");
    EXPECT_EQ(std::string(dialog.GetDescriptor()->GetBase()->GetName().GetText()), "cReferencedObject");
}
} // namespace
