/*
 * Turns the desktop's window messages into calls on C++ objects and runs the loop that feeds them.
 * Application::Run pumps the queue, PreTranslateMessage may keep a message back, and the rest is
 * dispatched to WindowObject::HandleMessage, which passes it through WindowProc to the command
 * route, the message maps and last the default handling. Commands go from a frame to the current
 * application, and CommandRouteCache remembers what it found for an id until the shared route
 * stamp changes. Current, CurrentMessage and CommandRouteStamp are plain globals without locking,
 * so the code belongs on one thread.
 */
#include "Platform/Ui/Framework.h"

#include <algorithm>

#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Process.h"

namespace Platform
{
namespace
{
// Set by Application's constructor and put back from m_Previous by its destructor, so nested
// applications behave as a stack.
Application* Current = nullptr;
// The message being handled, for Default(). Kept outside the window objects: a handler may delete its
// own object (a frame closing itself), and the message it was handling must still be put back.
MessageArgs CurrentMessage;

void EnsureFrameworkClass()
{
    // Asked on each call, so creating any number of windows of this class registers it once.
    Desktop& desktop = GetDesktop();
    if (!desktop.IsWindowClassRegistered(kFrameworkWindowClass))
        desktop.RegisterWindowClass(WindowClass{kFrameworkWindowClass, kClassStyleDoubleClicks, nullptr});
}
} // namespace

// Command targets

namespace
{
// Caches compare this for inequality, not for order: one whose stored stamp differs throws away
// what it found. Anything that changes who answers a command has to raise it through
// InvalidateCommandRoutes.
uint64_t CommandRouteStamp = 1;
} // namespace

void InvalidateCommandRoutes()
{
    ++CommandRouteStamp;
}

uint64_t GetCommandRouteStamp()
{
    return CommandRouteStamp;
}

CommandTarget::~CommandTarget()
{
    // A cached slot holds a plain pointer to the target that answered. Raising the stamp here
    // keeps a cache from calling into a target that has been destroyed.
    InvalidateCommandRoutes();
}

const RuntimeClass* CommandTarget::ThisRuntimeClass()
{
    static const RuntimeClass record{"CommandTarget", kNoSchema, nullptr, nullptr};
    return &record;
}

const MessageMapBase* CommandTarget::ThisMessageMap()
{
    // Null ends the chain that the dispatch loops follow through GetBase.
    return nullptr;
}

bool CommandTarget::OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update)
{
    return DispatchCommandToMap(id, code, update);
}

// Searches from the most derived class's map towards the base, so an entry in a derived class
// hides one for the same command further down the chain. False means that no map took it and the
// caller may route on.
bool CommandTarget::DispatchCommandToMap(uint32_t id, int32_t code, CommandUpdate* update)
{
    for (const MessageMapBase* map = GetMessageMap(); map; map = map->GetBase())
    {
        if (map->HandleCommand(*this, id, code, update))
            return true;
    }
    return false;
}

// Same order of search as for commands. The result counts only when the answer is true.
bool CommandTarget::DispatchMessageToMap(const MessageArgs& args, intptr_t& result)
{
    for (const MessageMapBase* map = GetMessageMap(); map; map = map->GetBase())
    {
        if (map->HandleMessage(*this, args, result))
            return true;
    }
    return false;
}

