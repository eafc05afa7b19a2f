// Control bars: child windows of a frame that its dock manager places along the frame's sides or in
// floating frames of their own. ToolBar holds buttons (plain, check, check within a group, drop-down)
// whose texts are "prompt\ntip"; StatusBar holds panes along the frame's bottom edge. Each bar takes
// part in its frame's command-update pass. A press on a bar's gripper and its release elsewhere moves
// the bar (docked where it is let go over a site or a frame edge, else floating there).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Resources.h"

namespace Platform
{
class DockManager;
class Menu;

// Bar styles, kept in the profile as a bar's "Style": the side it is docked at (one of the kDock...
// values), its borders, and whether it floats.
constexpr uint32_t kBarFloating = 0x0001;
constexpr uint32_t kBarTooltips = 0x0010;
constexpr uint32_t kBarFlyBy = 0x0020;
constexpr uint32_t kBarBorderLeft = 0x0100;
constexpr uint32_t kBarBorderTop = 0x0200;
constexpr uint32_t kBarBorderRight = 0x0400;
constexpr uint32_t kBarBorderBottom = 0x0800;
constexpr uint32_t kBarAlignMask = kDockAny;

// The width (a horizontal bar) or height (a vertical one) of the gripper at a docked bar's start.
constexpr int32_t kBarGripper = 8;

class ControlBar : public WindowObject
{
  public:
    ~ControlBar() override;
    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // A child of parent (the frame) named by its window text, hidden until its dock manager places it.
    bool CreateBar(WindowId parent, std::string_view name, uint32_t barStyle, int32_t id);
    uint32_t GetBarStyle() const { return m_BarStyle; }
    void SetBarStyle(uint32_t style) { m_BarStyle = style; }
    // The sides this bar may dock at (kDock...).
    void EnableDocking(uint32_t sides) { m_DockingSides = sides & kDockAny; }
    uint32_t GetDockingSides() const { return m_DockingSides; }
    bool IsFloating() const { return (m_BarStyle & kBarFloating) != 0; }
    bool IsHorizontal() const;
    std::string GetName() const { return GetWindowText(); }
    DockManager* GetDockManager() const { return m_Dock; }

    // The size the bar takes, lying along a horizontal side or a vertical one.
    virtual UiPoint GetFixedSize(bool horizontal) const;
    // The size of bars that hold a pane of their own (object lists); tool and status bars ignore it.
    void SetBarSize(UiPoint size) { m_Size = size; }
    // Takes each command's state from the route; answers the number of commands updated.
    virtual size_t UpdateCommandStates(CommandTarget&, CommandRouteCache* = nullptr) { return 0; }
    // What a dump of the desktop shows of the bar beyond its window.
    virtual void Describe(std::string&, int32_t) const {}

  protected:
    virtual void OnLeftDown(UiPoint point);
    virtual void OnLeftUp(UiPoint point);
    virtual void OnMouseMove(UiPoint) {}
    // The frame the bar's commands go to: its dock manager's, else its top-level window.
    WindowId GetCommandWindow() const;
    CommandTarget* GetCommandRoute() const;
    bool InGripper(UiPoint point) const;

