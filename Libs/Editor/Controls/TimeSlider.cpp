/*
 * Turns mouse messages, typed numbers and setter calls into one set of floats (current time,
 * range, view) and draws the control from them. A change usually goes through the same steps:
 * store the values, copy them to the fields, let Layout turn them into pixel rectangles, then
 * Paint. Hit tests and drags read the rectangles of the last Layout, so it has to follow a change
 * of range or view. The mouse runs a small state machine in m_State: a press picks the state,
 * moves act on it and the release finishes it. A field sends its old value on Enter, and OnField
 * limits the new one.
 */
#include "Libs/Editor/Controls/TimeSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Libs/Editor/Controls/ButtonDrawing.h"

using Platform::Canvas;
using Platform::GetDesktop;
using Platform::MakeColourRef;
using Platform::UiPoint;
using Platform::UiRect;

namespace Vorn
{
namespace
{
constexpr uintptr_t kSliderKeyReturn = 0x0D;
// Narrowest thumb in pixels. Each grip takes 14 with its inset, so 32 leaves 4 pixels between them
// for dragging the whole view.
constexpr int32_t kSliderMinThumb = 32;
// 7 points at the desktop's 96 pixels an inch, as a character height.
constexpr int32_t kSliderFontHeight = -9;
constexpr const char* kSliderFontFace = "Arial";

// Below 1e15 a number with four decimals needs about twenty characters and fits the buffer.
// Infinity and NaN fail the comparison and take the "%g" branch.
std::string SliderPrint(const char* format, float value)
{
    char text[64];
    // Wild values print in the shortest form rather than hundreds of digits.
    if (std::fabs(value) < 1e15f)
        std::snprintf(text, sizeof text, format, double(value));
    else
        std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Undoes the packing in CTimeSliderEdit::Confirm: the low 32 bits are the float itself, not a
// rounded number, so 0.5 travels as 0x3F000000.
float SliderBits(intptr_t lParam)
{
    const auto bits = uint32_t(uintptr_t(lParam));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

// Does nothing without a window, so the slider's setters can store values before CreateSlider,
// which shows them later.
void CTimeSliderEdit::Show()
{
    if (GetHandle() != Platform::kNoWindow)
        SetText(SliderPrint("%.4f", m_Value));
}

// Takes the typed text as the new m_Value and sends the parent the value held before. The slider
// reads the new value from the field itself and needs the old one to rescale keys. Text after a
// leading number is ignored: "12abc" gives 12.
void CTimeSliderEdit::Confirm()
{
    const float before = m_Value;
    m_Value = float(std::atof(GetWindowText().c_str()));
    // "nan" is no number: it reads as 0 like other text that is none.
    if (std::isnan(m_Value))
        m_Value = 0.0f;
    Show();
    uint32_t bits = 0;
    std::memcpy(&bits, &before, sizeof bits);
    const Platform::WindowId parent = GetParent();
    if (parent != Platform::kNoWindow)
        GetDesktop().SendMessage(parent, kTimeSliderFieldChanged, uintptr_t(GetId()), intptr_t(bits));
}

// Takes Enter while the message is still in the queue. WindowProc makes the same test for a key
// message that reaches the window directly.
bool CTimeSliderEdit::PreTranslateMessage(Platform::QueuedMessage& message)
{
    if (message.window == GetHandle() && message.message == Platform::kMessageKeyDown &&
        message.wParam == kSliderKeyReturn)
    {
        Confirm();
        return true;
    }
    return EditControl::PreTranslateMessage(message);
}

intptr_t CTimeSliderEdit::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == Platform::kMessageKeyDown && wParam == kSliderKeyReturn)
    {
        Confirm();
        return 0;
    }
    if (message == Platform::kMessageKillFocus)
        Show();
    return EditControl::WindowProc(message, wParam, lParam);
}

CTimeSlider::CTimeSlider(cGlyphRasterizer* glyphs) : CanvasControl(glyphs)
{
}

// Values set before this call are kept: they are shown in the new fields and laid out here.
bool CTimeSlider::CreateSlider(Platform::WindowId parent, int32_t id, const UiRect& rect)
{
    Platform::Desktop& desktop = GetDesktop();
    // The class is shared by all sliders, so a second one skips this. Its double-click style is
    // what makes OnDoubleClick reachable.
    if (!desktop.IsWindowClassRegistered(kTimeSliderClass))
        desktop.RegisterWindowClass(
            Platform::WindowClass{kTimeSliderClass, Platform::kClassStyleDoubleClicks, nullptr});
    Platform::WindowCreation creation;
    creation.className = kTimeSliderClass;
    creation.text = "TimeSlider";
    creation.style = Platform::kStyleChild | Platform::kStyleVisible;
    creation.parent = parent;
    creation.id = id;
    creation.rect = rect;
    if (!Create(creation))
        return false;
    // The child id is the field's index, which comes back as wParam in kTimeSliderFieldChanged.
    // The rectangle only holds until Layout moves the field.
    for (int32_t i = 0; i < 5; ++i)
        m_Fields[size_t(i)].CreateControl(GetHandle(), i, "", {0, 0, 60, 20});
    // Gives OnDoubleClick a view to restore before any drag has saved one.
    m_SavedStart = m_ViewStart;
    m_SavedEnd = m_ViewEnd;
    ShowFields();
    Layout();
    Paint();
    return true;
}

// Packs the code above the 16-bit id: code 2 from slider 5 gives 0x20005. A slider without a
// parent drops the notification.
void CTimeSlider::Notify(int32_t code, intptr_t lParam)
{
    const Platform::WindowId parent = GetParent();
    if (parent != Platform::kNoWindow)
        GetDesktop().SendMessage(parent, kTimeSliderNotify,
                                 (uintptr_t(uint32_t(code)) << 16) | (uint32_t(GetId()) & 0xFFFFu), lParam);
}

// This order fixes what each field index means. Layout's rectangles, the switch in OnField and the
// direct uses of m_Fields[0], [3] and [4] rely on it.
void CTimeSlider::ShowFields()
{
    const float values[5] = {m_Current, m_RangeMin, m_RangeMax, m_ViewStart, m_ViewEnd};
    for (size_t i = 0; i < 5; ++i)
    {
        m_Fields[i].m_Value = values[i];
        m_Fields[i].Show();
    }
}

// Flips only the disabled bit of each field's style. Fields are off from the press on play until
// the press that stops it, so no number can be typed in between.
void CTimeSlider::EnableFields(bool enable)
{
    for (CTimeSliderEdit& field : m_Fields)
        if (field.GetHandle() != Platform::kNoWindow)
        {
            const uint32_t style = field.GetStyle();
            field.SetStyle(enable ? style & ~Platform::kStyleDisabled : style | Platform::kStyleDisabled);
        }
}

// Must hold before Unit is called or the thumb is measured: it rules out a division by zero and
// pixel positions made from infinities. A NaN range fails too, since span > 0.0 is then false.
bool CTimeSlider::HasThumb() const
{
    const double span = double(m_RangeMax) - double(m_RangeMin);
    return m_Bar.Width() > 0 && span > 0.0 && std::isfinite(span) && std::isfinite(m_ViewStart) &&
           std::isfinite(m_ViewEnd);
}

// Time covered by one pixel of the range bar: a range of 0 to 10 on 320 pixels gives 0.03125.
double CTimeSlider::Unit() const
{
    return (double(m_RangeMax) - double(m_RangeMin)) / m_Bar.Width();
}

// Places two rows of 20 pixels against the bottom edge: ruler, current time and buttons above;
// range and view fields, bar and toggle below. In a client 600 wide the ruler spans 0 to 440, the
// buttons 500 to 600 and the bar 120 to 440.
void CTimeSlider::Layout()
{
    UiRect client;
    if (GetHandle() == Platform::kNoWindow || !GetClientRect(client))
        return;
    const int32_t L = client.left;
    const int32_t R = client.right;
    const int32_t B = client.bottom;
    m_Area = {L, B - 40, R - 160, B - 20};
    for (int32_t i = 0; i < 5; ++i)
        m_Buttons[size_t(i)] = {R - 100 + 20 * i, B - 40, R - 80 + 20 * i, B - 20};
    const UiRect fields[5] = {{R - 160, B - 40, R - 100, B - 20},
                              {L, B - 20, L + 60, B},
                              {R - 100, B - 20, R - 40, B},
                              {L + 60, B - 20, L + 120, B},
                              {R - 160, B - 20, R - 100, B}};
    for (size_t i = 0; i < 5; ++i)
        if (m_Fields[i].GetHandle() != Platform::kNoWindow)
            GetDesktop().MoveWindow(m_Fields[i].GetHandle(), fields[i]);
    m_Bar = {L + 120, B - 20, R - 160, B};
    m_Toggle = {R - 40, B - 19, R, B - 1};
    // No range or no bar: no thumb to show or grab.
    if (!HasThumb())
    {
        m_Thumb = m_LeftGrip = m_RightGrip = {};
        return;
    }
    // Pixels per unit of time, the inverse of Unit. With the bar at 120 to 440 and a range of 0 to
    // 10, k is 32 and a view of 2.5 to 5 puts the thumb at 200 to 280.
    const double k = m_Bar.Width() / (double(m_RangeMax) - double(m_RangeMin));
    m_Thumb = {m_Bar.left + Platform::CanvasCoordinate((double(m_ViewStart) - m_RangeMin) * k), B - 19,
               m_Bar.left + Platform::CanvasCoordinate((double(m_ViewEnd) - m_RangeMin) * k), B - 1};
    m_LeftGrip = {m_Thumb.left + 3, m_Thumb.top + 3, m_Thumb.left + 14, m_Thumb.bottom - 3};
    m_RightGrip = {m_Thumb.right - 14, m_Thumb.top + 3, m_Thumb.right - 3, m_Thumb.bottom - 3};
}

// Widens the view when its thumb is under the minimum, moving the edge that has more free bar
// beside it. On a 320 pixel bar with range 0 to 10, a 10 pixel thumb at the left end gets its view
// end moved to 32 * 0.03125 = 1. It measures m_Thumb, so Layout must have run on the current
// values.
void CTimeSlider::KeepThumbWide()
{
    if (!HasThumb() || m_Thumb.Width() >= kSliderMinThumb)
        return;
    const double u = Unit();
    if (m_Thumb.left - m_Bar.left >= m_Bar.right - m_Thumb.right)
    {
        m_ViewStart = float((m_Thumb.right - m_Bar.left - kSliderMinThumb) * u + m_RangeMin);
        m_Fields[3].m_Value = m_ViewStart;
        m_Fields[3].Show();
    }
    else
    {
        m_ViewEnd = float((m_Thumb.left - m_Bar.left + kSliderMinThumb) * u + m_RangeMin);
        m_Fields[4].m_Value = m_ViewEnd;
        m_Fields[4].Show();
    }
    // The view has changed, so the thumb and grips are computed again.
    Layout();
}

// Pulls the current time back to the view edge it has fallen behind and notifies only if it moved.
// The flags say which way it may go: a left grip drag can only raise it, a right grip drag only
// lower it.
bool CTimeSlider::KeepTimeInView(bool raise, bool lower)
{
    const float before = m_Current;
    if (raise && m_Current < m_ViewStart)
        m_Current = m_ViewStart;
    else if (lower && m_Current > m_ViewEnd)
        m_Current = m_ViewEnd;
    if (m_Current == before)
        return false;
    m_Fields[0].m_Value = m_Current;
    m_Fields[0].Show();
    Notify(TSN_TIME_CHANGED);
    return true;
}

// Remembers the view for OnDoubleClick. The whole range is left out, or the next double click
// would have no narrower view to go back to.
void CTimeSlider::SaveViewUnlessWhole()
{
    if (m_ViewStart == m_RangeMin && m_ViewEnd == m_RangeMax)
        return;
    m_SavedStart = m_ViewStart;
    m_SavedEnd = m_ViewEnd;
}

// Maps the view onto the ruler: with a view of 2 to 4 on 0 to 440, time 3 lands on 220. Times
// outside the view give positions outside the ruler, which Paint clips.
int32_t CTimeSlider::PositionOfTime(float time) const
{
    const double view = double(m_ViewEnd) - double(m_ViewStart);
    if (!(view > 0.0) || !std::isfinite(view))
        return m_Area.left;
    return Platform::CanvasCoordinate((double(time) - m_ViewStart) * m_Area.Width() / view + m_Area.left);
}

// Inverse of PositionOfTime: x = 110 in that ruler gives 2.5. The result is not limited to the
// view, so OnMove clamps it when the captured mouse runs past an end.
float CTimeSlider::TimeOfPosition(int32_t x) const
{
    if (m_Area.Width() <= 0)
        return m_ViewStart;
    return float(m_ViewStart + (double(m_ViewEnd) - m_ViewStart) * (x - m_Area.left) / m_Area.Width());
}

// The marker's size is 40 percent of the ruler height: 20 pixels give an 8 pixel square centred on
// the key's time. An index out of range gives an empty rectangle.
UiRect CTimeSlider::GetKeyMarker(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_Keys.size())
        return {};
    const int32_t w = int32_t(m_Area.Height() * 0.4);
    const int32_t half = w >> 1;
    const int32_t x = PositionOfTime(m_Keys[size_t(index)]);
    return {x - half, m_Area.top, x + half, m_Area.top + w};
}

// Where markers overlap the lowest index wins; -1 means no key is there.
int32_t CTimeSlider::KeyAt(UiPoint point) const
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (GetKeyMarker(int32_t(i)).Contains(point))
            return int32_t(i);
    return -1;
}

