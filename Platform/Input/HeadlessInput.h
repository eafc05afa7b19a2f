// The headless input service: a system keyboard, a system mouse and any number of game controllers
// that exist only in memory. Tests install one (it installs itself while it lives, as the service that
// OpenInputService answers), feed it key changes, mouse motion and controller states, script failures
// such as lost input, and inspect what the driver set on each device.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "Platform/Input/InputDevices.h"

namespace Platform
{
enum class HeadlessDeviceKind
{
    Keyboard,
    Mouse,
    Controller,
};

// One object of a controller: its type, and the range it reports (when it reports one).
struct HeadlessObject
{
    InputObjectType type = InputObjectType::Other;
    bool hasRange = false;
    int32_t minimum = 0;
    int32_t maximum = 0;
};

class HeadlessInputDevice final : public InputDevice
{
  public:
    explicit HeadlessInputDevice(HeadlessDeviceKind kind);

    // What the driver sees.
    InputResult SetDataFormat(InputDataFormat format) override;
    InputResult SetCooperativeLevel(uintptr_t window, InputCooperation cooperation) override;
    InputResult SetBufferSize(uint32_t records) override;
    InputResult Acquire() override;
    InputResult Unacquire() override;
    InputResult Poll() override;
    InputResult GetKeyboardState(uint8_t (&keys)[kKeyboardKeyCount]) override;
    InputResult GetMouseState(MouseState& state) override;
    InputResult GetControllerState(ControllerState& state) override;
    InputResult GetBufferedKeys(KeyRecord* records, uint32_t& count) override;
    InputResult GetCapabilities(ControllerCapabilities& capabilities) override;
    InputResult EnumerateObjects(const std::function<void(const InputObjectInfo&)>& visit) override;
    InputResult GetObjectRange(uint32_t objectId, int32_t& minimum, int32_t& maximum) override;
    void Release() override;

    // Feeding. A key change is buffered only while the device is acquired with a buffer; a change
    // that finds the buffer full is dropped and the next read answers BufferOverflow.
    void SetKey(uint8_t key, bool down);
    void MoveMouse(int32_t dx, int32_t dy, int32_t wheel = 0);
    void SetMouseButton(int32_t button, bool down);
    void SetControllerState(const ControllerState& state) { m_Controller = state; }
    void AddObject(const HeadlessObject& object) { m_Objects.push_back(object); }
    // Unacquires the device and empties its buffer; reads answer InputLost until it is acquired again,
    // and the next acquireFailures acquisitions answer InputLost as well.
    void LoseInput(int32_t acquireFailures = 0);

    // Scripted failures: creating the device, setting its format, polling it.
    bool failOpen = false;
    bool failDataFormat = false;
    bool failPoll = false;

    // Inspection.
    HeadlessDeviceKind GetKind() const { return m_Kind; }
    bool IsOpen() const { return m_Open; }
    bool IsAcquired() const { return m_Acquired; }
    InputDataFormat GetDataFormat() const { return m_Format; }
    InputCooperation GetCooperation() const { return m_Cooperation; }
    uintptr_t GetCooperativeWindow() const { return m_Window; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    size_t GetBufferedCount() const { return m_Buffer.size(); }
    int32_t GetPollCount() const { return m_PollCount; }

  private:
    friend class HeadlessInput;
    InputResult CheckReadable(InputDataFormat format) const;

    HeadlessDeviceKind m_Kind;
    bool m_Open = false;
    bool m_Acquired = false;
    bool m_Lost = false;
    int32_t m_AcquireFailures = 0;
    int32_t m_PollCount = 0;
    InputDataFormat m_Format = InputDataFormat::None;
    InputCooperation m_Cooperation = InputCooperation::None;
    uintptr_t m_Window = 0;
    uint32_t m_BufferSize = 0;

    uint8_t m_Keys[kKeyboardKeyCount] = {};
    std::deque<KeyRecord> m_Buffer;
    bool m_Overflowed = false;

    MouseState m_Mouse;

    ControllerState m_Controller;
    std::vector<HeadlessObject> m_Objects;
};

class HeadlessInput final : public InputService
{
  public:
    HeadlessInput();
    ~HeadlessInput() override;
    HeadlessInput(const HeadlessInput&) = delete;
    HeadlessInput& operator=(const HeadlessInput&) = delete;

    InputDevice* CreateSystemKeyboard() override;
    InputDevice* CreateSystemMouse() override;
    InputDevice* CreateController(uint32_t instance) override;
    InputResult EnumerateControllers(const std::function<void(uint32_t instance)>& visit) override;
    bool Open() override;
    void Release() override { m_Open = false; }

    // Scripted failure of opening the service.
    bool failOpen = false;

    HeadlessInputDevice& Keyboard() { return m_Keyboard; }
    HeadlessInputDevice& Mouse() { return m_Mouse; }
    HeadlessInputDevice& AttachController(const std::vector<HeadlessObject>& objects);
    HeadlessInputDevice& Controller(size_t index) { return *m_Controllers.at(index); }
    size_t GetControllerCount() const { return m_Controllers.size(); }

    // Set by OpenInputService, cleared by Release.
    bool IsOpen() const { return m_Open; }

  private:
    static InputDevice* OpenDevice(HeadlessInputDevice& device);

    bool m_Open = false;
    HeadlessInputDevice m_Keyboard{HeadlessDeviceKind::Keyboard};
    HeadlessInputDevice m_Mouse{HeadlessDeviceKind::Mouse};
    std::vector<std::unique_ptr<HeadlessInputDevice>> m_Controllers;
    InputService* m_Previous;
};
} // namespace Platform
