/*
 * Turns clicks, drags, wheel movement and presses on named button widgets into a position among
 * m_Steps steps. The constructors read the section; UpdateSprites then finds the buttons by name
 * and hooks Step to them, so the screen must hold them by that time. Those inputs end in SetValue,
 * which clamps, stores and announces a change. The vertical bar keeps a fractional value, and its
 * Draw leaves the bar's top in m_BarTop for the next press to be tested against; the horizontal
 * bar keeps whole steps. The wheel moves only the root's current wheel target, which a bar becomes
 * by gaining focus or stepping.
 */
#include "Libs/Interface/VitrelScrollBar.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// One flag for the whole process, shared by both kinds of bar: after the first missing name,
// further ones stay silent.
std::atomic<bool> g_ReportedScrollName{false};

// A missing key gives an empty name, which FindNamed takes as "no such widget" without a report.
cString ReadText(cInfSection& section, const char* key)
{
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr ? entry->GetValue(0).Text : cString();
}

// At least 1, so m_Steps - 1 is never negative as the upper limit of a value.
int32_t ReadSteps(cInfSection& section)
{
    cInfEntry* entry = section.FindEntry("Steps");
    const int32_t steps = entry != nullptr ? entry->GetValueAsInt(0) : 10;
    return steps < 1 ? 1 : steps;
}

// Zero stands for "no centre given": the constructors then skip their centre correction.
tVec2 ReadCenter(cInfSection& section)
{
    cInfEntry* entry = section.FindEntry("BarImageCenter");
    return entry != nullptr ? tVec2(entry->GetNumber(0), entry->GetNumber(1)) : tVec2::Zero;
}

// Converting a float outside the int32_t range is undefined, so the value is clamped first;
// 2147483520 is the largest float below 2^31. NaN and infinities give 0.
int32_t TruncateToInt(float value)
{
    return std::isfinite(value) ? int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f)) : 0;
}

// The named widget of the scroll bar's screen; a missing one is reported once and skipped.
cVitrelWidget* FindNamed(cVitrelWidget& owner, const cString& name)
{
    if (name.IsEmpty() || owner.GetScreen() == nullptr)
        return nullptr;
    cVitrelWidget* widget = owner.GetScreen()->FindWidget(name);
    if (widget == nullptr && !g_ReportedScrollName.exchange(true))
    {
        const cString line = cString("Vitrel: the scroll bar ") + owner.GetName() + cString(" names ") + name +
                             cString(", which its screen does not hold\n");
        Platform::DebugOutput(line.GetText());
    }
    return widget;
}

} // namespace

cVitrelScrollBar::cVitrelScrollBar(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("BarImage"))
    {
        GetImages().AddImage(entry->GetValue(0).Text, cString("BarImage"), 1);
        m_BarSprite = GetImages().FindSprite(cString("BarImage"));
    }
    m_Steps = ReadSteps(section);
    m_UpButton = ReadText(section, "UpButton");
    m_DownButton = ReadText(section, "DownButton");
    m_Background = ReadText(section, "Background");
    if (cInfEntry* entry = section.FindEntry("UsesWheel"))
        m_UsesWheel = entry->GetValueAsInt(0) != 0;
    m_BarImageCenter = ReadCenter(section);
    m_Value = 0.0f;
    // The bar's length is the height of its picture; without a texture it is 0 and the whole track
    // counts as travel.
    if (m_BarSprite)
    {
        const cTMaterial* material = m_BarSprite->GetMaterial().Get();
        const cTTexture* texture = material != nullptr ? material->m_Textures[cVitrelImageSet::kTextureSlot].Get() : nullptr;
        m_BarHeight = texture != nullptr ? texture->GetHeight() : 0;
    }
    GetSoundList().AddFromKey("OnClickSound", section);
    // The centre is re-expressed relative to the middle of the track's width, and the part of the
    // picture above it is taken off the bar's length: height 40 with centre y 8 leaves 32. This
    // has to precede the scaling below, as both numbers are still unscaled here.
    if (m_BarImageCenter.x != 0.0f || m_BarImageCenter.y != 0.0f)
    {
        const tVitrelRect* rect = GetLayout().GetMainRect();
        m_BarImageCenter.x -= (rect != nullptr ? rect->w : 0.0f) * 0.5f;
        m_BarHeight = TruncateToInt(float(m_BarHeight) - m_BarImageCenter.y);
    }
    if (!GetLayout().Scales)
    {
        m_BarImageCenter.x *= VitrelScales().InterfaceX;
        m_BarImageCenter.y *= VitrelScales().InterfaceY;
        m_BarHeight = TruncateToInt(float(m_BarHeight) * VitrelScales().InterfaceY);
    }
    // Added to the list directly, since AddEventHandler would replace the handler the screen
    // already has for this event. The call carries this bar as its owner, which is how the
    // destructor finds it again.
    if (m_UsesWheel && screen != nullptr)
        screen->GetEvents().AddListener(kVitrelScreenWheel, cEventListener::kAnySubId,
                                        new cVitrelCall(this, [this] { OnWheel(); }));
    m_PageSize = 1000;
}

