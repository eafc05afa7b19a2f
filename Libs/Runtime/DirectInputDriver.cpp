/*
 * Reads the system mouse, the keyboard and up to kMaxControllers game controllers and hands their
 * input to the InputSystem's devices. Init opens the service and the devices; Poll, meant to run
 * regularly, then turns device state into raw mouse motion, key-down and key-up calls and
 * controller events. m_KnownKeys holds the key states last passed on: buffered key records and
 * full snapshots are both compared with it, so a key is reported when it changes. A failed read
 * leads to Reacquire, since a device can lose its input at any time. Shutdown closes the service,
 * keyboard and mouse, while controllers stay open until ReleaseDevices runs.
 */
#include "Libs/Runtime/DirectInputDriver.h"

#include <algorithm>
#include <array>

#include "Libs/Runtime/InputHost.h"

namespace
{
using Platform::Succeeded;

// Acquiring is retried while the service answers that input was lost; a device that keeps answering so
// must not hang the frame.
constexpr int32_t kMaxAcquireAttempts = 16;
// Hat positions are angles in hundredths of a degree, so 4500 is 45 degrees and a full turn has
// eight sectors, 0 to 7.
constexpr uint32_t kHatSectorHundredths = 4500;
// Compared with the low 16 bits alone, so 0xFFFF and 0xFFFFFFFF both count as centred.
constexpr uint32_t kHatCentredBits = 0xFFFF;
// The hat's four directions are stored as buttons, directly after a controller's own buttons 0 to
// 31.
constexpr int32_t kHatLeft = 32;
constexpr int32_t kHatRight = 33;
constexpr int32_t kHatUp = 34;
constexpr int32_t kHatDown = 35;

// Runs of consecutive device key codes with consecutive program key codes.
struct KeyRun
{
    uint8_t deviceKey;
    uint8_t keyCode;
    uint8_t count;
};

// Device codes that appear in no run translate to 0. A run such as {0x02, 2, 10} maps 0x02 to 0x0B
// onto 2 to 11.
constexpr KeyRun kKeyRuns[] = {
    {0x01, 1, 1},   {0x02, 2, 10},  {0x0C, 12, 1},  {0x0D, 13, 1},  {0x0E, 14, 1},  {0x0F, 15, 1},
    {0x1A, 16, 1},  {0x1B, 17, 1},  {0x1D, 18, 1},  {0x9D, 19, 1},  {0x2A, 20, 1},  {0x36, 21, 1},
    {0xD4, 22, 1},  {0xD5, 23, 1},  {0x38, 24, 1},  {0xB8, 25, 1},  {0xC5, 29, 1},  {0xC7, 30, 1},
    {0xCF, 31, 1},  {0xC8, 32, 1},  {0xD0, 33, 1},  {0xCB, 34, 1},  {0xCD, 35, 1},  {0xC9, 36, 1},
    {0xD1, 37, 1},  {0xD2, 38, 1},  {0xD3, 39, 1},  {0x10, 40, 10}, {0x1E, 50, 9},  {0x27, 59, 1},
    {0x28, 60, 1},  {0x29, 61, 1},  {0x2B, 62, 1},  {0x2C, 63, 7},  {0x33, 70, 1},  {0x34, 71, 1},
    {0x35, 72, 1},  {0x37, 73, 1},  {0x39, 74, 1},  {0x3A, 75, 1},  {0x1C, 76, 1},  {0x3B, 77, 10},
    {0x57, 87, 1},  {0x58, 88, 1},  {0x64, 89, 3},  {0x45, 92, 1},  {0x46, 93, 1},  {0x47, 94, 3},
    {0x4A, 97, 1},  {0x4B, 98, 3},  {0x4E, 101, 1}, {0x4F, 102, 3}, {0x52, 105, 1}, {0x53, 106, 1},
    {0x8D, 114, 1}, {0xB5, 133, 1},
};

// Runs at compile time, so a run that reached past the end of the table would stop the build.
// Where runs overlap, the later one wins.
constexpr std::array<uint8_t, Platform::kKeyboardKeyCount> MakeKeyTable()
{
    std::array<uint8_t, Platform::kKeyboardKeyCount> table{};
    for (const KeyRun& run : kKeyRuns)
    {
        for (int32_t i = 0; i < run.count; ++i)
            table[size_t(run.deviceKey + i)] = uint8_t(run.keyCode + i);
    }
    return table;
}

constexpr std::array<uint8_t, Platform::kKeyboardKeyCount> kKeyTable = MakeKeyTable();

// Makes one attempt and at most 15 more, 16 in all. Any answer other than InputLost, success or
// failure, ends the loop. The callers here ignore the result and simply try their read once more.
Platform::InputResult Reacquire(Platform::InputDevice& device)
{
    Platform::InputResult result = device.Acquire();
    for (int32_t attempt = 1; result == Platform::InputResult::InputLost && attempt < kMaxAcquireAttempts;
         ++attempt)
        result = device.Acquire();
    return result;
}

uintptr_t GetMainWindow()
{
    IInputHost* host = GetInputHost();
    return host != nullptr ? host->GetMainWindowHandle() : 0;
}

// Takes the pointer by reference and clears it, so releasing the same device twice, as Shutdown
// followed by the destructor does, has no effect the second time.
void ReleaseDevice(Platform::InputDevice*& device)
{
    if (device == nullptr)
        return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}
} // namespace

