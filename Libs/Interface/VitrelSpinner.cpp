/*
 * Keeps a number that two button widgets step and that dragging off them changes continuously. The
 * constructor only stores settings and widget names; UpdateSprites turns the names into handlers
 * and a text widget, so the screen must already hold those widgets. The buttons' events then
 * change m_ActValue, and each change ends in Update, which clamps, shows and announces it. A drag
 * is measured from m_DragRefY and m_DragStartValue, which are set anew when the pointer leaves the
 * buttons.
 */
#include "Libs/Interface/VitrelSpinner.h"

#include <cmath>
#include <cstdio>

#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/InputState.h"

namespace
{
cString ReadText(cInfSection& section, const char* key)
{
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr ? VitrelValueText(*entry) : cString();
}

int32_t NowMs() { return int32_t(uint32_t(uint64_t(TimeSystem::GetTimeMs()))); }

// Truncated toward zero; held to 32 bits first ("%d" of a larger number is undefined).
int32_t Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483520 is the largest float below 2^31; the next one up would no longer fit an int32_t.
    if (value >= 2147483520.0f)
        return 0x7FFFFFFF;
    if (value <= -2147483648.0f)
        return int32_t(-0x7FFFFFFF - 1);
    return int32_t(value);
}
} // namespace

cVitrelSpinner::cVitrelSpinner(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    m_ClickStep = ReadVitrelNumber(section, "ClickStep", 1.0f);
    m_MouseMoveStep = ReadVitrelNumber(section, "MouseMoveStep", 1.0f);
    m_MinValue = ReadVitrelNumber(section, "MinValue", 1.0f);
    // Stored as read: neither this nor SetActValue clamps or shows the value, which waits for the
    // next Update.
    m_ActValue = ReadVitrelNumber(section, "ActValue", 1.0f);
    m_MaxValue = ReadVitrelNumber(section, "MaxValue", 1.0f);
    m_UpButton = ReadText(section, "UpButton");
    m_DownButton = ReadText(section, "DownButton");
    if (cInfEntry* entry = section.FindEntry("DelayTime"))
        m_DelayTime = entry->GetValueAsInt(0);
    m_Text = ReadText(section, "Text");
    m_OverButtons = 0;
    m_TextWidget = nullptr;
}

int32_t cVitrelSpinner::Bind(const cString& name, bool up)
{
    if (name.IsEmpty())
        return -1;
    cVitrelWidget* button = GetScreen() != nullptr ? GetScreen()->FindWidget(name) : nullptr;
    if (button == nullptr)
    {
        ReportVitrelMissingWidget(*this, up ? "UpButton" : "DownButton", name);
        return -1;
    }
    const auto call = [this](void (cVitrelSpinner::*handler)()) { return new cVitrelCall(this, [this, handler] { (this->*handler)(); }); };
    // A text widget fires 4 for a mouse-down message and 5 for a pressed one, so a click and a
    // press reach separate handlers.
    button->ReplaceEventHandler(4, call(up ? &cVitrelSpinner::OnUpClick : &cVitrelSpinner::OnDownClick));
    button->ReplaceEventHandler(5, call(up ? &cVitrelSpinner::OnUpPress : &cVitrelSpinner::OnDownPress));
    button->ReplaceEventHandler(kVitrelEventMouseEntered, call(&cVitrelSpinner::OnButtonEnter));
    button->ReplaceEventHandler(kVitrelEventMouseLeft, call(&cVitrelSpinner::OnButtonLeave));
    button->ReplaceEventHandler(kVitrelEventMouseMoved, call(&cVitrelSpinner::OnButtonMove));
    return button->GetIndex();
}

void cVitrelSpinner::UpdateSprites()
{
    // The images are not placed again: the binding replaces the base step.
    m_UpIndex = Bind(m_UpButton, true);
    m_DownIndex = Bind(m_DownButton, false);
    m_TextWidget = nullptr;
    if (!m_Text.IsEmpty())
    {
        cVitrelWidget* widget = GetScreen() != nullptr ? GetScreen()->FindWidget(m_Text) : nullptr;
        // The cast gives null both for an unknown name and for a widget of another kind, so either
        // is reported as missing.
        m_TextWidget = dynamic_cast<cVitrelText*>(widget);
        if (m_TextWidget == nullptr)
            ReportVitrelMissingWidget(*this, "Text", m_Text);
    }
}

float cVitrelSpinner::PointerY() const
{
    IInputQuery* input = GetInputQuery();
    return input != nullptr ? input->ScreenPosition().y : 0.0f;
}

bool cVitrelSpinner::IsOverButtons()
{
    IInputQuery* input = GetInputQuery();
    const tVec2 pointer = input != nullptr ? tVec2(input->ScreenPosition().x, input->ScreenPosition().y) : tVec2::Zero;
    const int32_t under = GetScreen() != nullptr ? GetScreen()->GetHitIndex().HitTest(pointer.x, pointer.y) : -1;
    if (under == m_UpIndex || under == m_DownIndex)
    {
        m_OverButtons = 1;
        return true;
    }
    // Only the first call after leaving sets the drag's start; the count is then 0, so later calls
    // keep measuring from the same point.
    if (m_OverButtons != 0)
    {
        m_DragRefY = pointer.y;
        m_DragStartValue = m_ActValue;
        m_OverButtons = 0;
    }
    return false;
}

void cVitrelSpinner::OnPress(float step)
{
    if (IsOverButtons())
    {
        m_ActValue += step;
        m_LastStepTime = NowMs();
    }
    else
        m_ActValue = m_DragStartValue - (m_DragRefY - PointerY()) * m_MouseMoveStep;
    Update();
}

void cVitrelSpinner::OnClick(float step)
{
    // A click soon after a press that already stepped must not step again. With a delay of 500, a
    // click 300 ms after the press adds nothing, one after 501 ms adds a step.
    if (NowMs() - m_LastStepTime > m_DelayTime)
        m_ActValue += step;
    Update();
}

void cVitrelSpinner::OnButtonLeave()
{
    --m_OverButtons;
    m_DragRefY = PointerY();
    m_DragStartValue = m_ActValue;
}

void cVitrelSpinner::OnButtonMove()
{
    if (IsOverButtons())
        return;
    // Computed from the drag's start, not added to the last value, so clamping does not shift the
    // drag. With a step of 0.5, moving from y 200 to 190 gives the start value plus 5.
    m_ActValue = m_DragStartValue + (m_DragRefY - PointerY()) * m_MouseMoveStep;
    Update();
}

void cVitrelSpinner::Update()
{
    // The maximum is applied last, so it wins if the two limits cross.
    if (m_ActValue < m_MinValue)
        m_ActValue = m_MinValue;
    if (m_ActValue > m_MaxValue)
        m_ActValue = m_MaxValue;
    if (m_TextWidget != nullptr)
    {
        // Sixteen characters suffice: the longest result, -2147483648, takes eleven and the
        // terminator.
        char text[16];
        std::snprintf(text, sizeof(text), "%d", Truncate(m_ActValue));
        m_TextWidget->SetText(cWString(text));
    }
    FireEvent(kUpdated);
}