// Finds the slot for a command id, asking the route only on a miss. Slots are kept sorted by id
// for the binary search. The returned reference lasts until the next call, which may insert a slot
// or clear them all.
CommandRouteCache::Slot& CommandRouteCache::Resolve(CommandTarget& route, uint32_t id, uint32_t* hint)
{
    if (m_Stamp != GetCommandRouteStamp() || m_Route != &route)
    {
        // The slots were found for one route at one stamp; if either differs, none of them can be
        // kept.
        m_Slots.clear();
        m_Stamp = GetCommandRouteStamp();
        m_Route = &route;
    }
    // A hint is only ever a guess: slots move as others come in.
    if (hint && *hint < m_Slots.size() && m_Slots[*hint].id == id)
        return m_Slots[*hint];
    auto at = std::lower_bound(m_Slots.begin(), m_Slots.end(), id, [](const Slot& slot, uint32_t wanted) { return slot.id < wanted; });
    if (at != m_Slots.end() && at->id == id)
    {
        // Repairs a stale hint for the next pass. With ids 10 and 30 stored, 30 has hint 1;
        // inserting 20 moves it to index 2, the check at index 1 then finds 20, and the search
        // sets the hint to 2.
        if (hint)
            *hint = uint32_t(at - m_Slots.begin());
        return *at;
    }
    Slot slot;
    slot.id = id;
    CommandUpdate locate(id);
    // A true answer alone is not enough: without a function to call there is nothing to remember,
    // and the command is handled as one that was not located. The insert position found above is
    // used again after these calls, so they must not come back into this cache.
    slot.located = route.OnCommandMessage(id, kCommandLocate, &locate) && locate.GetLocation().call != nullptr;
    slot.uncacheable = locate.IsUncacheable();
    slot.location = locate.GetLocation();
    // The probe's answer is stored because Update has no handler to ask for such a command. An
    // uncacheable one skips it, since Update sends it down the full route each time.
    if (!slot.located && !slot.uncacheable)
        slot.runnable = route.OnCommandMessage(id, kCommandProbe, nullptr);
    // Finding may itself have changed a route (a target made on first use): look again next time.
    if (m_Stamp != GetCommandRouteStamp())
        slot.uncacheable = true;
    at = m_Slots.insert(at, slot);
    if (hint)
        *hint = uint32_t(at - m_Slots.begin());
    return *at;
}

// Gives the same answer as the uncached UpdateCommand, but calls the remembered handler directly
// where it can. All three state fields are written on each path, so a CommandState used again
// keeps nothing from an earlier command.
void CommandRouteCache::Update(CommandTarget& route, uint32_t id, CommandState& state, uint32_t* hint)
{
    const Slot& slot = Resolve(route, id, hint);
    if (slot.uncacheable)
    {
        state = UpdateCommand(route, id);
        return;
    }
    if (!slot.located)
    {
        state.enabled = slot.runnable;
        state.check = 0;
        state.text.clear();
        return;
    }
    CommandUpdate update(id);
    slot.location.call(slot.location.owner, slot.location.entry, update);
    // The handler declined to decide, so its answer is dropped and the full route is asked from
    // its head.
    if (update.ShouldContinueRouting())
    {
        state = UpdateCommand(route, id);
        return;
    }
    state.enabled = update.IsEnabled();
    state.check = update.GetCheck();
    state.text = update.GetText();
}

void UpdateCommand(CommandTarget& route, uint32_t id, CommandRouteCache* cache, CommandState& state, uint32_t* hint)
{
    if (cache)
        cache->Update(route, id, state, hint);
    else
        state = UpdateCommand(route, id);
}

CommandState CommandRouteCache::Update(CommandTarget& route, uint32_t id)
{
    CommandState state;
    Update(route, id, state);
    return state;
}

CommandState UpdateCommand(CommandTarget& route, uint32_t id)
{
    CommandUpdate update(id);
    CommandState state;
    if (route.OnCommandMessage(id, kCommandUpdate, &update))
    {
        state.enabled = update.IsEnabled();
        state.check = update.GetCheck();
        state.text = update.GetText();
        return state;
    }
    // Nobody decides about it: a command that would run is enabled, one that would not is greyed.
    state.enabled = route.OnCommandMessage(id, kCommandProbe, nullptr);
    return state;
}

// Window objects

WindowObject::~WindowObject()
{
    // Done before the window is destroyed, so that the application is not left pointing at an
    // object whose destructor is running.
    if (Current && Current->GetMainWindow() == this)
        Current->SetMainWindow(nullptr);
    Desktop& desktop = GetDesktop();
    // The handle is given up only while the desktop still names this object as the window's
    // procedure. Detaching first matters: by now the derived parts are gone, and the messages sent
    // during destruction must not reach this object.
    if (m_Handle != kNoWindow && desktop.GetWindowProcedure(m_Handle) == this)
    {
        desktop.SetWindowProcedure(m_Handle, nullptr);
        desktop.DestroyWindow(m_Handle);
    }
}

const MessageMapBase* WindowObject::ThisMessageMap()
{
    return CommandTarget::ThisMessageMap();
}

