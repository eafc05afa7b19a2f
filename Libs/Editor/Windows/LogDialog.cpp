/*
 * Shows the lines of one log channel in a dock bar and lets the user change channel, set its
 * state, open its properties or clear it. Create builds the controls and the layout and registers
 * the bar as the log manager's listener. Choose, run when the bar is shown, selects the first
 * channel and starts a timer whose ticks refill the list once the channel has grown. m_Current is
 * the channel that the buttons, the list and the timer work on, and OnLogEvent moves it off a
 * channel that is going away.
 */
#include "Libs/Editor/Windows/LogDialog.h"

#include <utility>

#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/Ui/Docking.h"

QV_DEFINE_DESCRIPTOR(cLogDialog::cTimer, cObject, NotCreatable)

namespace
{
// Position i here belongs to m_Buttons[i]; the constructor, GetButton and DoDataExchange all
// depend on this order.
constexpr int32_t kLogButtonIds[6] = {kLogPropertiesId, kLogDisabledId, kLogOnlyDebugId,
                                      kLogAlwaysId,     kLogRefreshId,  kLogClearId};

// A property with an empty name is listed by its ID, and a channel without a property gets an
// empty text.
cString LogDialogChannelName(const cLogChannel& channel)
{
    const cLogProperty* property = channel.GetProperty();
    if (property == nullptr)
        return cString();
    return property->GetName().IsEmpty() ? property->GetID() : property->GetName();
}
} // namespace

Platform::DialogTemplate MakeLogDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStyleChild;
    dialog.rect = {0, 0, 166, 362};
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    // The four numbers are left, top, width and height: the line list ends at 33 + 276 = 309, 3
    // units above "Disabled", and "Properties" ends at 85 + 38 = 123, where "Clear" begins.
    Platform::AddDialogControl(dialog, "Static", -1, "Log Type:", 7, 7, 50, 8);
    Platform::AddDialogControl(dialog, "ComboBox", kLogChannelsId, "", 7, 17, 152, 12);
    Platform::AddDialogControl(dialog, "ListBox", kLogLinesId, "", 0, 33, 166, 276);
    // The states on the left, "Refresh" over "Properties" and "Clear" on the right; the layout keeps
    // them on the bottom edge.
    Platform::AddDialogControl(dialog, "Button", kLogDisabledId, "Disabled", 7, 312, 70, 10);
    Platform::AddDialogControl(dialog, "Button", kLogOnlyDebugId, "Only Debug", 7, 325, 70, 10);
    Platform::AddDialogControl(dialog, "Button", kLogAlwaysId, "Always", 7, 338, 70, 10);
    Platform::AddDialogControl(dialog, "Button", kLogRefreshId, "Refresh", 85, 328, 60, 10);
    Platform::AddDialogControl(dialog, "Button", kLogPropertiesId, "Properties", 85, 341, 38, 14);
    Platform::AddDialogControl(dialog, "Button", kLogClearId, "Clear", 123, 341, 36, 14);
    return dialog;
}

// The scheduler calls this small object, which passes the tick on to the bar.
void cLogDialog::cTimer::OnTimer(float)
{
    if (m_Dialog != nullptr)
        m_Dialog->OnTimer();
}

cLogDialog::cLogDialog()
{
    m_Channels.SetDropDownList(true);
    for (int32_t i = 0; i < 6; ++i)
    {
        const int32_t id = kLogButtonIds[i];
        // The ids from kLogDisabledId to kLogAlwaysId are treated as one run of radio buttons;
        // OnCommand uses the distance from its start as the state.
        m_Buttons[i].SetKind(id == kLogRefreshId                        ? Platform::ButtonKind::Check
                             : id >= kLogDisabledId && id <= kLogAlwaysId ? Platform::ButtonKind::Radio
                                                                          : Platform::ButtonKind::Push);
    }
}

cLogDialog::~cLogDialog()
{
    // The listener is cleared only while it is still this bar, so another one registered since
    // then stays. Left in place, it would be called after its destruction.
    if (cLogManager* manager = FindLogManager(); manager != nullptr && manager->GetListener() == this)
        manager->SetListener(nullptr);
    StopTimer();
}

// The loop covers the first five ids; any other id, not just kLogClearId, yields the last button,
// "Clear".
Platform::ButtonControl& cLogDialog::GetButton(int32_t id)
{
    for (int32_t i = 0; i < 5; ++i)
        if (kLogButtonIds[i] == id)
            return m_Buttons[i];
    return m_Buttons[5];
}