cJoystickDevice::cJoystickDevice() : cInputDevice(kInputController) {}

// Passes the joystick's own event, which the next Update overwrites in place.
void cJoystickDevice::Fire()
{
    InputSystem::Get()->DispatchControllerEvent(&m_Event);
}

// The minimum may be larger than the maximum: that is how ReadObjects reverses an axis. Axes
// outside 0 to 2 are ignored.
void cJoystickDevice::SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum)
{
    if (axis < 0 || axis >= 3)
        return;
    m_AxisMinimum[axis] = minimum;
    m_AxisMaximum[axis] = maximum;
}

void cJoystickDevice::SetRotationRange(int32_t axis, int32_t minimum, int32_t maximum)
{
    if (axis < 0 || axis >= 3)
        return;
    m_RotationMinimum[axis] = minimum;
    m_RotationMaximum[axis] = maximum;
}

// Maps minimum to -kScaledMaximum, the middle to 0 and maximum to kScaledMaximum, dropping
// fractions towards zero. With a reversed range of 1000 to -1000, the value 1000 gives unit 0 and
// so -kScaledMaximum.
int32_t cJoystickDevice::ScaleAxis(int32_t value, int32_t minimum, int32_t maximum)
{
    // An empty range would divide by zero; such an axis reads as centred.
    if (maximum == minimum)
        return 0;
    // Subtracting as doubles keeps wide ranges from overflowing 32 bits.
    const double unit = (double(value) - double(minimum)) / (double(maximum) - double(minimum));
    // A value outside the reported range is held at the end of the scale.
    const double scaled = std::clamp((unit * 2.0 - 1.0) * kScaledMaximum, -double(kScaledMaximum),
                                     double(kScaledMaximum));
    return int32_t(scaled);
}

void cJoystickDevice::UpdateButton(int32_t index, int32_t value)
{
    if (index < 0 || index >= kControllerButtons)
        return;
    // Saved before the new value is written, so that one event shows both states and a press or
    // release can be told from a held button. This relies on one call per button and update.
    m_Event.previousButtons[index] = m_Event.buttons[index];
    if (m_ButtonMaximum == m_ButtonMinimum)
    {
        m_Event.buttons[index] = 0;
        return;
    }
    m_Event.buttons[index] = int32_t(double(value - m_ButtonMinimum) / double(m_ButtonMaximum - m_ButtonMinimum) *
                                     kScaledMaximum);
}

// Turns the angle into direction buttons, two at once on a diagonal: 13500 / 4500 is sector 3,
// which presses right and down. A centred hat releases all four.
void cJoystickDevice::UpdateHat(uint32_t hat)
{
    bool up = false;
    bool right = false;
    bool down = false;
    bool left = false;
    if ((hat & kHatCentredBits) != kHatCentredBits)
    {
        // The division rounds down, so 4400 is still sector 0, plain up.
        const uint32_t sector = hat / kHatSectorHundredths;
        // Angles of 36000 and above are no direction; the hat's buttons then keep their stored
        // states.
        if (sector > 7)
            return;
        // Up spans the wrap-around from sector 7 to 0, hence the "or" where the other directions
        // need a plain range.
        up = sector == 7 || sector <= 1;
        right = sector >= 1 && sector <= 3;
        down = sector >= 3 && sector <= 5;
        left = sector >= 5;
    }
    UpdateButton(kHatUp, up ? Platform::kInputPressed : 0);
    UpdateButton(kHatRight, right ? Platform::kInputPressed : 0);
    UpdateButton(kHatDown, down ? Platform::kInputPressed : 0);
    UpdateButton(kHatLeft, left ? Platform::kInputPressed : 0);
}