// Finds the smallest power of ten that keeps ticks at least 5 pixels apart. A view of 50 on 440
// pixels has p = 8.8; 5 / 8.8 is about 0.57, which rounds up to a step of 1, or 8.8 pixels.
double CTimeSlider::GetTickStep() const
{
    const double view = double(m_ViewEnd) - double(m_ViewStart);
    if (m_Area.Width() <= 0 || !(view > 0.0) || !std::isfinite(view))
        return 0.0;
    const double p = m_Area.Width() / view;
    const double step = std::pow(10.0, std::ceil(std::log10(5.0 / p)));
    return std::isfinite(step) && step > 0.0 ? step : 0.0;
}

void CTimeSlider::SetTimeline(const tTimeline& t)
{
    m_Current = t.current;
    m_LimitLow = t.limitLow;
    m_LimitHigh = t.limitHigh;
    m_RangeMin = t.rangeMin;
    m_RangeMax = t.rangeMax;
    m_ViewStart = t.viewStart;
    m_ViewEnd = t.viewEnd;
    ShowFields();
    if (GetHandle() == Platform::kNoWindow)
        return;
    // Layout comes first because KeepThumbWide measures the thumb. The notification follows both,
    // so an owner reading the view in its handler gets the widened one.
    Layout();
    KeepThumbWide();
    Notify(TSN_TIME_CHANGED);
    Paint();
}

