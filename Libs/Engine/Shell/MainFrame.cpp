/*
 * Builds the main window around a render window and passes its events on. The constructor replaces
 * any earlier render window and hands the new handles to the application objects; after that the
 * message map drives the frame, sending activation, size, close and power messages to those
 * objects. Commands go through OnCommandMessage, whose routes may be cached, so each change to the
 * set of targets has to invalidate them. The application objects may be absent, and each use
 * checks for that.
 */
#include "Libs/Engine/Shell/MainFrame.h"

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/GameApplication.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/RenderWindow.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/Ui/ModalHost.h"

using namespace Platform;

cMainFrame::cMainFrame(cMFCApplication* application, std::string_view title, int32_t x, int32_t y, int32_t width,
                       int32_t height)
    : m_Application(application)
{
    cApplication* app = ::GetApplication();
    const bool fullScreen = app != nullptr && app->GetFullScreen() != 0;
    const UiRect rect{x, y, x + width, y + height};
    // On failure nothing has been handed over yet: automatic deletion is still off, the
    // application keeps its earlier render view and frame, and the new object remains the
    // creator's to delete.
    if (!CreateFrame(title, fullScreen ? kStylePopup : kStyleOverlappedWindow, rect))
        return;
    SetAutoDelete(true);
    if (!fullScreen)
        EnableDocking(kDockAny);

    // Only the old window goes here, and the game's handle is cleared with it so that it does not
    // keep a dead one. The old object stays registered with the application until its replacement
    // exists, and is deleted below.
    if (cRenderWindow* old = application != nullptr ? application->GetRenderView() : nullptr)
    {
        old->DestroyWindow();
        if (cGameApplication* game = GetGameApplication())
            game->SetRenderWindow(0);
    }
    auto* view = new cRenderWindow;
    view->CreateRenderWindow(GetHandle());
    if (application != nullptr)
    {
        // The old view must be deleted before SetRenderView, while the application still holds the
        // pointer to it. With no earlier view this deletes null, which does nothing.
        delete application->GetRenderView();
        application->SetRenderView(view);
        application->SetMainFrame(this);
    }
    else
        m_OwnedView.reset(view); // without the application nobody else would delete it
    if (cGameApplication* game = GetGameApplication())
        game->SetRenderWindow(view->GetHandle());
    if (app != nullptr)
        app->SetMainWindow(GetHandle());
    // The render window was created without a size, so the layout has to run after it exists and
    // before the frame is shown.
    RecalcLayout();
    ShowWindow(kShowShow);
    UpdateWindow();
}

cMainFrame::~cMainFrame()
{
    // Another frame may have registered itself in the meantime; its entry must not be cleared by
    // this one's end.
    if (m_Application != nullptr && m_Application->GetMainFrame() == this)
        m_Application->SetMainFrame(nullptr);
}

const MessageMapBase* cMainFrame::ThisMessageMap()
{
    using Map = MessageMap<cMainFrame>;
    static const Map map(
        FrameWindow::ThisMessageMap(),
        {
            Map::Message(kMessageSetFocus,
                         [](cMainFrame&, const MessageArgs&) {
                             // The render window's map makes the same two focus calls, so moving
                             // the focus between frame and render window also runs a loss followed
                             // by a regain.
                             NotifyFocusRegained();
                             return intptr_t(0);
                         }),
            Map::Message(kMessageKillFocus,
                         [](cMainFrame&, const MessageArgs&) {
                             NotifyFocusLost();
                             return intptr_t(0);
                         }),
            Map::Message(kMessageActivateApp,
                         [](cMainFrame& self, const MessageArgs& m) {
                             self.OnActivateApp(m.Flag());
                             return intptr_t(0);
                         }),
            Map::Message(kMessageClose,
                         [](cMainFrame& self, const MessageArgs&) {
                             self.OnClose();
                             return intptr_t(0);
                         }),
            Map::Message(kMessageDestroy, [](cMainFrame&, const MessageArgs&) { return intptr_t(0); }),
            Map::Message(kMessageSize,
                         [](cMainFrame& self, const MessageArgs& m) {
                             self.OnSize(m.SizeType(), m.Width(), m.Height());
                             return intptr_t(0);
                         }),
            Map::Message(kMessageSetCursor,
                         [](cMainFrame& self, const MessageArgs&) {
                             if (IsLevelEditorMode())
                                 self.Default();
                             return intptr_t(0);
                         }),
            Map::Message(kMessagePowerBroadcast,
                         [](cMainFrame& self, const MessageArgs& m) {
                             // Without the MFC application there is nobody to ask and the power
                             // event is allowed.
                             const bool allow = self.m_Application == nullptr || self.m_Application->AllowPowerEvent(m.wParam);
                             return allow ? intptr_t(1) : kPowerBroadcastQueryDeny;
                         }),
        });
    return &map;
}