void cJoystickDevice::Update(const Platform::ControllerState& state)
{
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        m_Event.axes[axis] = ScaleAxis(state.axes[axis], m_AxisMinimum[axis], m_AxisMaximum[axis]);
        m_Event.rotation[axis] = ScaleAxis(state.rotation[axis], m_RotationMinimum[axis], m_RotationMaximum[axis]);
    }
    // Just the first hat is read.
    UpdateHat(state.hats[0]);
    // Only 32 buttons of their own: 32 to 35 belong to the hat, whatever the device reports.
    const int32_t buttons = std::clamp(m_ButtonCount, 0, kControllerOwnButtons);
    for (int32_t i = 0; i < buttons; ++i)
        UpdateButton(i, state.buttons[i]);
}

int32_t cDirectInputDriver::TranslateKey(uint8_t deviceKey)
{
    return kKeyTable[deviceKey];
}

cDirectInputDriver::cDirectInputDriver() = default;

cDirectInputDriver::~cDirectInputDriver()
{
    ReleaseDevices();
}

// Returns false when the service is already open, or when the service, mouse or keyboard cannot be
// opened. Controllers are optional: one that fails is left out and Init still succeeds.
bool cDirectInputDriver::Init()
{
    m_Translator.Register();
    if (m_DirectInput != nullptr)
        return false;
    m_DirectInput = Platform::OpenInputService();
    if (m_DirectInput == nullptr)
        return false;
    const uintptr_t window = GetMainWindow();
    if (!OpenMouse(window) || !OpenKeyboard(window))
    {
        // Closed again, so that a later attempt can open the service afresh.
        ReleaseDevices();
        return false;
    }
    std::fill(std::begin(m_Snapshot), std::end(m_Snapshot), uint8_t(0));
    // With every key known as up, the Resync below reports the keys that are already held down at
    // this point.
    std::fill(std::begin(m_KnownKeys), std::end(m_KnownKeys), uint8_t(0));
    m_DirectInput->EnumerateControllers([this, window](uint32_t instance) { CreateController(instance, window); });
    Resync();
    return true;
}

// The order of the chain matters: the data format and cooperative level must be set before the
// device is acquired, and the first failure skips the rest. Init does the clean-up.
bool cDirectInputDriver::OpenMouse(uintptr_t window)
{
    InputSystem::Get()->SetMouse(new cMouseDevice);
    m_Mouse = m_DirectInput->CreateSystemMouse();
    return m_Mouse != nullptr && Succeeded(m_Mouse->SetDataFormat(Platform::InputDataFormat::MouseRelative)) &&
           Succeeded(m_Mouse->SetCooperativeLevel(window, Platform::InputCooperation::NonExclusiveForeground)) &&
           Succeeded(m_Mouse->Acquire());
}

bool cDirectInputDriver::OpenKeyboard(uintptr_t window)
{
    InputSystem::Get()->SetKeyboard(new cKeyboardDevice);
    m_Keyboard = m_DirectInput->CreateSystemKeyboard();
    // The buffer size has to be set before Acquire as well; without a buffer, PollKeyboard would
    // have no key records to read.
    return m_Keyboard != nullptr && Succeeded(m_Keyboard->SetDataFormat(Platform::InputDataFormat::Keyboard)) &&
           Succeeded(m_Keyboard->SetCooperativeLevel(window, Platform::InputCooperation::NonExclusiveForeground)) &&
           Succeeded(m_Keyboard->SetBufferSize(kKeyBufferSize)) && Succeeded(m_Keyboard->Acquire());
}

