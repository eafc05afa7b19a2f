/*
 * Gives a frame's tool and status bars their geometry, mouse handling, command dispatch and saved
 * button order. Mouse messages enter through one map in the base class and reach virtual handlers,
 * so a tool bar first tries its buttons and falls back to the gripper drag that ends in the dock
 * manager's DropBar. Slot positions aren't stored: GetButtonRect and GetPaneRect add them up from
 * the current lists on each call, and child controls have to be moved again by PlaceControls when
 * slots shift. Update passes overwrite the enabled, checked and shown states that drawing, clicks
 * and dumps read.
 */
#include "Platform/Ui/ControlBars.h"

#include <algorithm>
#include <charconv>

#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Menu.h"

namespace Platform
{
namespace
{
// Margin between the bar's rim and its buttons; GetFixedSize counts it twice in each direction.
constexpr int32_t kBarEdge = 2;
constexpr int32_t kStatusPaneGap = 2;
// Pixels per character of an indicator's text: the fixed font of the headless desktop.
constexpr int32_t kStatusCharWidth = 7;
// The timer of pane i is this number plus i, so OnTimer finds the pane by subtracting it again.
constexpr uintptr_t kFirstPaneTimer = 0x5301;
} // namespace

// Control bars

ControlBar::~ControlBar()
{
    // The dock manager is told here as well as on kMessageDestroy, because the object and its
    // window can end at different times.
    if (m_Dock)
        m_Dock->RemoveBar(*this);
}

const MessageMapBase* ControlBar::ThisMessageMap()
{
    using Map = MessageMap<ControlBar>;
    // Built on the first call and chained to the parent class's map. The handlers call virtual
    // methods, so a press on a ToolBar arrives in ToolBar::OnLeftDown although the entry is
    // written for ControlBar.
    static const Map map(WindowObject::ThisMessageMap(),
                         {
                             Map::Message(kMessageLButtonDown,
                                          [](ControlBar& self, const MessageArgs& m) {
                                              self.OnLeftDown(m.Point());
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageLButtonUp,
                                          [](ControlBar& self, const MessageArgs& m) {
                                              self.OnLeftUp(m.Point());
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageMouseMove,
                                          [](ControlBar& self, const MessageArgs& m) {
                                              self.OnMouseMove(m.Point());
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageDestroy,
                                          [](ControlBar& self, const MessageArgs&) {
                                              if (self.m_Dock)
                                                  self.m_Dock->RemoveBar(self);
                                              return intptr_t(0);
                                          }),
                         });
    return &map;
}

bool ControlBar::CreateBar(WindowId parent, std::string_view name, uint32_t barStyle, int32_t id)
{
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.text = name;
    // Shown once its dock manager places it: a bar placed nowhere would lie over the frame's corner.
    creation.style = kStyleChild;
    creation.parent = parent;
    creation.id = id;
    m_BarStyle = barStyle;
    // A virtual call, so the derived bar measures itself. A tool bar without buttons yet asks for
    // 12 by 26: two edges and the gripper along, the default button height 22 and two edges
    // across.
    const UiPoint size = GetFixedSize(true);
    creation.rect = {0, 0, size.x, size.y};
    return Create(creation);
}

bool ControlBar::IsHorizontal() const
{
    // Looks at the docked side alone. A floating bar may still carry a left or right bit, which is
    // why ToolBar::GetButtonRect asks IsFloating first.
    return (m_BarStyle & (kDockLeft | kDockRight)) == 0;
}

UiPoint ControlBar::GetFixedSize(bool horizontal) const
{
    // m_Size is kept as for a horizontal side; the default 200 by 150 becomes 150 by 200 on a
    // vertical one.
    return horizontal ? m_Size : UiPoint{m_Size.y, m_Size.x};
}

WindowId ControlBar::GetCommandWindow() const
{
    if (m_Dock)
        return m_Dock->GetFrame();
    return GetDesktop().GetTopLevel(GetHandle());
}

CommandTarget* ControlBar::GetCommandRoute() const
{
    return WindowObject::FromHandle(GetCommandWindow());
}

bool ControlBar::InGripper(UiPoint point) const
{
    if (IsFloating())
        return false;
    // Covers coordinates 0 to 7 along the bar. The other coordinate isn't tested, so the whole
    // thickness of the bar counts as gripper.
    return IsHorizontal() ? point.x >= 0 && point.x < kBarGripper : point.y >= 0 && point.y < kBarGripper;
}

void ControlBar::OnLeftDown(UiPoint point)
{
    // A bar without a dock manager has nobody to place it, so its gripper starts no drag.
    if (!m_Dock || !InGripper(point))
        return;
    m_Dragging = true;
    // With the capture the release is delivered to this bar even when the mouse is let go far
    // outside it, which is how a bar gets moved at all.
    GetDesktop().SetCapture(GetHandle());
}

void ControlBar::OnLeftUp(UiPoint point)
{
    if (!m_Dragging)
        return;
    m_Dragging = false;
    Desktop& desktop = GetDesktop();
    // The point is relative to the bar, so it must be turned into screen coordinates before
    // DropBar moves the bar.
    const UiPoint screen = desktop.ClientToScreen(GetHandle(), point);
    desktop.ReleaseCapture();
    // Tested again because the bar may have left its dock manager between the press and the
    // release.
    if (m_Dock)
        m_Dock->DropBar(*this, screen);
}

// Tool bars

const MessageMapBase* ToolBar::ThisMessageMap()
{
    // No entries of its own are needed: the inherited map already calls the virtual mouse handlers
    // that this class overrides.
    return ControlBar::ThisMessageMap();
}

void ToolBar::LoadToolBar(const ToolBarTemplate& layout, const ResourceSet& resources)
{
    // Clamping keeps odd template sizes from giving empty or huge buttons: the result lies between
    // 8 and 263. A 16 by 15 image gives 23 by 22, the same as the member defaults.
    m_ButtonWidth = std::clamp(layout.buttonWidth, 1, 256) + 7;
    m_ButtonHeight = std::clamp(layout.buttonHeight, 1, 256) + 7;
    // Has to come before the texts, which are set by index into the new list.
    SetButtons(layout.commands);
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        if (m_Buttons[i].id != 0)
            SetButtonText(i, resources.FindString(m_Buttons[i].id));
    }
}

void ToolBar::SetButtons(std::span<const uint32_t> commands)
{
    // Drops checks, texts, menus and control slots along with the old buttons. Menus and control
    // windows are borrowed pointers, so they are not destroyed here.
    m_Buttons.clear();
    for (uint32_t id : commands)
    {
        ToolButton button;
        button.id = id;
        button.style = id == 0 ? kButtonSeparator : 0;
        m_Buttons.push_back(std::move(button));
    }
    // An index into the old list would point at a different button, or at none.
    m_Pressed = -1;
}

int32_t ToolBar::CommandToIndex(uint32_t id) const
{
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        // Separators are passed over, while control slots are found by their child identifier like
        // any button.
        if (m_Buttons[i].id == id && (m_Buttons[i].style & kButtonSeparator) == 0)
            return int32_t(i);
    }
    return -1;
}

bool ToolBar::SetButtonStyle(size_t index, uint32_t style)
{
    if (index >= m_Buttons.size())
        return false;
    // Replaces the whole style instead of adding to it, so a caller who wants to keep earlier bits
    // has to pass them again.
    m_Buttons[index].style = style;
    return true;
}

bool ToolBar::SetButtonCheck(size_t index, int32_t check)
{
    if (index >= m_Buttons.size())
        return false;
    m_Buttons[index].check = check;
    return true;
}

bool ToolBar::SetButtonText(size_t index, std::string_view text)
{
    if (index >= m_Buttons.size())
        return false;
    // "Open a file\nOpen" gives the prompt "Open a file" and the tip "Open". Without a newline,
    // find answers npos and substr(0, npos) is the whole text.
    const size_t newline = text.find('\n');
    m_Buttons[index].prompt = std::string(text.substr(0, newline));
    m_Buttons[index].tip = newline == std::string_view::npos ? m_Buttons[index].prompt : std::string(text.substr(newline + 1));
    return true;
}

bool ToolBar::SetDropDownMenu(size_t index, Menu* menu)
{
    if (index >= m_Buttons.size())
        return false;
    m_Buttons[index].dropDown = menu;
    return true;
}

int32_t ToolBar::ButtonExtent(const ToolButton& button, bool horizontal) const
{
    // The length of a slot along the bar. Separators are tested first and take 8 pixels in either
    // direction.
    if ((button.style & kButtonSeparator) != 0)
        return kSeparatorWidth;
    // On a vertical bar the control's width lies across the bar, so the slot is one button height
    // long.
    if ((button.style & kButtonControl) != 0)
        return horizontal ? button.controlWidth : m_ButtonHeight;
    const int32_t extent = horizontal ? m_ButtonWidth : m_ButtonHeight;
    // The arrow lengthens the slot only on a horizontal bar (23 + 12 = 35); on a vertical one
    // GetButtonRect adds it to the width instead.
    return extent + ((button.style & kButtonDropDown) != 0 && horizontal ? kDropArrowWidth : 0);
}

UiRect ToolBar::GetButtonRect(size_t index) const
{
    if (index >= m_Buttons.size())
        return {};
    // A floating bar is laid out in a row whatever side its style names, and without a gripper.
    // Its buttons therefore start at 2, those of a docked bar at 10.
    const bool horizontal = IsFloating() || IsHorizontal();
    int32_t at = kBarEdge + (IsFloating() ? 0 : kBarGripper);
    // Slots are summed from the start. On a docked horizontal bar with default sizes, the button
    // after one plain button begins at 10 + 23 = 33 and its rectangle is {33, 2, 56, 24}.
    for (size_t i = 0; i < index; ++i)
        at += ButtonExtent(m_Buttons[i], horizontal);
    const int32_t extent = ButtonExtent(m_Buttons[index], horizontal);
    if (horizontal)
        return {at, kBarEdge, at + extent, kBarEdge + m_ButtonHeight};
    const ToolButton& button = m_Buttons[index];
    const int32_t width = (button.style & kButtonControl) != 0 ? std::max(button.controlWidth, m_ButtonWidth)
                        : m_ButtonWidth + ((button.style & kButtonDropDown) != 0 ? kDropArrowWidth : 0);
    return {kBarEdge, at, kBarEdge + width, at + extent};
}

int32_t ToolBar::InsertControl(size_t index, WindowObject& control, int32_t width)
{
    // An index equal to the count is allowed and appends. The control needs a live window that is
    // already this bar's child, since PlaceControls moves it in the bar's coordinates.
    if (index > m_Buttons.size() || control.GetHandle() == kNoWindow || control.GetParent() != GetHandle())
        return -1;
    ToolButton slot;
    slot.id = uint32_t(GetDesktop().GetChildId(control.GetHandle()));
    slot.style = kButtonControl;
    // The pointer is borrowed, so the control object has to outlive its slot.
    slot.control = &control;
    slot.controlWidth = std::max(width, 1);
    m_Buttons.insert(m_Buttons.begin() + ptrdiff_t(index), std::move(slot));
    // A button held down at or after the new slot has moved up by one; without this its release
    // would be compared with the wrong button and the click lost or misdirected.
    if (m_Pressed >= int32_t(index))
        ++m_Pressed;
    // Controls behind the new slot have shifted too, so all are placed again.
    PlaceControls();
    return int32_t(index);
}

void ToolBar::PlaceControls()
{
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        const ToolButton& button = m_Buttons[i];
        // A slot whose control has no window, for instance after the window was destroyed, stays
        // in the row but is skipped.
        if ((button.style & kButtonControl) == 0 || !button.control || button.control->GetHandle() == kNoWindow)
            continue;
        const UiRect slot = GetButtonRect(i);
        UiRect own;
        button.control->GetClientRect(own);
        // The control keeps its own height where it fits, at least 1 and at most the slot's. A 14
        // pixel high box in a 22 pixel slot starting at 2 gets its top at 2 + (22 - 14) / 2 = 6.
        const int32_t height = std::min(std::max(own.Height(), 1), slot.Height());
        const int32_t top = slot.top + (slot.Height() - height) / 2;
        GetDesktop().MoveWindow(button.control->GetHandle(), {slot.left, top, slot.left + button.controlWidth, top + height});
    }
}

intptr_t ToolBar::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class handles the message first, so the controls are placed after its own handling
    // of the new size.
    const intptr_t result = ControlBar::WindowProc(message, wParam, lParam);
    // Docked at another side or floated: the slots moved.
    if (message == kMessageSize)
        PlaceControls();
    return result;
}