cVitrelScrollBar::~cVitrelScrollBar()
{
    // The listener captured this bar, so it must be withdrawn before the bar is gone.
    if (m_UsesWheel && GetScreen() != nullptr)
        GetScreen()->RemoveEventHandlers(kVitrelScreenWheel, this);
    // The root's wheel target is a plain pointer: it must not outlive the bar.
    if (cVitrel* root = cVitrel::Instance(); root != nullptr && root->GetWheelTarget() == this)
        root->SetWheelTarget(nullptr);
}

// Hooks the up button to Step(-1) and the down button to Step(1). Handlers are replaced, not
// added, so a second call does not make one press step twice.
void cVitrelScrollBar::UpdateSprites()
{
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        const int32_t d = pass == 0 ? -1 : 1;
        cVitrelWidget* widget = FindNamed(*this, pass == 0 ? m_UpButton : m_DownButton);
        if (widget == nullptr)
            continue;
        if (auto* button = dynamic_cast<cVitrelButton*>(widget))
            button->SetRepeatRate(8.0f);
        widget->ReplaceEventHandler(kVitrelScrollChanged, new cVitrelCall(this, [this, d] { Step(d); }));
    }
}

void cVitrelScrollBar::OnActivate()
{
    cVitrelWidget::OnActivate();
    // A release that came while the bar was inactive was not seen here, so a drag must not survive
    // into the next activation.
    m_Dragging = false;
}

void cVitrelScrollBar::OnDeactivate()
{
    if (cVitrel* root = cVitrel::Instance(); root != nullptr && root->GetWheelTarget() == this)
        root->SetWheelTarget(nullptr);
}

// Shows or hides the two buttons and the background along with the bar, looking each up by name
// every time; names that are empty or not found are skipped.
void cVitrelScrollBar::ForNamed(bool activate)
{
    // Bars that name each other (or themselves) would carry each other for ever.
    if (m_Carrying)
        return;
    m_Carrying = true;
    for (const cString* name : {&m_UpButton, &m_DownButton, &m_Background})
        if (cVitrelWidget* widget = FindNamed(*this, *name))
            widget->Show(activate);
    m_Carrying = false;
}

void cVitrelScrollBar::Activate()
{
    cVitrelWidget::Activate();
    ForNamed(true);
}

void cVitrelScrollBar::Deactivate()
{
    cVitrelWidget::Deactivate();
    ForNamed(false);
}

void cVitrelScrollBar::SetValue(float value)
{
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(value >= 0.0f))
        value = 0.0f;
    if (value >= float(m_Steps - 1))
        value = float(m_Steps - 1);
    if (value == m_Value)
        return;
    // Stored before the event fires, so a handler that reads GetValue gets the new position.
    m_Value = value;
    FireEvent(kVitrelScrollChanged);
}

