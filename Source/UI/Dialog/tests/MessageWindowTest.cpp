/*
 * Drives the message window through its keys and buttons and checks the answer it posts, the input
 * it takes from the in-game screens and where its text sits. A test picks a button set, activates
 * the screen and fires a shortcut or button event; the window closes and then sends its answer,
 * which a listener filtered on that window collects. The buttons have to be set before the screen
 * is activated, and the listener has to go before the window it refers to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// What the window posted, in order.
class cAnswers : public cReferencedObject
{
public:
    // The filter selects by sender, so another window's answers are not collected. The message
    // class is left to OnAnswer to check.
    explicit cAnswers(cMessageWindow& window) : m_Window(window)
    {
        GetMessageManager()->AddListener(
            cMessageListener::Make<&cAnswers::OnAnswer>(this, cMessageListener::kFilterSender, &window, -1, -1));
    }
    // The message manager would otherwise go on calling a destroyed object. In the test the
    // listener is declared after the window, so it is also destroyed first.
    ~cAnswers() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cAnswers::OnAnswer>()); }
    void OnAnswer(cRoutedMessage* message)
    {
        EXPECT_EQ(message->GetClassId(), GetMessageWindowClassId());
        // Checked inside the callback because afterwards the order could no longer be seen:
        // closing first and answering later gives the same end state as the reverse.
        EXPECT_FALSE(m_Window.IsShown()) << "the answer comes once the window is closed";
        answers.push_back(message->GetMessageNumber());
    }
    std::vector<int32_t> answers;

private:
    cMessageWindow& m_Window;
};

class MessageWindowTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // The three in-game screens are here because the window blocks their input while it is
        // shown. The buttons start hidden, so a visible one was made visible by SetButtons. The
        // text area starts at y 200 and is 100 high, which gives the edges 200 and 300 used below.
        MakeLayout(Screen("InGameUI") + Screen("InGameUI2") + Screen("ShortCuts") +
                   Screen("MessageWindow", "shortcut = Escape, 27\nshortcut = Space, 32\nshortcut = Enter, 13\n" +
                                               Widget("Text", "Text", "TwoDArea = 100, 200, 300, 100\n") +
                                               Widget("Ok", "Button", "Visible = 0\n") + Widget("Yes", "Button", "Visible = 0\n") +
                                               Widget("No", "Button", "Visible = 0\n")));
    }
    static void PressShortcut(const char* name)
    {
        cVitrelShortcutTable& table = ScreenNamed("MessageWindow")->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == name)
                table.GetAt(i)->GetHandlers().FireEventToListeners(19);
    }
    // A removed handler can still be in its list, marked as removed, so the list's length alone
    // would count too many.
    static int32_t LiveShortcutHandlers()
    {
        int32_t live = 0;
        cVitrelShortcutTable& table = ScreenNamed("MessageWindow")->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            for (int32_t j = 0; j < table.GetAt(i)->GetHandlers().GetCount(); ++j)
                live += table.GetAt(i)->GetHandlers().GetAt(j)->IsRemoved() ? 0 : 1;
        return live;
    }
    static bool Visible(const char* widget) { return ScreenNamed("MessageWindow")->FindWidget(cString(widget))->IsVisible(); }
};

TEST_F(MessageWindowTest, EachButtonSetAnswersByItsKeysAndButtonsAndLeavesNoKeyBehind)
{
    struct tCase
    {
        int32_t set;
        const char* closedBy; // a key, or a button
        bool button;
        int32_t answer;
    };
    // Escape answers No where there is a choice, but Ok where Ok is the one button; Space and
    // Enter agree to whichever set is shown.
    const tCase cases[] = {
        {kMessageButtonsYesNo, "Escape", false, kMessageAnswerNo}, {kMessageButtonsYesNo, "Space", false, kMessageAnswerYes},
        {kMessageButtonsYesNo, "Enter", false, kMessageAnswerYes}, {kMessageButtonsYesNo, "Yes", true, kMessageAnswerYes},
        {kMessageButtonsYesNo, "No", true, kMessageAnswerNo},      {kMessageButtonsOk, "Escape", false, kMessageAnswerOk},
        {kMessageButtonsOk, "Space", false, kMessageAnswerOk},     {kMessageButtonsOk, "Enter", false, kMessageAnswerOk},
        {kMessageButtonsOk, "Ok", true, kMessageAnswerOk},
    };
    // One window serves all cases, so a button or key left over from the set before would show up
    // in the next case.
    cMessageWindow window(cString("MessageWindow"));
    cAnswers answers(window);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.set) + " " + c.closedBy);
        answers.answers.clear();
        window.SetButtons(c.set);
        window.SetText(cString("#iAREYOUSURE#"));
        EXPECT_EQ(Visible("Ok"), c.set == kMessageButtonsOk);
        EXPECT_EQ(Visible("Yes"), c.set == kMessageButtonsYesNo);
        EXPECT_EQ(Visible("No"), c.set == kMessageButtonsYesNo);
        window.GetScreen()->ActivateScreen();
        if (c.button)
            window.FindWidget(c.closedBy)->GetEvents().FireEventToListeners(11);
        else
            PressShortcut(c.closedBy);
        // Comparing the whole list also catches an answer that was sent twice.
        EXPECT_EQ(answers.answers, std::vector<int32_t>{c.answer});
        EXPECT_FALSE(window.IsShown());
        EXPECT_EQ(LiveShortcutHandlers(), 0);
        // No key answers a window already closed.
        for (const char* key : {"Escape", "Space", "Enter"})
            PressShortcut(key);
        EXPECT_EQ(answers.answers.size(), 1u);
    }
    // Set 0 shows no button and leaves the keys doing nothing.
    answers.answers.clear();
    window.SetButtons(kMessageButtonsNone);
    window.GetScreen()->ActivateScreen();
    EXPECT_FALSE(Visible("Ok") || Visible("Yes") || Visible("No"));
    for (const char* key : {"Escape", "Space", "Enter"})
        PressShortcut(key);
    // With no button and no bound key, nothing in this set closes the window, so it has to be
    // still shown and silent after the three presses.
    EXPECT_TRUE(answers.answers.empty());
    EXPECT_TRUE(window.IsShown());
}

TEST_F(MessageWindowTest, WhileShownTheInGameScreensTakeNoInputAndEveryCloseGivesItBack)
{
    cMessageWindow window(cString("MessageWindow"));
    // This screen is already blocked before the window opens, yet it has to take input after the
    // close: closing enables the screens and does not restore what they were before.
    ScreenNamed("InGameUI2")->SetUserInputDisabled(true);
    window.SetButtons(kMessageButtonsOk);
    window.GetScreen()->ActivateScreen();
    for (const char* screen : {"InGameUI", "InGameUI2", "ShortCuts"})
        EXPECT_TRUE(ScreenNamed(screen)->IsInputDisabled()) << screen;
    // Shown again while shown: the show does not run twice, text and buttons change.
    window.SetButtons(kMessageButtonsYesNo);
    window.GetScreen()->ActivateScreen();
    EXPECT_TRUE(Visible("Yes"));
    // One close has to be enough after two activations; a block that had been counted twice would
    // still hold here.
    PressShortcut("Enter");
    for (const char* screen : {"InGameUI", "InGameUI2", "ShortCuts"})
        EXPECT_FALSE(ScreenNamed(screen)->IsInputDisabled()) << screen;
}

TEST_F(MessageWindowTest, TheTextIsCentredInItsAreaByItsLines)
{
    cMessageWindow window(cString("MessageWindow"));
    EXPECT_EQ(window.GetTextTop(), 200);
    EXPECT_EQ(window.GetTextBottom(), 300);
    struct tCase
    {
        int32_t lines;
        float height;
        float y;
    };
    // An area of 100 with glyphs 20 high: one line 40 below its top, six lines 10 above it.
    const tCase cases[] = {{1, 20.0f, 240.0f}, {6, 20.0f, 190.0f}, {5, 20.0f, 200.0f}, {0, 20.0f, 250.0f}};
    // The top of the text is the middle of the area less half the height of the lines: 250 - 1 *
    // 20 / 2 = 240 and 250 - 6 * 20 / 2 = 190. Text taller than the area runs over it equally at
    // both ends, and no lines give the middle itself.
    for (const tCase& c : cases)
        EXPECT_FLOAT_EQ(cMessageWindow::CentredTextY(window.GetTextTop(), window.GetTextBottom(), c.lines, c.height), c.y)
            << c.lines << " lines";
}
} // namespace
