// The editor's dockable "Log" window (template 133, bar 12005, right side): a choice of the program's log
// channels, the chosen channel's in-memory lines scrolled to the last, its state as three radio buttons,
// "Refresh" (follow new lines once a real second), "Properties" (the channel's settings in a property
// window) and "Clear" (the ring emptied, the channel's line counter kept). It is the log manager's one
// listener, so a channel that goes away is dropped from the list at once. Made hidden; the timer runs
// only while it is shown. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Object.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/LayoutManager.h"

namespace Platform
{
class FrameWindow;
}

constexpr int32_t kLogTemplateId = 133;
constexpr int32_t kLogBarId = 12005;
constexpr int32_t kLogChannelsId = 1001;
constexpr int32_t kLogLinesId = 1002;
constexpr int32_t kLogPropertiesId = 1003;
constexpr int32_t kLogDisabledId = 1006;
constexpr int32_t kLogOnlyDebugId = 1007;
constexpr int32_t kLogAlwaysId = 1008;
constexpr int32_t kLogRefreshId = 1009;
constexpr int32_t kLogClearId = 1010;
// The dock kit's size style the bar is made with (kept for the workspace; our dock needs none of it).
constexpr uint32_t kLogBarStyle = 4;
// Our bar's own style: right-aligned with its border at the left; docking at the right only.
constexpr uint32_t kLogBarWindowStyle = 0x4100;
constexpr uint32_t kLogDockAlignment = 0x4000;

// Template 133: 166 x 362 units; the channel choice at the top, the lines under it, the controls below.
Platform::DialogTemplate MakeLogDialogTemplate();

class cLogDialog : public Platform::DialogBar, public cLogListener
{
public:
    // The once-a-second refresh's owner with the scheduler.
    class cTimer : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cTimer)

        explicit cTimer(cLogDialog* dialog = nullptr) : m_Dialog(dialog) {}
        virtual void OnTimer(float elapsed);

    private:
        cLogDialog* m_Dialog;
    };

    cLogDialog();
    ~cLogDialog() override;
    cLogDialog(const cLogDialog&) = delete;
    cLogDialog& operator=(const cLogDialog&) = delete;

    // In the frame (docked at its right when it docks), hidden, the log manager's listener. False, and
    // nothing else done, when the bar cannot be made.
    bool Create(Platform::FrameWindow* frame, uint32_t barStyle = kLogBarStyle);
    // Shown: the channel chosen anew and the timer running. Hidden: the timer stops, the lines stay.
    void Show();
    void Hide();

    void FillChannelList();
    void FillLineList();
    // Once a second: the lines filled again when refresh is on and the channel has new lines.
    void OnTimer();
    void OnLogEvent(const cLogEvent& record) override;
    // Kept only; nothing reads it.
    virtual void SetText(const cString& text) { m_Text = text; }

    cLogChannel* GetCurrentChannel() const { return m_Current; }
    int32_t GetLinesShown() const { return m_LinesShown; }
    bool IsRefreshing() const { return m_Refresh; }
    Platform::ComboBoxControl& GetChannels() { return m_Channels; }
    Platform::ListBoxControl& GetLines() { return m_Lines; }
    Platform::ButtonControl& GetButton(int32_t id);
    cTimer& GetTimer() { return m_Timer; }

    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    void OnSizedOrDocked(int32_t width, int32_t height, bool floating) override;

private:
    void StartTimer();
    void StopTimer();
    void ShowState();
    void Choose();

    Platform::ConstraintLayout m_Layout;
    Platform::ComboBoxControl m_Channels;
    Platform::ListBoxControl m_Lines;
    bool m_Refresh = true;
    cString m_Text;
    Platform::FrameWindow* m_Frame = nullptr;
    cLogChannel* m_Current = nullptr;
    int32_t m_LinesShown = 0;
    cTimer m_Timer{this};
    bool m_PaintedOnce = false;
    bool m_Created = false;
    bool m_TimerRegistered = false;
    uint32_t m_SizeStyle = 0;
    // The channel going away while the list is filled; never listed or chosen.
    cLogChannel* m_Dying = nullptr;
    Platform::ButtonControl m_Buttons[6]; // 1003, 1006, 1007, 1008, 1009, 1010
};