bool cLogDialog::Create(Platform::FrameWindow* frame, uint32_t barStyle)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    if (resources.FindDialog(uint32_t(kLogTemplateId)) == nullptr)
        resources.AddDialog(kLogTemplateId, MakeLogDialogTemplate());
    const Platform::DialogTemplate* dialog = resources.FindDialog(uint32_t(kLogTemplateId));
    const Platform::WindowId parent = frame != nullptr ? frame->GetHandle() : Platform::kNoWindow;
    if (dialog == nullptr || !CreateDialogBar(parent, *dialog, kLogBarWindowStyle, kLogBarId))
        return false;
    m_Frame = frame;
    m_SizeStyle = barStyle;
    // Binds the control members to their windows; the list's rectangle measured below and the
    // later filling of both lists need them.
    UpdateData(false);
    SetWindowText("Log");
    EnableDocking(kLogDockAlignment);
    Platform::DockManager* dock = frame != nullptr ? frame->GetDockManager() : nullptr;
    if (dock != nullptr)
    {
        dock->AddBar(*this);
        dock->DockControlBar(*this, Platform::DockSite::Right);
    }
    // Docking may have made the bar visible; it is to stay hidden until Show or a workspace brings
    // it up.
    if (IsWindowVisible())
    {
        StopTimer();
        if (dock != nullptr)
            dock->ShowControlBar(*this, false);
        else
            ShowWindow(Platform::kShowHide);
    }
    // Until this call OnSizedOrDocked finds no container and does nothing, so sizing during the
    // docking above runs no layout.
    m_Layout.Attach(GetHandle());
    using Platform::LayoutKind;
    using Platform::LayoutSide;
    struct LogConstraint
    {
        int32_t child;
        LayoutSide side;
        LayoutKind kind;
        int32_t offset;
        int32_t base;
    };
    // Best read from the bottom up: "Always" hangs on the container, "Only Debug" on "Always",
    // "Disabled" on "Only Debug", and the list's bottom on "Disabled". On the right "Properties"
    // and "Clear" hang on the container and "Refresh" on "Properties". A change in the bar's
    // height is thus taken up by the list.
    const LogConstraint constraints[] = {
        {kLogLinesId, LayoutSide::Left, LayoutKind::Same, 0, Platform::kLayoutContainer},
        {kLogLinesId, LayoutSide::Right, LayoutKind::Same, 0, Platform::kLayoutContainer},
        {kLogLinesId, LayoutSide::Bottom, LayoutKind::Opposite, 0, kLogDisabledId},
        {kLogPropertiesId, LayoutSide::Bottom, LayoutKind::Percent, 100, Platform::kLayoutContainer},
        {kLogClearId, LayoutSide::Left, LayoutKind::Percent, 100, kLogPropertiesId},
        {kLogClearId, LayoutSide::Bottom, LayoutKind::Percent, 100, Platform::kLayoutContainer},
        {kLogRefreshId, LayoutSide::Bottom, LayoutKind::Percent, 0, kLogPropertiesId},
        {kLogAlwaysId, LayoutSide::Bottom, LayoutKind::Percent, 100, Platform::kLayoutContainer},
        {kLogOnlyDebugId, LayoutSide::Bottom, LayoutKind::Percent, 0, kLogAlwaysId},
        {kLogDisabledId, LayoutSide::Bottom, LayoutKind::Percent, 0, kLogOnlyDebugId},
    };
    for (const LogConstraint& c : constraints)
        m_Layout.SetConstraint(c.child, c.side, c.kind, c.offset, c.base);
    // Our layout moves a free side with its partner: the list's top is held under the channel choice, so
    // a bar shorter than the template shrinks the list instead of pushing it over the choice.
    Platform::UiRect lines;
    Platform::UiRect bar;
    // Both rectangles share one coordinate system, so their difference is the offset inside the
    // bar: a list top at 150 in a bar whose top is at 100 gives 50.
    if (m_Lines.GetWindowRect(lines) && GetWindowRect(bar))
        m_Layout.SetConstraint(kLogLinesId, LayoutSide::Top, LayoutKind::Same, lines.top - bar.top,
                               Platform::kLayoutContainer);
    m_Layout.Apply();
    if (cLogManager* manager = GetLogManager())
        manager->SetListener(this);
    // Set last, because WindowProc ignores show messages until then; one sent during the docking
    // above cannot start the timer on a half-built bar.
    m_Created = true;
    return true;
}

