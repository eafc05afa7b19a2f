// The input dispatcher of the editors and the application shell: the state records of the keyboard,
// the mouse and the game controllers, and the listeners of their events, called in registration order.
// An input driver (cInputDriver) fills the records; the main window's message translator reports mouse
// buttons, the wheel, typed characters and the window size. Key codes are the program's own (eKeyCode),
// not the platform's. The game's screens read the separate input state (InputState.h) instead.
//
// InputSystem is the engine system of priority 0; the system list initialises it, updates it every
// frame (it polls the driver at most every poll interval) and shuts it down. Device records are made by
// the driver and belong to the input system, which deletes them when the exit list runs. Listeners must
// be removed before their object dies. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/InputListener.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/System.h"

// The program's key codes; the driver translates device key codes into them.
enum eKeyCode : int32_t
{
    kKeyNone = 0,
    kKeyEscape = 1,
    kKey1 = 2, // 2 to 11: the digits 1 to 9 and 0
    kKey0 = 11,
    kKeyMinus = 12,
    kKeyEquals = 13,
    kKeyBackspace = 14,
    kKeyTab = 15,
    kKeyLeftBracket = 16,
    kKeyRightBracket = 17,
    kKeyLeftCtrl = 18,
    kKeyRightCtrl = 19,
    kKeyLeftShift = 20,
    kKeyRightShift = 21,
    kKeyLeftAlt = 24,
    kKeyRightAlt = 25,
    // Held while either key of the pair is held; kept by the keyboard record itself.
    kKeyCtrl = 26,
    kKeyShift = 27,
    kKeyAlt = 28,
    kKeyPause = 29,
    kKeyHome = 30,
    kKeyEnd = 31,
    kKeyUp = 32,
    kKeyDown = 33,
    kKeyLeft = 34,
    kKeyRight = 35,
    kKeyPageUp = 36,
    kKeyPageDown = 37,
    kKeyInsert = 38,
    kKeyDelete = 39,
    kKeyQ = 40, // 40 to 49: Q W E R T Y U I O P
    kKeyA = 50, // 50 to 58: A S D F G H J K L
    kKeySemicolon = 59,
    kKeyApostrophe = 60,
    kKeyGrave = 61,
    kKeyBackslash = 62,
    kKeyZ = 63, // 63 to 69: Z X C V B N M
    kKeyComma = 70,
    kKeyPeriod = 71,
    kKeySlash = 72,
    kKeyNumPadMultiply = 73,
    kKeySpace = 74,
    kKeyCapsLock = 75,
    kKeyReturn = 76,
    kKeyF1 = 77, // 77 to 86: F1 to F10
    kKeyF11 = 87,
    kKeyF12 = 88,
    kKeyF13 = 89,
    kKeyNumLock = 92,
    kKeyScrollLock = 93,
    kKeyNumPad7 = 94,
    kKeyNumPadMinus = 97,
    kKeyNumPad4 = 98,
    kKeyNumPadPlus = 101,
    kKeyNumPad1 = 102,
    kKeyNumPad0 = 105,
    kKeyNumPadDecimal = 106,
    kKeyNumPadEquals = 114,
    kKeyNumPadDivide = 133,
};

// Key states are kept for codes 0 to 254.
constexpr int32_t kKeyStateCount = 255;

enum eInputDeviceKind : int32_t
{
    kInputKeyboard = 0,
    kInputMouse = 1,
    kInputController = 2,
};

enum eKeyEventKind : int32_t
{
    kKeyEventCharacter = 0,
    kKeyEventDown = 1,
    kKeyEventUp = 2,
};

enum eMouseEventType : int32_t
{
    kMouseLeftDown = 0,
    kMouseLeftUp = 1,
    kMouseRightDown = 2,
    kMouseRightUp = 3,
    kMouseMiddleDown = 4,
    kMouseMiddleUp = 5,
    kMouseLeftDoubleClick = 6,
    kMouseRightDoubleClick = 7,
    kMouseMiddleDoubleClick = 8,
    kMouseMove = 9,
    kMouseWheel = 10,
    kMouseEdge = 11,
};

struct cKeyEvent
{
    int32_t kind = kKeyEventCharacter;
    int32_t code = 0;
};

class cMouseEvent
{
  public:
    void SetRawMotion(int32_t x, int32_t y)
    {
        rawX = x;
        rawY = y;
    }

    int32_t type = kMouseMove;
    // The position times the mouse's scale factors, truncated toward zero.
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t wheelDelta = 0;
    int32_t wheelSecond = 0;
    // What the driver read from the mouse in its last poll, y negated.
    int32_t rawX = 0;
    int32_t rawY = 0;
};