int32_t ToolBar::HitButton(UiPoint point) const
{
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        // Greyed buttons do count as hit; the callers test enabled themselves.
        if ((m_Buttons[i].style & (kButtonSeparator | kButtonControl)) == 0 && GetButtonRect(i).Contains(point))
            return int32_t(i);
    }
    return -1;
}

UiPoint ToolBar::GetFixedSize(bool horizontal) const
{
    // The gripper's 8 pixels are included for either direction. Three plain buttons and a
    // separator at default sizes need 12 + 69 + 8 = 89 along and 22 + 4 = 26 across.
    int32_t along = 2 * kBarEdge + kBarGripper;
    int32_t across = horizontal ? m_ButtonHeight : m_ButtonWidth;
    for (const ToolButton& button : m_Buttons)
    {
        along += ButtonExtent(button, horizontal);
        // One drop-down button widens a vertical bar for all its buttons, matching the wider
        // rectangle GetButtonRect gives it.
        if (!horizontal && (button.style & kButtonDropDown) != 0)
            across = m_ButtonWidth + kDropArrowWidth;
    }
    across += 2 * kBarEdge;
    return horizontal ? UiPoint{along, across} : UiPoint{across, along};
}

bool ToolBar::ClickButton(size_t index, bool arrow)
{
    if (index >= m_Buttons.size())
        return false;
    ToolButton& button = m_Buttons[index];
    // Returning before the check handling means a greyed button keeps its mark as well as sending
    // nothing.
    if ((button.style & (kButtonSeparator | kButtonControl)) != 0 || !button.enabled)
        return false;
    const WindowId frame = GetCommandWindow();
    // With arrow set but no drop-down style, the call goes on as a plain click.
    if (arrow && (button.style & kButtonDropDown) != 0)
    {
        if (!button.dropDown)
            return false;
        const UiRect rect = GetButtonRect(index);
        // The menu position is the button's lower left corner, converted because the rectangle is
        // in bar coordinates.
        const UiPoint below = GetDesktop().ClientToScreen(GetHandle(), {rect.left, rect.bottom});
        return TrackPopupMenu(*button.dropDown, 0, below, frame, GetCommandRoute()) != 0;
    }
    // Both bits are required. The run ends at the first neighbour lacking either of them, be it a
    // separator or a plain button. With three group buttons in a row, clicking the middle one
    // leaves the marks 0, 1, 0.
    if ((button.style & kButtonCheckGroup) == kButtonCheckGroup)
    {
        // The group is the run of group buttons around this one, up to separators.
        size_t first = index;
        while (first > 0 && (m_Buttons[first - 1].style & kButtonCheckGroup) == kButtonCheckGroup)
            --first;
        for (size_t i = first; i < m_Buttons.size() && (m_Buttons[i].style & kButtonCheckGroup) == kButtonCheckGroup; ++i)
            m_Buttons[i].check = i == index ? 1 : 0;
    }
    else if ((button.style & kButtonCheck) != 0)
        button.check = button.check == 0 ? 1 : 0;
    // The mark has changed by now, so a handler that reads it sees the new state. The button
    // reference must not be used after the message is sent: a handler that rebuilds m_Buttons
    // would leave it dangling.
    const uint32_t id = button.id;
    GetDesktop().SendMessage(frame, kMessageCommand, MakeWParam(id, uint32_t(kCommandNotify)), intptr_t(GetHandle()));
    return true;
}

