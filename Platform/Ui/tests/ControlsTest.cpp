// The plain controls as a person uses them through the desktop: the parent hears of it by commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace UiTest
{
namespace
{
using namespace Platform;

// Adds to the recording parent window a reader for the commands that controls send it, so that a
// test can compare what the parent heard with a plain list of pairs.
class Controls_ : public ControlTest
{
  protected:
    // (id, code) of the commands the parent was sent.
    std::vector<std::pair<int32_t, int32_t>> Commands()
    {
        std::vector<std::pair<int32_t, int32_t>> commands;
        // The low word of wParam is the control's id and the high word its notification code. The
        // code is read as a signed 16-bit number, so 0xFFFF would come out as -1.
        for (const Received& r : recorder.Only({kMessageCommand}))
            commands.push_back({LowWord(r.wParam), int16_t(HighWord(r.wParam))});
        // Empties the whole record, not just the commands, so the next call reports what came
        // after this one. Tests also call Commands for this effect alone.
        recorder.received.clear();
        return commands;
    }
};

TEST_F(Controls_, AButtonClicksOnlyWhenLetGoOverItself)
{
    ButtonControl ok;
    ASSERT_TRUE(ok.CreateControl(parent, 1, "OK", {10, 10, 90, 33}));
    ButtonControl check;
    ASSERT_TRUE(check.CreateControl(parent, 2, "Snap", {10, 40, 90, 60}));
    check.SetKind(ButtonKind::Check);
    struct Case
    {
        ButtonControl* button;
        // In the button's own client coordinates. The buttons are 80 pixels wide, so x = 200 is
        // well outside.
        UiPoint release;
        bool enabled;
        std::vector<std::pair<int32_t, int32_t>> commands;
        int32_t check;
    };
    // The cases share the two buttons, so their order matters: the check box goes to 1 in the
    // third case, back to 0 in the fourth, and keeps that 0 in the fifth, where it is disabled.
    const Case cases[] = {
        {&ok, {5, 5}, true, {{1, kButtonClicked}}, 0},
        {&ok, {200, 5}, true, {}, 0},  // let go outside: changed their mind
        {&check, {5, 5}, true, {{2, kButtonClicked}}, 1},
        {&check, {5, 5}, true, {{2, kButtonClicked}}, 0},
        {&check, {5, 5}, false, {}, 0},
    };
    for (const Case& c : cases)
    {
        // Clears the disabled bit first and then sets it again if the case asks for it, so the
        // other style bits survive and one case's state does not leak into the next.
        desktop.SetStyle(c.button->GetHandle(), (desktop.GetStyle(c.button->GetHandle()) & ~kStyleDisabled) |
                                                     (c.enabled ? 0 : kStyleDisabled));
        // Apart in time or place: no double click.
        Press(c.button->GetHandle(), {5 + int32_t(&c - cases) * 6, 5});
        // Holds for a disabled button whatever IsPressed says; the pressed state is tested on
        // enabled buttons.
        EXPECT_TRUE(c.button->IsPressed() || !c.enabled);
        Release(c.button->GetHandle(), c.release);
        EXPECT_EQ(Commands(), c.commands) << (&c - cases);
        EXPECT_EQ(c.button->GetCheck(), c.check) << (&c - cases);
    }
}

TEST_F(Controls_, AnEditBoxTakesTypingWithinItsLimitAndTellsEachChange)
{
    EditControl edit;
    ASSERT_TRUE(edit.CreateControl(parent, 1003, "", {10, 10, 200, 30}));
    // No focus is set by hand: this click is what comes before the typing, and the characters must
    // then reach the box.
    Press(edit.GetHandle(), {3, 3});
    Release(edit.GetHandle(), {3, 3});
    Type("h");
    desktop.TypeCharacter(0xE9); // a character, not bytes
    Pump();
    // Character 0xE9 is kept as its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(edit.GetWindowText(), "h\xC3\xA9");
    // The Backspace key. It has to remove both bytes of the last character, since taking one would
    // leave a broken sequence.
    Key(0x08);
    EXPECT_EQ(edit.GetWindowText(), "h") << "back over a whole character";
    // One change each for "h", for the accented letter and for the deletion.
    EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, int32_t>>{{1003, kEditChange}, {1003, kEditChange}, {1003, kEditChange}}));
    // The text already holds "h", so of "abcd" two characters still fit and the rest are dropped.
    edit.SetLimit(3);
    Type("abcd");
    EXPECT_EQ(edit.GetWindowText(), "hab");
    // The box is full at three characters, yet typing works here because the new character
    // replaces the selected text.
    edit.SelectAll();
    Type("x");
    EXPECT_EQ(edit.GetWindowText(), "x");
    // The Enter key. A single-line box ignores it, while the multi-line box further down stores it
    // as the two characters "\r\n".
    Key(0x0D);
    EXPECT_EQ(edit.GetWindowText(), "x") << "one line";
    edit.SetMultiLine(true);
    // A limit of 0 does not mean that nothing fits: the line break below is still taken.
    edit.SetLimit(0);
    Key(0x0D);
    EXPECT_EQ(edit.GetWindowText(), "x\r\n");
    edit.SetReadOnly(true);
    // Throws away the commands sent so far, so the last check sees only what the read-only box
    // sends.
    Commands();
    Type("y");
    Key(0x08);
    EXPECT_EQ(edit.GetWindowText(), "x\r\n");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Controls_, AListBoxSortsFindsAndSelectsByTheMouse)
{
    ListBoxControl list;
    ASSERT_TRUE(list.CreateControl(parent, 7, "", {10, 10, 150, 10 + 3 * kControlItemHeight}));
    // Sorting is turned on before the strings go in, and the entries end up as Alpha 0, bravo 1,
    // charlie 2, delta 3. The indices in the rest of this test rest on that order.
    list.SetSorted(true);
    for (const char* text : {"delta", "Alpha", "charlie", "bravo"})
        list.AddString(text);
    EXPECT_EQ(list.GetText(0), "Alpha");
    EXPECT_EQ(list.GetText(3), "delta");
    struct Find
    {
        int32_t start;
        const char* text;
        bool exact;
        int32_t found;
    };
    // A search begins after the start index and wraps round, ignoring case. From 0, "a" is looked
    // for at 1, 2 and 3 and then found at 0; from 2, "b" is found at 1. A start of -1 begins at
    // the top, and 99, past the end, still finds delta. The exact search needs the whole text, so
    // "char" does not match charlie.
    const Find finds[] = {{-1, "a", false, 0}, {0, "a", false, 0}, {-1, "CH", false, 2}, {2, "b", false, 1},
                          {-1, "char", true, -1}, {-1, "CHARLIE", true, 2}, {-1, "x", false, -1}, {99, "d", false, 3}};
    for (const Find& f : finds)
        EXPECT_EQ(f.exact ? list.FindStringExact(f.start, f.text) : list.FindString(f.start, f.text), f.found)
            << f.start << " " << f.text;

    // The list still shows entry 0 at the top, so a point three pixels into the second row is
    // entry 1.
    Press(list.GetHandle(), {5, kControlItemHeight + 3});
    Release(list.GetHandle(), {5, kControlItemHeight + 3});
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, int32_t>>{{7, kListSelectionChange}}));
    // The Down key, three times from entry 1: to 2, to 3, and then no further. Three rows fit, so
    // showing entry 3 moves the top to 1, and the parent hears of the two real moves.
    Key(0x28);
    Key(0x28);
    Key(0x28);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.GetTopIndex(), 1) << "scrolled to keep the selection in view";
    EXPECT_EQ(Commands().size(), 2u) << "no news at the last entry";
    // Removing an entry above the selection shifts the index from 3 to 2 so that it still names
    // delta. Removing delta itself then leaves no selection.
    EXPECT_TRUE(list.DeleteString(0));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_TRUE(list.DeleteString(2));
    EXPECT_EQ(list.GetCurSel(), -1);
    // Two entries are left, so inserting at 5 and selecting 2 both lie past the end and are
    // refused.
    EXPECT_EQ(list.InsertString(5, "x"), -1);
    EXPECT_FALSE(list.SetCurSel(2));
}

