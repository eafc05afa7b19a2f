// The application framework the program's shell is built on: window objects that receive their
// window's messages through their message maps, the frame window whose layout stretches its main
// pane over the client area, and the application with its message pump. The pump takes and
// dispatches every queued message (each one offered first to PreTranslateMessage, from the target
// window up to the main window); whenever the queue is empty it calls OnIdle with a count that starts
// at 0 after each message, for as long as OnIdle asks for more, and then waits for input. The quit
// message ends the pump, ExitInstance gives the exit code. Destroying the main window requests the
// quit with code 0. One application at a time; main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/Profile.h"

namespace Platform
{
class AcceleratorTable;
class DockManager;
class Menu;

class WindowObject : public CommandTarget, public WindowProcedure
{
  public:
    WindowObject() = default;
    // Destroys a window that is still attached; its last messages then get the default handling.
    ~WindowObject() override;
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Makes the window with this object as its procedure; false when it exists already or the desktop
    // refuses it. The object sees the creation message.
    bool Create(const WindowCreation& creation);
    bool DestroyWindow();
    WindowId GetHandle() const { return m_Handle; }
    // The object of a window, or null when the window has none.
    static WindowObject* FromHandle(WindowId window);

    // Every message of the window: commands to OnCommand, the rest through the message map, what
    // nothing handles to DefaultProcedure.
    virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // True keeps a queued message from being dispatched.
    virtual bool PreTranslateMessage(QueuedMessage&) { return false; }
    virtual bool OnCommand(uintptr_t wParam, intptr_t lParam);
    virtual intptr_t DefaultProcedure(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The default handling of the message being handled now.
    intptr_t Default();
    // Called once the window is gone; deletes the object when auto-delete is set.
    virtual void PostNcDestroy();
    // For objects made with new that should go with their window.
    void SetAutoDelete(bool autoDelete) { m_AutoDelete = autoDelete; }

    intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    bool PostMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    bool ShowWindow(int32_t command);
    bool UpdateWindow();
    WindowId SetFocus();
    bool IsWindowVisible() const;
    bool GetWindowRect(UiRect& rect) const;
    bool GetClientRect(UiRect& rect) const;
    bool SetWindowPosition(WindowId insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
    std::string GetWindowText() const;
    bool SetWindowText(std::string_view text);
    uint32_t GetStyle() const;
    uint32_t SetStyle(uint32_t style);
    WindowId GetParent() const;

  private:
    intptr_t HandleMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) final;

    WindowId m_Handle = kNoWindow;
    bool m_AutoDelete = false;
};

// Docking sides of a frame.
constexpr uint32_t kDockLeft = 0x1000;
constexpr uint32_t kDockTop = 0x2000;
constexpr uint32_t kDockRight = 0x4000;
constexpr uint32_t kDockBottom = 0x8000;
constexpr uint32_t kDockAny = 0xF000;

// The window class of frames and of framework windows that bring no class of their own.
inline constexpr const char* kFrameworkWindowClass = "FrameworkWindow";

// The strip at the top of a frame's client area that its menu bar takes.
constexpr int32_t kMenuBarHeight = 19;

class FrameWindow : public WindowObject
{
  public:
    FrameWindow();
    ~FrameWindow() override;
    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // A top-level frame (a child when parent is given) of the framework's class.
    bool CreateFrame(std::string_view title, uint32_t style, const UiRect& rect, WindowId parent = kNoWindow);
    // The sides bars may dock at; the frame's dock manager is made by the first call.
    void EnableDocking(uint32_t sides);
    uint32_t GetDockingSides() const { return m_DockingSides; }
    // Null until docking is enabled.
    DockManager* GetDockManager() const { return m_Dock.get(); }
    // The menu bar, held by pointer (null for none); the window's menu loop shows it.
    void SetMenu(Menu* menu);
    Menu* GetMenu() const { return m_Menu; }
    // Applied to every key message for the frame or its windows before it is dispatched; null for none.
    void SetAccelerators(const AcceleratorTable* table) { m_Accelerators = table; }
    const AcceleratorTable* GetAccelerators() const { return m_Accelerators; }
    // The update pass over the menu bar's items and the bars' buttons and panes, the frame's command
    // route answering (through the frame's route cache); the framework's idle time runs it. Answers the
    // commands updated.
    size_t UpdateCommandStates();
    // The menu bar's strip, then the status bar and the dock sites, and the main pane (the child with
    // kFirstPaneId) over the rest of the client area.
    virtual void RecalcLayout();
    // Client coordinates of the main pane's rectangle as the last layout left it.
    UiRect GetMainPaneRect() const { return m_MainPane; }
    bool PreTranslateMessage(QueuedMessage& message) override;
    // The frame's own table, then the application.
    bool OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update) override;

