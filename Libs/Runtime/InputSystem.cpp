/*
 * Turns the reports of the driver and the window into device state and listener calls, through one
 * static InputSystem. The device classes update their own state, fill a reused event record and
 * hand it to the system, which notes the device kind and calls the matching listeners. Update
 * polls the installed driver once the interval has passed and then ends the mouse's wheel claim.
 * The system owns the driver and the devices; installing one or adding a listener registers
 * Release with the exit list, which deletes them.
 */
#include "Libs/Runtime/InputSystem.h"

#include <cmath>

#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/DirectInputDriver.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/SystemList.h"

namespace
{
constexpr float kMinimumMove = 0.01f;

// Guards the index into m_KeyStates: 254 passes, 255 does not.
bool IsKeyCode(int32_t code)
{
    return code >= 0 && code < kKeyStateCount;
}

// The combined code a left or right modifier belongs to, and the other key of its pair.
struct ModifierPair
{
    int32_t combined;
    int32_t left;
    int32_t right;
};

// Returns null for every code that is not a left or right modifier, the combined codes included.
const ModifierPair* FindModifierPair(int32_t code)
{
    static constexpr ModifierPair kPairs[] = {
        {kKeyCtrl, kKeyLeftCtrl, kKeyRightCtrl},
        {kKeyShift, kKeyLeftShift, kKeyRightShift},
        {kKeyAlt, kKeyLeftAlt, kKeyRightAlt},
    };
    for (const ModifierPair& pair : kPairs)
    {
        if (code == pair.left || code == pair.right)
            return &pair;
    }
    return nullptr;
}
} // namespace

cInputDevice::~cInputDevice() = default;

void cInputDevice::Fire() {}

void cKeyboardDevice::KeyDown(int32_t code)
{
    if (!IsKeyCode(code))
        return;
    m_KeyStates[code] = 1;
    // Left Ctrl (18) also marks the combined Ctrl (26), but the event carries just 18. Both states
    // are set before the dispatch, so listeners can already query them.
    if (const ModifierPair* pair = FindModifierPair(code))
        m_KeyStates[pair->combined] = 1;
    Dispatch(kKeyEventDown, code);
}

void cKeyboardDevice::KeyUp(int32_t code)
{
    if (!IsKeyCode(code))
        return;
    m_KeyStates[code] = 0;
    if (const ModifierPair* pair = FindModifierPair(code))
    {
        // The combined key clears when neither side is down. With 18 and 19 held, releasing 18
        // leaves 26 set; releasing 19 then clears it.
        if (m_KeyStates[pair->left] == 0 && m_KeyStates[pair->right] == 0)
            m_KeyStates[pair->combined] = 0;
    }
    Dispatch(kKeyEventUp, code);
}

// Needs no range check: the code is passed on and does not index the key states, which stay
// untouched.
void cKeyboardDevice::Character(int32_t code)
{
    Dispatch(kKeyEventCharacter, code);
}

bool cKeyboardDevice::IsKeyDown(int32_t code) const
{
    return IsKeyCode(code) && m_KeyStates[code] != 0;
}

// The event is one member reused by each dispatch, so a listener must copy what it wants to keep
// after the call.
void cKeyboardDevice::Dispatch(int32_t kind, int32_t code)
{
    m_Event.kind = kind;
    m_Event.code = code;
    InputSystem::Get()->DispatchKeyEvent(kind, &m_Event);
}

void cMouseDevice::Move(int32_t x, int32_t y)
{
    const float newX = float(x);
    const float newY = float(y);
    const float dx = newX - m_LastX;
    const float dy = newY - m_LastY;
    if (std::sqrt(dx * dx + dy * dy) < kMinimumMove)
    {
        m_DeltaX = 0.0f;
        m_DeltaY = 0.0f;
        return;
    }
    m_DeltaX = dx;
    m_DeltaY = dy;
    m_LastX = newX;
    m_LastY = newY;
    // At scale 1.5, x 101 becomes 151. The position is written here alone, so button, wheel and
    // edge events carry that of the last accepted move, at the scale valid then.
    m_Event.screenX = int32_t(newX * m_ScaleX);
    m_Event.screenY = int32_t(newY * m_ScaleY);
    Dispatch(kMouseMove);
}