// Adds a controller once its setup has succeeded in full. It is not acquired here: PollController
// does that when its first Poll call fails.
void cDirectInputDriver::CreateController(uint32_t instance, uintptr_t window)
{
    if (m_Controllers.GetCount() >= kMaxControllers)
        return;
    Platform::InputDevice* device = m_DirectInput->CreateController(instance);
    if (device == nullptr)
        return;
    cJoystickDevice* joystick = new cJoystickDevice;
    // Set before ReadObjects, which reaches the device through the joystick.
    joystick->device = device;
    const bool ready = Succeeded(device->GetCapabilities(joystick->capabilities)) &&
                       Succeeded(device->SetDataFormat(Platform::InputDataFormat::ControllerAbsolute)) &&
                       Succeeded(device->SetCooperativeLevel(window, Platform::InputCooperation::ExclusiveForeground)) &&
                       ReadObjects(*joystick);
    if (!ready)
    {
        // The joystick is in neither list yet, so it can be deleted here. Once added, the same
        // pointer is held by m_Controllers and the InputSystem.
        ReleaseDevice(joystick->device);
        delete joystick;
        return;
    }
    m_Controllers.Add(joystick);
    InputSystem::Get()->AddDevice(joystick);
}

// Visits the device's objects to learn the axis and rotation ranges, whether there is a hat, and
// the number of buttons. Axes, rotations and hats that report no range are passed over; buttons
// need none.
bool cDirectInputDriver::ReadObjects(cJoystickDevice& joystick)
{
    const auto visit = [&joystick](const Platform::InputObjectInfo& object) {
        int32_t minimum = 0;
        int32_t maximum = 0;
        const bool hasRange = Succeeded(joystick.device->GetObjectRange(object.id, minimum, maximum));
        switch (object.type)
        {
        case Platform::InputObjectType::XAxis:
        case Platform::InputObjectType::YAxis:
        case Platform::InputObjectType::ZAxis:
            if (hasRange)
            {
                // Gives 0, 1 or 2 for X, Y and Z, which needs the three enumerators to be
                // consecutive. The rotations below depend on the same order.
                const int32_t axis = int32_t(object.type) - int32_t(Platform::InputObjectType::XAxis);
                joystick.SetHasAxes(true);
                // Y grows downwards on the device and upwards in the game.
                if (object.type == Platform::InputObjectType::YAxis)
                    joystick.SetAxisRange(axis, maximum, minimum);
                else
                    joystick.SetAxisRange(axis, minimum, maximum);
            }
            break;
        case Platform::InputObjectType::XRotation:
        case Platform::InputObjectType::YRotation:
        case Platform::InputObjectType::ZRotation:
            if (hasRange)
            {
                joystick.SetHasRotation(true);
                joystick.SetRotationRange(int32_t(object.type) - int32_t(Platform::InputObjectType::XRotation), minimum,
                                          maximum);
            }
            break;
        case Platform::InputObjectType::Hat:
            if (hasRange)
                joystick.SetHasHat(true);
            break;
        case Platform::InputObjectType::Button: joystick.AddButtonCount(1); break;
        case Platform::InputObjectType::Other: break;
        }
    };
    return Succeeded(joystick.device->EnumerateObjects(visit));
}

// Also serves the destructor after Shutdown: keyboard, mouse and service are then null already,
// and what remains is to let the controllers' devices go. Devices are released before the service
// that created them.
void cDirectInputDriver::ReleaseDevices()
{
    ReleaseDevice(m_Keyboard);
    ReleaseDevice(m_Mouse);
    // Controllers were opened exclusively; left acquired they would shut other programs out.
    for (cJoystickDevice* joystick : m_Controllers)
        ReleaseDevice(joystick->device);
    m_Controllers.Reserve(0);
    if (m_DirectInput != nullptr)
        m_DirectInput->Release();
    m_DirectInput = nullptr;
}

void cDirectInputDriver::Shutdown()
{
    if (m_DirectInput == nullptr)
        return;
    m_Translator.Unregister();
    // The controllers stay as they are; the driver's destruction lets them go.
    ReleaseDevice(m_Keyboard);
    ReleaseDevice(m_Mouse);
    m_DirectInput->Release();
    // A null service is what makes later calls to Poll and Shutdown return at once.
    m_DirectInput = nullptr;
}

void cDirectInputDriver::Deactivate()
{
    m_Translator.Unregister();
}

void cDirectInputDriver::Activate()
{
    m_Translator.Register();
}

// The state is recorded even when there is no keyboard device to tell, so the same change is not
// found again. A key without a translation is passed on as code 0.
void cDirectInputDriver::ApplyKey(uint8_t deviceKey, uint8_t state)
{
    m_KnownKeys[deviceKey] = state;
    cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard();
    if (keyboard == nullptr)
        return;
    if (state != 0)
        keyboard->KeyDown(TranslateKey(deviceKey));
    else
        keyboard->KeyUp(TranslateKey(deviceKey));
}

