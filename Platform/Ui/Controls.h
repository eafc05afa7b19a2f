// The dialogs' plain controls as child windows of the desktop model: push and check buttons, edit
// boxes, static texts, list boxes and combo boxes. Texts are the windows' own texts (GetWindowText reads
// them); the controls tell their parent what happened through kMessageCommand with the child id in the
// low word and the notification code in the high word of wParam, the control's window in lParam, as the
// dialogs' message maps expect. A person's mouse and keys reach them as the windows' messages; a drawer
// only reads them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Framework.h"

namespace Platform
{
// Notification codes.
constexpr int32_t kButtonClicked = 0;
constexpr int32_t kEditChange = 0x0300;
constexpr int32_t kEditKillFocus = 0x0200;
constexpr int32_t kListSelectionChange = 1;
constexpr int32_t kListDoubleClick = 2;
constexpr int32_t kComboSelectionChange = 1;
constexpr int32_t kComboEditChange = 5;
constexpr int32_t kComboDropDown = 7;
constexpr int32_t kComboCloseUp = 8;

// An item's height in list and combo boxes, in pixels.
constexpr int32_t kControlItemHeight = 16;

// A plain control's window and its parent's notification.
class PlainControl : public WindowObject
{
  public:
    bool CreateControl(WindowId parent, int32_t id, std::string_view text, const UiRect& rect, uint32_t style = 0);
    int32_t GetId() const;
    bool IsEnabled() const;

  protected:
    void Notify(int32_t code);
};

enum class ButtonKind : uint8_t
{
    Push,
    Check,
    Radio,
};

class ButtonControl : public PlainControl
{
  public:
    void SetKind(ButtonKind kind) { m_Kind = kind; }
    ButtonKind GetKind() const { return m_Kind; }
    // 0 unchecked, 1 checked.
    void SetCheck(int32_t check) { m_Check = check == 1 ? 1 : 0; }
    int32_t GetCheck() const { return m_Check; }
    bool IsPressed() const { return m_Pressed; }
    // As a person's click: a check box turns over, a radio button becomes checked (its group's others
    // unchecked), then kButtonClicked. Nothing for a disabled button.
    bool Click();

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    ButtonKind m_Kind = ButtonKind::Push;
    int32_t m_Check = 0;
    bool m_Pressed = false;
};

class EditControl : public PlainControl
{
  public:
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    bool IsReadOnly() const { return m_ReadOnly; }
    // Return types a line break ("\r\n") instead of going to the dialog.
    void SetMultiLine(bool multiLine) { m_MultiLine = multiLine; }
    bool IsMultiLine() const { return m_MultiLine; }
    // Bytes of text a person may type (0: no limit); a program's own text is not cut.
    void SetLimit(size_t limit) { m_Limit = limit; }
    // A person may type only the digits 0 to 9; a program's own text is not checked.
    void SetDigitsOnly(bool digitsOnly) { m_DigitsOnly = digitsOnly; }
    // The next typed character replaces the whole text.
    void SelectAll() { m_AllSelected = true; }
    bool IsAllSelected() const { return m_AllSelected; }
    // A program's change of the text; kEditChange as a person's typing gives it.
    void SetText(std::string_view text);
    // The parent hears kEditKillFocus when the box loses the focus.

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    void Type(std::string_view text);

    bool m_ReadOnly = false;
    bool m_MultiLine = false;
    bool m_AllSelected = false;
    bool m_DigitsOnly = false;
    size_t m_Limit = 0;
};

class StaticControl : public PlainControl
{
};

// A radio group is the radio buttons of one parent whose ids follow one another. Checks the
// button of that id and unchecks the others of its group; false when the parent has no radio button of
// that id.
bool CheckRadioButton(WindowId parent, int32_t id);
// The group's buttons from the radio button of that id on: the index of the checked one, -1 for none
// (also when the parent has no radio button of that id).
int32_t GetCheckedRadio(WindowId parent, int32_t firstId);
// Checks the group's button at that index from the button of that id on and unchecks the rest of the
// group (-1 unchecks all); false, and nothing changed, for an index past the group or without such a
// button.
bool SetCheckedRadio(WindowId parent, int32_t firstId, int32_t index);

// The entries of a list or combo box: texts with the caller's number each, kept sorted (letter case
// ignored) when asked, and the selected one.
class ListControl : public PlainControl
{
  public:
    void SetSorted(bool sorted) { m_Sorted = sorted; }
    // Answer the entry's index, -1 for an index outside 0..count (-1 appends).
    int32_t AddString(std::string_view text);
    int32_t InsertString(int32_t index, std::string_view text);
    int32_t GetCount() const { return int32_t(m_Entries.size()); }
    bool SetItemData(int32_t index, uintptr_t data);
    uintptr_t GetItemData(int32_t index) const;
    int32_t GetCurSel() const { return m_Selected; }
    // From after start (-1: from the top) round to start; letter case ignored; -1 for none.
    int32_t FindString(int32_t start, std::string_view prefix) const { return Find(start, prefix, false); }
    int32_t FindStringExact(int32_t start, std::string_view text) const { return Find(start, text, true); }