TEST_F(Controls_, AComboOpensUnderItselfAndTakesTheEntryClicked)
{
    ComboBoxControl combo;
    ASSERT_TRUE(combo.CreateControl(parent, 9, "", {10, 10, 150, 30}));
    for (const char* text : {"None", "Half", "Whole"})
        combo.AddString(text);
    combo.SetCurSel(0);
    EXPECT_EQ(combo.GetWindowText(), "None");
    Press(combo.GetHandle(), {5, 5});
    Release(combo.GetHandle(), {5, 5});
    ASSERT_TRUE(combo.IsDroppedDown());
    UiRect client;
    combo.GetClientRect(client);
    // The closed box is 20 pixels high. Dropping down makes the control's own client area taller
    // by one row per entry, and closing takes it back to 20.
    EXPECT_EQ(client.Height(), 20 + 3 * kControlItemHeight);
    // The entry's place in the combo's client coordinates, so it can be clicked through the
    // combo's own handle. It is read while the list is open.
    const UiRect whole = combo.GetDropItemRect(2);
    Press(combo.GetHandle(), {whole.left + 40, whole.top + 3});
    Release(combo.GetHandle(), {whole.left + 40, whole.top + 3});
    EXPECT_FALSE(combo.IsDroppedDown());
    combo.GetClientRect(client);
    EXPECT_EQ(client.Height(), 20);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetWindowText(), "Whole");
    // The list reports that it closed before it reports the new selection. The SetCurSel(0) made
    // by the program near the start sent nothing.
    EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, int32_t>>{
                              {9, kComboDropDown}, {9, kComboCloseUp}, {9, kComboSelectionChange}}));
    // A drop-down list: a letter goes to the entry that starts with it.
    Type("h");
    EXPECT_EQ(combo.GetWindowText(), "Half");
    // Now the text can be edited: "f" is added to "Half" instead of looking for an entry, and
    // since the text was typed no entry stays selected.
    combo.SetDropDownList(false);
    Type("f");
    EXPECT_EQ(combo.GetWindowText(), "Halff");
    EXPECT_EQ(combo.GetCurSel(), -1);
    // The selection change comes from the letter "h", the edit change from the letter "f".
    EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, int32_t>>{{9, kComboSelectionChange}, {9, kComboEditChange}}));
}

