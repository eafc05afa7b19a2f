/*
 * Models each input device as a small state machine: it is opened, given a format, then acquired,
 * and the state reads go through CheckReadable to confirm this. The feeding methods change key,
 * mouse and controller state directly, whether or not the device is open, and the driver's reads
 * copy that state out. One global pointer names the installed service; HeadlessInput puts itself
 * there when constructed and restores its predecessor when destroyed, so nested instances must end
 * in reverse order of creation.
 */
#include "Platform/Input/HeadlessInput.h"

#include <algorithm>

namespace Platform
{
namespace
{
InputService* InstalledService = nullptr;
}

InputService* OpenInputService() noexcept
{
    // A service that refuses to open looks the same to the caller as no service at all.
    if (InstalledService == nullptr || !InstalledService->Open())
        return nullptr;
    return InstalledService;
}

// Only swaps the pointer: neither service is opened, released or deleted, so the caller must keep
// both alive as long as needed.
InputService* SetInputService(InputService* service) noexcept
{
    InputService* previous = InstalledService;
    InstalledService = service;
    return previous;
}

HeadlessInputDevice::HeadlessInputDevice(HeadlessDeviceKind kind) : m_Kind(kind) {}

InputResult HeadlessInputDevice::SetDataFormat(InputDataFormat format)
{
    // Settings are frozen while the device is acquired; the driver has to call Unacquire before
    // changing them.
    if (!m_Open || m_Acquired || failDataFormat)
        return InputResult::Failed;
    m_Format = format;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::SetCooperativeLevel(uintptr_t window, InputCooperation cooperation)
{
    if (!m_Open || m_Acquired)
        return InputResult::Failed;
    m_Window = window;
    m_Cooperation = cooperation;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::SetBufferSize(uint32_t records)
{
    if (!m_Open || m_Acquired)
        return InputResult::Failed;
    m_BufferSize = records;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::Acquire()
{
    if (!m_Open || m_Format == InputDataFormat::None)
        return InputResult::Failed;
    // Each attempt uses up one scripted failure. After LoseInput(2) two calls answer InputLost and
    // the third succeeds; m_Lost stays set until then, so reads keep failing in between.
    if (m_AcquireFailures > 0)
    {
        --m_AcquireFailures;
        return InputResult::InputLost;
    }
    m_Acquired = true;
    m_Lost = false;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::Unacquire()
{
    if (!m_Open)
        return InputResult::Failed;
    // m_Lost and the queued records are left alone, so a device that lost its input still answers
    // InputLost here, not NotAcquired.
    m_Acquired = false;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::CheckReadable(InputDataFormat format) const
{
    if (!m_Open || m_Format != format)
        return InputResult::Failed;
    // LoseInput also clears m_Acquired, so this test must come first or NotAcquired would hide the
    // loss.
    if (m_Lost)
        return InputResult::InputLost;
    if (!m_Acquired)
        return InputResult::NotAcquired;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::Poll()
{
    // Passing the device's own format makes the format test always hold; only open, lost and
    // acquired matter.
    const InputResult readable = CheckReadable(m_Format);
    if (readable != InputResult::Ok)
        return readable;
    // Counted before failPoll is looked at, so scripted failures are included in the count.
    ++m_PollCount;
    return failPoll ? InputResult::Failed : InputResult::Ok;
}

InputResult HeadlessInputDevice::GetKeyboardState(uint8_t (&keys)[kKeyboardKeyCount])
{
    const InputResult readable = CheckReadable(InputDataFormat::Keyboard);
    if (readable == InputResult::Ok)
        std::copy(std::begin(m_Keys), std::end(m_Keys), std::begin(keys));
    return readable;
}

// Motion adds up between reads and is used up by one, while buttons keep their level. MoveMouse(3,
// -2) and then MoveMouse(1, 1) read as (4, -1), and the next read gives (0, 0).
InputResult HeadlessInputDevice::GetMouseState(MouseState& state)
{
    const InputResult readable = CheckReadable(InputDataFormat::MouseRelative);
    if (readable != InputResult::Ok)
        return readable;
    state = m_Mouse;
    // Relative axes: the motion is reported once.
    m_Mouse.x = m_Mouse.y = m_Mouse.wheel = 0;
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::GetControllerState(ControllerState& state)
{
    const InputResult readable = CheckReadable(InputDataFormat::ControllerAbsolute);
    if (readable == InputResult::Ok)
        state = m_Controller;
    return readable;
}

InputResult HeadlessInputDevice::GetBufferedKeys(KeyRecord* records, uint32_t& count)
{
    const InputResult readable = CheckReadable(InputDataFormat::Keyboard);
    // A readable device without a buffer still fails here, and count becomes 0 so that the caller
    // does not walk records that were never written.
    if (readable != InputResult::Ok || m_BufferSize == 0)
    {
        count = 0;
        return readable != InputResult::Ok ? readable : InputResult::Failed;
    }
    const uint32_t taken = std::min<uint32_t>(count, uint32_t(m_Buffer.size()));
    for (uint32_t i = 0; i < taken; ++i)
    {
        records[i] = m_Buffer.front();
        m_Buffer.pop_front();
    }
    count = taken;
    // The flag is cleared by the read that reports it, even if count was too small to empty the
    // queue.
    const bool overflowed = m_Overflowed;
    m_Overflowed = false;
    return overflowed ? InputResult::BufferOverflow : InputResult::Ok;
}

InputResult HeadlessInputDevice::GetCapabilities(ControllerCapabilities& capabilities)
{
    if (!m_Open)
        return InputResult::Failed;
    capabilities = {};
    for (const HeadlessObject& object : m_Objects)
    {
        switch (object.type)
        {
        case InputObjectType::Button: ++capabilities.buttons; break;
        case InputObjectType::Hat: ++capabilities.hats; break;
        case InputObjectType::Other: break;
        // Takes in the three axes and three rotations; a new InputObjectType would also be counted
        // as an axis unless it gets its own case.
        default: ++capabilities.axes; break;
        }
    }
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::EnumerateObjects(const std::function<void(const InputObjectInfo&)>& visit)
{
    if (!m_Open)
        return InputResult::Failed;
    // The id is the index in m_Objects, which is what GetObjectRange expects back.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        visit(InputObjectInfo{m_Objects[i].type, uint32_t(i)});
    return InputResult::Ok;
}

InputResult HeadlessInputDevice::GetObjectRange(uint32_t objectId, int32_t& minimum, int32_t& maximum)
{
    if (!m_Open || objectId >= m_Objects.size() || !m_Objects[objectId].hasRange)
        return InputResult::Failed;
    minimum = m_Objects[objectId].minimum;
    maximum = m_Objects[objectId].maximum;
    return InputResult::Ok;
}

// Only closes the device. Format, buffer size, key states and queued records remain, and a later
// OpenDevice does not reset them.
void HeadlessInputDevice::Release()
{
    m_Open = false;
    m_Acquired = false;
}

void HeadlessInputDevice::SetKey(uint8_t key, bool down)
{
    const uint8_t state = down ? kInputPressed : 0;
    if (m_Keys[key] == state)
        return;
    // Stored before the buffer checks, so GetKeyboardState sees even a change whose record is
    // dropped. A uint8_t key cannot exceed 255, so it always fits the 256 entries.
    m_Keys[key] = state;
    if (!m_Acquired || m_BufferSize == 0)
        return;
    // Uses >= because SetBufferSize may have lowered the limit below the number of records already
    // queued.
    if (m_Buffer.size() >= m_BufferSize)
        m_Overflowed = true;
    else
        m_Buffer.push_back(KeyRecord{key, state});
}

void HeadlessInputDevice::MoveMouse(int32_t dx, int32_t dy, int32_t wheel)
{
    m_Mouse.x += dx;
    m_Mouse.y += dy;
    m_Mouse.wheel += wheel;
}

void HeadlessInputDevice::SetMouseButton(int32_t button, bool down)
{
    if (button >= 0 && button < kMouseButtonCount)
        m_Mouse.buttons[button] = down ? kInputPressed : 0;
}

void HeadlessInputDevice::LoseInput(int32_t acquireFailures)
{
    m_Acquired = false;
    m_Lost = true;
    m_AcquireFailures = acquireFailures;
    // Held keys and pending mouse motion are kept; only the queue and its overflow flag are
    // discarded.
    m_Buffer.clear();
    m_Overflowed = false;
}

HeadlessInput::HeadlessInput() : m_Previous(SetInputService(this)) {}

HeadlessInput::~HeadlessInput()
{
    SetInputService(m_Previous);
}

bool HeadlessInput::Open()
{
    if (failOpen)
        return false;
    m_Open = true;
    return true;
}

InputDevice* HeadlessInput::OpenDevice(HeadlessInputDevice& device)
{
    // The returned pointer refers to a device that HeadlessInput owns, so callers finish with
    // Release and must not delete it.
    if (device.failOpen)
        return nullptr;
    device.m_Open = true;
    return &device;
}

InputDevice* HeadlessInput::CreateSystemKeyboard()
{
    return OpenDevice(m_Keyboard);
}

InputDevice* HeadlessInput::CreateSystemMouse()
{
    return OpenDevice(m_Mouse);
}

// Instances are numbered from 1 in attachment order.
InputDevice* HeadlessInput::CreateController(uint32_t instance)
{
    if (instance == 0 || instance > m_Controllers.size())
        return nullptr;
    return OpenDevice(*m_Controllers[instance - 1]);
}

InputResult HeadlessInput::EnumerateControllers(const std::function<void(uint32_t instance)>& visit)
{
    if (!m_Open)
        return InputResult::Failed;
    for (size_t i = 0; i < m_Controllers.size(); ++i)
        visit(uint32_t(i + 1));
    return InputResult::Ok;
}

HeadlessInputDevice& HeadlessInput::AttachController(const std::vector<HeadlessObject>& objects)
{
    // Held by pointer so that a device keeps its address when the vector grows; references and
    // driver pointers handed out earlier stay valid.
    m_Controllers.push_back(std::make_unique<HeadlessInputDevice>(HeadlessDeviceKind::Controller));
    HeadlessInputDevice& device = *m_Controllers.back();
    device.m_Objects = objects;
    return device;
}
} // namespace Platform
