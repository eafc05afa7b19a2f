// cHUDControl: the small base of the controls bound to one widget of "InGameUI" (the command buttons, the
// behaviour selectors with their lights, the compass needle). It has no descriptor of its own. Main thread
// only.
#pragma once

#include "Libs/Objects/ReferencedObject.h"

class cHUDControl : public cReferencedObject
{
public:
    cHUDControl() = default;
    cHUDControl(const cHUDControl&) = delete;
    cHUDControl& operator=(const cHUDControl&) = delete;

    virtual void SetVisible(bool visible) { m_Visible = visible; }
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual bool IsVisible() const { return m_Visible; }
    virtual bool IsEnabled() const { return m_Enabled; }
    virtual void Update() {}

protected:
    bool m_Visible = true;
    bool m_Enabled = false;
};