  protected:
    int32_t Find(int32_t start, std::string_view text, bool exact) const;
    bool DeleteEntry(int32_t index);
    std::string EntryText(int32_t index) const;

    struct Entry
    {
        std::string text;
        uintptr_t data = 0;
    };
    std::vector<Entry> m_Entries;
    bool m_Sorted = false;
    int32_t m_Selected = -1;
};

class ListBoxControl : public ListControl
{
  public:
    bool DeleteString(int32_t index);
    void ResetContent();
    std::string GetText(int32_t index) const { return EntryText(index); }
    // -1 clears the selection; false for any other index outside the list.
    bool SetCurSel(int32_t index);
    // The first entry shown; scrolling keeps the selection in view.
    int32_t GetTopIndex() const { return m_Top; }
    // Scrolls so that the entry is the first shown; false for an index outside the list.
    bool SetTopIndex(int32_t index);
    // Whole entries the client area shows (at least 1).
    int32_t GetVisibleCount() const;
    // The entry at a client point, -1 for none.
    int32_t ItemAt(UiPoint client) const;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    void SelectByPerson(int32_t index);

    int32_t m_Top = 0;
};

class ComboBoxControl : public ListControl
{
  public:
    // A drop-down list takes no typing: its text is always the selected entry's.
    void SetDropDownList(bool list) { m_DropList = list; }
    bool IsDropDownList() const { return m_DropList; }
    bool DeleteString(int32_t index);
    void ResetContent();
    std::string GetLBText(int32_t index) const { return EntryText(index); }
    // The window text follows the selection.
    bool SetCurSel(int32_t index);
    // Selects the first entry that starts with the text; its index or -1.
    int32_t SelectString(int32_t start, std::string_view prefix);
    // The open list below the box: the parent hears kComboDropDown first (it may fill the list then),
    // then the window grows over the entries (so a person's click on one reaches it); it shrinks back
    // when the list closes.
    void ShowDropDown(bool show);
    bool IsDroppedDown() const { return m_Dropped; }
    // Where the open list's entries lie, in the combo's client coordinates (below its own rectangle).
    UiRect GetDropItemRect(int32_t index) const;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    bool m_DropList = true;
    bool m_Dropped = false;
    int32_t m_ClosedHeight = 0;
};

// A window whose face is a recorded canvas of its client size (the key framer's graph): the program
// draws into the canvas, a drawer shows its pixels. A new size starts an empty canvas; the mouse goes to
// the handler with the point in client coordinates.
class CanvasControl : public PlainControl
{
  public:
    explicit CanvasControl(cGlyphRasterizer* glyphs = nullptr) : m_Canvas(0, 0, glyphs) {}
    Canvas& GetCanvas() { return m_Canvas; }
    const Canvas& GetCanvas() const { return m_Canvas; }
    std::function<void(uint32_t message, UiPoint client)> onMouse;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    Canvas m_Canvas;
};

// The horizontal scroll message a track bar sends its parent: wParam's low word the code, the high word
// the position; lParam the bar's window.
constexpr uint32_t kMessageHorizontalScroll = 0x0114;
constexpr int32_t kTrackBarThumbTrack = 5;
constexpr int32_t kTrackBarEndTrack = 8;

// A horizontal track bar: a position within its range (0 to 100 until set). A person's press or drag
// puts the thumb under the mouse, the arrow keys move it by one; each move tells the parent.
class TrackBarControl : public PlainControl
{
  public:
    void SetRange(int32_t minimum, int32_t maximum);
    int32_t GetRangeMin() const { return m_Min; }
    int32_t GetRangeMax() const { return m_Max; }
    // Clamped to the range; the parent hears nothing of a program's move.
    void SetPos(int32_t position);
    int32_t GetPos() const { return m_Pos; }

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    void MoveTo(int32_t position, int32_t code);
    int32_t PositionAt(int32_t clientX) const;

    int32_t m_Min = 0;
    int32_t m_Max = 100;
    int32_t m_Pos = 0;
    bool m_Dragging = false;
};
} // namespace Platform
