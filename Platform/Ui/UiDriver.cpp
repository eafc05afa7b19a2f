/*
 * Feeds input, commands and time into a Desktop and runs the resulting messages before returning.
 * Key, Click, Type and Drag change the desktop's keyboard and mouse state, while Command and
 * Select send the command message straight to a window. When they act, they end in Pump, which
 * takes queued messages one at a time through DispatchOne and then lets the main frame refresh its
 * command states. Dump walks the window tree without pumping, so it prints what the last call
 * left.
 */
#include "Platform/Ui/UiDriver.h"

#include <algorithm>

#include "Platform/System/Clock.h"
#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/TreeControl.h"

namespace Platform
{
namespace
{
// A queue that never empties (a handler posting to itself) still ends a pump.
constexpr size_t kMaxPumpedMessages = 100000;
constexpr int32_t kDragSteps = 4;

// Each row pairs a flag of Key's modifiers argument with the virtual key it stands for; Key walks
// the rows in this order both to press and to release.
const uint32_t kModifierKeys[][2] = {
    {kAcceleratorShift, kVirtualKeyShift},
    {kAcceleratorControl, kVirtualKeyControl},
    {kAcceleratorAlt, kVirtualKeyAlt},
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Writes the window's line, then the details its type offers, then recurses into the children one
// level deeper; each level indents by two spaces.
void DumpWindow(const Desktop& desktop, WindowId window, int32_t depth, std::string& out)
{
    const std::string indent(size_t(depth) * 2, ' ');
    UiRect rect;
    desktop.GetWindowRect(window, rect);
    out += indent + desktop.GetClassName(window) + " " + Quoted(desktop.GetWindowText(window));
    if (const int32_t id = desktop.GetChildId(window); id != 0)
        out += " id " + std::to_string(id);
    out += " [" + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.Width()) + "x" +
           std::to_string(rect.Height()) + "]";
    // Tests the window's own style bit, so a visible child under a hidden parent is not marked.
    out += (desktop.GetStyle(window) & kStyleVisible) != 0 ? "" : " hidden";
    out += "\n";
    WindowObject* object = WindowObject::FromHandle(window);
    if (auto* frame = dynamic_cast<FrameWindow*>(object))
    {
        if (Menu* menu = frame->GetMenu())
        {
            out += indent + "  menu:\n";
            menu->Dump(out, depth + 2);
        }
        if (DockManager* dock = frame->GetDockManager())
        {
            out += indent + "  dock:\n";
            dock->Dump(out, depth + 2);
        }
    }
    else if (auto* bar = dynamic_cast<ControlBar*>(object))
        bar->Describe(out, depth + 1);
    else if (auto* grid = dynamic_cast<GridControl*>(object))
    {
        // The rows' texts, which a test compares where a picture would hold addresses or fonts.
        for (int32_t row = 0; row < grid->GetRowCount(); ++row)
        {
            out += indent + "  row " + std::to_string(row) + ":";
            for (int32_t column = 0; column < grid->GetColumnCount(); ++column)
                out += " " + Quoted(grid->GetText(row, column));
            out += "\n";
        }
    }
    // The rows a person can see, as the tree shows them: depth, open state, selection, text.
    else if (auto* tree = dynamic_cast<TreeControl*>(object))
    {
        for (const std::string& line : tree->GetRowLines())
            out += indent + "  item " + Quoted(line) + "\n";
    }
    for (WindowId child : desktop.GetChildren(window))
        DumpWindow(desktop, child, depth + 1, out);
}
} // namespace

UiDriver::UiDriver(Desktop& desktop, FakeClock* clock) : m_Desktop(desktop), m_Clock(clock) {}

// A main window that is not a FrameWindow does not end the search: the top-level windows are tried
// next. The result can be null, which callers must handle.
FrameWindow* UiDriver::GetMainFrame() const
{
    if (Application* application = GetApplication())
    {
        if (auto* frame = dynamic_cast<FrameWindow*>(application->GetMainWindow()))
            return frame;
    }
    for (WindowId window : m_Desktop.GetChildren(kNoWindow))
    {
        if (auto* frame = dynamic_cast<FrameWindow*>(WindowObject::FromHandle(window)))
            return frame;
    }
    return nullptr;
}

void UiDriver::DispatchOne(QueuedMessage& message)
{
    Application* application = GetApplication();
    bool taken = false;
    if (application)
        taken = application->PreTranslateMessage(message);
    else
    {
        // Without an application the window and its parents up to the top still pre-translate.
        for (WindowId window = message.window; window != kNoWindow && !taken; window = m_Desktop.GetParent(window))
        {
            if (WindowObject* object = WindowObject::FromHandle(window))
                taken = object->PreTranslateMessage(message);
        }
    }
    // A message taken during pre-translation, such as an accelerator key, must not reach its
    // window as well.
    if (!taken)
        m_Desktop.DispatchMessage(message);
}

void UiDriver::Pump()
{
    QueuedMessage message;
    // Peeks without removing first, so that a quit request can be seen and left in the queue;
    // anything else is then removed by the second peek.
    for (size_t i = 0; i < kMaxPumpedMessages && m_Desktop.PeekMessage(message, false); ++i)
    {
        // The quit request stays for the program's own loop.
        if (message.message == kMessageQuit)
            break;
        m_Desktop.PeekMessage(message, true);
        DispatchOne(message);
    }
    if (FrameWindow* frame = GetMainFrame())
        frame->UpdateCommandStates();
}

bool UiDriver::Command(uint32_t id, WindowId window)
{
    FrameWindow* frame = GetMainFrame();
    const WindowId target = window != kNoWindow ? window : frame ? frame->GetHandle() : kNoWindow;
    if (!m_Desktop.IsWindow(target))
        return false;
    // The check applies where the window's procedure is a CommandTarget. True means the command
    // was sent, not that a handler took it.
    if (auto* route = dynamic_cast<CommandTarget*>(m_Desktop.GetWindowProcedure(target)))
    {
        if (!UpdateCommand(*route, id).enabled)
            return false;
    }
    m_Desktop.SendMessage(target, kMessageCommand, MakeWParam(id, uint32_t(kCommandNotify)), 0);
    Pump();
    return true;
}

void UiDriver::Key(uint32_t key, uint8_t modifiers)
{
    for (const auto& [flag, modifier] : kModifierKeys)
    {
        if ((modifiers & flag) != 0)
            m_Desktop.PressKey(modifier);
    }
    m_Desktop.PressKey(key);
    // Each message is dispatched while the keys are as they were when it came.
    Pump();
    m_Desktop.ReleaseKey(key);
    for (const auto& [flag, modifier] : kModifierKeys)
    {
        if ((modifiers & flag) != 0)
            m_Desktop.ReleaseKey(modifier);
    }
    Pump();
}

void UiDriver::Click(UiPoint screen, uint32_t button)
{
    m_Desktop.SetCursorPosition(screen);
    m_Desktop.PressMouseButton(button);
    // The press is handled before the release is made, so a handler that captures the mouse has
    // done so by then.
    Pump();
    m_Desktop.ReleaseMouseButton(button);
    Pump();
}

void UiDriver::Click(WindowId window, UiPoint client, uint32_t button)
{
    // Converted once, so the release goes to the same screen point even if the press moves the
    // window.
    Click(m_Desktop.ClientToScreen(window, client), button);
}

void UiDriver::Type(std::string_view text)
{
    // unsigned char keeps bytes from 0x80 up positive: 0xE9 is passed as 233, not -23.
    for (unsigned char c : text)
        m_Desktop.TypeCharacter(c);
    Pump();
}

bool UiDriver::Select(std::string_view path)
{
    FrameWindow* frame = GetMainFrame();
    Menu* menu = frame ? frame->GetMenu() : nullptr;
    if (!menu)
        return false;
    // Opening the menus runs the update pass, as a person sees the items.
    menu->UpdateCommands(*frame);
    const Menu::Item* item = menu->FindItemByPath(path);
    if (!item || item->separator || item->popup || !item->enabled)
        return false;
    m_Desktop.SendMessage(frame->GetHandle(), kMessageCommand, MakeWParam(item->id, uint32_t(kCommandNotify)), 0);
    Pump();
    return true;
}

void UiDriver::Drag(UiPoint from, UiPoint to, uint32_t button)
{
    m_Desktop.SetCursorPosition(from);
    m_Desktop.PressMouseButton(button);
    Pump();
    for (int32_t step = 1; step <= kDragSteps; ++step)
    {
        // Multiplying before dividing limits rounding to the steps between: from x 0 to 10 the
        // cursor visits 2, 5, 7 and 10, ending exactly on the target.
        m_Desktop.SetCursorPosition({from.x + (to.x - from.x) * step / kDragSteps, from.y + (to.y - from.y) * step / kDragSteps});
        Pump();
    }
    m_Desktop.ReleaseMouseButton(button);
    Pump();
}

void UiDriver::Resize(int32_t width, int32_t height)
{
    if (FrameWindow* frame = GetMainFrame())
        frame->SetWindowPosition(kPlaceTop, 0, 0, width, height, kPlaceNoMove | kPlaceNoZOrder);
    Pump();
}

void UiDriver::Advance(uint32_t ms)
{
    if (!m_Clock)
    {
        Pump();
        return;
    }
    int64_t left = ms;
    while (left > 0)
    {
        const int64_t delay = m_Desktop.GetNextTimerDelayMs();
        // Steps to the next timer if it falls within the time left, by 0 if one is due now, else
        // through all the time left. With 50 ms left and a timer in 20, the clock moves 20, the
        // pump hands the timer out, and 30 remain.
        const int64_t step = delay > 0 && delay <= left ? delay : delay == 0 ? 0 : left;
        if (step > 0)
            m_Clock->AdvanceMs(step);
        left -= step;
        Pump();
        if (step == 0 && m_Desktop.GetNextTimerDelayMs() == 0)
        {
            // A timer still due after the pump (nobody took it): time goes on all the same.
            m_Clock->AdvanceMs(1);
            --left;
        }
    }
    // Covers ms of 0, where the loop never runs, and a last 1 ms step, which is not followed by a
    // pump inside the loop.
    Pump();
}

std::string UiDriver::Dump() const
{
    std::string out;
    for (WindowId window : m_Desktop.GetChildren(kNoWindow))
        DumpWindow(m_Desktop, window, 0, out);
    return out;
}
} // namespace Platform
