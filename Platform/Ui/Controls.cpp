/*
 * Turns mouse and key messages into changes of buttons, edit boxes, lists, combo boxes, a canvas
 * and a track bar, and tells the parent window about them. Each WindowProc handles the messages it
 * knows and hands the rest to PlainControl::WindowProc. News goes out through Notify, except that
 * the track bar sends its own scroll message and the canvas calls onMouse. A new text, selection
 * or position is stored before the news goes out, so a handler that asks the control reads the new
 * value. List and combo boxes share the entries and selected index of ListControl; radio buttons
 * find their group through the desktop, by child id.
 */
#include "Platform/Ui/Controls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/Ui/UiText.h"

namespace Platform
{
namespace
{
// The Windows virtual key codes, compared with wParam of key down and key up messages.
// kMessageChar carries characters instead.
constexpr uint32_t kControlKeyBack = 0x08;
constexpr uint32_t kControlKeyReturn = 0x0D;
constexpr uint32_t kControlKeySpace = 0x20;
constexpr uint32_t kControlKeyLeft = 0x25;
constexpr uint32_t kControlKeyUp = 0x26;
constexpr uint32_t kControlKeyRight = 0x27;
constexpr uint32_t kControlKeyDown = 0x28;

// Folds ASCII letters alone, so the bytes of longer UTF-8 characters pass unchanged and no locale
// plays a part.
char ControlLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool ControlStartsWith(std::string_view text, std::string_view prefix, bool exact)
{
    // The length test comes first because the loop indexes text by the prefix's length. With
    // exact, equal lengths turn the same loop into a whole comparison; without it, an empty prefix
    // matches any text.
    if (exact ? text.size() != prefix.size() : text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ControlLower(text[i]) != ControlLower(prefix[i]))
            return false;
    return true;
}

bool ControlLessNoCase(std::string_view a, std::string_view b)
{
    // A strict order, as std::upper_bound in AddString needs: "abc" and "ABC" are neither less
    // than the other.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return ControlLower(x) < ControlLower(y); });
}

// The radio buttons of the parent whose ids run on from one another through that id, lowest id first;
// empty without it. Ids, not the children's order: the order follows clicks and bindings.
std::vector<ButtonControl*> ControlRadioGroup(WindowId parent, int32_t id)
{
    std::vector<ButtonControl*> radios;
    if (parent == kNoWindow)
        return radios;
    // The cast gives null for children of other classes, so they drop out here together with push
    // and check buttons.
    for (WindowId child : GetDesktop().GetChildren(parent))
        if (auto* button = dynamic_cast<ButtonControl*>(WindowObject::FromHandle(child));
            button != nullptr && button->GetKind() == ButtonKind::Radio)
            radios.push_back(button);
    // Ids are compared as 64-bit numbers so that the steps to low - 1 and at + 1 cannot overflow
    // at the ends of the 32-bit range. If two radio buttons share an id, the first in child order
    // stands for both.
    const auto withId = [&radios](int64_t wanted) {
        for (ButtonControl* button : radios)
            if (button->GetId() == wanted)
                return button;
        return static_cast<ButtonControl*>(nullptr);
    };
    std::vector<ButtonControl*> run;
    // A missing id must end here: the walk down would otherwise collect the neighbours below it as
    // its group.
    if (withId(id) == nullptr)
        return run;
    // With ids 10, 11, 12 and 14 and id 12, low goes down to 10 because 9 is missing; the run then
    // takes 10, 11 and 12 and stops at 13.
    int64_t low = id;
    while (withId(low - 1) != nullptr)
        --low;
    for (int64_t at = low; ButtonControl* button = withId(at); ++at)
        run.push_back(button);
    return run;
}

} // namespace

// Any id of the group finds the same group, since the run is followed downwards too. SetCheck
// tells the parent nothing; the notification comes from ButtonControl::Click.
bool CheckRadioButton(WindowId parent, int32_t id)
{
    const std::vector<ButtonControl*> group = ControlRadioGroup(parent, id);
    for (ButtonControl* button : group)
        button->SetCheck(button->GetId() == id ? 1 : 0);
    return !group.empty();
}

int32_t GetCheckedRadio(WindowId parent, int32_t firstId)
{
    const std::vector<ButtonControl*> group = ControlRadioGroup(parent, firstId);
    int32_t index = -1;
    bool started = false;
    for (ButtonControl* button : group)
    {
        // Buttons of the run below firstId are passed over and not counted. In a run of 10 to 13
        // with firstId 11, a checked 13 gives 2, and a checked 10 gives -1.
        started = started || button->GetId() == firstId;
        if (!started)
            continue;
        ++index;
        if (button->GetCheck() == 1)
            return index;
    }
    return -1;
}

bool SetCheckedRadio(WindowId parent, int32_t firstId, int32_t index)
{
    const std::vector<ButtonControl*> group = ControlRadioGroup(parent, firstId);
    size_t first = 0;
    while (first < group.size() && group[first]->GetId() != firstId)
        ++first;
    // Everything is tested before the first SetCheck, so a refusal changes nothing. An empty group
    // fails the first test. In a run of 10 to 13 with firstId 11, first is 1: index 2 reaches the
    // last button, index 3 is refused.
    if (first == group.size() || index < -1 || (index >= 0 && first + size_t(index) >= group.size()))
        return false;
    // Goes over the whole run, so buttons below firstId are unchecked as well.
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->SetCheck(index >= 0 && i == first + size_t(index) ? 1 : 0);
    return true;
}

bool PlainControl::CreateControl(WindowId parent, int32_t id, std::string_view text, const UiRect& rect, uint32_t style)
{
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.text = text;
    // The caller's style is added to child and visible; it cannot take either away.
    creation.style = kStyleChild | kStyleVisible | style;
    creation.parent = parent;
    creation.id = id;
    creation.rect = rect;
    return Create(creation);
}

int32_t PlainControl::GetId() const
{
    // The id is kept by the desktop and looked up by window, so there is no copy here to keep in
    // step.
    return GetDesktop().GetChildId(GetHandle());
}

bool PlainControl::IsEnabled() const
{
    return GetDesktop().IsEnabled(GetHandle());
}

void PlainControl::Notify(int32_t code)
{
    // A control without a parent drops the notification quietly.
    const WindowId parent = GetParent();
    if (parent != kNoWindow)
        GetDesktop().SendMessage(parent, kMessageCommand, MakeWParam(uint32_t(GetId()), uint32_t(code)),
                                 intptr_t(GetHandle()));
}

bool ButtonControl::Click()
{
    if (!IsEnabled())
        return false;
    // m_Check holds 0 or 1, so the subtraction turns it over. For a radio button the call in the
    // condition does the work: it checks this button through its group. Setting m_Check directly
    // is the fallback when no group is found, for example without a parent.
    if (m_Kind == ButtonKind::Check)
        m_Check = 1 - m_Check;
    else if (m_Kind == ButtonKind::Radio && !CheckRadioButton(GetParent(), GetId()))
        m_Check = 1;
    Notify(kButtonClicked);
    return true;
}

intptr_t ButtonControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    // A double click counts as a press, or the second of two quick clicks would be lost. The
    // capture brings the release here even when the mouse has left the button, so m_Pressed does
    // not stay set.
    case kMessageLButtonDown:
    case kMessageLButtonDoubleClick:
        m_Pressed = true;
        GetDesktop().SetCapture(GetHandle());
        return 0;
    case kMessageLButtonUp:
    {
        // The pressed state is cleared and the capture given back before Click, so the parent's
        // handler meets a button that is already up. A capture held by another window is left
        // alone.
        const bool pressed = std::exchange(m_Pressed, false);
        if (GetDesktop().GetCapture() == GetHandle())
            GetDesktop().ReleaseCapture();
        UiRect client;
        GetClientRect(client);
        // Let go outside the button: no click, as a person who changed their mind expects.
        if (pressed && client.Contains({LowSigned(lParam), HighSigned(lParam)}))
            Click();
        return 0;
    }
    // The space bar clicks on release, so a key held down and repeating gives one click.
    case kMessageKeyUp:
        if (wParam == kControlKeySpace)
            Click();
        return 0;
    default:
        return PlainControl::WindowProc(message, wParam, lParam);
    }
}