void ToolBar::OnLeftDown(UiPoint point)
{
    // A miss, which includes separators, control slots and the gripper, goes to the base class,
    // where a press on the gripper starts a drag.
    const int32_t hit = HitButton(point);
    if (hit < 0)
    {
        ControlBar::OnLeftDown(point);
        return;
    }
    const ToolButton& button = m_Buttons[size_t(hit)];
    if (!button.enabled)
        return;
    const UiRect rect = GetButtonRect(size_t(hit));
    // The arrow is the last 12 pixels of the rectangle, on vertical bars too. For a button from 10
    // to 45 it begins at x = 33.
    if ((button.style & kButtonDropDown) != 0 && point.x >= rect.right - kDropArrowWidth)
    {
        // The arrow opens its menu at the press, as a person expects of a drop-down.
        ClickButton(size_t(hit), true);
        return;
    }
    // The command waits for the release. Until then m_Pressed tells OnLeftUp that this press
    // belongs to a button and not to a gripper drag.
    m_Pressed = hit;
    GetDesktop().SetCapture(GetHandle());
}

void ToolBar::OnLeftUp(UiPoint point)
{
    if (m_Pressed < 0)
    {
        ControlBar::OnLeftUp(point);
        return;
    }
    const int32_t pressed = m_Pressed;
    // Cleared before the click, because the command's handler may change the buttons or cause
    // further mouse messages.
    m_Pressed = -1;
    GetDesktop().ReleaseCapture();
    // Let go outside the button it was pressed on: no command, as with any push button.
    if (HitButton(point) == pressed)
        ClickButton(size_t(pressed));
}