// The time is not limited to the view; outside it the marker is clipped. With a window each call
// notifies, even for an unchanged value, so calling this while handling TSN_TIME_CHANGED sends
// another one.
void CTimeSlider::SetCurrentTime(float time)
{
    m_Current = time;
    m_Fields[0].m_Value = time;
    m_Fields[0].Show();
    if (GetHandle() == Platform::kNoWindow)
        return;
    Notify(TSN_TIME_CHANGED);
    Paint();
}

// The limits bound range values typed into the fields, in OnField. The present range is not cut
// down to them here.
void CTimeSlider::SetLimits(float low, float high)
{
    m_LimitLow = low;
    m_LimitHigh = high;
    if (GetHandle() == Platform::kNoWindow)
        return;
    Layout();
    KeepThumbWide();
    Paint();
}

void CTimeSlider::SetRange(float minimum, float maximum)
{
    m_RangeMin = minimum;
    m_RangeMax = maximum;
    ShowFields();
    if (GetHandle() == Platform::kNoWindow)
        return;
    Notify(TSN_RANGE_CHANGED);
    Layout();
    KeepThumbWide();
    Paint();
}

void CTimeSlider::SetView(float start, float end)
{
    // The new view also becomes the one a double click restores.
    m_ViewStart = m_SavedStart = start;
    m_ViewEnd = m_SavedEnd = end;
    ShowFields();
    if (m_Current < m_ViewStart || m_Current > m_ViewEnd)
    {
        m_Current = m_Current < m_ViewStart ? m_ViewStart : m_ViewEnd;
        m_Fields[0].m_Value = m_Current;
        m_Fields[0].Show();
        Notify(TSN_TIME_CHANGED);
    }
    if (GetHandle() == Platform::kNoWindow)
        return;
    Layout();
    KeepThumbWide();
    Paint();
}