// The handle is not taken from CreateWindow's answer but by HandleMessage, from the first message
// to arrive while the window is being made. Handlers that run during creation can therefore
// already use GetHandle.
bool WindowObject::Create(const WindowCreation& creation)
{
    if (m_Handle != kNoWindow)
        return false;
    if (creation.className == kFrameworkWindowClass)
        EnsureFrameworkClass();
    // Works on a copy because the caller's description is const and the procedure has to be this
    // object.
    WindowCreation own = creation;
    own.procedure = this;
    const WindowId window = GetDesktop().CreateWindow(own);
    if (window == kNoWindow)
        m_Handle = kNoWindow;
    return m_Handle != kNoWindow;
}

// An object with auto-delete set may be gone when this returns, so a caller must not touch it
// afterwards.
bool WindowObject::DestroyWindow()
{
    return m_Handle != kNoWindow && GetDesktop().DestroyWindow(m_Handle);
}

WindowObject* WindowObject::FromHandle(WindowId window)
{
    // The cast gives null both for a window without a procedure and for one whose procedure is not
    // a WindowObject.
    return dynamic_cast<WindowObject*>(GetDesktop().GetWindowProcedure(window));
}

// Entry point for the window's messages. It records the message for Default() while WindowProc
// runs and, after the last message, detaches the object from its window.
intptr_t WindowObject::HandleMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The creation message is the first one: the handle is known from then on.
    if (m_Handle == kNoWindow)
        m_Handle = window;
    // A handler may send further messages, which come through here again. Saving and restoring
    // makes Default() after such a nested message refer to the outer one again.
    const MessageArgs saved = CurrentMessage;
    CurrentMessage = MessageArgs{window, message, wParam, lParam};
    const intptr_t result = WindowProc(message, wParam, lParam);
    CurrentMessage = saved;
    // Nothing of the object may be touched from here on unless its window is only now going.
    if (message == kMessageNcDestroy)
    {
        // Cleared before PostNcDestroy, which may delete the object: the destructor then finds no
        // handle and does not destroy the window a second time.
        m_Handle = kNoWindow;
        if (Current && Current->GetMainWindow() == this)
        {
            Current->SetMainWindow(nullptr);
            GetDesktop().PostQuitMessage(0);
        }
        PostNcDestroy();
    }
    return result;
}

intptr_t WindowObject::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A command that nobody on the route takes is not lost: it goes on to the message map and the
    // default handling like any other message.
    if (message == kMessageCommand && OnCommand(wParam, lParam))
        return 0;
    intptr_t result = 0;
    if (DispatchMessageToMap(MessageArgs{m_Handle, message, wParam, lParam}, result))
        return result;
    return DefaultProcedure(message, wParam, lParam);
}

bool WindowObject::OnCommand(uintptr_t wParam, intptr_t)
{
    // The low word is the command id and the high word the notification code, read as signed. For
    // example, 0x00010064 is id 100 with code 1, and a high word of 0xFFFF is code -1.
    return OnCommandMessage(LowWord(wParam), int16_t(HighWord(wParam)), nullptr);
}

intptr_t WindowObject::DefaultProcedure(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return GetDesktop().DefaultProcedure(m_Handle, message, wParam, lParam);
}

intptr_t WindowObject::Default()
{
    // Passes on the message as it arrived, whatever the handler did to its own parameters. The
    // handle is this object's, so call it only while this object is handling a message.
    return DefaultProcedure(CurrentMessage.message, CurrentMessage.wParam, CurrentMessage.lParam);
}

void WindowObject::PostNcDestroy()
{
    if (m_AutoDelete)
        delete this;
}

intptr_t WindowObject::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return GetDesktop().SendMessage(m_Handle, message, wParam, lParam);
}

bool WindowObject::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Answers false without a window, where SendMessage leaves that case to the desktop.
    return m_Handle != kNoWindow && GetDesktop().PostMessage(m_Handle, message, wParam, lParam);
}

bool WindowObject::ShowWindow(int32_t command)
{
    return GetDesktop().ShowWindow(m_Handle, command);
}

bool WindowObject::UpdateWindow()
{
    // Nothing is drawn by the window layer itself: the renderer owns the picture.
    return GetDesktop().IsWindow(m_Handle);
}

WindowId WindowObject::SetFocus()
{
    return GetDesktop().SetFocus(m_Handle);
}