  protected:
    void OnActivate(uint32_t state, WindowId other, bool minimized);
    void OnClose();
    void OnSize(uint32_t type, int32_t width, int32_t height);

  private:
    uint32_t m_DockingSides = 0;
    std::unique_ptr<DockManager> m_Dock;
    Menu* m_Menu = nullptr;
    const AcceleratorTable* m_Accelerators = nullptr;
    UiRect m_MainPane;
    CommandRouteCache m_RouteCache;
};

class Application : public CommandTarget
{
  public:
    // Becomes the current application. An empty name takes the program file's name.
    explicit Application(std::string name = {});
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool InitInstance() { return true; }
    // Answers the exit code: by default the quit message's.
    virtual int32_t ExitInstance();
    // count is 0 for the first call after a message. True asks for another call while the queue
    // stays empty. The framework's own answers true only for count 0.
    virtual bool OnIdle(int32_t count);
    virtual bool PreTranslateMessage(QueuedMessage& message);
    virtual bool ProcessMessageFilter(int32_t, QueuedMessage*) { return false; }
    // Answers whether the document was opened.
    virtual bool OpenDocumentFile(std::string_view) { return false; }

    // InitInstance; when it fails the main window is destroyed and ExitInstance answers, otherwise Run.
    int32_t Main();
    int32_t Run();
    // Takes and dispatches one message, waiting for it; false at the quit message.
    bool PumpMessage();
    const QueuedMessage& GetCurrentMessage() const { return m_Current; }

    WindowObject* GetMainWindow() const { return m_MainWindow; }
    void SetMainWindow(WindowObject* window) { m_MainWindow = window; }
    const std::string& GetApplicationName() const { return m_Name; }

    // A message box owned by the main window, captioned with the application's name.
    int32_t MessageBox(std::string_view text, uint32_t style);

    // The profile: the maker's key names the folder, the application's name the file.
    void SetRegistryKey(std::string_view maker);
    // Reads the list of recently opened files ("Recent File List", "File1" ...).
    void LoadStdProfileSettings(int32_t recentFileCount = 4);
    const std::vector<std::string>& GetRecentFiles() const { return m_RecentFiles; }
    int32_t GetProfileInt(std::string_view section, std::string_view key, int32_t fallback);
    std::string GetProfileString(std::string_view section, std::string_view key, std::string_view fallback);
    bool WriteProfileInt(std::string_view section, std::string_view key, int32_t value);
    bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
    Profile& GetProfile() { return m_Profile; }

  private:
    bool IsIdleMessage(const QueuedMessage& message);

    std::string m_Name;
    WindowObject* m_MainWindow = nullptr;
    QueuedMessage m_Current;
    int32_t m_ExitCode = 0;
    UiPoint m_LastMousePoint{-1, -1};
    uint32_t m_LastMouseMessage = kMessageNull;
    Profile m_Profile;
    std::vector<std::string> m_RecentFiles;
    Application* m_Previous;
};

// The current application, or null.
Application* GetApplication();

// What the program's main function does: runs the current application (made as a static object)
// and answers its exit code; kExitCodeNoApplication when there is none.
constexpr int32_t kExitCodeNoApplication = 1;
int32_t RunCurrentApplication();
} // namespace Platform