TEST_F(Controls_, ARadioClickChecksOnlyItsOwnGroupAndTheGroupReadsAsOneIndex)
{
    // Two groups split by a check box's id: 1..3 and 5..6.
    ButtonControl radios[5];
    ButtonControl split;
    // The id of each radio button by its index in radios. Id 4 is left out for the check box, so
    // indices 3 and 4 are ids 5 and 6.
    const int32_t ids[] = {1, 2, 3, 5, 6};
    for (int32_t i = 0; i < 3; ++i)
    {
        radios[i].SetKind(ButtonKind::Radio);
        ASSERT_TRUE(radios[i].CreateControl(parent, ids[i], "r", {10, 10 + 20 * i, 100, 26 + 20 * i}));
    }
    split.SetKind(ButtonKind::Check);
    ASSERT_TRUE(split.CreateControl(parent, 4, "c", {10, 70, 100, 86}));
    for (int32_t i = 3; i < 5; ++i)
    {
        radios[i].SetKind(ButtonKind::Radio);
        ASSERT_TRUE(radios[i].CreateControl(parent, ids[i], "r", {10, 10 + 20 * (i + 1), 100, 26 + 20 * (i + 1)}));
    }
    // Gives the second group a choice before the clicks start. The first group has none until the
    // first step.
    radios[3].SetCheck(1);
    struct Step
    {
        int32_t clicked; // index into radios
        int32_t firstGroup;
        int32_t secondGroup;
    };
    // The steps build on each other, and each one checks the group that was not clicked as well.
    // Clicking index 4, which is id 6, moves the second group to 1 while the first keeps the 1
    // from the step before.
    const Step steps[] = {{0, 0, 0}, {2, 2, 0}, {1, 1, 0}, {4, 1, 1}, {3, 1, 0}};
    for (const Step& step : steps)
    {
        Click(radios[step.clicked].GetHandle(), {3, 3});
        EXPECT_EQ(GetCheckedRadio(parent, 1), step.firstGroup) << step.clicked;
        EXPECT_EQ(GetCheckedRadio(parent, 5), step.secondGroup) << step.clicked;
        EXPECT_EQ(radios[0].GetCheck() + radios[1].GetCheck() + radios[2].GetCheck(), 1) << step.clicked;
    }
    EXPECT_EQ(split.GetCheck(), 0) << "a check box is no member of either group";
    // The steps left id 2 checked, which is index 1 counted from id 1 but index 0 counted from id
    // 2.
    EXPECT_EQ(GetCheckedRadio(parent, 2), 0) << "counted from the button named";
    EXPECT_EQ(GetCheckedRadio(parent, 4), -1) << "no radio button of that id";
    // Index 2 counted from id 1 is id 3, held in radios[2]; the button checked before, radios[1],
    // must let go.
    EXPECT_TRUE(SetCheckedRadio(parent, 1, 2));
    EXPECT_EQ(radios[2].GetCheck(), 1);
    EXPECT_EQ(radios[1].GetCheck(), 0);
    // Index 3 would be id 4, the check box. The call fails and must leave the old choice in place.
    EXPECT_FALSE(SetCheckedRadio(parent, 1, 3)) << "past the group";
    EXPECT_EQ(radios[2].GetCheck(), 1);
    // An index of -1 unchecks the whole group, and GetCheckedRadio then gives -1 for it too.
    EXPECT_TRUE(SetCheckedRadio(parent, 1, -1));
    EXPECT_EQ(GetCheckedRadio(parent, 1), -1);
    EXPECT_EQ(GetCheckedRadio(parent, 5), 0) << "the other group kept its choice";
}

