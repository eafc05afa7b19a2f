// Scroll bars: a position among a number of steps, changed by a click on the track, by dragging the bar
// (vertical), by two button widgets of the screen and by the mouse wheel (vertical); event 33 fires on
// every change. The owner (a long text, a list, a screen) sets the steps and reads the value.
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelWidget.h"

inline constexpr int32_t kVitrelScrollChanged = 33;

class cVitrelScrollBar : public cVitrelWidget
{
public:
    cVitrelScrollBar(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelScrollBar() override;

    void UpdateSprites() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Deactivate() override;
    void Activate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;
    virtual void SetPageSize(int32_t size) { m_PageSize = size; }

    // Clamped to 0 .. Steps - 1; 33 only on a change.
    void SetValue(float value);
    // Half a step below the whole step nearest the value plus d; takes the wheel.
    void Step(int32_t d);
    // The screen's event 3: the root's wheel movement while this bar holds the wheel.
    void OnWheel();
    // Below 1 counts 1.
    void SetSteps(int32_t steps) { m_Steps = steps < 1 ? 1 : steps; }
    int32_t GetSteps() const { return m_Steps; }
    float GetValue() const { return m_Value; }
    int32_t GetPageSize() const { return m_PageSize; }
    int32_t GetBarHeight() const { return m_BarHeight; }
    bool IsDragging() const { return m_Dragging; }
    bool UsesWheel() const { return m_UsesWheel; }
    const tRefPtr<cTSprite>& GetBarSprite() const { return m_BarSprite; }

private:
    // The value that centres the bar on y; false when the track is no longer than the bar.
    bool ValueAt(float y, float& value) const;
    void ForNamed(bool activate);

    tRefPtr<cTSprite> m_BarSprite;
    int32_t m_BarHeight = 0;
    int32_t m_Steps = 10;
    float m_Value = 0.0f;
    int32_t m_PageSize = 1000;
    bool m_Dragging = false;
    cString m_UpButton;
    cString m_DownButton;
    cString m_Background;
    bool m_UsesWheel = true;
    tVec2 m_BarImageCenter = tVec2::Zero;
    float m_BarTop = 0.0f;
    bool m_Carrying = false;
};

class cVitrelHorizontalScrollBar : public cVitrelWidget
{
public:
    cVitrelHorizontalScrollBar(cInfSection& section, cVitrelScreen* screen, int32_t index);

    void UpdateSprites() override;
    void Deactivate() override;
    void Activate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;

    void SetValue(int32_t value);
    void Step(int32_t d) { SetValue(m_Value + d); }
    void SetSteps(int32_t steps) { m_Steps = steps < 1 ? 1 : steps; }
    int32_t GetSteps() const { return m_Steps; }
    int32_t GetValue() const { return m_Value; }

private:
    void ForNamed(bool activate);

    int32_t m_BarWidth = 0;
    int32_t m_Steps = 10;
    int32_t m_Value = 0;
    cString m_LeftButton;
    cString m_RightButton;
    tVec2 m_BarImageCenter = tVec2::Zero;
    bool m_Carrying = false;
};