void cMouseDevice::Button(int32_t type)
{
    switch (type)
    {
    case kMouseLeftDown: m_Left = true; break;
    case kMouseLeftUp: m_Left = false; break;
    case kMouseRightDown: m_Right = true; break;
    case kMouseRightUp: m_Right = false; break;
    case kMouseMiddleDown: m_Middle = true; break;
    case kMouseMiddleUp: m_Middle = false; break;
    // Double clicks leave the button flags alone but are still dispatched.
    case kMouseLeftDoubleClick:
    case kMouseRightDoubleClick:
    case kMouseMiddleDoubleClick: break;
    // Move, wheel and edge types (9 to 11) end here too; they have their own methods, which fill
    // in their data.
    default: return;
    }
    Dispatch(type);
}

void cMouseDevice::Wheel(int32_t delta, int32_t second)
{
    // The claim holds until EndPoll, so a turn that arrives as several wheel records in one poll
    // is dropped whole.
    if (m_WheelClaimed)
        return;
    m_Event.wheelDelta = delta;
    m_Event.wheelSecond = second;
    Dispatch(kMouseWheel);
}

void cMouseDevice::SetEdge(int32_t edgeX, int32_t edgeY)
{
    // The edge starts at 0, 0, so a first report of 0, 0 is silent. The event does not carry the
    // flags; listeners read them from the device.
    if (edgeX == m_EdgeX && edgeY == m_EdgeY)
        return;
    m_EdgeX = edgeX;
    m_EdgeY = edgeY;
    Dispatch(kMouseEdge);
}

void cMouseDevice::SetScale(float scaleX, float scaleY)
{
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
}

void cMouseDevice::Dispatch(int32_t type)
{
    m_Event.type = type;
    InputSystem::Get()->DispatchMouseEvent(&m_Event);
}

cInputDriver::~cInputDriver() = default;

// Succeeds by default, which lets InputSystem::Init install the plain base driver.
bool cInputDriver::Init()
{
    return true;
}

void cInputDriver::Shutdown() {}

void cInputDriver::Deactivate() {}

void cInputDriver::Activate() {}

void cInputDriver::Resync() {}

void cInputDriver::Poll() {}

InputSystem InputSystem::s_Instance;