bool WindowObject::IsWindowVisible() const
{
    return GetDesktop().IsVisible(m_Handle);
}

bool WindowObject::GetWindowRect(UiRect& rect) const
{
    return GetDesktop().GetWindowRect(m_Handle, rect);
}

bool WindowObject::GetClientRect(UiRect& rect) const
{
    return GetDesktop().GetClientRect(m_Handle, rect);
}

bool WindowObject::SetWindowPosition(WindowId insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                                     uint32_t flags)
{
    return GetDesktop().SetWindowPosition(m_Handle, insertAfter, x, y, width, height, flags);
}

std::string WindowObject::GetWindowText() const
{
    return GetDesktop().GetWindowText(m_Handle);
}

bool WindowObject::SetWindowText(std::string_view text)
{
    return GetDesktop().SetWindowText(m_Handle, text);
}

uint32_t WindowObject::GetStyle() const
{
    return GetDesktop().GetStyle(m_Handle);
}

uint32_t WindowObject::SetStyle(uint32_t style)
{
    return GetDesktop().SetStyle(m_Handle, style);
}

WindowId WindowObject::GetParent() const
{
    return GetDesktop().GetParent(m_Handle);
}

// Frames

const MessageMapBase* FrameWindow::ThisMessageMap()
{
    using Map = MessageMap<FrameWindow>;
    // Built once, on the first call, and shared by all frames; the handlers get their frame as
    // self for that reason.
    static const Map map(WindowObject::ThisMessageMap(),
                         {
                             Map::Message(kMessageActivate,
                                          [](FrameWindow& self, const MessageArgs& m) {
                                              self.OnActivate(m.ActivateState(), m.ActivateOther(), m.Minimized());
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageClose,
                                          [](FrameWindow& self, const MessageArgs&) {
                                              self.OnClose();
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageSize,
                                          [](FrameWindow& self, const MessageArgs& m) {
                                              self.OnSize(m.SizeType(), m.Width(), m.Height());
                                              return intptr_t(0);
                                          }),
                             // A press on the menu bar's strip opens the menu loop where it was pressed.
                             Map::Message(kMessageLButtonDown,
                                          [](FrameWindow& self, const MessageArgs& m) {
                                              const UiPoint point = m.Point();
                                              // The strip covers y from 0 to 18, the same height
                                              // that RecalcLayout takes off the top. A press at y
                                              // 19 or in a frame without a menu gets the default
                                              // handling.
                                              if (!self.m_Menu || point.y < 0 || point.y >= kMenuBarHeight)
                                                  return self.Default();
                                              // The button message carries client coordinates,
                                              // while the system command is sent with screen
                                              // coordinates.
                                              const UiPoint screen = GetDesktop().ClientToScreen(self.GetHandle(), point);
                                              self.SendMessage(kMessageSysCommand, kSysCommandMouseMenu,
                                                               MakeLParam(screen.x, screen.y));
                                              return intptr_t(0);
                                          }),
                         });
    return &map;
}

bool FrameWindow::CreateFrame(std::string_view title, uint32_t style, const UiRect& rect, WindowId parent)
{
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.text = title;
    creation.style = style;
    creation.rect = rect;
    creation.parent = parent;
    return Create(creation);
}

FrameWindow::FrameWindow() = default;

FrameWindow::~FrameWindow()
{
    // Takes the menu off while the window still exists; the base destructor destroys the window
    // later. If the window has already gone, there is nothing to detach from.
    if (m_Menu && GetHandle() != kNoWindow)
        SetWindowMenu(GetHandle(), nullptr);
}

// The dock manager is given the window handle when it is made and not again later, so create the
// frame's window before the first call. Later calls change only the sides.
void FrameWindow::EnableDocking(uint32_t sides)
{
    m_DockingSides = sides;
    if (!m_Dock)
        m_Dock = std::make_unique<DockManager>(GetHandle(), sides);
    else
        m_Dock->SetSides(sides);
}

void FrameWindow::SetMenu(Menu* menu)
{
    m_Menu = menu;
    SetWindowMenu(GetHandle(), menu);
    // Adding or removing the menu changes the height left for the bars and the main pane.
    RecalcLayout();
}

// Menu and bars share one route cache, so a command that appears in both is normally looked up
// once, and later passes reuse it while the stamp stays the same.
size_t FrameWindow::UpdateCommandStates()
{
    size_t updated = m_Menu ? m_Menu->UpdateCommands(*this, &m_RouteCache) : 0;
    if (m_Dock)
        updated += m_Dock->UpdateCommandStates(*this, &m_RouteCache);
    return updated;
}

// Hands out the client area from the top: the menu strip first, then the dock sites, and what
// remains becomes the main pane. Without a client rectangle the last layout stays in place.
void FrameWindow::RecalcLayout()
{
    Desktop& desktop = GetDesktop();
    UiRect client;
    if (!GetClientRect(client))
        return;
    UiRect rest = client;
    // Clamped so that a very low window gives an empty pane and not a negative height. A client
    // height of 10 puts top at 10, one of 600 puts it at 19.
    if (m_Menu)
        rest.top = std::min(rest.bottom, rest.top + kMenuBarHeight);
    if (m_Dock)
        rest = m_Dock->Layout(rest);
    m_MainPane = rest;
    const WindowId pane = desktop.GetChildWithId(GetHandle(), kFirstPaneId);
    if (pane != kNoWindow)
        desktop.SetWindowPosition(pane, kPlaceTop, rest.left, rest.top, rest.Width(), rest.Height(), kPlaceNoZOrder);
}

bool FrameWindow::PreTranslateMessage(QueuedMessage& message)
{
    // The table is given the frame's handle and the frame as target even when the key message was
    // for a child window.
    return m_Accelerators && m_Accelerators->Translate(GetHandle(), message, this);
}

bool FrameWindow::OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update)
{
    // The frame comes first, so it can take a command that the application also handles. Locate,
    // probe and update requests follow this same path, which keeps the cached answer in line with
    // what would run.
    if (WindowObject::OnCommandMessage(id, code, update))
        return true;
    Application* application = GetApplication();
    return application && application->OnCommandMessage(id, code, update);
}

void FrameWindow::OnActivate(uint32_t, WindowId, bool)
{
    Default();
}

void FrameWindow::OnClose()
{
    // With auto-delete set the frame may no longer exist after this call, so nothing may follow
    // that uses it.
    DestroyWindow();
}

void FrameWindow::OnSize(uint32_t, int32_t, int32_t)
{
    // The message's own sizes are not needed, because the layout reads the client rectangle
    // afresh.
    RecalcLayout();
}

// The application

Application::Application(std::string name) : m_Name(std::move(name)), m_Previous(Current)
{
    if (m_Name.empty())
        m_Name = GetProgramName();
    Current = this;
    // Frames route to the current application.
    InvalidateCommandRoutes();
}

Application::~Application()
{
    // An application that is no longer current leaves Current alone. Nested ones have to end in
    // reverse order of their making, since m_Previous is a plain pointer. The base destructor then
    // raises the stamp, so routes are looked up again with the restored application.
    if (Current == this)
        Current = m_Previous;
}

Application* GetApplication()
{
    return Current;
}

int32_t RunCurrentApplication()
{
    return Current ? Current->Main() : kExitCodeNoApplication;
}

int32_t Application::ExitInstance()
{
    return m_ExitCode;
}

bool Application::OnIdle(int32_t count)
{
    // Run counts from 0, so after a message this is called twice: count 0 asks for more, count 1
    // ends the idle time.
    return count < 1;
}

// Offers a queued message to the objects from its target window upwards and stops at the first
// that takes it. Windows without an object are passed over.
bool Application::PreTranslateMessage(QueuedMessage& message)
{
    if (message.window == kNoWindow)
        return false;
    Desktop& desktop = GetDesktop();
    const WindowId stop = m_MainWindow ? m_MainWindow->GetHandle() : kNoWindow;
    bool stopSeen = false;
    for (WindowId window = message.window; window != kNoWindow; window = desktop.GetParent(window))
    {
        if (WindowObject* object = WindowObject::FromHandle(window); object && object->PreTranslateMessage(message))
            return true;
        // Checked after the offer, so the main window has had its turn; stopSeen keeps the last
        // line from offering it the message again.
        if (window == stop)
        {
            stopSeen = true;
            break;
        }
        // A window without the child style ends the climb. For a control in a separate dialog, the
        // control and the dialog are asked here and the main window by the last line.
        if ((desktop.GetStyle(window) & kStyleChild) == 0)
            break;
    }
    // A message for another top-level window still passes the main window.
    return !stopSeen && m_MainWindow && m_MainWindow->PreTranslateMessage(message);
}

int32_t Application::Main()
{
    // After a failed start the queue is never run, so m_ExitCode is still 0 unless InitInstance
    // pumped messages itself. An override of ExitInstance can answer another code.
    if (!InitInstance())
    {
        if (m_MainWindow)
            m_MainWindow->DestroyWindow();
        return ExitInstance();
    }
    return Run();
}

bool Application::PumpMessage()
{
    Desktop& desktop = GetDesktop();
    // The message goes into a member because GetCurrentMessage and the idle check in Run read it
    // after dispatch.
    if (!desktop.GetMessage(m_Current))
    {
        // The quit message carries the exit code in wParam; going through the signed type keeps a
        // negative code negative.
        m_ExitCode = int32_t(intptr_t(m_Current.wParam));
        return false;
    }
    if (!PreTranslateMessage(m_Current))
        desktop.DispatchMessage(m_Current);
    return true;
}

bool Application::IsIdleMessage(const QueuedMessage& message)
{
    // A mouse move to where the mouse already was, as some drivers send, does not end the idle time.
    if (message.message == kMessageMouseMove || message.message == kMessageNcMouseMove)
    {
        const UiPoint point{LowSigned(message.lParam), HighSigned(message.lParam)};
        // Two moves in a row at (10, 20) count once: the second answers false and idle work does
        // not start over. The stored message starts as kMessageNull, so the first move counts.
        if (message.message == m_LastMouseMessage && point == m_LastMousePoint)
            return false;
        m_LastMouseMessage = message.message;
        m_LastMousePoint = point;
    }
    return true;
}

int32_t Application::Run()
{
    Desktop& desktop = GetDesktop();
    bool idle = true;
    int32_t idleCount = 0;
    QueuedMessage next;
    for (;;)
    {
        // Peeks without removing, so next is just a test and PumpMessage takes the message itself.
        // Once OnIdle has answered false, the loop falls through to PumpMessage, which waits for
        // input.
        while (idle && !desktop.PeekMessage(next, false))
        {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // Empties the queue before any idle work. If it held nothing but repeated mouse moves,
        // idle stays false and the next round waits again without calling OnIdle.
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(m_Current))
            {
                idle = true;
                idleCount = 0;
            }
        } while (desktop.PeekMessage(next, false));
    }
}