// Chooses the state from what lies under the pointer. Buttons and toggle only change state here
// and act in OnLeftUp; a press on the bare ruler moves the time at once.
void CTimeSlider::OnLeftDown(UiPoint point)
{
    // During play a press anywhere in the control means stop, and no other part can be hit.
    if (m_State == kSliderPlaying)
    {
        EnableFields(true);
        m_State = kSliderStopping;
    }
    else if (m_State == kSliderIdle)
    {
        const bool thumb = HasThumb();
        // The grips lie inside the thumb, so they have to be tested before it.
        if (thumb && m_LeftGrip.Contains(point))
            m_State = kSliderLeftGrip;
        else if (thumb && m_RightGrip.Contains(point))
            m_State = kSliderRightGrip;
        else if (thumb && m_Thumb.Contains(point))
            m_State = kSliderThumb;
        else if (m_Toggle.Contains(point))
            m_State = kSliderToggle;
        else if (m_Buttons[0].Contains(point))
            m_State = kSliderToStart;
        else if (m_Buttons[1].Contains(point))
            m_State = kSliderPreviousKey;
        else if (m_Buttons[2].Contains(point))
        {
            EnableFields(false);
            m_State = kSliderPlaying;
        }
        else if (m_Buttons[3].Contains(point))
            m_State = kSliderNextKey;
        else if (m_Buttons[4].Contains(point))
            m_State = kSliderToEnd;
        else if (m_Area.Contains(point))
        {
            // Markers lie on the ruler, so a key is looked for before the press counts as
            // scrubbing.
            m_DraggedKey = KeyAt(point);
            if (m_DraggedKey >= 0)
                m_State = kSliderKey;
            else
            {
                m_Current = TimeOfPosition(point.x);
                m_Fields[0].m_Value = m_Current;
                m_Fields[0].Show();
                m_State = kSliderScrub;
                Notify(TSN_TIME_CHANGED);
            }
        }
    }
    // A press that hit nothing takes neither focus nor capture.
    if (m_State == kSliderIdle)
        return;
    // m_Last is the base for the first dx in OnMove. Capture keeps the moves and the release
    // coming when the pointer leaves the control, and OnLeftUp is what ends the state.
    m_Last = point;
    SetFocus();
    GetDesktop().SetCapture(GetHandle());
    Paint();
}