// Buttons 0 to 31 are the controller's own, 32 to 35 its first hat.
constexpr int32_t kControllerButtons = 36;
constexpr int32_t kControllerOwnButtons = 32;

// What controller listeners receive.
struct cControllerEvent
{
    // Position among the input system's controllers; -1 until added.
    int32_t index = -1;
    // Scaled to -16384..16384.
    int32_t axes[3] = {};
    int32_t rotation[3] = {};
    int32_t buttons[kControllerButtons] = {};
    int32_t previousButtons[kControllerButtons] = {};
};

class cJoystickDevice;

using tMouseListener = tInputListener<cMouseEvent*>;
using tKeyListener = tInputListener<cKeyEvent*>;
using tControllerListener = tInputListener<cControllerEvent*>;

class cInputDevice
{
  public:
    explicit cInputDevice(int32_t kind) : m_Kind(kind) {}
    virtual ~cInputDevice();
    cInputDevice(const cInputDevice&) = delete;
    cInputDevice& operator=(const cInputDevice&) = delete;

    // Controllers dispatch themselves; the base does nothing.
    virtual void Fire();
    void SetKind(int32_t kind) { m_Kind = kind; }
    int32_t& Kind() { return m_Kind; }
    void SetName(const cString& name) { m_Name = name; }
    cString& Name() { return m_Name; }

  private:
    int32_t m_Kind;
    cString m_Name;
};

class cKeyboardDevice final : public cInputDevice
{
  public:
    cKeyboardDevice() : cInputDevice(kInputKeyboard) {}

    // Codes outside 0..254 change nothing and dispatch nothing.
    void KeyDown(int32_t code);
    void KeyUp(int32_t code);
    void Character(int32_t code);
    bool IsKeyDown(int32_t code) const;
    bool IsKeyUp(int32_t code) const { return !IsKeyDown(code); }

  private:
    void Dispatch(int32_t kind, int32_t code);

    cKeyEvent m_Event;
    uint8_t m_KeyStates[kKeyStateCount] = {};
};

class cMouseDevice final : public cInputDevice
{
  public:
    cMouseDevice() : cInputDevice(kInputMouse) {}

    // Window-relative pixels; a move shorter than 0.01 pixels only zeroes the deltas.
    void Move(int32_t x, int32_t y);
    // Types 0 to 8; others are ignored.
    void Button(int32_t type);
    void Wheel(int32_t delta, int32_t second);
    void SetEdge(int32_t edgeX, int32_t edgeY);
    void SetScale(float scaleX, float scaleY);
    // The interface took the wheel turn the window reported: the wheel records of the next poll are the
    // same turn and are not handed on. The poll's end clears the claim.
    void ClaimWheel() { m_WheelClaimed = true; }
    void EndPoll() { m_WheelClaimed = false; }
    bool IsWheelClaimed() const { return m_WheelClaimed; }

    bool& LeftButton() { return m_Left; }
    bool& MiddleButton() { return m_Middle; }
    bool& RightButton() { return m_Right; }
    float GetDeltaX() const { return m_DeltaX; }
    float GetDeltaY() const { return m_DeltaY; }
    float GetLastX() const { return m_LastX; }
    float GetLastY() const { return m_LastY; }
    int32_t GetEdgeX() const { return m_EdgeX; }
    int32_t GetEdgeY() const { return m_EdgeY; }
    cMouseEvent& Event() { return m_Event; }

  private:
    void Dispatch(int32_t type);

    float m_DeltaX = 0.0f;
    float m_DeltaY = 0.0f;
    float m_LastX = 0.0f;
    float m_LastY = 0.0f;
    int32_t m_EdgeX = 0;
    int32_t m_EdgeY = 0;
    bool m_Left = false;
    bool m_Middle = false;
    bool m_Right = false;
    bool m_WheelClaimed = false;
    cMouseEvent m_Event;
    // One to one until the window reports its size.
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};

// The base of input drivers; installed as it is, it is the null driver.
class cInputDriver
{
  public:
    virtual ~cInputDriver();
    virtual bool Init();
    virtual void Shutdown();
    virtual void Deactivate();
    virtual void Activate();
    // Brings the device records in line with the true key and button states.
    virtual void Resync();
    virtual void Poll();
};

class InputSystem final : public cSystem
{
  public:
    static constexpr uint32_t kDefaultPollIntervalMs = 50;

    static InputSystem* Get();

    void Init() override;
    void Shutdown() override;
    void Update() override;
    float GetPriority() const override;
    cString GetName() const override;
    virtual void SetPollInterval(uint32_t ms) { m_PollInterval = ms; }
    virtual uint32_t& PollInterval() { return m_PollInterval; }
    // A run of set frames polls at every step: by the wall clock its fast frames would take a pointer's move
    // some frames after the button that followed it. Kept by Init.
    void SetPollEveryStep(bool every) { m_PollEveryStep = every; }
    bool GetPollEveryStep() const { return m_PollEveryStep; }
    virtual bool& Suspended() { return m_Suspended; }