size_t ToolBar::UpdateCommandStates(CommandTarget& route, CommandRouteCache* cache)
{
    size_t updated = 0;
    CommandState state;
    for (ToolButton& button : m_Buttons)
    {
        // Control slots look after their own state, and a button without a command has nothing to
        // ask the route about.
        if ((button.style & (kButtonSeparator | kButtonControl)) != 0 || button.id == 0)
            continue;
        // One CommandState serves the whole loop, so its values are copied out straight after each
        // call. The hint is kept in the button and lasts from one pass to the next.
        UpdateCommand(route, button.id, cache, state, &button.routeHint);
        button.enabled = state.enabled;
        button.check = state.check;
        ++updated;
    }
    return updated;
}

void ToolBar::Describe(std::string& out, int32_t depth) const
{
    // Writes one line per slot, indented two spaces per depth, such as [x] 32000 "Bold" drop-down
    // greyed.
    for (const ToolButton& button : m_Buttons)
    {
        out.append(size_t(depth) * 2, ' ');
        if ((button.style & kButtonSeparator) != 0)
        {
            out += "|\n";
            continue;
        }
        if ((button.style & kButtonControl) != 0)
        {
            // What the box holds: a check box's mark, an edit box's text.
            const auto* check = dynamic_cast<const ButtonControl*>(button.control);
            out += check ? (check->GetCheck() != 0 ? "{x} " : "{ } ") : "{=} ";
            out += std::to_string(button.id);
            if (button.control)
                out += " \"" + button.control->GetWindowText() + "\"";
            out += "\n";
            continue;
        }
        out += button.check != 0 ? "[x] " : "[ ] ";
        out += std::to_string(button.id);
        if (!button.tip.empty())
            out += " \"" + button.tip + "\"";
        if ((button.style & kButtonDropDown) != 0)
            out += " drop-down";
        out += button.enabled ? "\n" : " greyed\n";
    }
}