void CTimeSlider::OnMove(UiPoint point)
{
    const int32_t dx = point.x - m_Last.x;
    const bool view = m_State == kSliderLeftGrip || m_State == kSliderThumb || m_State == kSliderRightGrip;
    if (view && HasThumb())
    {
        const double u = Unit();
        const double move = dx * u;
        // The start may go from the range minimum up to 32 pixels short of the thumb's right edge.
        // With 0.03125 a pixel and that edge 160 pixels into the bar, the most is 128 * 0.03125 =
        // 4. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow.
        if (m_State == kSliderLeftGrip)
            m_ViewStart = float(std::clamp(
                m_ViewStart + move, double(m_RangeMin),
                std::max(double(m_RangeMin), (m_Thumb.right - m_Bar.left - kSliderMinThumb) * u + m_RangeMin)));
        else if (m_State == kSliderRightGrip)
            m_ViewEnd = float(
                std::clamp(m_ViewEnd + move,
                           std::min(double(m_RangeMax), (m_Thumb.left - m_Bar.left + kSliderMinThumb) * u + m_RangeMin),
                           double(m_RangeMax)));
        else
        {
            // The width is kept so that an end of the range stops the view instead of squeezing
            // it: 6 to 9 moved by 2 in a range of 0 to 10 becomes 7 to 10.
            const float width = m_ViewEnd - m_ViewStart;
            m_ViewStart = float(m_ViewStart + move);
            m_ViewEnd = float(m_ViewEnd + move);
            if (m_ViewEnd > m_RangeMax)
            {
                m_ViewEnd = m_RangeMax;
                m_ViewStart = m_RangeMax - width;
            }
            else if (m_ViewStart < m_RangeMin)
            {
                m_ViewStart = m_RangeMin;
                m_ViewEnd = m_RangeMin + width;
            }
        }
        SaveViewUnlessWhole();
        m_Fields[3].m_Value = m_ViewStart;
        m_Fields[4].m_Value = m_ViewEnd;
        m_Fields[3].Show();
        m_Fields[4].Show();
        KeepTimeInView(m_State != kSliderRightGrip, m_State != kSliderLeftGrip);
        Layout();
        Paint();
    }
    else if (m_State == kSliderScrub)
    {
        // The inner max keeps the bounds in order for std::clamp when the view end lies before its
        // start.
        m_Current = std::clamp(TimeOfPosition(point.x), m_ViewStart, std::max(m_ViewStart, m_ViewEnd));
        m_Fields[0].m_Value = m_Current;
        m_Fields[0].Show();
        Notify(TSN_TIME_CHANGED);
        Paint();
    }
    else if (m_State == kSliderKey && m_DraggedKey >= 0 && size_t(m_DraggedKey) < m_Keys.size())
    {
        // m_Keys is not sorted again, so the dragged key keeps its index even when it passes
        // another key.
        m_Keys[size_t(m_DraggedKey)] =
            std::clamp(TimeOfPosition(point.x), m_ViewStart, std::max(m_ViewStart, m_ViewEnd));
        Notify(TSN_KEY_MOVED, m_DraggedKey);
        Paint();
    }
    // Updated on each move, so dx is the step since the last move and not since the press.
    m_Last = point;
}

