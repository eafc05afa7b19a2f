// Two-state widgets: a check box ("CheckBox") toggles on a button going down over it, a radio button
// ("RadioButton", reflected so that its screen finds its group by class) checks itself and unchecks the
// other radio buttons of its screen with the same "Group". Both draw their state image and a label after
// it, and their hit area grows by a rectangle over image and label.
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Scene/TObject.h"

class cTSprite;

enum eVitrelCheckEvent : int32_t
{
    kVitrelCheckPressed = 5,
    kVitrelCheckPressedLeft = 11,
    kVitrelCheckPressedMiddle = 13,
    kVitrelCheckPressedRight = 15,
};

// The fields and drawing both kinds share.
class cVitrelCheckWidget : public cVitrelWidget
{
public:
    static constexpr float kLabelGap = 8.0f;

    ~cVitrelCheckWidget() override;
    void Draw() override;

    // Sizes the hit rectangle to the checked image and the label.
    void UpdateHitArea();
    bool IsChecked() const { return m_Checked; }
    const cString& GetText() const { return m_Text; }
    uint32_t GetColor() const { return m_Color; }
    const cString& GetFont() const { return m_Font; }
    int32_t GetHitRectIndex() const { return m_HitRectIndex; }
    const tRefPtr<cTSprite>& GetCheckedImage() const { return m_CheckedImage; }
    const tRefPtr<cTSprite>& GetUnCheckedImage() const { return m_UnCheckedImage; }
    // Where the last drawing put the label.
    float GetLabelX() const { return m_LabelX; }

protected:
    // radio: reads "Group" between the label keys and "Checked".
    cVitrelCheckWidget(cInfSection& section, cVitrelScreen* screen, int32_t index, bool radio);
    // Nothing while disabled; else the base handling, and for a button going down the check sound: true.
    bool TakePress(const cVitrelInputEvent& event);
    // Fires 5 and the event of the button.
    void FirePress(int32_t button);

    bool m_Checked = false;
    int32_t m_Group = 0;

private:
    tRefPtr<cTSprite> m_CheckedImage;
    tRefPtr<cTSprite> m_UnCheckedImage;
    cString m_Text;
    uint32_t m_Color = 0xFFFFFFFFu;
    int32_t m_Align = 0;
    cString m_Font{"simple"};
    int32_t m_HitRectIndex = 0;
    float m_LabelX = 0.0f;
};

class cVitrelCheckBox : public cVitrelCheckWidget
{
public:
    cVitrelCheckBox(cInfSection& section, cVitrelScreen* screen, int32_t index);
    void OnMouseEvent(cVitrelInputEvent event) override;
    void SetChecked(bool checked) { m_Checked = checked; }
};

class cVitrelRadioButton : public cVitrelCheckWidget
{
public:
    QV_DECLARE_DESCRIPTOR(cVitrelRadioButton)

    cVitrelRadioButton(cInfSection& section, cVitrelScreen* screen, int32_t index);
    void OnMouseEvent(cVitrelInputEvent event) override;
    // No group rule, event or sound.
    bool SetChecked(bool checked) { return m_Checked = checked; }
    int32_t GetGroup() const { return m_Group; }
};