InputSystem::InputSystem()
{
    // Runs during static initialisation, because s_Instance is a static object, so the system list
    // must be usable that early.
    GetSystemList()->Add(this);
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Get()
{
    return &s_Instance;
}

void InputSystem::Init()
{
    m_PollInterval = kDefaultPollIntervalMs;
    m_LastPollTime = 0;
    m_Suspended = false;
    if (m_Driver != nullptr)
        m_Driver->Resync();
    // Replaces any earlier driver with the null driver, so a real one has to be set after Init.
    SetDriver(new cInputDriver);
}

void InputSystem::Shutdown()
{
    if (m_Driver == nullptr)
        return;
    cInputDriver* driver = m_Driver;
    // Cleared before the driver's own Shutdown, so code running inside it finds no driver
    // installed and a nested call returns at the check above.
    m_Driver = nullptr;
    driver->Shutdown();
    delete driver;
}

void InputSystem::Update()
{
    const uint32_t now = uint32_t(TimeSystem::GetTimeMs());
    // Unsigned subtraction keeps the elapsed time right when the millisecond count wraps: last
    // 0xFFFFFFF0 and now 0x20 give 48. At the default interval, 49 ms waits and 50 ms polls.
    if (!m_PollEveryStep && now - m_LastPollTime < m_PollInterval)
        return;
    m_LastPollTime = now;
    if (m_Driver != nullptr)
        m_Driver->Poll();
    // Must follow Poll: ending the claim earlier would let the claimed wheel turn through in this
    // very poll.
    if (m_Mouse != nullptr)
        m_Mouse->EndPoll();
}

float InputSystem::GetPriority() const
{
    return 0.0f;
}

cString InputSystem::GetName() const
{
    return "InputSystem";
}

bool InputSystem::SetDriver(cInputDriver* driver)
{
    // The new driver's Init runs while the current one is still installed; the current one is shut
    // down after that succeeds.
    if (driver == nullptr || !driver->Init())
        return false;
    InstallDriver(driver);
    return true;
}

void InputSystem::InstallDriver(cInputDriver* driver)
{
    RegisterRelease();
    // Installing the current driver again must not delete it.
    if (driver != m_Driver)
        Shutdown();
    m_Driver = driver;
}

void InputSystem::Resync()
{
    if (m_Driver != nullptr)
        m_Driver->Resync();
}

// Does nothing while no mouse record is set.
void ClaimDeviceWheel()
{
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        mouse->ClaimWheel();
}

void InputSystem::SetMouse(cMouseDevice* mouse)
{
    RegisterRelease();
    // The comparison keeps a repeated call with the same record from deleting it. Null is accepted
    // and leaves the system without a mouse.
    if (mouse != m_Mouse)
        delete m_Mouse;
    m_Mouse = mouse;
}

void InputSystem::SetKeyboard(cKeyboardDevice* keyboard)
{
    RegisterRelease();
    if (keyboard != m_Keyboard)
        delete m_Keyboard;
    m_Keyboard = keyboard;
}

void InputSystem::AddDevice(cJoystickDevice* device)
{
    RegisterRelease();
    // The count before the add is the index the device will have, 0 for the first. The device must
    // not be null.
    device->SetIndex(m_Controllers.GetCount());
    m_Controllers.Add(device);
}

cJoystickDevice* InputSystem::GetController(int32_t index) const
{
    return m_Controllers.IsValidIndex(index) ? m_Controllers[index] : nullptr;
}

void InputSystem::RemoveListener(const void* object)
{
    RemoveObject(m_MouseListeners, object);
}

// An object may have registered for several kinds, so all three key lists are searched.
void InputSystem::RemoveKeyListeners(const void* object)
{
    RemoveObject(m_CharacterListeners, object);
    RemoveObject(m_KeyDownListeners, object);
    RemoveObject(m_KeyUpListeners, object);
}

void InputSystem::RemoveControllerListeners(const void* object)
{
    RemoveObject(m_ControllerListeners, object);
}

tArray<tKeyListener>* InputSystem::KeyListeners(int32_t kind)
{
    switch (kind)
    {
    case kKeyEventCharacter: return &m_CharacterListeners;
    case kKeyEventDown: return &m_KeyDownListeners;
    case kKeyEventUp: return &m_KeyUpListeners;
    default: return nullptr;
    }
}

void InputSystem::DispatchKeyEvent(int32_t kind, cKeyEvent* event)
{
    // Noted even when the kind matches no list or nobody is listening.
    m_LastDeviceKind = kInputKeyboard;
    if (const tArray<tKeyListener>* list = KeyListeners(kind))
        Call(*list, event);
}

void InputSystem::DispatchMouseEvent(cMouseEvent* event)
{
    m_LastDeviceKind = kInputMouse;
    Call(m_MouseListeners, event);
}

void InputSystem::DispatchControllerEvent(cControllerEvent* event)
{
    m_LastDeviceKind = kInputController;
    Call(m_ControllerListeners, event);
}

// The flag keeps Release from being registered twice, however many devices and listeners are
// added.
void InputSystem::RegisterRelease()
{
    if (m_ReleaseRegistered)
        return;
    m_ReleaseRegistered = true;
    RegisterAtExit(&InputSystem::Release);
}

void InputSystem::Release()
{
    InputSystem& system = s_Instance;
    // Cleared so that a device or listener set after this run registers the release again.
    system.m_ReleaseRegistered = false;
    // The driver goes first, while the device records it fills still exist.
    system.Shutdown();
    delete system.m_Mouse;
    system.m_Mouse = nullptr;
    delete system.m_Keyboard;
    system.m_Keyboard = nullptr;
    for (cJoystickDevice* controller : system.m_Controllers)
        delete controller;
    system.m_Controllers.Reserve(0);
    system.m_MouseListeners.Reserve(0);
    system.m_KeyUpListeners.Reserve(0);
    system.m_KeyDownListeners.Reserve(0);
    system.m_CharacterListeners.Reserve(0);
    system.m_ControllerListeners.Reserve(0);
    // The remaining fields return to their starting values; m_PollEveryStep keeps its setting.
    system.m_LastDeviceKind = kInputKeyboard;
    system.m_LastPollTime = 0;
    system.m_PollInterval = kDefaultPollIntervalMs;
    system.m_Suspended = false;
}