  private:
    friend class DockManager;
    uint32_t m_BarStyle = 0;
    uint32_t m_DockingSides = 0;
    UiPoint m_Size{200, 150};
    DockManager* m_Dock = nullptr;
    bool m_Dragging = false;
};

// Tool-button styles.
constexpr uint32_t kButtonSeparator = 0x0001;
constexpr uint32_t kButtonCheck = 0x0002;
// With kButtonCheck: the buttons of one run between separators check one another out.
constexpr uint32_t kButtonGroup = 0x0004;
constexpr uint32_t kButtonCheckGroup = kButtonCheck | kButtonGroup;
// An arrow at the button's right opens its menu.
constexpr uint32_t kButtonDropDown = 0x0008;
// The slot holds a control window (a check or edit box) instead of a button.
constexpr uint32_t kButtonControl = 0x0010;

constexpr int32_t kSeparatorWidth = 8;
constexpr int32_t kDropArrowWidth = 12;

struct ToolButton
{
    uint32_t id = 0;
    uint32_t style = 0;
    bool enabled = true;
    int32_t check = 0;
    std::string prompt;
    std::string tip;
    Menu* dropDown = nullptr; // not owned
    WindowObject* control = nullptr; // kButtonControl's window, not owned
    int32_t controlWidth = 0;
    uint32_t routeHint = 0;
};

class ToolBar : public ControlBar
{
  public:
    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // The layout's buttons (command 0 a separator), their texts from the resources' strings of the
    // same numbers ("prompt\ntip"), the button size seven pixels over the image size.
    void LoadToolBar(const ToolBarTemplate& layout, const ResourceSet& resources);
    void SetButtons(std::span<const uint32_t> commands);
    size_t GetButtonCount() const { return m_Buttons.size(); }
    const ToolButton& GetButton(size_t index) const { return m_Buttons[index]; }
    // -1 when no button has the command.
    int32_t CommandToIndex(uint32_t id) const;
    bool SetButtonStyle(size_t index, uint32_t style);
    // 0 unchecked, 1 checked; the next update pass may set it again.
    bool SetButtonCheck(size_t index, int32_t check);
    // "prompt\ntip": the status bar's prompt, then the tip (no newline: both the same).
    bool SetButtonText(size_t index, std::string_view text);
    bool SetDropDownMenu(size_t index, Menu* menu);
    // Puts a child control of this bar into a slot of its own at index (0..count), width pixels wide;
    // the control is kept on its slot as the bar lays out. Its id stands for it in the saved order, and
    // it takes no part in the command-update pass. -1 (nothing changed) for an index past the end or a
    // control that is not the bar's child.
    int32_t InsertControl(size_t index, WindowObject& control, int32_t width);
    // Moves each control to its slot, across the middle of the bar.
    void PlaceControls();
    // Bar client coordinates; empty for an index past the buttons.
    UiRect GetButtonRect(size_t index) const;
    // The button under a client point, -1 for none.
    int32_t HitButton(UiPoint point) const;

    // What a click on the button does: nothing when greyed; a check button turns over, a group's
    // button checks itself and clears the rest of its group; then the command goes to the frame.
    // With arrow, a drop-down button opens its menu below itself instead (the chosen command goes to
    // the frame). Answers whether a command was sent.
    bool ClickButton(size_t index, bool arrow = false);

    size_t UpdateCommandStates(CommandTarget& route, CommandRouteCache* cache = nullptr) override;
    UiPoint GetFixedSize(bool horizontal) const override;
    void Describe(std::string& out, int32_t depth) const override;

    // The buttons' order as a text of commands ("32000,0,32001"; 0 a separator), under section/key.
    bool SaveBarState(Profile& profile, std::string_view section, std::string_view key) const;
    // Puts back an order saved by SaveBarState; false (the bar unchanged) for a text that is not a
    // list of this bar's commands and separators.
    bool LoadBarState(const Profile& profile, std::string_view section, std::string_view key);

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  protected:
    void OnLeftDown(UiPoint point) override;
    void OnLeftUp(UiPoint point) override;

  private:
    int32_t ButtonExtent(const ToolButton& button, bool horizontal) const;
    std::vector<ToolButton> m_Buttons;
    int32_t m_ButtonWidth = 23;
    int32_t m_ButtonHeight = 22;
    int32_t m_Pressed = -1;
};

struct StatusPane
{
    uint32_t id = 0; // 0: the stretching message pane
    int32_t width = 0;
    std::string text;
    // Indicator panes show their text only while their update handler enables them.
    bool shown = true;
    uint32_t routeHint = 0;
};

constexpr int32_t kStatusBarHeight = 20;

class StatusBar : public ControlBar
{
  public:
    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // One pane per identifier: 0 the message pane, else an indicator whose text is the resources'
    // string of that number, its pane as wide as the text.
    void SetIndicators(std::span<const uint32_t> ids, const ResourceSet& resources);
    size_t GetPaneCount() const { return m_Panes.size(); }
    const StatusPane& GetPane(size_t index) const { return m_Panes[index]; }
    int32_t CommandToIndex(uint32_t id) const;
    bool SetPaneText(size_t index, std::string_view text);
    // What the pane shows: empty for a hidden indicator.
    std::string GetPaneText(size_t index) const;
    // The text, then the empty text once ms have passed on the window timers (a new text before that
    // replaces it and restarts the count). ms 0 keeps the text until the next one.
    bool SetTimedPaneText(size_t index, std::string_view text, uint32_t ms);
    // Bar client coordinates: the panes but the first at their widths from the right, the first the rest.
    UiRect GetPaneRect(size_t index) const;

    size_t UpdateCommandStates(CommandTarget& route, CommandRouteCache* cache = nullptr) override;
    UiPoint GetFixedSize(bool horizontal) const override;
    void Describe(std::string& out, int32_t depth) const override;

  private:
    void OnTimer(uintptr_t timer);
    std::vector<StatusPane> m_Panes;
};
} // namespace Platform
