// A slider ("Slider"): one of a number of steps, shown as a bar travelling across its first rectangle,
// set by a click on the track or by dragging the bar; event 33 on every change. A progress bar
// ("ProgressBar") keeps a colour, a range and steps for its screen and draws nothing.
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Scene/TObject.h"

class cTSprite;

inline constexpr int32_t kVitrelValueChanged = 33;

enum eVitrelSliderEvent : int32_t
{
    kVitrelSliderClicked = 4,
    kVitrelSliderClickedLeft = 8,
    kVitrelSliderClickedMiddle = 10,
    kVitrelSliderClickedRight = 9,
};

class cVitrelSlider : public cVitrelWidget
{
public:
    cVitrelSlider(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelSlider() override;

    void OnActivate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;

    // Clamped to 0 .. Steps - 1; 33 only on a change.
    void SetValue(int32_t value);
    // Below 1 counts 1; the screen follows a lowered count with SetValue.
    void SetSteps(int32_t steps) { m_Steps = steps < 1 ? 1 : steps; }
    int32_t GetSteps() const { return m_Steps; }
    int32_t GetValue() const { return m_Value; }
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    int32_t GetBarWidth() const { return m_BarWidth; }
    bool IsDragging() const { return m_Dragging; }
    const tRefPtr<cTSprite>& GetBarSprite() const { return m_BarSprite; }

private:
    // The nearest step to x with the bar's half width; false where the track leaves no room for steps.
    bool StepAt(float x, float halfBar, int32_t& step) const;

    tRefPtr<cTSprite> m_BarSprite;
    int32_t m_BarWidth = 0;
    float m_MinValue = 0.0f;
    float m_MaxValue = 10.0f;
    int32_t m_Steps = 10;
    int32_t m_Value = 0;
    bool m_Dragging = false;
};

class cVitrelProgressBar : public cVitrelWidget
{
public:
    cVitrelProgressBar(cInfSection& section, cVitrelScreen* screen, int32_t index);

    void OnMouseEvent(cVitrelInputEvent event) override;
    // Nothing at all: no image and no events.
    void Draw() override {}
    virtual void SetColor(uint32_t argb) { m_Color = argb; }
    virtual uint32_t& GetColor() { return m_Color; }
    virtual void SetMinValue(float value) { m_MinValue = value; }
    virtual float& GetMinValue() { return m_MinValue; }
    virtual void SetMaxValue(float value) { m_MaxValue = value; }
    virtual float& GetMaxValue() { return m_MaxValue; }

    int32_t GetSteps() const { return m_Steps; }
    void SetSteps(int32_t steps) { m_Steps = steps; }
    int32_t GetValue() const { return m_Value; }
    void SetValue(int32_t value) { m_Value = value; }

private:
    uint32_t m_Color = 0xFFFFFFFFu;
    float m_MinValue = 0.0f;
    float m_MaxValue = 10.0f;
    int32_t m_Steps = 10;
    int32_t m_Value = 0;
};