// Finishes what the press began. The release point is not looked at, so a pressed button acts even
// if the pointer has left it.
void CTimeSlider::OnLeftUp()
{
    const auto jump = [&](float time) {
        m_Current = time;
        m_Fields[0].m_Value = time;
        m_Fields[0].Show();
        // Idle is set before the notification, so an owner that asks for the state in its handler
        // does not find the button still pressed.
        m_State = kSliderIdle;
        Notify(TSN_TIME_CHANGED);
    };
    switch (m_State)
    {
    case kSliderLeftGrip:
    case kSliderThumb:
    case kSliderRightGrip:
    case kSliderScrub:
    case kSliderKey:
        m_State = kSliderIdle;
        m_DraggedKey = -1;
        break;
    case kSliderToggle:
        m_ScaleKeys = !m_ScaleKeys;
        m_State = kSliderIdle;
        break;
    case kSliderToStart: jump(m_ViewStart); break;
    case kSliderPreviousKey:
    {
        // Keys may be in any order, so the whole list is scanned for the latest one strictly
        // between view start and current time. With keys 1, 3 and 5 and the time at 5 this gives
        // 3; with none it falls back to the view start.
        float best = m_ViewStart;
        bool found = false;
        for (const float key : m_Keys)
            if (key > m_ViewStart && key < m_Current && (!found || key > best))
                best = key, found = true;
        jump(best);
        break;
    }
    case kSliderNextKey:
    {
        // Mirror of the search above: the earliest key after the current time, or the view end.
        float best = m_ViewEnd;
        bool found = false;
        for (const float key : m_Keys)
            if (key > m_Current && key < m_ViewEnd && (!found || key < best))
                best = key, found = true;
        jump(best);
        break;
    }
    case kSliderToEnd: jump(m_ViewEnd); break;
    // The state stays kSliderPlaying after the release, until the next press. Nothing in this
    // class advances the time; the owner is only told that play began.
    case kSliderPlaying: Notify(TSN_PLAY_STARTED); break;
    case kSliderStopping:
        m_State = kSliderIdle;
        Notify(TSN_PLAY_STOPPED);
        break;
    default: break;
    }
    // A handler called above may have moved the capture elsewhere, so it is released only if it is
    // still this window's.
    if (GetDesktop().GetCapture() == GetHandle())
        GetDesktop().ReleaseCapture();
    Paint();
}

// Switches between the whole range and the last narrower view: from 2 to 4 in a range of 0 to 10,
// one double click on the bar shows 0 to 10 and the next returns to 2 to 4.
void CTimeSlider::OnDoubleClick(UiPoint point)
{
    if (m_State != kSliderIdle || !m_Bar.Contains(point))
        return;
    if (m_ViewStart == m_RangeMin && m_ViewEnd == m_RangeMax)
    {
        m_ViewStart = m_SavedStart;
        m_ViewEnd = m_SavedEnd;
        KeepTimeInView(true, true);
    }
    else
    {
        m_SavedStart = m_ViewStart;
        m_SavedEnd = m_ViewEnd;
        m_ViewStart = m_RangeMin;
        m_ViewEnd = m_RangeMax;
    }
    ShowFields();
    Layout();
    Paint();
}

// Only reports what was clicked and changes nothing itself. Clicks during a drag or play are
// ignored.
void CTimeSlider::OnRightUp(UiPoint point)
{
    if (m_State != kSliderIdle)
        return;
    if (m_Area.Contains(point))
    {
        const int32_t key = KeyAt(point);
        if (key >= 0)
            Notify(TSN_KEY_RCLICK, key);
        else
            Notify(TSN_AREA_RCLICK);
    }
    else if (HasThumb() && m_Thumb.Contains(point))
        Notify(TSN_THUMB_RCLICK);
}

