/*
 * Runs push buttons: a mouse press starts the held state with a sound, a timestamp and events, and
 * the release ends it. While the button is held, UpdateStateImage selects the press image and also
 * fires the further repeat events, so auto-repeat advances only as often as that method is called.
 * The toggle button adds a state flipped on release; the text button passes activation, input and
 * drawing on to its text widget after the button's own handling.
 */
#include "Libs/Interface/VitrelButton.h"

#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Clock.h"

cVitrelButton::cVitrelButton(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("PressImage"))
        m_PressImage = entry->GetValue(0).Text;
    GetSoundList().AddFromKey("OnClickSound", section);
}

void cVitrelButton::UpdateSprites()
{
    cVitrelWidget::UpdateSprites();
    // The first addition sets the index, so later calls do not add the image twice.
    if (m_PressImage.IsEmpty() || m_PressImageIndex >= 0)
        return;
    m_PressImageIndex = GetImages().AddImage(m_PressImage, cString("Default"), 1);
    GetImages().PlaceSprites(GetLayout());
}

void cVitrelButton::OnActivate()
{
    cVitrelWidget::OnActivate();
    // Without this a reactivated button could still look pressed and repeat from an old press
    // time.
    m_Pressed = false;
}

void cVitrelButton::OnDeactivate()
{
    cVitrelWidget::OnDeactivate();
    m_Pressed = false;
}

void cVitrelButton::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    switch (event.Kind)
    {
    case kVitrelMouseDown:
        FireEvent(kVitrelButtonClicked);
        break;
    case kVitrelMousePressed:
        GetSounds().Play("OnClickSound");
        m_Pressed = true;
        // The monotonic clock: the processor time of the process stands still while it waits.
        m_PressTime = TimeSystem::GetTimeMs();
        m_RepeatCount = 0;
        FireEvent(kVitrelButtonPressed);
        // Listeners get one repeat at once; it is not counted in m_RepeatCount, which covers those
        // after the delay.
        FireEvent(kVitrelButtonRepeat);
        break;
    case kVitrelMouseReleased:
        m_Pressed = false;
        FireEvent(kVitrelButtonReleased);
        break;
    case kVitrelDoubleClick:
        FireEvent(kVitrelButtonDoubleClicked);
        break;
    default:
        break;
    }
    if (const int32_t own = VitrelButtonEvent(event.Kind, event.Button); own >= 0)
        FireEvent(own);
}

void cVitrelButton::UpdateStateImage()
{
    cVitrelWidget::UpdateStateImage();
    if (!m_Pressed)
        return;
    GetImages().Select(m_PressImageIndex);
    if (m_RepeatRate <= 0.0f)
        return;
    const float t = float(TimeSystem::GetTimeMs() - m_PressTime) * 0.001f;
    if (t <= m_RepeatDelay)
        return;
    // Repeats due so far: with delay 0.5, rate 10 and t = 0.75 this is int(3.5) = 3. The loop
    // catches up, so a slow frame fires several at once.
    const int32_t n = int32_t((t - m_RepeatDelay) * m_RepeatRate + 1.0f);
    while (m_RepeatCount < n)
    {
        FireEvent(kVitrelButtonRepeat);
        ++m_RepeatCount;
    }
}

void cVitrelButton::Draw()
{
    cVitrelWidget::Draw();
    FireEvent(kVitrelEventAfterDraw);
}

void cVitrelButton::Click()
{
    // Goes straight to FireEvent, so m_Pressed, the enabled check and repeat event 33 are
    // bypassed.
    for (int32_t event : {5, 11, 4, 8, 6, 12})
        FireEvent(event);
}

void cVitrelToggleButton::OnMouseEvent(cVitrelInputEvent event)
{
    // Flipped before the base call, so handlers of the release event already see the new state.
    if (IsEnabled() && event.Kind == kVitrelMouseReleased)
        m_Toggled = !m_Toggled;
    cVitrelButton::OnMouseEvent(event);
}

void cVitrelToggleButton::UpdateStateImage()
{
    cVitrelButton::UpdateStateImage();
    if (m_Toggled)
        GetImages().Select(GetPressImageIndex());
}

cVitrelTextButton::cVitrelTextButton(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelButton(section, screen, index), m_Text(std::make_unique<cVitrelText>(section, screen, index))
{
}

cVitrelTextButton::~cVitrelTextButton() = default;

void cVitrelTextButton::OnActivate()
{
    cVitrelButton::OnActivate();
    m_Text->OnActivate();
}

void cVitrelTextButton::OnDeactivate()
{
    cVitrelButton::OnDeactivate();
    m_Text->OnDeactivate();
}

void cVitrelTextButton::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelButton::OnMouseEvent(event);
    m_Text->OnMouseEvent(event);
}

void cVitrelTextButton::Draw()
{
    // The button's after-draw event fires in this call, before the text is drawn.
    cVitrelButton::Draw();
    m_Text->Draw();
}