// Expresses the pane as fractions of the client area. With a client area of 1000 by 800 and a pane
// from (200, 40) to (1000, 800), left is 0.2, top 0.05, width 0.8 and height 0.95.
void cMainFrame::PlaceViewportInMainPane(cTViewport& viewport) const
{
    UiRect client;
    const UiRect pane = GetMainPaneRect();
    // An empty client area, as in a minimised frame, would make the divisions below divide by
    // zero; the viewport then gets the whole area.
    if (!GetClientRect(client) || client.IsEmpty() || pane.IsEmpty())
    {
        viewport.m_Left = 0.0f;
        viewport.m_Top = 0.0f;
        viewport.m_WidthFraction = 1.0f;
        viewport.m_HeightFraction = 1.0f;
        return;
    }
    const float width = float(client.Width());
    const float height = float(client.Height());
    viewport.m_Left = float(pane.left - client.left) / width;
    viewport.m_Top = float(pane.top - client.top) / height;
    viewport.m_WidthFraction = float(pane.Width()) / width;
    viewport.m_HeightFraction = float(pane.Height()) / height;
}

bool cMainFrame::OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update)
{
    if (m_FirstCommandTarget != nullptr)
    {
        // It sees every update too: a pass that skips the walk would skip it.
        if (code == kCommandLocate && update != nullptr)
            update->MarkUncacheable();
        else
            m_FirstCommandTarget->OnCommandMessage(id, code, update);
    }
    // The frame's own handling comes before the list, so a registered target sees only commands
    // that nothing here has taken.
    if (FrameWindow::OnCommandMessage(id, code, update))
        return true;
    // A target may leave the list while it handles the command: walk a copy.
    const tArray<CommandTarget*> targets = m_CommandTargets;
    for (CommandTarget* target : targets)
    {
        if (target->OnCommandMessage(id, code, update))
            return true;
    }
    return false;
}

void cMainFrame::AddCommandTarget(CommandTarget* target)
{
    if (target != nullptr)
        m_CommandTargets.Add(target);
    // A cached route may date from before this target was listed and name another handler or none,
    // so it must not outlive the change.
    InvalidateCommandRoutes();
}

void cMainFrame::RemoveCommandTarget(CommandTarget* target)
{
    // Removes the first matching entry only, and AddCommandTarget does not look for duplicates, so
    // a target added twice has to be removed twice. An unlisted target leaves list and routes as
    // they are.
    for (int32_t i = 0; i < m_CommandTargets.GetCount(); ++i)
    {
        if (m_CommandTargets[i] == target)
        {
            m_CommandTargets.RemoveAt(i);
            m_CommandTargets.Reserve(m_CommandTargets.GetCount());
            InvalidateCommandRoutes();
            return;
        }
    }
}

void cMainFrame::SetMainFrameMenu(Menu* menu)
{
    if (menu != GetMenu())
        SetMenu(menu);
}

int32_t cMainFrame::MessageBox(std::string_view text, uint32_t type)
{
    return ShowMessageBox(GetHandle(), text, GetWindowText(), type);
}

void cMainFrame::OnActivateApp(bool active)
{
    DebugOutput(active ? "Activated\n" : "Deactivated\n");
    if (cApplication* app = ::GetApplication())
        app->SetActive(active);
    if (m_Application != nullptr)
        m_Application->SetActive(active);
}

void cMainFrame::OnClose()
{
    // The message map does not pass the close message on to default handling, which would destroy
    // the window unasked. A refusal from QueryQuit therefore keeps the frame open.
    if (m_Application == nullptr || m_Application->QueryQuit())
        DestroyWindow();
}

void cMainFrame::OnSize(uint32_t type, int32_t width, int32_t height)
{
    cApplication* app = ::GetApplication();
    // Minimising reports a size of zero, which must not replace the remembered screen size; in
    // full screen the size is left alone as well.
    if (width != 0 && height != 0 && app != nullptr && app->GetFullScreen() == 0)
    {
        const Desktop& desktop = GetDesktop();
        // Adds frame and caption to the client size. For a client area of 800 by 600, with frame
        // metrics of 3 and a caption of 19, it stores 812 by 631.
        app->SetScreenSize(width + 4 * desktop.GetSystemMetric(kMetricDialogFrameWidth),
                           height + desktop.GetSystemMetric(kMetricCaptionHeight) +
                               4 * desktop.GetSystemMetric(kMetricDialogFrameHeight));
    }
    // The base class runs for each size, zero and full screen included, so that its own handling
    // is not skipped.
    FrameWindow::OnSize(type, width, height);
}