TEST_F(Controls_, AListBoxScrollsToATopIndexWithinItsEntries)
{
    ListBoxControl list;
    // Three rows and five pixels more, so that a partly visible fourth row would show up in the
    // count.
    ASSERT_TRUE(list.CreateControl(parent, 7, "", {10, 10, 150, 10 + 3 * kControlItemHeight + 5}));
    EXPECT_EQ(list.GetVisibleCount(), 3) << "whole entries only";
    EXPECT_FALSE(list.SetTopIndex(0)) << "an empty list has no entry to show first";
    for (int32_t i = 0; i < 10; ++i)
        list.AddString("line " + std::to_string(i));
    // The pairs run in order. The last entry may be shown first even though rows below it stay
    // empty; 10 and -1 name no entry, so the top stays at the 9 set before them.
    const std::pair<int32_t, int32_t> tops[] = {{7, 7}, {9, 9}, {10, 9}, {-1, 9}, {0, 0}};
    for (const auto& [asked, shown] : tops)
    {
        list.SetTopIndex(asked);
        EXPECT_EQ(list.GetTopIndex(), shown) << asked;
    }
    list.SetTopIndex(7);
    // With entry 7 at the top, the second row holds entry 8.
    EXPECT_EQ(list.ItemAt({5, kControlItemHeight + 2}), 8) << "a person's click lands on the entry shown there";
}