// Rounds to the nearest whole step, adds d and stops half a step short. From 0, steps of 1 give
// 0.5, 1.5, 2.5; from 2.5 a step of -1 gives k = 3 and then 1.5. SetValue cuts off the ends, so
// 0.5 going down lands on 0.
void cVitrelScrollBar::Step(int32_t d)
{
    if (cVitrel* root = cVitrel::Instance())
        root->SetWheelTarget(this);
    const int32_t k = int32_t(m_Value + 0.5f);
    SetValue(float(k + d) - 0.5f);
}

void cVitrelScrollBar::OnWheel()
{
    cVitrel* root = cVitrel::Instance();
    // The screen's wheel event reaches each bar that listens on it; this check lets just the one
    // holding the wheel move.
    if (!IsVisible() || !IsEnabled() || root == nullptr || root->GetWheelTarget() != this)
        return;
    // A movement of 120 makes 3 steps, limited to a third of the page but at least 1: page size 6
    // allows 2, the default 1000 allows 333. The sign is turned below, so a positive movement
    // lowers the value.
    int32_t d = root->GetLastWheel() / 40;
    const int32_t limit = std::max(1, m_PageSize / 3);
    d = std::clamp(d, -limit, limit);
    Step(-d);
}

bool cVitrelScrollBar::ValueAt(float y, float& value) const
{
    const tVitrelRect* r = GetLayout().GetMainRect();
    // A track no longer than its bar has no steps to move between.
    if (r == nullptr || m_Steps <= 1 || r->h - float(m_BarHeight) <= 0.0f)
        return false;
    // The inverse of the placement in Draw. With a track of 220, a bar of 20 and 11 steps, one
    // step is 20 long; a point 110 below the top gives (110 - 10) / 20 = 5, and Draw then puts the
    // bar at 100 to 120. Points near the ends give values out of range, which SetValue clamps.
    value = ((y - r->y) - float(m_BarHeight) * 0.5f) / ((r->h - float(m_BarHeight)) / float(m_Steps - 1));
    return std::isfinite(value);
}

void cVitrelScrollBar::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    float value = 0.0f;
    switch (event.Kind)
    {
    case kVitrelMouseDown:
        // The value moves first, so handlers of the click events below already see the new
        // position.
        if (ValueAt(float(event.Y), value))
            SetValue(value);
        FireEvent(4);
        GetSounds().Play("OnClickSound");
        // Event 4 fires for any button; these add one per button, with the numbers of
        // eVitrelSliderEvent: 1 gives 8 (left), 2 gives 10 (middle), 4 gives 9 (right).
        if (event.Button == 1 || event.Button == 2 || event.Button == 4)
            FireEvent(event.Button == 1 ? 8 : event.Button == 2 ? 10 : 9);
        break;
    case kVitrelMouseMoved:
        if (m_Dragging && ValueAt(float(event.Y), value))
            SetValue(value);
        break;
    case kVitrelMousePressed:
        // Dragging starts only on the bar itself, at the place where Draw last put it.
        if (m_BarSprite && float(event.Y) >= m_BarTop && float(event.Y) <= m_BarTop + float(m_BarHeight))
            m_Dragging = true;
        break;
    case kVitrelMouseReleased:
        m_Dragging = false;
        break;
    case kVitrelFocusGained:
        if (cVitrel* root = cVitrel::Instance())
            root->SetWheelTarget(this);
        break;
    default:
        break;
    }
}

void cVitrelScrollBar::Draw()
{
    cVitrelWidget::Draw();
    const tVitrelRect* r = GetLayout().GetMainRect();
    if (m_BarSprite && r != nullptr)
    {
        // A single step would divide by zero, so the bar then rests at the top of the track.
        m_BarTop = m_Steps > 1 ? r->y + (r->h - float(m_BarHeight)) / float(m_Steps - 1) * m_Value : r->y;
        m_BarSprite->m_Position = tVec2(r->x - m_BarImageCenter.x, m_BarTop - m_BarImageCenter.y);
        m_BarSprite->Draw();
    }
    FireEvent(kVitrelEventAfterDraw);
}