// Limits a number confirmed with Enter and applies it. The field already holds the new value;
// before is the one it replaced. The ShowFields at the end writes the accepted value back over
// what was typed.
void CTimeSlider::OnField(int32_t field, float before)
{
    if (field < 0 || field > 4)
        return;
    const float value = m_Fields[size_t(field)].m_Value;
    // Measured on the layout from before this edit. That suits the two view fields, which leave
    // the range alone; the range cases run Layout and call Unit again.
    const bool thumb = HasThumb();
    const double u = thumb ? Unit() : 0.0;
    switch (field)
    {
    case 0:
        m_Current = value;
        if (m_Current < m_ViewStart)
            m_Current = m_ViewStart;
        else if (m_Current > m_ViewEnd)
            m_Current = m_ViewEnd;
        Notify(TSN_TIME_CHANGED);
        break;
    case 1:
    {
        float minimum = value;
        if (minimum < m_LimitLow)
            minimum = m_LimitLow;
        else if (minimum > m_ViewStart)
            minimum = m_ViewStart;
        const double old = before;
        m_RangeMin = minimum;
        // Keys keep their relative place, with the maximum as the fixed end. Raising the minimum
        // of 0 to 10 to 5 moves a key at 4 to 4 * 5 / 10 + 5 = 7.
        if (m_ScaleKeys)
        {
            // A range that had no width cannot be stretched: the keys stay.
            if (double(m_RangeMax) - old != 0.0)
                for (float& key : m_Keys)
                    key = float((key - old) * (double(m_RangeMax) - minimum) / (double(m_RangeMax) - old) + minimum);
            Notify(TSN_KEY_MOVED, -1);
        }
        Layout();
        // A lower minimum shrinks the thumb, so the start may have to give way. On a 320 pixel
        // bar, a range of 5 to 10 widened to -90 to 10 with a view of 5 to 10 moves the start to
        // 288 * 0.3125 - 90 = 0.
        if (minimum < old && HasThumb())
            m_ViewStart =
                std::min(m_ViewStart, float((m_Thumb.right - m_Bar.left - kSliderMinThumb) * Unit() + m_RangeMin));
        Notify(TSN_RANGE_CHANGED);
        break;
    }
    case 2:
    {
        float maximum = value;
        if (maximum > m_LimitHigh)
            maximum = m_LimitHigh;
        else if (maximum < m_ViewEnd)
            maximum = m_ViewEnd;
        const double old = before;
        m_RangeMax = maximum;
        if (m_ScaleKeys)
        {
            // The same stretch with the minimum as the fixed end: 0 to 10 becoming 0 to 20 moves a
            // key at 4 to 8. A range that had no width leaves the keys alone.
            if (old - m_RangeMin != 0.0)
                for (float& key : m_Keys)
                    key = float((key - double(m_RangeMin)) * (maximum - double(m_RangeMin)) / (old - m_RangeMin) +
                                m_RangeMin);
            Notify(TSN_KEY_MOVED, -1);
        }
        Layout();
        if (maximum > old && HasThumb())
            m_ViewEnd = std::max(m_ViewEnd, float((m_Thumb.left - m_Bar.left + kSliderMinThumb) * Unit() + m_RangeMin));
        Notify(TSN_RANGE_CHANGED);
        break;
    }
    case 3:
    {
        m_ViewStart = value;
        // The start must stay 32 pixels short of the thumb's right edge. Without a thumb there are
        // no pixels to measure, and the view end is the bound.
        const float most = thumb ? float((m_Thumb.right - m_Bar.left - kSliderMinThumb) * u + m_RangeMin) : m_ViewEnd;
        if (m_ViewStart < m_RangeMin)
            m_ViewStart = m_RangeMin;
        else if (m_ViewStart > most)
            m_ViewStart = most;
        SaveViewUnlessWhole();
        break;
    }
    // Only field 4, the view end, gets here, as other indexes were turned away at the top.
    default:
    {
        m_ViewEnd = value;
        const float least = thumb ? float((m_Thumb.left - m_Bar.left + kSliderMinThumb) * u + m_RangeMin) : m_ViewStart;
        if (m_ViewEnd > m_RangeMax)
            m_ViewEnd = m_RangeMax;
        else if (m_ViewEnd < least)
            m_ViewEnd = least;
        SaveViewUnlessWhole();
        break;
    }
    }
    ShowFields();
    Layout();
    Paint();
}