// Brings the program's view back in line with the hardware after changes may have been missed.
// Mouse buttons are only ever released here, never pressed; keys are corrected in both directions.
void cDirectInputDriver::Resync()
{
    Platform::InputWindowHost* windows = Platform::GetInputWindowHost();
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse(); mouse != nullptr && windows != nullptr)
    {
        if (mouse->LeftButton() && !windows->IsMouseButtonDown(Platform::MouseButton::Left))
            mouse->Button(kMouseLeftUp);
        if (mouse->MiddleButton() && !windows->IsMouseButtonDown(Platform::MouseButton::Middle))
            mouse->Button(kMouseMiddleUp);
        if (mouse->RightButton() && !windows->IsMouseButtonDown(Platform::MouseButton::Right))
            mouse->Button(kMouseRightUp);
    }
    if (m_Keyboard == nullptr)
        return;
    if (!Succeeded(m_Keyboard->GetKeyboardState(m_Snapshot)))
    {
        Reacquire(*m_Keyboard);
        // If the second read fails too, m_KnownKeys stays as it was, and a later Resync can still
        // find the differences.
        if (!Succeeded(m_Keyboard->GetKeyboardState(m_Snapshot)))
            return;
    }
    for (int32_t key = 0; key < Platform::kKeyboardKeyCount; ++key)
    {
        if (m_Snapshot[key] != m_KnownKeys[key])
            ApplyKey(uint8_t(key), m_Snapshot[key]);
    }
    std::copy(std::begin(m_Snapshot), std::end(m_Snapshot), std::begin(m_KnownKeys));
}

void cDirectInputDriver::Poll()
{
    if (InputSystem::Get()->Suspended() || m_DirectInput == nullptr)
        return;
    PollMouse();
    m_Translator.FeedCursor();
    PollKeyboard();
    for (int32_t i = 0; i < m_Controllers.GetCount(); ++i)
        PollController(*m_Controllers[i]);
}

void cDirectInputDriver::PollMouse()
{
    if (m_Mouse == nullptr)
        return;
    Platform::MouseState state;
    if (!Succeeded(m_Mouse->GetMouseState(state)))
    {
        Reacquire(*m_Mouse);
        if (!Succeeded(m_Mouse->GetMouseState(state)))
            return;
    }
    // The sign of y is flipped, as for the controllers' Y axis: a device motion of 5 is stored as
    // -5.
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        mouse->Event().SetRawMotion(state.x, -state.y);
}

void cDirectInputDriver::PollKeyboard()
{
    if (m_Keyboard == nullptr)
        return;
    Platform::KeyRecord records[kKeyBufferSize];
    // Goes in as the room in the array and comes back as the number of records.
    uint32_t count = kKeyBufferSize;
    const Platform::InputResult result = m_Keyboard->GetBufferedKeys(records, count);
    if (result == Platform::InputResult::Ok)
    {
        count = std::min(count, kKeyBufferSize);
        for (uint32_t i = 0; i < count; ++i)
        {
            // Kept to eight bits, so that it is a valid index for the key tables.
            const uint8_t key = uint8_t(records[i].offset & 0xFF);
            const uint8_t state = uint8_t(records[i].data & Platform::kInputPressed);
            // Skips records that tell nothing new, such as a change that Resync has already
            // applied.
            if (state != m_KnownKeys[key])
                ApplyKey(key, state);
        }
    }
    else if (result == Platform::InputResult::BufferOverflow)
        Resync();
    else
        Reacquire(*m_Keyboard);
}

void cDirectInputDriver::PollController(cJoystickDevice& joystick)
{
    if (joystick.device == nullptr)
        return;
    // The device must be polled before its state is read. After one failed retry the controller is
    // skipped for this round, and no event is sent.
    if (!Succeeded(joystick.device->Poll()))
    {
        Reacquire(*joystick.device);
        if (!Succeeded(joystick.device->Poll()))
            return;
    }
    Platform::ControllerState state;
    if (!Succeeded(joystick.device->GetControllerState(state)))
        return;
    joystick.Update(state);
    // Sent after every successful read, even when nothing has changed.
    joystick.Fire();
}