void cLogDialog::Show()
{
    // A bar already in view keeps its channel; going on would let Choose select the first one
    // again.
    if (IsWindowVisible())
        return;
    if (Platform::DockManager* dock = m_Frame != nullptr ? m_Frame->GetDockManager() : nullptr)
        dock->ShowControlBar(*this, true);
    else
        ShowWindow(Platform::kShowNormal);
    Choose();
}

void cLogDialog::Hide()
{
    if (!IsWindowVisible())
        return;
    // Stopped before hiding, so a hidden bar does not poll its channel.
    StopTimer();
    if (Platform::DockManager* dock = m_Frame != nullptr ? m_Frame->GetDockManager() : nullptr)
        dock->ShowControlBar(*this, false);
    else
        ShowWindow(Platform::kShowHide);
}

// The null m_Current makes FillChannelList take the first channel it lists.
void cLogDialog::Choose()
{
    m_Current = nullptr;
    FillChannelList();
    StartTimer();
}

void cLogDialog::StartTimer()
{
    if (cScheduler* scheduler = GetTimeManager())
    {
        // Removing first keeps a single timer however often this runs; the first showing can reach
        // it both from WindowProc and from Show.
        scheduler->RemoveTimers(&m_Timer);
        scheduler->AddTimer("Input", 1.0f, 1, &m_Timer, &cLogDialog::cTimer::OnTimer);
        m_TimerRegistered = true;
    }
}

void cLogDialog::StopTimer()
{
    // Never asked for a scheduler it did not use: at the program's end the scheduler may be gone.
    if (!std::exchange(m_TimerRegistered, false))
        return;
    if (cScheduler* scheduler = GetTimeManager())
        scheduler->RemoveTimers(&m_Timer);
}

// The state is passed as an offset from the first radio button, with -1 standing for no channel or
// no property.
void cLogDialog::ShowState()
{
    const cLogProperty* property = m_Current != nullptr ? m_Current->GetProperty() : nullptr;
    Platform::SetCheckedRadio(GetHandle(), kLogDisabledId, property != nullptr ? property->GetState() : -1);
}

// Rebuilds the channel box from the manager's present channels. A channel already in m_Current is
// kept, and only a null one is replaced, by the first channel listed.
void cLogDialog::FillChannelList()
{
    if (GetHandle() == Platform::kNoWindow || m_Channels.GetHandle() == Platform::kNoWindow)
        return;
    m_Channels.ResetContent();
    cLogManager* manager = GetLogManager();
    if (manager == nullptr)
        return;
    const std::unique_ptr<tPtrArray<cLogChannel*>> channels = manager->GetChildChannels(cString());
    int32_t shown = 0;
    for (int32_t i = 0; i < channels->GetCount(); ++i)
    {
        cLogChannel* channel = (*channels)[i];
        // During OnLogEvent the manager may still list the departing channel; skipping it keeps
        // its pointer out of the item data and out of m_Current.
        if (channel == nullptr || channel == m_Dying)
            continue;
        if (m_Current == nullptr)
            m_Current = channel;
        // The box's own index is used instead of i, since skipped channels make them differ: with
        // the first one skipped, the channel at i = 1 gets index 0.
        const int32_t index = m_Channels.AddString(LogDialogChannelName(*channel).GetText());
        m_Channels.SetItemData(index, reinterpret_cast<uintptr_t>(channel));
        if (channel == m_Current)
            shown = index;
    }
    ShowState();
    // The box names the channel whose lines are shown (the first when it was just chosen).
    if (m_Channels.GetCount() > 0)
        m_Channels.SetCurSel(shown);
}

// Refills the whole list from the channel's ring instead of appending. Without a channel it leaves
// the list empty.
void cLogDialog::FillLineList()
{
    if (m_Lines.GetHandle() == Platform::kNoWindow)
        return;
    m_Lines.ResetContent();
    if (m_Current == nullptr)
        return;
    ShowState();
    cLineRing::cIterator lines;
    m_Current->GetLineIterator(lines);
    while (lines.Next())
        m_Lines.AddString(lines.GetLine()->GetText());
    // The last line at the bottom.
    const int32_t count = m_Lines.GetCount();
    const int32_t fits = m_Lines.GetVisibleCount();
    if (count > fits)
        m_Lines.SetTopIndex(count - fits);
    // Remembered for OnTimer, which compares the channel's count with it.
    m_LinesShown = m_Current->GetLineCount();
}