void EditControl::SetText(std::string_view text)
{
    // The text is in place before kEditChange goes out. The notification is sent even when the new
    // text equals the old one.
    SetWindowText(text);
    m_AllSelected = false;
    Notify(kEditChange);
}

void EditControl::Type(std::string_view text)
{
    // With everything selected the typed text starts from nothing, so the old text does not count
    // against the limit.
    std::string now = m_AllSelected ? std::string() : GetWindowText();
    // Text that does not fit is refused whole rather than cut, which keeps a UTF-8 character from
    // being split. With a limit of 5 and 4 bytes present, a two-byte character makes 6 and is
    // dropped.
    if (m_Limit && now.size() + text.size() > m_Limit)
        return;
    now.append(text);
    SetText(now);
}

intptr_t EditControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case kMessageKillFocus:
        Notify(kEditKillFocus);
        return PlainControl::WindowProc(message, wParam, lParam);
    case kMessageLButtonDown:
        SetFocus();
        m_AllSelected = false;
        return 0;
    case kMessageChar:
    {
        // Back and Return are handled as key down messages; their control characters are dropped
        // here, or they would also be put into the text.
        if (m_ReadOnly || wParam < 0x20 || wParam == 0x7F || (m_DigitsOnly && (wParam < '0' || wParam > '9')))
            return 0;
        std::string typed;
        UiText::AppendUtf8(typed, uint32_t(wParam));
        Type(typed);
        return 0;
    }
    case kMessageKeyDown:
        if (m_ReadOnly)
            return 0;
        if (wParam == kControlKeyBack)
        {
            // Back calls SetText directly, so neither the limit nor the digits rule can stop a
            // person from shortening the text.
            std::string now = m_AllSelected ? std::string() : GetWindowText();
            UiText::EraseLastCharacter(now);
            SetText(now);
        }
        else if (wParam == kControlKeyReturn && m_MultiLine)
            Type("\r\n");
        return 0;
    default:
        return PlainControl::WindowProc(message, wParam, lParam);
    }
}

