/*
 * Lets the user pick a whole step by clicking the track or dragging a bar, and keeps the plain
 * data of a progress bar. For the slider, StepAt turns a mouse position into a step, SetValue
 * clamps it and fires event 33 on a change, and Draw turns the step back into the bar's place.
 * Draw must have run before a press can grab the bar where it is seen, because the press is tested
 * against the sprite's last position.
 */
#include "Libs/Interface/VitrelSlider.h"

#include <cmath>

#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

cVitrelSlider::cVitrelSlider(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("BarImage"))
    {
        m_BarSprite = MakeVitrelSprite(entry->GetValue(0).Text, cVitrelImageSet::kMaterialName);
        const cTTexture* texture = GetVitrelSpriteTexture(m_BarSprite.Get());
        m_BarWidth = texture != nullptr ? texture->GetWidth() : 0;
    }
    SetSteps(ReadVitrelInt(section, "Steps", 10));
    // The range is only kept for callers; the slider's own value stays a step number from 0 to
    // m_Steps - 1.
    m_MinValue = ReadVitrelNumber(section, "MinValue", 0.0f);
    m_MaxValue = ReadVitrelNumber(section, "MaxValue", 10.0f);
    m_Value = 0;
    GetSoundList().AddFromKey("OnClickSound", section);
}

// Defined here because the header only forward-declares cTSprite, which m_BarSprite refers to.
cVitrelSlider::~cVitrelSlider() = default;

void cVitrelSlider::OnActivate()
{
    cVitrelWidget::OnActivate();
    m_Dragging = false;
}

void cVitrelSlider::SetValue(int32_t value)
{
    if (value < 0)
        value = 0;
    if (value >= m_Steps)
        value = m_Steps - 1;
    if (value == m_Value)
        return;
    // Stored ahead of the event, so handlers read the new step.
    m_Value = value;
    FireEvent(kVitrelValueChanged);
}

bool cVitrelSlider::StepAt(float x, float halfBar, int32_t& step) const
{
    const tVitrelRect* r = GetLayout().GetMainRect();
    if (r == nullptr || m_Steps <= 1)
        return false;
    const float stepWidth = (r->w - float(m_BarWidth)) / float(m_Steps - 1);
    // A track no wider than the bar has no steps (0 / 0); values beyond 32 bits are clamped later.
    if (!(stepWidth != 0.0f) || !std::isfinite(stepWidth))
        return false;
    // Adding 0.5 before the cut to an integer picks the nearest step. With a track of 120, a bar
    // of 20 and 11 steps, a step is 10 wide: 67 along gives 5.7 + 0.5 and step 6, while 63 gives
    // 5.3 + 0.5 and step 5.
    const float at = ((x - r->x) - halfBar) / stepWidth + 0.5f;
    if (!std::isfinite(at))
        return false;
    // Values too large for int32_t are pinned to its ends, as converting them would be undefined;
    // SetValue then brings them into range.
    step = at >= 2147483520.0f ? 0x7FFFFFFF : at <= -2147483520.0f ? -0x7FFFFFFF : int32_t(at);
    return true;
}

void cVitrelSlider::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    int32_t step = 0;
    switch (event.Kind)
    {
    case kVitrelMouseDown:
        if (StepAt(float(event.X), float(m_BarWidth / 2), step))
            SetValue(step);
        FireEvent(kVitrelSliderClicked);
        GetSounds().Play("OnClickSound");
        if (event.Button == 1)
            FireEvent(kVitrelSliderClickedLeft);
        else if (event.Button == 2)
            FireEvent(kVitrelSliderClickedMiddle);
        else if (event.Button == 4)
            FireEvent(kVitrelSliderClickedRight);
        break;
    case kVitrelMouseMoved:
        // Uses the exact half width, where the click above drops the fraction: a bar 21 wide gives
        // 10.5 here and 10 there.
        if (m_Dragging && m_Steps > 1 && StepAt(float(event.X), float(m_BarWidth) * 0.5f, step))
            SetValue(step);
        break;
    case kVitrelMousePressed:
        if (m_BarSprite)
        {
            const float left = m_BarSprite->m_Position.x;
            if (float(event.X) >= left && float(event.X) <= left + float(m_BarWidth))
                m_Dragging = true;
        }
        break;
    case kVitrelMouseReleased:
        m_Dragging = false;
        break;
    default:
        break;
    }
}

void cVitrelSlider::Draw()
{
    cVitrelWidget::Draw();
    const tVitrelRect* r = GetLayout().GetMainRect();
    if (m_BarSprite && r != nullptr)
    {
        // With one step there is nothing to divide by, and the bar stays at the left edge.
        const float x = m_Steps > 1 ? r->x + (r->w - float(m_BarWidth)) / float(m_Steps - 1) * float(m_Value) : r->x;
        m_BarSprite->m_Position = tVec2(x, r->y);
        m_BarSprite->Draw();
    }
    FireEvent(kVitrelEventAfterDraw);
}

cVitrelProgressBar::cVitrelProgressBar(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    // Taken as read, without the slider's minimum of 1, so a caller must check for zero before
    // dividing by it.
    m_Steps = ReadVitrelInt(section, "Steps", 10);
    m_MinValue = ReadVitrelNumber(section, "MinValue", 0.0f);
    m_MaxValue = ReadVitrelNumber(section, "MaxValue", 10.0f);
    m_Color = ReadVitrelColor(section.FindEntry("Color"));
    m_Value = 0;
}

void cVitrelProgressBar::OnMouseEvent(cVitrelInputEvent event)
{
    if (IsEnabled())
        cVitrelWidget::OnMouseEvent(event);
}