TEST_F(Controls_, AComboFilledWhenItDropsDownOpensOverEveryNewEntry)
{
    ComboBoxControl combo;
    ASSERT_TRUE(combo.CreateControl(parent, 9, "", {10, 10, 150, 30}));
    combo.AddString("old");
    // The parent refills the list as it hears that the list is about to drop down.
    recorder.onMessage = [&combo](const Received& r) {
        // Runs while the combo is still handling the click, so the list changes between the notice
        // and the opening. The opened height must be worked out after the parent has been told.
        if (r.message == kMessageCommand && int16_t(HighWord(r.wParam)) == kComboDropDown)
        {
            combo.ResetContent();
            for (const char* text : {"one", "two", "three", "four"})
                combo.AddString(text);
        }
    };
    Click(combo.GetHandle(), {5, 5});
    // The handler refers to combo, a local of this test, while the recorder belongs to the fixture
    // and outlives it.
    recorder.onMessage = nullptr;
    ASSERT_TRUE(combo.IsDroppedDown());
    UiRect client;
    combo.GetClientRect(client);
    // Four rows for the new entries, not one for the "old" entry that was there when the click
    // came.
    EXPECT_EQ(client.Height(), 20 + 4 * kControlItemHeight);
    const UiRect four = combo.GetDropItemRect(3);
    Click(combo.GetHandle(), {four.left + 10, four.top + 3});
    EXPECT_EQ(combo.GetWindowText(), "four");
}

TEST_F(Controls_, AFloatExchangeWritesSixDigitsAndTakesBackOnlyAWholeFiniteNumber)
{
    EditControl field;
    ASSERT_TRUE(field.CreateControl(parent, 3, "", {10, 10, 150, 30}));
    // Six significant digits: 1234567 has seven, so it is rounded and written with an exponent,
    // while 0.1f loses the tail of its inexact binary value.
    const std::pair<float, const char*> written[] = {{0.0f, "0"}, {-12.5f, "-12.5"}, {1234567.0f, "1.23457e+06"},
                                                     {0.1f, "0.1"}};
    for (const auto& [value, text] : written)
    {
        float kept = value;
        // The second argument gives the direction: false writes the member into the control, true
        // reads the control into the member.
        DataExchange toControls(parent, false);
        EXPECT_TRUE(toControls.Float(3, kept));
        EXPECT_EQ(field.GetWindowText(), text);
    }
    struct Read
    {
        const char* text;
        bool taken;
        float value; // what the member holds afterwards (it starts at 7)
    };
    // Blanks around the number and a leading plus are accepted. Refused are text left over after
    // the number, as in "2x", nan and the infinities, and 1e99, which is too large for a float.
    const Read reads[] = {{"2.5", true, 2.5f},  {"  -3 ", true, -3.0f}, {"+4", true, 4.0f}, {"1e3", true, 1000.0f},
                          {"", false, 7.0f},    {"abc", false, 7.0f},   {"2x", false, 7.0f}, {"nan", false, 7.0f},
                          {"inf", false, 7.0f}, {"-inf", false, 7.0f},  {"1e99", false, 7.0f}, {"+-1", false, 7.0f}};
    for (const Read& r : reads)
    {
        field.SetText(r.text);
        float member = 7.0f;
        // A new exchange for each text, so that IsComplete speaks of this one field and not of an
        // earlier failure.
        DataExchange fromControls(parent, true);
        EXPECT_EQ(fromControls.Float(3, member), r.taken) << r.text;
        EXPECT_EQ(fromControls.IsComplete(), r.taken) << r.text;
        // On a refusal the member still holds the 7 it started with, so a bad entry cannot
        // overwrite a good value.
        EXPECT_EQ(member, r.value) << r.text;
    }
    float member = 1.0f;
    // There is no control with id 99, which counts as a failed field just as unreadable text does.
    DataExchange missing(parent, true);
    EXPECT_FALSE(missing.Float(99, member));
    EXPECT_FALSE(missing.IsComplete());
}