    // Initialises the driver; on success it replaces (and deletes) the current one and the input system
    // owns it. On failure the current driver stays and the caller keeps the new one.
    bool SetDriver(cInputDriver* driver);
    cInputDriver* GetDriver() const { return m_Driver; }
    void Resync();

    // The records the driver makes; the input system owns them. Setting one deletes the previous.
    void SetMouse(cMouseDevice* mouse);
    void SetKeyboard(cKeyboardDevice* keyboard);
    cMouseDevice* GetMouse() const { return m_Mouse; }
    cKeyboardDevice* GetKeyboard() const { return m_Keyboard; }
    // Takes ownership and stores the controller's position in it.
    void AddDevice(cJoystickDevice* device);
    int32_t GetControllerCount() const { return m_Controllers.GetCount(); }
    // Null outside 0..count-1.
    cJoystickDevice* GetController(int32_t index) const;
    int32_t GetLastDeviceKind() const { return m_LastDeviceKind; }

    template <typename TObject>
    void AddListener(TObject* object, void (TObject::*callback)(cMouseEvent*))
    {
        RegisterRelease();
        m_MouseListeners.Add(tMouseListener::Make(object, callback));
    }
    template <typename TObject>
    void RemoveListenerCallback(TObject* object, void (TObject::*callback)(cMouseEvent*))
    {
        RemoveMatching(m_MouseListeners, tMouseListener::Make(object, callback));
    }
    void RemoveListener(const void* object);

    // Kinds 0 character, 1 key down, 2 key up; other kinds are ignored.
    template <typename TObject>
    void AddKeyListener(int32_t kind, TObject* object, void (TObject::*callback)(cKeyEvent*))
    {
        RegisterRelease();
        if (tArray<tKeyListener>* list = KeyListeners(kind))
            list->Add(tKeyListener::Make(object, callback));
    }
    void RemoveKeyListeners(const void* object);

    template <typename TObject>
    void AddControllerListener(TObject* object, void (TObject::*callback)(cControllerEvent*))
    {
        RegisterRelease();
        m_ControllerListeners.Add(tControllerListener::Make(object, callback));
    }
    void RemoveControllerListeners(const void* object);

    void DispatchKeyEvent(int32_t kind, cKeyEvent* event);
    void DispatchMouseEvent(cMouseEvent* event);
    void DispatchControllerEvent(cControllerEvent* event);

    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

  private:
    InputSystem();
    ~InputSystem() override;

    tArray<tKeyListener>* KeyListeners(int32_t kind);
    void InstallDriver(cInputDriver* driver);
    // Deletes the driver and the records and empties the listener lists: run by the exit list.
    static void Release();
    void RegisterRelease();

    template <typename TListener>
    static void RemoveMatching(tArray<TListener>& list, const TListener& listener)
    {
        // The last record moves into the freed place and the search goes on there.
        for (int32_t i = 0; i < list.GetCount();)
        {
            if (list[i] == listener)
                list.RemoveAtSwap(i);
            else
                ++i;
        }
    }
    template <typename TListener>
    static void RemoveObject(tArray<TListener>& list, const void* object)
    {
        for (int32_t i = 0; i < list.GetCount();)
        {
            if (list[i].IsOf(object))
                list.RemoveAtSwap(i);
            else
                ++i;
        }
    }
    template <typename TListener, typename TEvent>
    static void Call(const tArray<TListener>& list, TEvent* event)
    {
        // The count is read again after every call: a listener added meanwhile is called too.
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            const TListener listener = list[i];
            listener.Call(event);
        }
    }

    int32_t m_LastDeviceKind = kInputKeyboard;
    cMouseDevice* m_Mouse = nullptr;
    cKeyboardDevice* m_Keyboard = nullptr;
    tPtrArray<cJoystickDevice*> m_Controllers{1};
    tArray<tMouseListener> m_MouseListeners{1};
    tArray<tKeyListener> m_KeyUpListeners{1};
    tArray<tKeyListener> m_KeyDownListeners{1};
    tArray<tKeyListener> m_CharacterListeners{1};
    tArray<tControllerListener> m_ControllerListeners{1};
    uint32_t m_LastPollTime = 0;
    cInputDriver* m_Driver = nullptr;
    uint32_t m_PollInterval = kDefaultPollIntervalMs;
    bool m_PollEveryStep = false;
    bool m_Suspended = false;
    bool m_ReleaseRegistered = false;

    static InputSystem s_Instance;
};