cVitrelHorizontalScrollBar::cVitrelHorizontalScrollBar(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    m_Steps = ReadSteps(section);
    m_LeftButton = ReadText(section, "LeftButton");
    m_RightButton = ReadText(section, "RightButton");
    m_BarImageCenter = ReadCenter(section);
    m_Value = 0;
    GetSoundList().AddFromKey("OnClickSound", section);
    if (m_BarImageCenter.x != 0.0f || m_BarImageCenter.y != 0.0f)
    {
        const tVitrelRect* rect = GetLayout().GetMainRect();
        m_BarImageCenter.x -= (rect != nullptr ? rect->w : 0.0f) * 0.5f;
        m_BarWidth = TruncateToInt(float(m_BarWidth) - m_BarImageCenter.x);
    }
    if (!GetLayout().Scales)
    {
        m_BarImageCenter.x *= VitrelScales().InterfaceX;
        m_BarImageCenter.y *= VitrelScales().InterfaceY;
        m_BarWidth = TruncateToInt(float(m_BarWidth) * VitrelScales().InterfaceX);
    }
}

void cVitrelHorizontalScrollBar::UpdateSprites()
{
    // The buttons are hooked on event 4, their click, and each click moves one whole step; the
    // vertical bar uses event 33 and a repeat rate instead.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        const int32_t d = pass == 0 ? -1 : 1;
        if (cVitrelWidget* widget = FindNamed(*this, pass == 0 ? m_LeftButton : m_RightButton))
            widget->ReplaceEventHandler(4, new cVitrelCall(this, [this, d] { Step(d); }));
    }
}

void cVitrelHorizontalScrollBar::ForNamed(bool activate)
{
    // Bars that name each other (or themselves) would carry each other for ever.
    if (m_Carrying)
        return;
    m_Carrying = true;
    for (const cString* name : {&m_LeftButton, &m_RightButton})
        if (cVitrelWidget* widget = FindNamed(*this, *name))
            widget->Show(activate);
    m_Carrying = false;
}

void cVitrelHorizontalScrollBar::Activate()
{
    cVitrelWidget::Activate();
    ForNamed(true);
}

void cVitrelHorizontalScrollBar::Deactivate()
{
    cVitrelWidget::Deactivate();
    ForNamed(false);
}

void cVitrelHorizontalScrollBar::SetValue(int32_t value)
{
    // std::clamp needs its lower bound not above the upper one; this holds because ReadSteps and
    // SetSteps keep m_Steps at 1 or more.
    value = std::clamp(value, 0, m_Steps - 1);
    if (value == m_Value)
        return;
    m_Value = value;
    FireEvent(kVitrelScrollChanged);
}

void cVitrelHorizontalScrollBar::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    if (event.Kind != kVitrelMouseDown)
        return;
    const tVitrelRect* r = GetLayout().GetMainRect();
    if (r != nullptr && m_Steps > 1 && r->w - float(m_BarWidth) > 0.0f)
    {
        const float value = ((float(event.X) - r->x) - float(m_BarWidth / 2)) / ((r->w - float(m_BarWidth)) / float(m_Steps - 1));
        // Drops the fraction instead of rounding: with 10 units a step, a point 57 along a track
        // with bar width 0 gives 5.7 and so step 5.
        SetValue(TruncateToInt(value));
    }
    FireEvent(4);
    GetSounds().Play("OnClickSound");
    if (event.Button == 1 || event.Button == 2 || event.Button == 4)
        FireEvent(event.Button == 1 ? 8 : event.Button == 2 ? 10 : 9);
}

void cVitrelHorizontalScrollBar::Draw()
{
    cVitrelWidget::Draw();
    FireEvent(kVitrelEventAfterDraw);
}
