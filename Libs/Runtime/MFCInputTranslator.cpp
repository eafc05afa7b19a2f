/*
 * Turns window messages into calls on the mouse and keyboard devices of the input system. The
 * pointer set by SetInputHost is the shared state: window handles and the translator list are
 * asked from it when needed, and without a host they read as 0 and null. A press inside the client
 * rectangle marks its button and captures the mouse, and only a marked button's release is passed
 * on. The child window is created in the constructor alone, so the host must be set before a
 * translator is constructed.
 */
#include "Libs/Runtime/MFCInputTranslator.h"

#include "Libs/Runtime/InputHost.h"
#include "Libs/Runtime/InputSystem.h"

namespace
{
IInputHost* g_InputHost = nullptr;

uintptr_t GetMainWindow()
{
    return g_InputHost != nullptr ? g_InputHost->GetMainWindowHandle() : 0;
}

uintptr_t GetRenderWindow()
{
    return g_InputHost != nullptr ? g_InputHost->GetRenderWindowHandle() : 0;
}

tInputTranslatorArray* GetTranslatorList()
{
    return g_InputHost != nullptr ? g_InputHost->GetTranslators() : nullptr;
}

int32_t FindTranslator(const tInputTranslatorArray& list, const MFCInputTranslator* translator)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        if (list[i] == translator)
            return i;
    }
    return -1;
}

struct ButtonEvents
{
    int32_t down;
    int32_t up;
    int32_t doubleClick;
};

ButtonEvents EventsOf(Platform::MouseButton button)
{
    switch (button)
    {
    case Platform::MouseButton::Left: return {kMouseLeftDown, kMouseLeftUp, kMouseLeftDoubleClick};
    case Platform::MouseButton::Middle: return {kMouseMiddleDown, kMouseMiddleUp, kMouseMiddleDoubleClick};
    // Right leaves the switch for the final return, so every path gives a full set of events.
    case Platform::MouseButton::Right: break;
    }
    return {kMouseRightDown, kMouseRightUp, kMouseRightDoubleClick};
}

void SendButton(int32_t type)
{
    // The input system itself must exist by now; only its mouse may be missing, and then the event
    // is dropped.
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        mouse->Button(type);
}
} // namespace

IInputHost* GetInputHost()
{
    return g_InputHost;
}

// The host is not owned here: the previous one is handed back undeleted, so a caller can restore
// it later.
IInputHost* SetInputHost(IInputHost* host)
{
    IInputHost* previous = g_InputHost;
    g_InputHost = host;
    return previous;
}

MFCInputTranslator::MFCInputTranslator()
{
    const uintptr_t main = GetMainWindow();
    Platform::InputWindowHost* windows = Platform::GetInputWindowHost();
    if (main != 0 && windows != nullptr)
        m_Window = windows->CreateChildWindow(main, "MFCInputTranslator");
}

MFCInputTranslator::~MFCInputTranslator()
{
    Unregister();
    Platform::InputWindowHost* windows = Platform::GetInputWindowHost();
    if (m_Window != 0 && windows != nullptr)
        windows->DestroyWindow(m_Window);
}

// A translator is listed once however often it registers: the list must not keep it after it dies.
void MFCInputTranslator::Register()
{
    tInputTranslatorArray* list = GetRenderWindow() != 0 ? GetTranslatorList() : nullptr;
    if (list != nullptr && FindTranslator(*list, this) < 0)
        list->Add(this);
}

// Also without a render window: a translator that dies while the window is gone must not stay listed.
void MFCInputTranslator::Unregister()
{
    tInputTranslatorArray* list = GetTranslatorList();
    if (list == nullptr || list->GetCount() == 0)
        return;
    const int32_t index = FindTranslator(*list, this);
    if (index >= 0)
        list->RemoveAtSwap(index);
}

void MFCInputTranslator::OnButtonDown(Platform::MouseButton button, int32_t x, int32_t y)
{
    const uintptr_t view = GetRenderWindow();
    Platform::InputWindowHost* windows = Platform::GetInputWindowHost();
    Platform::WindowRect client;
    if (view == 0 || windows == nullptr || !windows->GetClientRect(view, client))
        return;
    // The right and bottom edges lie outside: in a client area from 0 to 800, x = 799 counts and x
    // = 800 does not.
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom)
        return;
    // OnButtonUp looks at this mark, so a release whose press fell outside the client area is
    // dropped there.
    m_Captured[int(button)] = true;
    // Held by the render window, the release reaches it even outside it.
    windows->SetCapture(view);
    SendButton(EventsOf(button).down);
}

void MFCInputTranslator::OnButtonUp(Platform::MouseButton button)
{
    if (!m_Captured[int(button)])
        return;
    m_Captured[int(button)] = false;
    SendButton(EventsOf(button).up);
    if (Platform::InputWindowHost* windows = Platform::GetInputWindowHost())
        windows->ReleaseCapture();
}

void MFCInputTranslator::OnDoubleClick(Platform::MouseButton button)
{
    // Leaves m_Captured alone, so a release that follows without a new OnButtonDown is ignored.
    SendButton(EventsOf(button).doubleClick);
}

bool MFCInputTranslator::OnWheel(int16_t delta)
{
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        mouse->Wheel(delta, 0);
    return true;
}

void MFCInputTranslator::OnCharacter(int32_t code)
{
    if (cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard())
        keyboard->Character(code);
}

void MFCInputTranslator::OnSize(int32_t width, int32_t height)
{
    cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    // A window can have size zero, for instance while minimised; the old scale then stays, as the
    // division below needs both sizes non-zero.
    if (width == 0 || height == 0 || mouse == nullptr || g_InputHost == nullptr)
        return;
    // Scale from window to screen units: a screen width of 1024 in a window 512 wide gives 2.0.
    mouse->SetScale(float(g_InputHost->GetScreenWidth()) / float(width),
                    float(g_InputHost->GetScreenHeight()) / float(height));
}

void MFCInputTranslator::FeedCursor()
{
    cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    const uintptr_t main = GetMainWindow();
    Platform::InputWindowHost* windows = Platform::GetInputWindowHost();
    if (mouse == nullptr || main == 0 || windows == nullptr)
        return;
    Platform::WindowPoint cursor;
    Platform::WindowRect window;
    if (!windows->GetCursorPosition(cursor) || !windows->GetWindowRect(main, window))
        return;
    // The origin is the corner of the main window's whole rectangle, not the render window's
    // client area that OnButtonDown tests. A cursor at (500, 400) with the window at (100, 50)
    // gives (400, 350).
    mouse->Move(cursor.x - window.left, cursor.y - window.top);
}