void cLogDialog::OnTimer()
{
    // After a fill at 50 lines, a count of 53 refills the list, while an unchanged 50 leaves it
    // and the user's scroll position alone. With "Refresh" unchecked nothing is refilled here.
    if (m_Refresh && m_Current != nullptr && m_Current->GetLineCount() > m_LinesShown)
        FillLineList();
}

void cLogDialog::OnLogEvent(const cLogEvent& record)
{
    // Noted before m_Current is cleared, as it decides below whether the lines must change too. If
    // another channel is shown, its lines stay untouched and only the box is rebuilt.
    const bool wasShown = record.Channel != nullptr && record.Channel == m_Current;
    if (wasShown)
        m_Current = nullptr;
    m_Dying = record.Channel;
    FillChannelList();
    // The lines of the channel chosen in its place, never those of one that is gone.
    if (wasShown)
        FillLineList();
    // Cleared once the lists are rebuilt, because a later channel could be created at the same
    // address and would then be left out.
    m_Dying = nullptr;
}

void cLogDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kLogChannelsId, m_Channels);
    exchange.Control(kLogLinesId, m_Lines);
    for (int32_t i = 0; i < 6; ++i)
        exchange.Control(kLogButtonIds[i], m_Buttons[i]);
    Platform::ButtonControl& refresh = GetButton(kLogRefreshId);
    // Saving reads the check box into m_Refresh, loading sets the box from it; the click on
    // "Refresh" uses the saving direction.
    if (exchange.IsSaving())
        m_Refresh = refresh.GetCheck() == 1;
    else
        refresh.SetCheck(m_Refresh ? 1 : 0);
}

void cLogDialog::OnSizedOrDocked(int32_t, int32_t, bool)
{
    if (m_Layout.GetContainer() != Platform::kNoWindow)
        m_Layout.Apply();
}

bool cLogDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    const int32_t id = int32_t(Platform::LowWord(wParam));
    // The cast through int16_t keeps the sign of a negative notification code.
    const int32_t code = int16_t(Platform::HighWord(wParam));
    if (id == kLogChannelsId)
    {
        // A new selection reads the channel from the item data, and no selection gives null and an
        // empty list. Opening the box refills it first, so channels added meanwhile can be chosen.
        // The box's other notifications count as handled.
        if (code == Platform::kComboSelectionChange)
        {
            const int32_t selected = m_Channels.GetCurSel();
            m_Current = selected >= 0 ? reinterpret_cast<cLogChannel*>(m_Channels.GetItemData(selected)) : nullptr;
            FillLineList();
        }
        else if (code == Platform::kComboDropDown)
            FillChannelList();
        return true;
    }
    if (code != Platform::kButtonClicked)
        return Platform::DialogBar::OnCommand(wParam, lParam);
    cLogProperty* property = m_Current != nullptr ? m_Current->GetProperty() : nullptr;
    switch (id)
    {
    case kLogPropertiesId:
        if (property != nullptr)
            GetPropertyWindowManager().OpenWindow(cString("Log"), property);
        return true;
    case kLogDisabledId:
    case kLogOnlyDebugId:
    case kLogAlwaysId:
        // The id's distance from kLogDisabledId is the new state, so "Disabled" stores 0. Without
        // a property there is nothing to store, and ShowState resets the radio buttons the click
        // has just changed.
        if (property != nullptr)
            property->SetState(id - kLogDisabledId);
        else
            ShowState();
        return true;
    case kLogRefreshId:
        UpdateData(true);
        return true;
    case kLogClearId:
        if (m_Current != nullptr)
        {
            // The channel's own lines are cleared, not just the list; the refill then shows the
            // result and updates m_LinesShown.
            m_Current->ClearLines();
            FillLineList();
        }
        return true;
    default:
        return Platform::DialogBar::OnCommand(wParam, lParam);
    }
}

intptr_t cLogDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class handles the message first, and its result is returned whatever is done below.
    const intptr_t result = Platform::DialogBar::WindowProc(message, wParam, lParam);
    // Our desktop sends no paint: the first time the bar shows stands for its first paint (a workspace
    // may show it without Show).
    if (message == Platform::kMessageShowWindow && wParam != 0 && !m_PaintedOnce && m_Created &&
        m_Channels.GetHandle() != Platform::kNoWindow)
    {
        // Set before Choose, so this path runs once in the bar's life; later showings choose a
        // channel through Show.
        m_PaintedOnce = true;
        Choose();
    }
    return result;
}