int32_t ListControl::AddString(std::string_view text)
{
    if (!m_Sorted)
        return InsertString(-1, text);
    // upper_bound relies on the entries being in order already and places the new text after its
    // equals, so those keep the order they were added in. Adding "PEAR" to "apple" and "Pear"
    // gives index 2.
    const auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), text,
                                     [](std::string_view t, const Entry& e) { return ControlLessNoCase(t, e.text); });
    return InsertString(int32_t(at - m_Entries.begin()), text);
}

int32_t ListControl::InsertString(int32_t index, std::string_view text)
{
    if (index == -1)
        index = GetCount();
    if (index < 0 || index > GetCount())
        return -1;
    m_Entries.insert(m_Entries.begin() + index, Entry{std::string(text), 0});
    // Keeps the same entry selected as it moves down: with 2 selected, inserting at 1 or 2 makes
    // it 3, inserting at 3 leaves it. With nothing selected, -1 stays below any valid index.
    if (m_Selected >= index)
        ++m_Selected;
    return index;
}

bool ListControl::DeleteEntry(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_Entries.erase(m_Entries.begin() + index);
    // Deleting the selected entry leaves nothing selected; deleting one above it moves the index
    // up with its entry, so 3 becomes 2 when entry 1 goes.
    if (m_Selected == index)
        m_Selected = -1;
    else if (m_Selected > index)
        --m_Selected;
    return true;
}

std::string ListControl::EntryText(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_Entries[size_t(index)].text : std::string();
}

bool ListControl::SetItemData(int32_t index, uintptr_t data)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_Entries[size_t(index)].data = data;
    return true;
}

uintptr_t ListControl::GetItemData(int32_t index) const
{
    // 0 is also the number of an entry that was given none, so it does not prove a bad index.
    return index >= 0 && index < GetCount() ? m_Entries[size_t(index)].data : 0;
}

int32_t ListControl::Find(int32_t start, std::string_view text, bool exact) const
{
    const int32_t count = GetCount();
    if (count == 0)
        return -1;
    // A start outside the list is treated as -1, which makes the search begin at the top.
    if (start < -1 || start >= count)
        start = -1;
    for (int32_t i = 1; i <= count; ++i)
    {
        // The index wraps and start itself is tried last. With 4 entries and start 2 the order is
        // 3, 0, 1, 2; with start -1 it is 0, 1, 2, 3.
        const int32_t at = (start + i) % count;
        if (ControlStartsWith(m_Entries[size_t(at)].text, text, exact))
            return at;
    }
    return -1;
}

