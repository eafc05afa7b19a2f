// The input devices of the machine: the system keyboard, the system mouse and the attached game
// controllers, opened through one input service. A driver opens the service, creates its devices, sets
// each one's data format and cooperative level, acquires it and then reads immediate states and (for
// the keyboard) buffered key records. Every call answers with an InputResult; "input lost" means the
// device must be acquired again before it answers. Main thread only.
//
// No real-device back end exists yet: OpenInputService answers null unless a service is installed.
// HeadlessInput (HeadlessInput.h) is the stand-in that tests install, feed and inspect.
#pragma once

#include <cstdint>
#include <functional>

namespace Platform
{
enum class InputResult
{
    Ok,
    // Success, but the device's record buffer was full and key changes were dropped.
    BufferOverflow,
    InputLost,
    NotAcquired,
    Failed,
};

inline bool Succeeded(InputResult result)
{
    return result == InputResult::Ok || result == InputResult::BufferOverflow;
}

enum class InputDataFormat
{
    None,
    Keyboard,           // 256 key bytes
    MouseRelative,      // motion since the last read, wheel, 8 buttons
    ControllerAbsolute, // 3 axes, 3 rotations, 4 hats, 128 buttons
};

enum class InputCooperation
{
    None,
    NonExclusiveForeground,
    ExclusiveForeground,
};

constexpr int32_t kKeyboardKeyCount = 256;
constexpr int32_t kMouseButtonCount = 8;
constexpr int32_t kControllerButtonCount = 128;
constexpr int32_t kControllerHatCount = 4;
constexpr uint8_t kInputPressed = 0x80;
// A hat's value when it points nowhere (its low 16 bits are all set).
constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

struct MouseState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    uint8_t buttons[kMouseButtonCount] = {};
};

struct ControllerState
{
    int32_t axes[3] = {};
    int32_t rotation[3] = {};
    // Hundredths of a degree clockwise from up, or kHatCentred.
    uint32_t hats[kControllerHatCount] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
    uint8_t buttons[kControllerButtonCount] = {};
};

// One buffered key change: offset is the device key code, data has kInputPressed set while held.
struct KeyRecord
{
    uint32_t offset = 0;
    uint32_t data = 0;
};

enum class InputObjectType
{
    XAxis,
    YAxis,
    ZAxis,
    XRotation,
    YRotation,
    ZRotation,
    Hat,
    Button,
    Other,
};

struct InputObjectInfo
{
    InputObjectType type = InputObjectType::Other;
    uint32_t id = 0;
};

struct ControllerCapabilities
{
    int32_t axes = 0;
    int32_t buttons = 0;
    int32_t hats = 0;
};

class InputDevice
{
  public:
    virtual InputResult SetDataFormat(InputDataFormat format) = 0;
    virtual InputResult SetCooperativeLevel(uintptr_t window, InputCooperation cooperation) = 0;
    virtual InputResult SetBufferSize(uint32_t records) = 0;
    virtual InputResult Acquire() = 0;
    virtual InputResult Unacquire() = 0;
    virtual InputResult Poll() = 0;
    virtual InputResult GetKeyboardState(uint8_t (&keys)[kKeyboardKeyCount]) = 0;
    virtual InputResult GetMouseState(MouseState& state) = 0;
    virtual InputResult GetControllerState(ControllerState& state) = 0;
    // Takes up to count records, oldest first; count becomes the number taken.
    virtual InputResult GetBufferedKeys(KeyRecord* records, uint32_t& count) = 0;
    virtual InputResult GetCapabilities(ControllerCapabilities& capabilities) = 0;
    virtual InputResult EnumerateObjects(const std::function<void(const InputObjectInfo&)>& visit) = 0;
    virtual InputResult GetObjectRange(uint32_t objectId, int32_t& minimum, int32_t& maximum) = 0;
    // The device is not used after this.
    virtual void Release() = 0;

    virtual ~InputDevice() = default;
};

class InputService
{
  public:
    // Null when the device cannot be opened.
    virtual InputDevice* CreateSystemKeyboard() = 0;
    virtual InputDevice* CreateSystemMouse() = 0;
    virtual InputDevice* CreateController(uint32_t instance) = 0;
    // Visits the instance of every attached game controller, in attachment order.
    virtual InputResult EnumerateControllers(const std::function<void(uint32_t instance)>& visit) = 0;
    // Called by OpenInputService; false when the service cannot be used.
    virtual bool Open() = 0;
    virtual void Release() = 0;

    virtual ~InputService() = default;
};

// The installed service, or null when there is none (no back end: the driver then fails to start).
InputService* OpenInputService() noexcept;
// Installs the service that OpenInputService answers (null removes it). Returns the previous one.
InputService* SetInputService(InputService* service) noexcept;
} // namespace Platform