// Redraws the whole control from the current values and the last Layout, so it belongs after both.
// Later shapes cover earlier ones: the time marker lies under the ticks, and the dragged key's
// label over everything on the ruler.
void CTimeSlider::Paint()
{
    Canvas& dc = GetCanvas();
    UiRect client;
    if (GetHandle() == Platform::kNoWindow || !GetClientRect(client))
        return;
    if (dc.GetWidth() != client.Width() || dc.GetHeight() != client.Height())
        dc.Reset(client.Width(), client.Height());
    else
        dc.Reset();
    const UiRect& a = m_Area;
    const Platform::ColourRef black = MakeColourRef(0, 0, 0);
    const Platform::ColourRef grey = MakeColourRef(116, 116, 116);
    dc.SelectFont(kSliderFontFace, kSliderFontHeight);
    dc.SetTextColour(black);

    // The ruler.
    dc.SetClip(a);
    dc.SetPen(black);
    dc.SetBrush(MakeColourRef(192, 192, 192));
    dc.Rectangle(a);
    dc.SetPen(grey);
    dc.SetBrush(MakeColourRef(173, 191, 205));
    const int32_t now = PositionOfTime(m_Current);
    dc.Rectangle({now - 4, a.top, now + 4, a.bottom});
    m_TicksDrawn = 0;
    const double step = GetTickStep();
    if (step > 0.0)
    {
        const double p = a.Width() / (double(m_ViewEnd) - m_ViewStart);
        const double first = std::ceil((double(m_ViewStart) - m_RangeMin) / step) - 10.0;
        // However far the range lies from the view, the ticks that can show are few.
        const size_t most = size_t(a.Width() / 5 + 21);
        // The size test comes before the cast because a double beyond the range of int64_t has no
        // defined conversion.
        if (std::isfinite(first) && std::fabs(first) < 1e15)
            for (auto n = int64_t(first); m_TicksDrawn < most; ++n, ++m_TicksDrawn)
            {
                const double offset = (n * step - m_ViewStart) * p;
                if (!(offset < a.Width()))
                    break;
                const int32_t x = Platform::CanvasCoordinate(a.left + offset);
                dc.MoveTo(x, a.top);
                // Ticks stand at whole multiples of the step, so the long ones stay at the same
                // times when the view slides. With a step of 0.1, n = 20 is a full line labelled
                // 2.00 and n = 25 a half line.
                if (n % 10 == 0)
                {
                    dc.LineTo(x, a.bottom);
                    const std::string label = SliderPrint("%.2f", float(n * step));
                    dc.TextOut(x + 2, a.bottom - dc.GetTextExtent(label).height, label);
                }
                else if (n % 5 == 0)
                    dc.LineTo(x, a.top + a.Height() / 2);
                else
                    dc.LineTo(x, a.top + a.Height() / 4);
            }
    }
    dc.SetPen(black);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        // The dragged key is drawn after the loop as a label with its time, above the other
        // markers.
        if (m_State == kSliderKey && int32_t(i) == m_DraggedKey)
            continue;
        // Exact comparison works for the key buttons, since OnLeftUp copies the key's own value
        // into m_Current.
        dc.SetBrush(m_Keys[i] == m_Current ? MakeColourRef(255, 0, 0) : MakeColourRef(255, 255, 255));
        dc.Rectangle(GetKeyMarker(int32_t(i)));
    }
    if (m_State == kSliderKey && m_DraggedKey >= 0 && size_t(m_DraggedKey) < m_Keys.size())
    {
        const std::string text = SliderPrint("%.2f", m_Keys[size_t(m_DraggedKey)]);
        const Platform::TextExtent extent = dc.GetTextExtent(text);
        const int32_t x = PositionOfTime(m_Keys[size_t(m_DraggedKey)]);
        const int32_t width = extent.width + 4;
        dc.SetBrush(MakeColourRef(255, 248, 108));
        // The right edge is the left plus the width, so an odd width loses no pixel: 33 spans x -
        // 16 to x + 17.
        dc.Rectangle({x - width / 2, a.top, x - width / 2 + width, a.top + extent.height});
        dc.TextOut(x - width / 2 + 2, a.top, text);
        dc.MoveTo(x, a.top + extent.height);
        dc.LineTo(x, a.bottom);
    }
    dc.ResetClip();

    // The transport buttons.
    const bool playing = m_State == kSliderPlaying || m_State == kSliderStopping;
    DrawGlyphButton(dc, m_Buttons[0], kGlyphToStart, m_State == kSliderToStart);
    DrawGlyphButton(dc, m_Buttons[1], kGlyphPreviousKey, m_State == kSliderPreviousKey);
    DrawGlyphButton(dc, m_Buttons[2], playing ? kGlyphStop : kGlyphPlay, playing);
    DrawGlyphButton(dc, m_Buttons[3], kGlyphNextKey, m_State == kSliderNextKey);
    DrawGlyphButton(dc, m_Buttons[4], kGlyphToEnd, m_State == kSliderToEnd);

    // The range bar.
    dc.FillRect(m_Bar, Platform::GetSystemColour(Platform::SystemColour::AppWorkspace));
    if (HasThumb())
    {
        DrawBevelBox(dc, m_Thumb, false);
        DrawBevelBox(dc, m_LeftGrip, m_State == kSliderLeftGrip);
        DrawBevelBox(dc, m_RightGrip, m_State == kSliderRightGrip);
    }
    DrawTextButton(dc, m_Toggle, m_ScaleKeys ? "T.Scale" : "T.Add", m_State == kSliderToggle || m_ScaleKeys);
}

intptr_t CTimeSlider::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The halves are signed because a captured mouse can lie left of or above the window: 0xFFFB
    // is -5.
    const UiPoint point{Platform::LowSigned(lParam), Platform::HighSigned(lParam)};
    switch (message)
    {
    case Platform::kMessageSize:
        CanvasControl::WindowProc(message, wParam, lParam);
        // Parts hang on the right and bottom edges, so a new size moves them, and a shorter bar
        // can leave the thumb under its minimum width.
        Layout();
        KeepThumbWide();
        Paint();
        return 0;
    case Platform::kMessageLButtonDown: OnLeftDown(point); return 0;
    case Platform::kMessageMouseMove: OnMove(point); return 0;
    case Platform::kMessageLButtonUp: OnLeftUp(); return 0;
    case Platform::kMessageLButtonDoubleClick: OnDoubleClick(point); return 0;
    case Platform::kMessageRButtonUp: OnRightUp(point); return 0;
    case kTimeSliderFieldChanged: OnField(int32_t(wParam), SliderBits(lParam)); return 1;
    default: return CanvasControl::WindowProc(message, wParam, lParam);
    }
}
} // namespace Vorn