bool ListBoxControl::DeleteString(int32_t index)
{
    if (!DeleteEntry(index))
        return false;
    // The top entry must stay inside the shorter list: with 3 entries and m_Top 2, a deletion
    // leaves 2 entries and m_Top 1. The inner max gives 0 for an emptied list.
    m_Top = std::clamp(m_Top, 0, std::max(0, GetCount() - 1));
    return true;
}

void ListBoxControl::ResetContent()
{
    m_Entries.clear();
    m_Selected = -1;
    m_Top = 0;
}

bool ListBoxControl::SetTopIndex(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_Top = index;
    return true;
}

int32_t ListBoxControl::GetVisibleCount() const
{
    UiRect client;
    GetClientRect(client);
    // An entry cut off at the bottom does not count: 100 pixels hold 6 entries of 16. The minimum
    // of 1 keeps SetCurSel from scrolling past the entry it wants to show.
    return std::max(1, client.Height() / kControlItemHeight);
}

bool ListBoxControl::SetCurSel(int32_t index)
{
    if (index < -1 || index >= GetCount())
        return false;
    m_Selected = index;
    if (index < 0)
        return true;
    // Scrolls no further than needed. With m_Top 0 and room for 6, choosing entry 7 sets m_Top to
    // 2, so 2 to 7 are shown. The parent is not told; SelectByPerson adds that.
    const int32_t fits = GetVisibleCount();
    if (index < m_Top)
        m_Top = index;
    else if (index >= m_Top + fits)
        m_Top = index - fits + 1;
    return true;
}

int32_t ListBoxControl::ItemAt(UiPoint client) const
{
    UiRect rect;
    GetClientRect(rect);
    if (!rect.Contains(client))
        return -1;
    // With m_Top 2, a point at y 40 lies in row 2 and gives entry 4. Space below the last entry
    // gives -1.
    const int32_t index = m_Top + client.y / kControlItemHeight;
    return index < GetCount() ? index : -1;
}

void ListBoxControl::SelectByPerson(int32_t index)
{
    // A click that hits no entry keeps the selection, and choosing the selected entry again sends
    // nothing.
    if (index < 0 || index == m_Selected)
        return;
    SetCurSel(index);
    Notify(kListSelectionChange);
}

intptr_t ListBoxControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case kMessageLButtonDown:
        SetFocus();
        SelectByPerson(ItemAt({LowSigned(lParam), HighSigned(lParam)}));
        return 0;
    case kMessageLButtonDoubleClick:
        if (ItemAt({LowSigned(lParam), HighSigned(lParam)}) >= 0)
            Notify(kListDoubleClick);
        return 0;
    case kMessageKeyDown:
        // Down stops at the last entry; in an empty list the minimum is -1, which SelectByPerson
        // ignores.
        if (wParam == kControlKeyDown)
            SelectByPerson(std::min(m_Selected + 1, GetCount() - 1));
        else if (wParam == kControlKeyUp)
            SelectByPerson(std::max(m_Selected - 1, 0));
        return 0;
    default:
        return PlainControl::WindowProc(message, wParam, lParam);
    }
}

bool ComboBoxControl::DeleteString(int32_t index)
{
    // Must be read before DeleteEntry, which resets m_Selected. In a drop-down list the text
    // belongs to the selected entry and goes with it; in an editable combo the text stays.
    const bool wasSelected = index == m_Selected;
    if (!DeleteEntry(index))
        return false;
    if (wasSelected && m_DropList)
        SetWindowText("");
    return true;
}

void ComboBoxControl::ResetContent()
{
    m_Entries.clear();
    m_Selected = -1;
    SetWindowText("");
}

bool ComboBoxControl::SetCurSel(int32_t index)
{
    if (index < -1 || index >= GetCount())
        return false;
    m_Selected = index;
    // For -1 GetLBText gives an empty string, so clearing the selection clears the text too. The
    // parent is not told.
    SetWindowText(GetLBText(index));
    return true;
}

int32_t ComboBoxControl::SelectString(int32_t start, std::string_view prefix)
{
    const int32_t found = Find(start, prefix, false);
    if (found >= 0)
        SetCurSel(found);
    return found;
}