TEST_F(Controls_, ATrackBarPutsItsThumbUnderTheMouseAndTellsItsParentEachMove)
{
    TrackBarControl bar;
    // 101 pixels wide: each pixel one step of 0..100.
    ASSERT_TRUE(bar.CreateControl(parent, 1020, "", {10, 10, 111, 30}));
    // The range still has 100 steps but starts at 1, so a pixel x gives position x + 1: a press at
    // 50 gives 51.
    bar.SetRange(1, 101);
    EXPECT_EQ(bar.GetPos(), 1) << "a range clamps the position";
    bar.SetPos(500);
    EXPECT_EQ(bar.GetPos(), 101);
    bar.SetPos(-3);
    EXPECT_EQ(bar.GetPos(), 1);
    EXPECT_TRUE(recorder.Only({kMessageHorizontalScroll}).empty()) << "a program's move is silent";

    // Takes the scroll messages heard since the last call as pairs and clears the record. The low
    // word of wParam is the code, the high word the position, and lParam must be the bar's handle,
    // which tells the parent which bar moved.
    auto scrolls = [this, &bar] {
        std::vector<std::pair<int32_t, int32_t>> out; // (code, position)
        for (const Received& r : recorder.Only({kMessageHorizontalScroll}))
        {
            EXPECT_EQ(r.lParam, intptr_t(bar.GetHandle()));
            out.push_back({LowWord(r.wParam), HighWord(r.wParam)});
        }
        recorder.received.clear();
        return out;
    };
    struct Step
    {
        const char* name;
        char action; // 'p' press, 'm' move, 'r' release, 'k' key
        int32_t x; // client x, or the key
        int32_t position;
        std::vector<std::pair<int32_t, int32_t>> heard;
    };
    // The steps share one bar, so each starts where the last one ended. Letting go at a new place
    // first reports the move and then the end of the drag. An arrow key reports an end of track
    // even when the bar is at its limit and the position stays 101.
    const Step steps[] = {
        {"press at the middle", 'p', 50, 51, {{kTrackBarThumbTrack, 51}}},
        {"dragged past the right end", 'm', 400, 101, {{kTrackBarThumbTrack, 101}}},
        {"dragged past the left end", 'm', -50, 1, {{kTrackBarThumbTrack, 1}}},
        {"let go outside", 'r', 300, 101, {{kTrackBarThumbTrack, 101}, {kTrackBarEndTrack, 101}}},
        {"a move without the button", 'm', 10, 101, {}},
        {"left arrow", 'k', 0x25, 100, {{kTrackBarEndTrack, 100}}},
        {"right arrow at the end", 'k', 0x27, 101, {{kTrackBarEndTrack, 101}}},
        {"right arrow stays at the end", 'k', 0x27, 101, {{kTrackBarEndTrack, 101}}},
    };
    for (const Step& step : steps)
    {
        switch (step.action)
        {
        case 'p': Press(bar.GetHandle(), {step.x, 10}); break;
        case 'm':
            // Moves the mouse without touching the button, so whether this is a drag depends on a
            // press in an earlier step.
            desktop.SetCursorPosition(desktop.ClientToScreen(bar.GetHandle(), {step.x, 10}));
            Pump();
            break;
        case 'r': Release(bar.GetHandle(), {step.x, 10}); break;
        case 'k': Key(uint32_t(step.x)); break;
        }
        EXPECT_EQ(bar.GetPos(), step.position) << step.name;
        EXPECT_EQ(scrolls(), step.heard) << step.name;
    }
    // While the button was down the bar followed the mouse far outside its own rectangle;
    // afterwards no window may hold the capture.
    EXPECT_EQ(desktop.GetCapture(), kNoWindow) << "let go, the bar gives the mouse back";
}
} // namespace
} // namespace UiTest