bool ToolBar::SaveBarState(Profile& profile, std::string_view section, std::string_view key) const
{
    std::string text;
    for (const ToolButton& button : m_Buttons)
    {
        if (!text.empty())
            text += ',';
        // Control slots are saved by their child identifier like buttons. Only the order goes into
        // the text; marks, menus and styles do not.
        text += std::to_string((button.style & kButtonSeparator) != 0 ? 0u : button.id);
    }
    return profile.WriteString(section, key, text);
}

bool ToolBar::LoadBarState(const Profile& profile, std::string_view section, std::string_view key)
{
    const std::string text = profile.GetString(section, key, "");
    if (text.empty())
        return false;
    // The new order is built aside, so each early return leaves m_Buttons as it was.
    std::vector<ToolButton> order;
    std::vector<bool> taken(m_Buttons.size(), false);
    size_t at = 0;
    // The bound includes text.size() so that an empty field after a last comma is still parsed and
    // refused. "5,0,7" is read at 0, 2 and 4; the next start, 6, lies past the size 5 and ends the
    // loop.
    while (at <= text.size())
    {
        const size_t comma = std::min(text.find(',', at), text.size());
        uint32_t id = 0;
        const char* first = text.data() + at;
        const char* last = text.data() + comma;
        const auto [end, status] = std::from_chars(first, last, id);
        // The number must fill its field: "12x", a blank or a value too large for 32 bits refuses
        // the text. The count limit stops a text of endless separators; a bar of 3 slots accepts
        // at most 16 entries.
        if (status != std::errc() || end != last || order.size() >= 4 * m_Buttons.size() + 4)
            return false;
        if (id == 0)
        {
            ToolButton separator;
            separator.style = kButtonSeparator;
            order.push_back(std::move(separator));
        }
        else
        {
            // Each of the bar's buttons once; a command the bar does not have spoils the text.
            const int32_t index = CommandToIndex(id);
            if (index < 0 || taken[size_t(index)])
                return false;
            taken[size_t(index)] = true;
            // Copied, not moved, since a later field may still fail. The copy brings along texts,
            // mark, menu and control.
            order.push_back(m_Buttons[size_t(index)]);
        }
        at = comma + 1;
    }
    // Buttons the text leaves out (added since it was saved) keep their place at the end.
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        // Left-out separators are dropped because the text supplies its own. A bar 1,0,2,3 given
        // "2,1" becomes 2,1,3.
        if (!taken[i] && (m_Buttons[i].style & kButtonSeparator) == 0)
            order.push_back(m_Buttons[i]);
    }
    m_Buttons = std::move(order);
    // The held index belongs to the old order, and the control windows still stand on their old
    // slots until PlaceControls runs.
    m_Pressed = -1;
    PlaceControls();
    return true;
}