void ComboBoxControl::ShowDropDown(bool show)
{
    if (show == m_Dropped || GetHandle() == kNoWindow)
        return;
    UiRect rect;
    GetClientRect(rect);
    if (show)
    {
        // The closed height has to be noted before the window grows: closing, the click test and
        // GetDropItemRect all work from it.
        m_ClosedHeight = rect.Height();
        m_Dropped = true;
        // The parent may fill the list now: the open list is sized for what it holds afterwards.
        Notify(kComboDropDown);
        // The parent's handler may have closed the list or destroyed the window, and then it must
        // not grow any more.
        if (!m_Dropped || GetHandle() == kNoWindow)
            return;
        // With a closed height of 20 and 5 entries the window becomes 100 high. Opening also
        // raises it to the top so that siblings do not cover the list; closing leaves the order
        // alone.
        SetWindowPosition(kPlaceTop, 0, 0, rect.Width(), m_ClosedHeight + GetCount() * kControlItemHeight,
                          kPlaceNoMove | kPlaceNoActivate);
    }
    else
    {
        m_Dropped = false;
        SetWindowPosition(kPlaceTop, 0, 0, rect.Width(), m_ClosedHeight, kPlaceNoMove | kPlaceNoZOrder | kPlaceNoActivate);
        Notify(kComboCloseUp);
    }
}

UiRect ComboBoxControl::GetDropItemRect(int32_t index) const
{
    UiRect rect;
    GetClientRect(rect);
    // While the list is open the client height includes it, so the closed height marks where the
    // entries begin. With 20, entry 2 spans 52 to 68. The index is not checked.
    const int32_t top = (m_Dropped ? m_ClosedHeight : rect.Height()) + index * kControlItemHeight;
    return {0, top, rect.Width(), top + kControlItemHeight};
}

intptr_t ComboBoxControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case kMessageLButtonDown:
    {
        SetFocus();
        const UiPoint at{LowSigned(lParam), HighSigned(lParam)};
        if (m_Dropped && at.y >= m_ClosedHeight)
        {
            // With a closed height of 20, a click at y 55 gives 35 / 16, entry 2. Whether the
            // choice changed is settled before SetCurSel overwrites m_Selected.
            const int32_t index = (at.y - m_ClosedHeight) / kControlItemHeight;
            const bool changed = index != m_Selected && index < GetCount();
            if (index < GetCount())
                SetCurSel(index);
            // The list closes first, so the parent hears kComboCloseUp before
            // kComboSelectionChange.
            ShowDropDown(false);
            if (changed)
                Notify(kComboSelectionChange);
            return 0;
        }
        ShowDropDown(!m_Dropped);
        return 0;
    }
    case kMessageKeyDown:
        if (wParam == kControlKeyDown || wParam == kControlKeyUp)
        {
            const int32_t next = std::clamp(m_Selected + (wParam == kControlKeyDown ? 1 : -1), 0, GetCount() - 1);
            if (GetCount() > 0 && next != m_Selected)
            {
                SetCurSel(next);
                Notify(kComboSelectionChange);
            }
        }
        else if (wParam == kVirtualKeyEscape || wParam == kControlKeyReturn)
            ShowDropDown(false);
        else if (wParam == kControlKeyBack && !m_DropList)
        {
            std::string now = GetWindowText();
            UiText::EraseLastCharacter(now);
            SetWindowText(now);
            Notify(kComboEditChange);
        }
        return 0;
    case kMessageChar:
    {
        if (wParam < 0x20 || wParam == 0x7F)
            return 0;
        std::string typed;
        UiText::AppendUtf8(typed, uint32_t(wParam));
        if (m_DropList)
        {
            // A typed letter goes to the next entry that starts with it.
            const int32_t found = Find(m_Selected, typed, false);
            // The search starts after the selection, so repeating a letter cycles through its
            // entries: "Bar", "Box", "Bar". Coming back to the selected one means it is the sole
            // match, and nothing is sent.
            if (found >= 0 && found != m_Selected)
            {
                SetCurSel(found);
                Notify(kComboSelectionChange);
            }
            return 0;
        }
        SetWindowText(GetWindowText() + typed);
        // Typed text no longer stands for an entry, so the selection is dropped.
        m_Selected = -1;
        Notify(kComboEditChange);
        return 0;
    }
    default:
        return PlainControl::WindowProc(message, wParam, lParam);
    }
}

