// Buttons: pressed by the mouse or their shortcut, with a press image while held, a click sound on every
// press and auto-repeat (event 33) while held; the toggle button flips on every button-up; the text
// button carries a text widget of its own section that gets the same input, activation and drawing.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"

enum eVitrelButtonEvent : int32_t
{
    kVitrelButtonClicked = 4,
    kVitrelButtonPressed = 5,
    kVitrelButtonReleased = 6,
    kVitrelButtonDoubleClicked = 17,
    kVitrelButtonRepeat = 33,
};

class cVitrelButton : public cVitrelWidget
{
public:
    cVitrelButton(cInfSection& section, cVitrelScreen* screen, int32_t index);

    void UpdateSprites() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void UpdateStateImage() override;
    void Draw() override;
    // A whole press, click and release of button 1, silently.
    void Click() override;
    virtual void SetRepeatDelay(float seconds) { m_RepeatDelay = seconds; }
    virtual void SetRepeatRate(float perSecond) { m_RepeatRate = perSecond; }

    bool IsPressed() const { return m_Pressed; }
    int32_t GetRepeatCount() const { return m_RepeatCount; }
    int32_t GetPressImageIndex() const { return m_PressImageIndex; }
    const cString& GetPressImage() const { return m_PressImage; }

private:
    float m_RepeatDelay = 0.5f;
    float m_RepeatRate = 0.0f;
    bool m_Pressed = false;
    int64_t m_PressTime = 0;
    int32_t m_RepeatCount = 0;
    cString m_PressImage;
    int32_t m_PressImageIndex = -1;
};

class cVitrelToggleButton : public cVitrelButton
{
public:
    using cVitrelButton::cVitrelButton;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void UpdateStateImage() override;
    void SetToggled(bool toggled) { m_Toggled = toggled; }
    bool IsToggled() const { return m_Toggled; }

private:
    bool m_Toggled = false;
};

class cVitrelTextButton : public cVitrelButton
{
public:
    cVitrelTextButton(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelTextButton() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;
    cVitrelText& GetTextWidget() { return *m_Text; }

private:
    std::unique_ptr<cVitrelText> m_Text;
};