// Status bars

const MessageMapBase* StatusBar::ThisMessageMap()
{
    using Map = MessageMap<StatusBar>;
    // Adds the timer to the inherited entries; other messages go on to the ControlBar map.
    static const Map map(ControlBar::ThisMessageMap(), {
                                                           Map::Message(kMessageTimer,
                                                                        [](StatusBar& self, const MessageArgs& m) {
                                                                            self.OnTimer(m.wParam);
                                                                            return intptr_t(0);
                                                                        }),
                                                       });
    return &map;
}

void StatusBar::SetIndicators(std::span<const uint32_t> ids, const ResourceSet& resources)
{
    m_Panes.clear();
    for (uint32_t id : ids)
    {
        StatusPane pane;
        pane.id = id;
        if (id != 0)
        {
            pane.text = resources.FindString(id);
            // Four characters give 4 * 7 + 4 = 32 pixels. The width is fixed here and later texts
            // don't change it. A message pane keeps width 0.
            pane.width = int32_t(pane.text.size()) * kStatusCharWidth + 2 * kStatusPaneGap;
        }
        m_Panes.push_back(std::move(pane));
    }
}

int32_t StatusBar::CommandToIndex(uint32_t id) const
{
    for (size_t i = 0; i < m_Panes.size(); ++i)
    {
        // Unlike the tool bar's search, 0 is a valid question here and finds the first message
        // pane.
        if (m_Panes[i].id == id)
            return int32_t(i);
    }
    return -1;
}