intptr_t CanvasControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case kMessageSize:
        // A size is read as unsigned words, while mouse points below use signed ones because a
        // coordinate can be negative.
        m_Canvas.Reset(int32_t(LowWord(uintptr_t(lParam))), int32_t(HighWord(uintptr_t(lParam))));
        return 0;
    case kMessageLButtonDown:
    case kMessageLButtonUp:
    case kMessageMouseMove:
    case kMessageRButtonUp:
    case kMessageMButtonUp:
        // The handler is optional; calling an empty std::function would throw.
        if (onMouse)
            onMouse(message, {LowSigned(lParam), HighSigned(lParam)});
        return 0;
    default:
        return PlainControl::WindowProc(message, wParam, lParam);
    }
}

void TrackBarControl::SetRange(int32_t minimum, int32_t maximum)
{
    m_Min = minimum;
    // A maximum below the minimum shrinks the range to the minimum alone. Both ends must be set
    // before SetPos fits the old position in: 80 becomes 50 in a range of 0 to 50.
    m_Max = maximum < minimum ? minimum : maximum;
    SetPos(m_Pos);
}

void TrackBarControl::SetPos(int32_t position)
{
    m_Pos = position < m_Min ? m_Min : (position > m_Max ? m_Max : position);
}

int32_t TrackBarControl::PositionAt(int32_t clientX) const
{
    UiRect client;
    // A client width of 1 or less would make the divisor below zero or negative, so the position
    // stays.
    if (!GetClientRect(client) || client.right - client.left <= 1)
        return m_Pos;
    // One less than the client width, so that the rightmost pixel gives m_Max. With 100 and a
    // range of 0 to 10, x 34 gives 390 / 100 = 3 and x 35 gives 400 / 100 = 4. The 64-bit product
    // keeps a wide range from overflowing.
    const int64_t width = client.right - client.left - 1;
    const int64_t x = clientX < 0 ? 0 : (clientX > width ? width : clientX);
    // Rounded to the nearest step so a click on a tick lands on it.
    return int32_t(m_Min + (x * (int64_t(m_Max) - m_Min) + width / 2) / width);
}

void TrackBarControl::MoveTo(int32_t position, int32_t code)
{
    // Clamped first, so the parent hears the position really taken. The message goes out even if
    // the position did not change.
    SetPos(position);
    const WindowId parent = GetParent();
    if (parent != kNoWindow)
        GetDesktop().SendMessage(parent, kMessageHorizontalScroll, MakeWParam(uint32_t(code), uint32_t(m_Pos)),
                                 intptr_t(GetHandle()));
}

intptr_t TrackBarControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case kMessageLButtonDown:
        if (!IsEnabled())
            return 0;
        SetFocus();
        GetDesktop().SetCapture(GetHandle());
        m_Dragging = true;
        MoveTo(PositionAt(LowSigned(lParam)), kTrackBarThumbTrack);
        return 0;
    case kMessageMouseMove:
        if (m_Dragging)
            MoveTo(PositionAt(LowSigned(lParam)), kTrackBarThumbTrack);
        return 0;
    case kMessageLButtonUp:
        if (!m_Dragging)
            return 0;
        // Cleared before the capture is released, so the drag is already over if that brings
        // kMessageCaptureChanged. The end message repeats the last tracked position, not the point
        // of release.
        m_Dragging = false;
        GetDesktop().ReleaseCapture();
        MoveTo(m_Pos, kTrackBarEndTrack);
        return 0;
    // Losing the capture ends the drag where it stands, without kTrackBarEndTrack.
    case kMessageCaptureChanged:
        m_Dragging = false;
        return PlainControl::WindowProc(message, wParam, lParam);
    case kMessageKeyDown:
        // A key step is complete in itself and is reported as an end of tracking; SetPos holds it
        // at the ends of the range.
        if (wParam == kControlKeyLeft || wParam == kControlKeyRight)
            MoveTo(m_Pos + (wParam == kControlKeyLeft ? -1 : 1), kTrackBarEndTrack);
        return 0;
    default:
        return PlainControl::WindowProc(message, wParam, lParam);
    }
}
} // namespace Platform
