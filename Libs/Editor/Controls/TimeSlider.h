// A timeline control: a ruler over the visible time window with the current time and key markers, a range
// bar whose thumb shows and drags the view inside the whole range, five transport buttons, five number
// fields (current time, range minimum and maximum, view start and end) and a toggle that says whether a
// new range rescales the keys ("T.Scale") or leaves them ("T.Add"). The owner hears of every change that
// matters to it through kTimeSliderNotify. Drawn into its canvas; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Ui/Controls.h"

namespace Vorn
{
// wParam: (code << 16) | the slider's id; lParam as the code says.
constexpr uint32_t kTimeSliderNotify = Platform::kMessageUser + 1;
// From a field to the slider: wParam the field's id, lParam the bits of the value it held before.
constexpr uint32_t kTimeSliderFieldChanged = Platform::kMessageUser + 2;
constexpr const char* kTimeSliderClass = "Vorn::CTimeSlider";

enum eTimeSliderNotification : int32_t
{
    TSN_RANGE_CHANGED = 0,
    TSN_TIME_CHANGED = 1,
    TSN_KEY_MOVED = 2,  // lParam the key, -1 when all were rescaled
    TSN_KEY_RCLICK = 3, // lParam the key
    TSN_AREA_RCLICK = 4,
    TSN_THUMB_RCLICK = 5,
    TSN_PLAY_STOPPED = 6,
    TSN_PLAY_STARTED = 7,
};

// What the mouse is doing.
enum eTimeSliderState : int32_t
{
    kSliderIdle = 0,
    kSliderLeftGrip = 1,
    kSliderThumb = 2,
    kSliderRightGrip = 3,
    kSliderToggle = 4,
    kSliderScrub = 5,
    kSliderKey = 6,
    kSliderToStart = 7,
    kSliderPreviousKey = 8,
    kSliderPlaying = 9,
    kSliderStopping = 10,
    kSliderNextKey = 11,
    kSliderToEnd = 12,
};

struct tTimeline
{
    float current = 0.0f;
    float limitLow = 0.0f;
    float limitHigh = 1.0f;
    float rangeMin = 0.0f;
    float rangeMax = 1.0f;
    float viewStart = 0.0f;
    float viewEnd = 1.0f;
};

// A number field: Enter takes the typed number ("%.4f" shown) and tells the slider; leaving it shows the
// held value again, so text not confirmed with Enter is dropped.
class CTimeSliderEdit : public Platform::EditControl
{
public:
    void Show();
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    float m_Value = 0.0f;

private:
    void Confirm();
};

class CTimeSlider : public Platform::CanvasControl
{
public:
    explicit CTimeSlider(cGlyphRasterizer* glyphs = nullptr);

    // Registers the class when needed, makes the window and its fields and lays them out.
    bool CreateSlider(Platform::WindowId parent, int32_t id, const Platform::UiRect& rect);

    void SetTimeline(const tTimeline& timeline);
    void SetCurrentTime(float time);
    void SetLimits(float low, float high);
    void SetRange(float minimum, float maximum);
    void SetView(float start, float end);
    // Key markers; the control moves them when dragged or rescaled.
    void SetKeys(std::vector<float> times)
    {
        m_Keys = std::move(times);
        Paint();
    }
    const std::vector<float>& GetKeys() const { return m_Keys; }

    float GetCurrentTime() const { return m_Current; }
    float GetViewStart() const { return m_ViewStart; }
    float GetViewEnd() const { return m_ViewEnd; }
    float GetRangeMin() const { return m_RangeMin; }
    float GetRangeMax() const { return m_RangeMax; }
    int32_t GetState() const { return m_State; }
    bool IsScalingKeys() const { return m_ScaleKeys; }
    // What the toggle shows ("T.Scale" on, "T.Add" off).
    void SetScalingKeys(bool scale)
    {
        m_ScaleKeys = scale;
        Paint();
    }
    CTimeSliderEdit& GetField(int32_t index) { return m_Fields[size_t(index & 7) % 5]; }

    // The laid-out parts, client coordinates.
    const Platform::UiRect& GetArea() const { return m_Area; }
    const Platform::UiRect& GetBar() const { return m_Bar; }
    const Platform::UiRect& GetThumb() const { return m_Thumb; }
    const Platform::UiRect& GetLeftGrip() const { return m_LeftGrip; }
    const Platform::UiRect& GetRightGrip() const { return m_RightGrip; }
    const Platform::UiRect& GetToggle() const { return m_Toggle; }
    const Platform::UiRect& GetButton(int32_t index) const { return m_Buttons[size_t(index & 7) % 5]; }
    Platform::UiRect GetKeyMarker(int32_t index) const;
    // Ruler positions and times; a view or area of no width gives the area's left and the view start.
    int32_t PositionOfTime(float time) const;
    float TimeOfPosition(int32_t x) const;
    // The ruler's tick step in time, 0 when there are no ticks.
    double GetTickStep() const;
    size_t GetTicksDrawn() const { return m_TicksDrawn; }

    void Layout();
    void Paint();

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    bool HasThumb() const;
    double Unit() const;
    void Notify(int32_t code, intptr_t lParam = 0);
    void ShowFields();
    void EnableFields(bool enable);
    void KeepThumbWide();
    bool KeepTimeInView(bool raise, bool lower);
    void SaveViewUnlessWhole();
    int32_t KeyAt(Platform::UiPoint point) const;
    void OnLeftDown(Platform::UiPoint point);
    void OnMove(Platform::UiPoint point);
    void OnLeftUp();
    void OnDoubleClick(Platform::UiPoint point);
    void OnRightUp(Platform::UiPoint point);
    void OnField(int32_t field, float before);

    int32_t m_State = kSliderIdle;
    float m_Current = 0.0f;
    float m_LimitLow = 0.0f;
    float m_LimitHigh = 1.0f;
    float m_RangeMin = 0.0f;
    float m_RangeMax = 1.0f;
    float m_ViewStart = 0.0f;
    float m_ViewEnd = 1.0f;
    float m_SavedStart = 0.0f;
    float m_SavedEnd = 1.0f;
    std::vector<float> m_Keys;
    bool m_ScaleKeys = false;
    int32_t m_DraggedKey = -1;
    Platform::UiPoint m_Last;
    std::array<CTimeSliderEdit, 5> m_Fields;
    Platform::UiRect m_Area;
    std::array<Platform::UiRect, 5> m_Buttons;
    Platform::UiRect m_Bar;
    Platform::UiRect m_Thumb;
    Platform::UiRect m_LeftGrip;
    Platform::UiRect m_RightGrip;
    Platform::UiRect m_Toggle;
    size_t m_TicksDrawn = 0;
};
} // namespace Vorn
