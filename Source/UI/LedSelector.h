// The indicator gadgets of "InGameUI": cLedSelector chooses one of a few values (its widget shows the value's
// picture "Value<n>", one LED per value lights, and each value has click areas "<Name>_ClickArea" followed by
// its digit up to four times, three for value 1); a choice posts message 42 under cReferencedObject's class
// id. cLedIndicator is one LED; cCompassGadget turns its needle to the camera's heading. They report
// cReferencedObject's descriptor, find their widgets by name when made and take their handlers away when
// they die. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/HUDControl.h"

class cTViewport;
class cVitrelWidget;

// "Value<n>", with a minus sign for a negative n.
cString ValuePictureName(int32_t value);

class cLedIndicator : public cHUDControl
{
public:
    explicit cLedIndicator(const cString& name);

    void SetVisible(bool visible) override;
    virtual int32_t GetValue() const { return m_Value; }
    // Stored and shown as its picture.
    virtual void SetValue(int32_t value);

    cVitrelWidget* GetWidget() const { return m_Widget; }

private:
    int32_t m_Value = 0;
    cVitrelWidget* m_Widget = nullptr;
};

class cLedSelector : public cHUDControl
{
public:
    // Message 42 of cReferencedObject's class id: the player chose a value.
    static constexpr int32_t kMsgValueChosen = 42;
    // The widget event the click areas answer: the left button pressed.
    static constexpr int32_t kEventLeftPressed = 11;

    cLedSelector(const cString& name, int32_t count);
    ~cLedSelector() override;

    // The selector's own visibility does not change.
    void SetVisible(bool) override {}
    // The click areas take or ignore the mouse; the value goes back to 0 (the picture stays).
    void SetEnabled(bool enabled) override;
    virtual int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value, bool updateLeds, bool notify);
    // Only for 0 <= index < count.
    virtual void SetLed(int32_t index, int32_t value);
    virtual void OnAreaPressed(int32_t index);

    int32_t GetCount() const { return m_Count; }
    const cString& GetName() const { return m_Name; }
    cLedIndicator* GetLed(int32_t index) const { return m_Leds[size_t(index)]; }
    // The click areas of the value, in the order they are made.
    std::vector<cString> ClickAreaNames(int32_t value) const;

private:
    int32_t m_Value = 0;
    int32_t m_Count;
    cString m_Name;
    cVitrelWidget* m_Widget = nullptr;
    std::vector<cLedIndicator*> m_Leds;
};

class cCompassGadget : public cHUDControl
{
public:
    explicit cCompassGadget(const cString& name);

    // Turns the needle: the view's heading against the level's compass angle; a view straight down changes
    // nothing.
    void Update() override;

    // The view whose centre ray gives the heading: the given one, else the main scene's.
    void SetViewport(cTViewport* viewport) { m_Viewport = viewport; }
    cVitrelWidget* GetWidget() const { return m_Widget; }

private:
    cVitrelWidget* m_Widget = nullptr;
    cTViewport* m_Viewport = nullptr;
};
