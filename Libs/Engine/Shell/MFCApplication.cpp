#include "Libs/Engine/Shell/MFCApplication.h"

#include <algorithm>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/ApplicationHooks.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Engine/Shell/RenderWindow.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/StopSignals.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Process.h"

using namespace Platform;

namespace
{
cLogChannel* MakeChannel(const char* name)
{
    try
    {
        return new cLogChannel(name, cString());
    }
    catch (cException* error)
    {
        // An unreadable log property file costs the log, not the start.
        const cString text = error->GetText() + "\n";
        DebugOutput(text.GetText());
        delete error;
        return nullptr;
    }
}

void DeleteChannel(cLogChannel*& channel)
{
    delete channel;
    channel = nullptr;
}

bool IsF10KeyMessage(const QueuedMessage& message)
{
    switch (message.message)
    {
    case kMessageKeyDown:
    case kMessageKeyUp:
    case kMessageSysKeyDown:
    case kMessageSysKeyUp: return message.wParam == kVirtualKeyF10;
    default: return false;
    }
}

uint32_t MakeRenderFlags(uint32_t flags, int32_t glow, int32_t shadow, int32_t bump)
{
    flags &= ~(kRenderGlow | kRenderShadows | kRenderBump);
    if (glow != 0)
        flags |= kRenderGlow;
    if (shadow != 0)
        flags |= kRenderShadows;
    if (bump != 0)
        flags |= kRenderBump;
    return flags;
}

cTRender* GetRenderer() { return g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr; }
} // namespace

cMFCApplication::cMFCApplication(std::string name) : Application(std::move(name))
{
    // The desktop is made first so that it outlives this (static) object, whose windows leave it at exit.
    GetDesktop();
}

cMFCApplication::~cMFCApplication()
{
    delete m_RenderView;
    DeleteChannel(m_FilteredMessages);
}

bool cMFCApplication::InitInstance()
{
    cApplication* application = ::GetApplication();
    if (application == nullptr)
        return false;
    m_Glow = 0;
    m_Shadow = 0;
    m_Bump = 1;
    m_Title = GetApplicationName().c_str();
    SetRegistryKey(kProfileMaker);
    LoadStdProfileSettings(4);

    ProgLogChannel = MakeChannel("ProgLog");
    DebugLogChannel = MakeChannel("DebugLog");
    MultiLogChannel = MakeChannel("MultiLog");

    // The frame is made before "Settings.ini" is read: it always starts at the defaults.
    m_MainFrame = new cMainFrame(this, m_Title.GetText(), application->GetStartX(), application->GetStartY(),
                                 application->GetSizeX(), application->GetSizeY());
    SetMainWindow(m_MainFrame);
    application->SetMainWindow(m_MainFrame->GetHandle());

    application->SetCommandLine(GetProcessCommandLine().c_str());
    application->Init();

    m_FilteredMessages = MakeChannel("FilteredMessages");
    if (dynamic_cast<const cNumberSetting*>(kEnableShadowSetting.Find()) != nullptr)
        TruncateSettingInto(kEnableShadowSetting.Get(), m_Shadow);
    m_Title = kAppTitleSetting.Get();
    // Raising the priority usually needs rights the process lacks; the program goes on as it is.
    SetCurrentThreadPriority(application->GetThreadPriority());
    if (cTRender* render = GetRenderer())
        render->m_RenderFlags = MakeRenderFlags(render->m_RenderFlags, m_Glow, m_Shadow, m_Bump);
    if (application->GetCurrentModeIndex() != 1)
        ApplyWindowPlacement();
    if (m_RenderView != nullptr)
        m_RenderView->SetFocus();

    kAppTitleSetting.Set(m_Title);
    kEnableGlowSetting.Set(float(m_Glow));
    kEnableShadowSetting.Set(float(m_Shadow));
    kEnableBumpSetting.Set(float(m_Bump));
    return true;
}