int32_t Application::MessageBox(std::string_view text, uint32_t style)
{
    return ShowMessageBox(m_MainWindow ? m_MainWindow->GetHandle() : kNoWindow, text, m_Name, style);
}

void Application::SetRegistryKey(std::string_view maker)
{
    // The profile opened here is the one LoadStdProfileSettings and the calls below work on, so
    // this comes before them.
    m_Profile.Open(maker, m_Name);
}

void Application::LoadStdProfileSettings(int32_t recentFileCount)
{
    m_RecentFiles.clear();
    for (int32_t i = 1; i <= recentFileCount; ++i)
    {
        // Keys count from 1. Empty entries are skipped, so the list closes up: with File1 and
        // File3 set and File2 empty, File3's name lands at index 1. A count of 0 or less leaves
        // the list empty.
        std::string name = m_Profile.GetString("Recent File List", "File" + std::to_string(i), "");
        if (!name.empty())
            m_RecentFiles.push_back(std::move(name));
    }
}

int32_t Application::GetProfileInt(std::string_view section, std::string_view key, int32_t fallback)
{
    return m_Profile.GetInt(section, key, fallback);
}

std::string Application::GetProfileString(std::string_view section, std::string_view key, std::string_view fallback)
{
    return m_Profile.GetString(section, key, fallback);
}

bool Application::WriteProfileInt(std::string_view section, std::string_view key, int32_t value)
{
    return m_Profile.WriteInt(section, key, value);
}

bool Application::WriteProfileString(std::string_view section, std::string_view key, std::string_view value)
{
    return m_Profile.WriteString(section, key, value);
}
} // namespace Platform
