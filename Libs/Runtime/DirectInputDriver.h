// The input driver the program installs at start-up: it opens the system mouse, the system keyboard
// and up to six game controllers through the platform's input service, makes the device records of the
// input system, and on every poll turns buffered key changes, the cursor position and the controller
// states into device updates. Mouse buttons, the wheel, characters and the window size come through
// its embedded message translator. A device that cannot be read is skipped until a later poll.
#pragma once

#include <cstdint>

#include "Libs/Runtime/InputSystem.h"
#include "Libs/Runtime/MFCInputTranslator.h"
#include "Platform/Input/InputDevices.h"

// A game controller (device kind 2). Axes and rotations are scaled to -16384..16384, buttons to 0 (up)
// and 16384 (down); buttons 32 to 35 are the first hat (32 left, 33 right, 34 up, 35 down).
class cJoystickDevice final : public cInputDevice
{
  public:
    static constexpr int32_t kScaledMaximum = 16384;

    cJoystickDevice();

    // Dispatches the controller event to the input system's controller listeners.
    void Fire() override;

    void SetHasAxes(bool value) { m_HasAxes = value; }
    bool& HasAxes() { return m_HasAxes; }
    void SetHasRotation(bool value) { m_HasRotation = value; }
    bool& HasRotation() { return m_HasRotation; }
    void SetHasHat(bool value) { m_HasHat = value; }
    bool& HasHat() { return m_HasHat; }
    void SetButtonCount(int32_t count) { m_ButtonCount = count; }
    void AddButtonCount(int32_t count) { m_ButtonCount += count; }
    int32_t& ButtonCount() { return m_ButtonCount; }

    void SetIndex(int32_t index) { m_Event.index = index; }
    int32_t GetIndex() const { return m_Event.index; }
    const cControllerEvent& Event() const { return m_Event; }

    // Range of axis or rotation 0..2 as the device reported it (the Y axis inverted).
    void SetAxisRange(int32_t axis, int32_t minimum, int32_t maximum);
    void SetRotationRange(int32_t axis, int32_t minimum, int32_t maximum);

    // Scales the axes, turns the first hat into buttons 32 to 35 and takes the device's buttons.
    void Update(const Platform::ControllerState& state);
    // Keeps the button's value as previous and scales value into it; indexes outside 0..35 are ignored.
    void UpdateButton(int32_t index, int32_t value);
    // ((value - minimum) / (maximum - minimum) x 2 - 1) x 16384, truncated; 0 when the range is empty.
    static int32_t ScaleAxis(int32_t value, int32_t minimum, int32_t maximum);

    Platform::InputDevice* device = nullptr;
    Platform::ControllerCapabilities capabilities;

  private:
    void UpdateHat(uint32_t hat);

    bool m_HasAxes = false;
    bool m_HasRotation = false;
    bool m_HasHat = false;
    int32_t m_ButtonCount = 0;
    cControllerEvent m_Event;
    int32_t m_AxisMinimum[3] = {-kScaledMaximum, -kScaledMaximum, -kScaledMaximum};
    int32_t m_AxisMaximum[3] = {kScaledMaximum, kScaledMaximum, kScaledMaximum};
    int32_t m_RotationMinimum[3] = {-kScaledMaximum, -kScaledMaximum, -kScaledMaximum};
    int32_t m_RotationMaximum[3] = {kScaledMaximum, kScaledMaximum, kScaledMaximum};
    int32_t m_ButtonMinimum = 0;
    int32_t m_ButtonMaximum = 128;
};

class cDirectInputDriver final : public cInputDriver
{
  public:
    static constexpr int32_t kMaxControllers = 6;
    static constexpr uint32_t kKeyBufferSize = 32;

    cDirectInputDriver();
    ~cDirectInputDriver() override;
    cDirectInputDriver(const cDirectInputDriver&) = delete;
    cDirectInputDriver& operator=(const cDirectInputDriver&) = delete;

    // Fails when the service is open already or any step of opening fails; the translator stays
    // registered either way.
    bool Init() override;
    // Leaves the main window's list and closes the keyboard, the mouse and the service; the controllers are
    // left alone until the driver is destroyed.
    void Shutdown() override;
    void Deactivate() override;
    void Activate() override;
    void Resync() override;
    // Does nothing while the input system is suspended.
    void Poll() override;

    MFCInputTranslator& Translator() { return m_Translator; }
    int32_t GetControllerCount() const { return m_Controllers.GetCount(); }

    // The program key code of a device key code; keys without one are code 0.
    static int32_t TranslateKey(uint8_t deviceKey);

  private:
    bool OpenMouse(uintptr_t window);
    bool OpenKeyboard(uintptr_t window);
    void CreateController(uint32_t instance, uintptr_t window);
    bool ReadObjects(cJoystickDevice& joystick);
    void ReleaseDevices();
    void PollMouse();
    void PollKeyboard();
    void PollController(cJoystickDevice& joystick);
    void ApplyKey(uint8_t deviceKey, uint8_t state);

    MFCInputTranslator m_Translator;
    Platform::InputService* m_DirectInput = nullptr;
    Platform::InputDevice* m_Mouse = nullptr;
    uint8_t m_Snapshot[Platform::kKeyboardKeyCount] = {};
    uint8_t m_KnownKeys[Platform::kKeyboardKeyCount] = {};
    Platform::InputDevice* m_Keyboard = nullptr;
    // The records belong to the input system.
    tPtrArray<cJoystickDevice*> m_Controllers{1};
};