int32_t cMFCApplication::ExitInstance()
{
    delete m_RenderView;
    m_RenderView = nullptr;
    if (cApplication* application = ::GetApplication())
        application->Shutdown();
    DeleteChannel(ProgLogChannel);
    DeleteChannel(DebugLogChannel);
    DeleteChannel(MultiLogChannel);
    DeleteChannel(m_FilteredMessages);
    // A run that ended without closing its frame still leaves no window behind.
    if (m_MainFrame != nullptr)
        m_MainFrame->DestroyWindow();
    // The profile is written at every value; its last failure (a full disk) is told once, here.
    if (GetProfile().HasUnsavedValues())
        ReportToUser("the profile " + GetProfile().GetPath() + " could not be saved");
    const int32_t exitCode = Application::ExitInstance();
    return m_ScreenshotFailed && exitCode == 0 ? kExitCodeScreenshotFailed : exitCode;
}

bool cMFCApplication::OnIdle(int32_t)
{
    if (m_Active)
    {
        Desktop& desktop = GetDesktop();
        if (m_RenderView != nullptr)
        {
            const WindowId view = m_RenderView->GetHandle();
            // Only within the main frame: taking the focus from another of the program's windows (a
            // property window) would raise the frame over it, which a pointer passing over the view must not.
            const WindowId active = desktop.GetActiveWindow();
            const bool frameActive = active == kNoWindow || m_MainFrame == nullptr || active == m_MainFrame->GetHandle();
            if (frameActive && desktop.WindowFromPoint(desktop.GetCursorPosition()) == view && desktop.GetFocus() != view)
                desktop.SetFocus(view);
        }
        SetEdgeFlags();
    }
    // Ctrl+C or SIGTERM: the run ends as the person's close ends it, so the settings are saved.
    if (TakeStopRequest() && !m_CloseRequested)
        EndRun(true);
    // Menu items and bar buttons show what their handlers say, as the framework's idle time gives them.
    if (m_MainFrame != nullptr)
        m_MainFrame->UpdateCommandStates();
    if (cApplication* application = ::GetApplication())
        application->Step();
    ++m_FrameCount;
    // A menu's frames may carry the count past several pictures' frames at once: each is taken once.
    const int32_t shotsTo = std::max(m_ScreenshotClock ? m_ScreenshotClock() : m_FrameCount, m_ScreenshotsTakenTo);
    for (const auto& [frame, file] : m_ScreenshotsAt)
        if (frame > m_ScreenshotsTakenTo && frame <= shotsTo && !SaveScreenshotAs(file))
        {
            ReportToUser("the screenshot \"" + file + "\" could not be written");
            m_ScreenshotFailed = true;
        }
    m_ScreenshotsTakenTo = shotsTo;
    if (m_FrameObserver)
        m_FrameObserver(m_FrameCount);
    if (m_FrameLimit > 0 && m_FrameCount >= m_FrameLimit && !m_CloseRequested)
        EndRun(false);
    return true;
}

void cMFCApplication::SetEdgeFlags()
{
    const Desktop& desktop = GetDesktop();
    const UiPoint cursor = desktop.GetCursorPosition();
    const sInputEdge edge = GetScreenEdge(cursor.x, cursor.y, desktop.GetSystemMetric(kMetricScreenWidth),
                                          desktop.GetSystemMetric(kMetricScreenHeight));
    if (IInputFeed* feed = GetInputFeed())
        feed->SetEdge(edge.x, edge.y);
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        mouse->SetEdge(edge.x, edge.y);
}

void cMFCApplication::EndRun(bool stopRequest)
{
    m_CloseRequested = true;
    m_EndedByFrameLimit = !stopRequest;
    if (!m_ScreenshotFile.empty() && !SaveScreenshotFile())
    {
        ReportToUser("the screenshot \"" + m_ScreenshotFile + "\" could not be written");
        m_ScreenshotFailed = true;
    }
    // A shown window closes as when the person closes it.
    if (stopRequest && GetDesktop().CloseForStopRequest())
        return;
    // Closing goes the way the user's close goes (the quit question only at a stop request).
    if (m_MainFrame != nullptr)
        m_MainFrame->PostMessage(kMessageClose);
    else
        GetDesktop().PostQuitMessage(0);
}

