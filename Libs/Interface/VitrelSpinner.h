// A spinner ("Spinner"): a number held between a minimum and a maximum, stepped by an up and a down
// widget of its screen and changed continuously by dragging a held button off them; a text widget of
// the screen shows it as a whole number. The widgets are bound by name once the screen's widgets exist;
// event 33 follows every update.
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"

class cVitrelSpinner : public cVitrelWidget
{
public:
    static constexpr int32_t kUpdated = 33;

    cVitrelSpinner(cInfSection& section, cVitrelScreen* screen, int32_t index);

    void UpdateSprites() override;

    // True over either button; leaving them starts a drag from the pointer's height.
    bool IsOverButtons();
    void OnUpPress() { OnPress(m_ClickStep); }
    void OnDownPress() { OnPress(-m_ClickStep); }
    void OnUpClick() { OnClick(m_ClickStep); }
    void OnDownClick() { OnClick(-m_ClickStep); }
    void OnButtonEnter() { ++m_OverButtons; }
    void OnButtonLeave();
    void OnButtonMove();
    // Clamps, shows and fires 33.
    void Update();

    float GetActValue() const { return m_ActValue; }
    void SetActValue(float value) { m_ActValue = value; }
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    float GetClickStep() const { return m_ClickStep; }
    float GetMouseMoveStep() const { return m_MouseMoveStep; }
    int32_t GetDelayTime() const { return m_DelayTime; }
    int32_t GetUpIndex() const { return m_UpIndex; }
    int32_t GetDownIndex() const { return m_DownIndex; }
    int32_t GetOverButtons() const { return m_OverButtons; }
    float GetDragRefY() const { return m_DragRefY; }
    float GetDragStartValue() const { return m_DragStartValue; }
    cVitrelText* GetTextWidget() const { return m_TextWidget; }

private:
    void OnPress(float step);
    void OnClick(float step);
    // The button's index, -1 without one; binds its five handlers.
    int32_t Bind(const cString& name, bool up);
    float PointerY() const;

    float m_MinValue = 1.0f;
    float m_MaxValue = 1.0f;
    cString m_UpButton;
    cString m_DownButton;
    cString m_Text;
    float m_ClickStep = 1.0f;
    float m_MouseMoveStep = 1.0f;
    int32_t m_UpIndex = -1;
    int32_t m_DownIndex = -1;
    int32_t m_OverButtons = 0;
    float m_ActValue = 1.0f;
    float m_DragRefY = 0.0f;
    float m_DragStartValue = 0.0f;
    int32_t m_DelayTime = 500;
    cVitrelText* m_TextWidget = nullptr;
    int32_t m_LastStepTime = 0;
};