bool StatusBar::SetPaneText(size_t index, std::string_view text)
{
    if (index >= m_Panes.size())
        return false;
    m_Panes[index].text = text;
    return true;
}

std::string StatusBar::GetPaneText(size_t index) const
{
    // A hidden indicator keeps its stored text, so it reappears once an update pass enables it.
    if (index >= m_Panes.size() || !m_Panes[index].shown)
        return {};
    return m_Panes[index].text;
}

bool StatusBar::SetTimedPaneText(size_t index, std::string_view text, uint32_t ms)
{
    if (!SetPaneText(index, text))
        return false;
    Desktop& desktop = GetDesktop();
    const uintptr_t timer = kFirstPaneTimer + index;
    // Any countdown from an earlier text is stopped first, or it would wipe the new text too
    // early. With ms 0 no new one starts.
    desktop.KillWindowTimer(GetHandle(), timer);
    if (ms > 0)
        desktop.SetWindowTimer(GetHandle(), timer, ms);
    return true;
}

void StatusBar::OnTimer(uintptr_t timer)
{
    // Ignores timers that belong to no pane, including one left over from a pane that
    // SetIndicators has since removed.
    if (timer < kFirstPaneTimer || timer - kFirstPaneTimer >= m_Panes.size())
        return;
    // Stopped on its first tick, so one call to SetTimedPaneText clears the pane once.
    GetDesktop().KillWindowTimer(GetHandle(), timer);
    m_Panes[timer - kFirstPaneTimer].text.clear();
}

UiRect StatusBar::GetPaneRect(size_t index) const
{
    if (index >= m_Panes.size())
        return {};
    UiRect client;
    GetClientRect(client);
    int32_t right = client.right - kStatusPaneGap;
    // Runs from the last pane down to 1; pane 0 gets what remains, whatever its identifier. In a
    // client 300 wide with widths 0, 32, 32, pane 2 spans 266 to 298, pane 1 spans 232 to 264 and
    // pane 0 spans 2 to 230.
    for (size_t i = m_Panes.size(); i-- > 1;)
    {
        const int32_t left = std::max(client.left, right - m_Panes[i].width);
        if (i == index)
            return {left, client.top + kStatusPaneGap, right, client.bottom};
        right = left - kStatusPaneGap;
    }
    return {client.left + kStatusPaneGap, client.top + kStatusPaneGap, std::max(client.left, right), client.bottom};
}

size_t StatusBar::UpdateCommandStates(CommandTarget& route, CommandRouteCache* cache)
{
    size_t updated = 0;
    CommandState state;
    for (StatusPane& pane : m_Panes)
    {
        if (pane.id == 0)
            continue;
        // For an indicator the enabled state decides whether its text shows; the check state is
        // not used.
        UpdateCommand(route, pane.id, cache, state, &pane.routeHint);
        pane.shown = state.enabled;
        ++updated;
    }
    return updated;
}

UiPoint StatusBar::GetFixedSize(bool horizontal) const
{
    int32_t width = 0;
    // The message pane has width 0 and adds just its gap, so widths 0, 32, 32 give 2 + 34 + 34 =
    // 70.
    for (const StatusPane& pane : m_Panes)
        width += pane.width + kStatusPaneGap;
    return horizontal ? UiPoint{width, kStatusBarHeight} : UiPoint{kStatusBarHeight, width};
}

void StatusBar::Describe(std::string& out, int32_t depth) const
{
    for (size_t i = 0; i < m_Panes.size(); ++i)
    {
        out.append(size_t(depth) * 2, ' ');
        // Goes through GetPaneText, so a hidden indicator appears in the dump with empty quotes.
        out += "pane " + std::to_string(i) + " \"" + GetPaneText(i) + "\"\n";
    }
}
} // namespace Platform