bool cMFCApplication::SaveScreenshotFile()
{
    return SaveScreenshotAs(m_ScreenshotFile);
}

bool cMFCApplication::SaveScreenshotAs(const std::string& fileName)
{
    cTRender* render = GetRenderer();
    if (render == nullptr)
        return false;
    // The picture is written whole or not at all, so a write that fails part way (a full disk) leaves the
    // picture the name had as it was: the failure is reported, so it passes for no picture of this run.
    const cString name(fileName.c_str());
    return render->SaveScreenshot(name) && FileExists(name);
}

bool cMFCApplication::PreTranslateMessage(QueuedMessage& message)
{
    // F10 would open the system menu. The game still reads the key (its F10 shortcuts), as a device
    // beside the window messages would: only the main window's, since a dialog's F10 is not the game's.
    if (IsF10KeyMessage(message))
    {
        IInputFeed* feed = GetInputFeed();
        if (feed != nullptr && m_MainFrame != nullptr && message.window != kNoWindow &&
            GetDesktop().GetTopLevel(message.window) == m_MainFrame->GetHandle())
        {
            if (message.message == kMessageKeyDown || message.message == kMessageSysKeyDown)
                feed->KeyDown(int32_t(kVirtualKeyF10));
            else
                feed->KeyUp(int32_t(kVirtualKeyF10));
        }
        return true;
    }
    return Application::PreTranslateMessage(message);
}

bool cMFCApplication::ProcessMessageFilter(int32_t code, QueuedMessage* message)
{
    return Application::ProcessMessageFilter(code, message);
}

bool cMFCApplication::OpenDocumentFile(std::string_view name)
{
    if (cApplicationHooks* hooks = GetApplicationHooks())
        hooks->OpenDocument(cString(name.data(), int32_t(name.size())));
    return true;
}

bool cMFCApplication::QueryQuit()
{
    cApplication* application = ::GetApplication();
    // The run's own end after its set frames is nobody's to answer: in a window it would wait for ever.
    if (IsLevelEditorMode() && !m_EndedByFrameLimit && MessageBox(kQuitQuestion, kBoxYesNo) != kAnswerYes)
        return false;
    if (application != nullptr)
        application->LeaveCurrentMode();
    return true;
}

void cMFCApplication::ApplyWindowPlacement()
{
    cApplication* application = ::GetApplication();
    if (application == nullptr || m_MainFrame == nullptr || m_RenderView == nullptr)
        return;
    cTRender* render = GetRenderer();
    if (application->GetFullScreen() != 0)
    {
        bool offered = false;
        if (render != nullptr)
        {
            for (const tScreenMode& mode : render->GetScreenModes())
                offered = offered || (mode.width == application->GetSizeX() && mode.height == application->GetSizeY());
        }
        if (!offered)
            application->SetScreenSize(800, 600);
        const int32_t width = application->GetSizeX();
        const int32_t height = application->GetSizeY();
        m_MainFrame->SetStyle(kStylePopup | kStyleVisible);
        if (render != nullptr)
            render->ResizeWindow(width, height);
        m_MainFrame->SetWindowPosition(kPlaceTop, 0, 0, width, height, kPlaceFrameChanged);
        m_RenderView->SetWindowPosition(kPlaceTop, 0, 0, width, height, kPlaceFrameChanged);
        SetMouseScale(width, height);
        m_MainFrame->SetFocus();
        return;
    }
    m_MainFrame->SetWindowPosition(kPlaceTop, 0, 0, application->GetSizeX(), application->GetSizeY(),
                                   kPlaceNoMove | kPlaceNoZOrder);
    UiRect view;
    m_RenderView->GetWindowRect(view);
    SetMouseScale(view.Width(), view.Height());
}

cMFCApplication* GetMFCApplication() { return dynamic_cast<cMFCApplication*>(Platform::GetApplication()); }
