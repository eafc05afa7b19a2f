/*
 * Exercises a frame's menu from its template to the commands it runs: lookup by position, path and
 * id, the update pass that sets each item's state, the menu loop, popups and accelerators. The
 * fixture's frame holds the state its handlers report and records the commands that ran, while the
 * menu's items keep the outcome of the last update pass. Tests that open a menu queue their
 * answers in a ScriptedModalHost first, because the key, click or popup call takes its answer
 * before it returns. A greyed item is refused on each of these routes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameModelTestSupport.h"
#include "Platform/Ui/ModalHost.h"
#include "UiTestSupport.h"

using namespace Platform;
using namespace UiTest;

namespace
{
class MenuTest : public MenuFrameTest
{
  protected:
    // The result of the lookup is dereferenced unchecked, so the id has to be one the menu holds.
    const Menu::Item& Item(uint32_t id) const { return *menu->FindItem(id); }
};

TEST_F(MenuTest, ALayoutGivesTheBarItsPopupsAndABrokenLevelEndsIt)
{
    ASSERT_EQ(menu->GetItemCount(), 3u);
    EXPECT_EQ(menu->GetItem(1).text, "&View");
    ASSERT_NE(menu->FindItemByPath("View/Mode/Rotate"), nullptr);
    EXPECT_EQ(menu->FindItemByPath("View/Mode/Rotate")->id, kRotateMode);
    EXPECT_EQ(menu->FindItemByPath("File/New")->id, kNew);
    EXPECT_EQ(menu->FindItemByPath("File/Open"), nullptr);
    EXPECT_EQ(menu->GetCommandCount(), 8u);
    // A single ampersand marks the mnemonic and is dropped, a doubled one stands for itself, and
    // the text from the tab on, the shortcut, is cut off.
    EXPECT_EQ(PlainMenuText("Save &As&&More\tCtrl+S"), "Save As&More");

    struct Case
    {
        const char* name;
        std::vector<MenuTemplateItem> items;
        size_t barItems;
    };
    // The first number of an entry is its level. An entry may go one level deeper only directly
    // under a popup; at the first that breaks this, building stops and what came before is kept.
    // In the second case Save is back at level 0 and still left out, so the bar has 1 item.
    const Case cases[] = {
        {"first item one level down", {{1, kNew, "New"}}, 0},
        {"a jump of two levels", {{0, 0, "File", kMenuItemPopup}, {2, kNew, "New"}, {0, kSave, "Save"}}, 1},
        {"an item of the bar itself", {{0, kNew, "New"}, {0, 0, "File", kMenuItemPopup}, {1, kSave, "Save"}}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Menu::FromTemplate(c.items)->GetItemCount(), c.barItems) << c.name;
}

TEST_F(MenuTest, TheUpdatePassGreysChecksAndRenamesAsTheHandlersSay)
{
    // The count covers every command in the menu, the one without a handler included, and so
    // equals GetCommandCount above.
    EXPECT_EQ(menu->UpdateCommands(*frame), 8u);
    EXPECT_FALSE(Item(kSave).enabled);
    EXPECT_TRUE(Item(kNew).enabled);
    // Nobody would run it: greyed.
    EXPECT_FALSE(Item(kUnhandled).enabled);
    EXPECT_EQ(Item(kGrid).check, 1);
    EXPECT_EQ(Item(kUndo).text, "&Undo Move");
    EXPECT_EQ(Item(kMoveMode).check, 1);
    EXPECT_EQ(Item(kSelectMode).check, 0);

    // These change the frame alone. The items keep their old state until UpdateCommandStates asks
    // the handlers again.
    frame->saveEnabled = true;
    frame->grid = false;
    frame->mode = kSelectMode;
    frame->undoText = "&Undo Place";
    frame->UpdateCommandStates();
    EXPECT_TRUE(Item(kSave).enabled);
    EXPECT_EQ(Item(kGrid).check, 0);
    EXPECT_EQ(Item(kUndo).text, "&Undo Place");
    EXPECT_EQ(Item(kSelectMode).check, 1);
    EXPECT_EQ(Item(kMoveMode).check, 0);
}

TEST_F(MenuTest, TheMenuLoopShowsTheBarAndAGreyedChoiceRunsNothing)
{
    ScriptedModalHost host;
    host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    // The answers are used in the order they are queued: the first F10 chooses the greyed Save,
    // the second the enabled Grid. Both requests reach the host, but Grid alone runs.
    host.Expect({ModalKind::Menu, "", "", std::nullopt, ModalAnswer{int32_t(kSave), {}, 0}});
    host.Expect({ModalKind::Menu, "", "", std::nullopt, ModalAnswer{int32_t(kGrid), {}, 0}});
    // The driver's keys go to the window with the focus, and the frame has to get F10 to open its
    // menu.
    GetDesktop().SetFocus(frame->GetHandle());
    driver.Key(kVirtualKeyF10);
    driver.Key(kVirtualKeyF10);
    ASSERT_EQ(host.GetRequests().size(), 2u);
    EXPECT_EQ(host.GetRequests()[0].menu, menu.get());
    EXPECT_EQ(frame->Ran(kSave), 0);
    EXPECT_EQ(frame->Ran(kGrid), 1);
}

// A press on the menu bar's strip opens the menu loop at the pressed point, and its answer runs once.
TEST_F(MenuTest, APressOnTheMenuStripOpensTheMenuLoopWhereItWasPressed)
{
    ScriptedModalHost host;
    host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    host.Expect({ModalKind::Menu, "", "", std::nullopt, ModalAnswer{int32_t(kGrid), {}, 0}});
    // Read before the click, since the command flips the flag.
    const bool grid = frame->grid;
    // The last pixel row that still belongs to the strip; one further down is the main pane.
    driver.Click(frame->GetHandle(), {40, kMenuBarHeight - 1});
    ASSERT_EQ(host.GetRequests().size(), 1u);
    EXPECT_TRUE(host.GetRequests()[0].pressed);
    // The click is given in client coordinates, the request carries the point in screen
    // coordinates.
    EXPECT_EQ(host.GetRequests()[0].point, GetDesktop().ClientToScreen(frame->GetHandle(), {40, kMenuBarHeight - 1}));
    EXPECT_EQ(host.GetRequests()[0].menu, menu.get());
    EXPECT_EQ(frame->Ran(kGrid), 1);
    EXPECT_NE(frame->grid, grid);
}

TEST_F(MenuTest, APopupSendsTheChosenCommandToItsOwnerOnlyWhenEnabled)
{
    ScriptedModalHost host;
    host.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    // One answer for each of the four calls below: a greyed command, an enabled one, one that is
    // not in the popup, and the enabled one again.
    for (uint32_t answer : {kSave, kNew, kUnhandled + 1, kNew})
        host.Expect({ModalKind::Menu, "", "", std::nullopt, ModalAnswer{int32_t(answer), {}, 0}});
    Menu& file = *menu->GetPopup(0);
    EXPECT_EQ(TrackPopupMenu(file, 0, {300, 200}, frame->GetHandle(), frame.get()), 0);
    EXPECT_EQ(TrackPopupMenu(file, 0, {300, 200}, frame->GetHandle(), frame.get()), int32_t(kNew));
    EXPECT_EQ(host.GetRequests()[1].point, (UiPoint{300, 200}));
    EXPECT_EQ(host.GetRequests()[1].menu, &file);
    // A command the popup does not hold.
    EXPECT_EQ(TrackPopupMenu(file, 0, {0, 0}, frame->GetHandle(), frame.get()), 0);
    // With this flag the choice is only handed back and not sent to the owner. That is why New has
    // run once in the end although two calls returned it.
    EXPECT_EQ(TrackPopupMenu(file, kTrackReturnCommand, {0, 0}, frame->GetHandle(), frame.get()), int32_t(kNew));
    EXPECT_EQ(frame->Ran(kNew), 1);
    EXPECT_EQ(frame->Ran(kSave), 0);
}

TEST_F(MenuTest, TheMenuBarTakesItsStripAndTheMainPaneTheRest)
{
    // The client area is 640 by 480 and the strip is cut from its top. Without a menu the pane
    // starts at 0 again.
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{0, kMenuBarHeight, 640, 480}));
    frame->SetMenu(nullptr);
    EXPECT_EQ(frame->GetMainPaneRect(), (UiRect{0, 0, 640, 480}));
    EXPECT_EQ(GetWindowMenu(frame->GetHandle()), nullptr);
}

// The first three entries match a key together with its exact modifiers, so Ctrl+N and
// Ctrl+Shift+N are different commands. The last has no virtual key flag and matches the typed
// character instead, whichever key produced it.
constexpr AcceleratorEntry kAccelerators[] = {
    {kAcceleratorVirtualKey | kAcceleratorControl, 'N', uint16_t(kNew)},
    {kAcceleratorVirtualKey | kAcceleratorControl, 'S', uint16_t(kSave)},
    {kAcceleratorVirtualKey | kAcceleratorControl | kAcceleratorShift, 'N', uint16_t(kUndo)},
    {0, '+', uint16_t(kGrid)},
};

TEST_F(MenuTest, AcceleratorsBecomeCommandsBeforeTheFocusSeesTheKey)
{
    const AcceleratorTable table(kAccelerators);
    frame->SetAccelerators(&table);
    // The recorder is the procedure of a child window that holds the focus, so it shows which keys
    // got past the accelerators.
    UiTest::Recorder focus;
    WindowCreation child;
    child.parent = frame->GetHandle();
    child.style = kStyleChild | kStyleVisible;
    child.procedure = &focus;
    const WindowId view = GetDesktop().CreateWindow(child);
    GetDesktop().SetFocus(view);

    struct Case
    {
        const char* name;
        uint32_t key;
        uint8_t modifiers;
        uint32_t command; // 0: none runs
        bool focusSeesIt;
    };
    // Ctrl+S matches an entry whose command is greyed: nothing runs, yet the key is used up. Alt+N
    // matches no entry and goes on to the focus.
    const Case cases[] = {
        {"Ctrl+N", 'N', kAcceleratorControl, kNew, false},
        {"N alone", 'N', 0, 0, true},
        {"Ctrl+Shift+N is another entry", 'N', kAcceleratorControl | kAcceleratorShift, kUndo, false},
        {"Alt+N", 'N', kAcceleratorAlt, 0, true},
        {"Ctrl+S while greyed is swallowed", 'S', kAcceleratorControl, 0, false},
    };
    for (const Case& c : cases)
    {
        frame->ran.clear();
        focus.received.clear();
        driver.Key(c.key, c.modifiers);
        if (c.command != 0)
            EXPECT_EQ(frame->Ran(c.command), 1) << c.name;
        else
            EXPECT_TRUE(frame->ran.empty()) << c.name;
        bool seen = false;
        // A key pressed with Alt comes as a system key message, so both kinds count. Comparing the
        // key leaves out the messages of the modifier keys themselves.
        for (const Received& r : focus.received)
            seen = seen || ((r.message == kMessageKeyDown || r.message == kMessageSysKeyDown) && r.wParam == c.key);
        EXPECT_EQ(seen, c.focusSeesIt) << c.name;
    }
    frame->ran.clear();
    // The plus sign is taken as a command at its character message, so the one character the focus
    // receives is the "a".
    driver.Type("a+");
    EXPECT_EQ(frame->Ran(kGrid), 1);
    EXPECT_EQ(focus.Only({kMessageChar}).size(), 1u);
    // The window goes before the recorder it uses as its procedure leaves scope.
    GetDesktop().DestroyWindow(view);
}

// A real window's keys may all come in before the first is handled (Ctrl+S typed fast, a loaded machine):
// each key message is judged with the modifiers held when it came, not with the keyboard of the moment.
TEST_F(MenuTest, KeysThatArriveTogetherKeepTheModifiersTheyCameWith)
{
    const AcceleratorTable table(kAccelerators);
    frame->SetAccelerators(&table);
    struct Press
    {
        uint32_t key;
        bool down;
    };
    struct Case
    {
        const char* name;
        std::vector<Press> presses;
        bool runs;
    };
    // In the first case Ctrl is already up when the queue is handled, but it was down when N came,
    // so the command runs. In the last it was up before N came, so it does not.
    const Case cases[] = {
        {"Ctrl, N, Ctrl up, N up", {{kVirtualKeyControl, true}, {'N', true}, {kVirtualKeyControl, false}, {'N', false}},
         true},
        {"Ctrl, N, N up, Ctrl up", {{kVirtualKeyControl, true}, {'N', true}, {'N', false}, {kVirtualKeyControl, false}},
         true},
        {"Ctrl pressed and let go before N",
         {{kVirtualKeyControl, true}, {kVirtualKeyControl, false}, {'N', true}, {'N', false}},
         false},
    };
    for (const Case& c : cases)
    {
        frame->ran.clear();
        // Nothing is pumped between the presses, so all four messages wait in the queue together.
        for (const Press& press : c.presses)
        {
            if (press.down)
                GetDesktop().PressKey(press.key);
            else
                GetDesktop().ReleaseKey(press.key);
        }
        driver.Pump();
        EXPECT_EQ(frame->Ran(kNew), c.runs ? 1 : 0) << c.name;
        // The last message handled came after Ctrl was let go, so the state that goes with it has
        // the key up.
        EXPECT_FALSE(GetDesktop().IsKeyDownAtMessage(kVirtualKeyControl)) << c.name;
    }
}
} // namespace
