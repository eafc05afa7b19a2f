/*
 * Links one time slider to the previewed effect, in both directions. Calls such as SetLength and
 * ShowRange fill a whole timeline and hand it to the slider, while changes made on the slider come
 * in through WindowProc and OnSliderNotify, which pass them to the mode or to the effect's
 * template. The bar keeps no copy of time or range: getters and handlers read the slider anew.
 * Without a previewed template a range change has no effect beyond the slider itself.
 */
#include "Source/Editor/Effect/TimeSliderBar.h"

#include <algorithm>

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/SubEffect.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Platform/Ui/Framework.h"
#include "Source/Editor/Effect/EffectAppMode.h"

namespace
{
// The least upper limit of the slider, in seconds: a length of 20 gives a limit of 600, a length
// of 900 gives 900.
constexpr float kSliderViewEnd = 600.0f;

// Walks from the effect system over the preview to its effect. A missing link gives null, and so
// does a template that is no cEffectSystemBase, because the pointer cast then fails.
cEffectSystemBase* PreviewedTemplate()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || system->GetEffectPreview() == nullptr)
        return nullptr;
    cEffect* effect = system->GetEffectPreview()->GetEffect();
    return effect != nullptr ? dynamic_cast<cEffectSystemBase*>(effect->GetTemplate()) : nullptr;
}
} // namespace

cTimeSliderBar::cTimeSliderBar(cEffectAppMode& mode) : m_Mode(mode), m_Slider(std::make_unique<Vorn::CTimeSlider>())
{
    Vorn::tTimeline timeline;
    m_Slider->SetTimeline(timeline);
}

cTimeSliderBar::~cTimeSliderBar()
{
    // The slider's window goes before the bar that is its parent. Both go while m_Slider still
    // exists, since WindowProc uses it for messages that arrive during the teardown.
    m_Slider->DestroyWindow();
    DestroyWindow();
}

bool cTimeSliderBar::Create(Platform::WindowId parent)
{
    if (!CreateBar(parent, "TimeSlider", Platform::kDockBottom | Platform::kBarBorderTop, kBarId))
        return false;
    EnableDocking(Platform::kDockBottom);
    const Platform::UiPoint size = GetFixedSize(true);
    // The slider is one unit lower than the bar's fixed height: 27 * 2 = 54 for the bar, 53 for
    // the slider.
    return m_Slider->CreateSlider(GetHandle(), kSliderId, Platform::UiRect{0, 0, size.x, size.y - 1});
}

// The argument is ignored, so the size is the same for either direction. Without a parent, or when
// its client area cannot be read, the width falls back to 291 * 2 = 582.
Platform::UiPoint cTimeSliderBar::GetFixedSize(bool) const
{
    // As wide as the main window's client area, as high as the template.
    Platform::UiRect client;
    int32_t width = kTemplateWidth * 2;
    const Platform::WindowId parent = GetParent();
    if (parent != Platform::kNoWindow)
        if (Platform::WindowObject* frame = Platform::WindowObject::FromHandle(parent);
            frame != nullptr && frame->GetClientRect(client))
            width = client.right - client.left;
    return Platform::UiPoint{width, kTemplateHeight * 2};
}

intptr_t cTimeSliderBar::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == Vorn::kTimeSliderNotify)
        return OnSliderNotify(wParam);
    // A size message can come before Create has made the slider's window, hence the handle check.
    // The message still goes on to the base class afterwards.
    if (message == Platform::kMessageSize && m_Slider->GetHandle() != Platform::kNoWindow)
    {
        const Platform::UiPoint size = GetFixedSize(true);
        Platform::UiRect own;
        GetClientRect(own);
        m_Slider->SetWindowPosition(Platform::kNoWindow, 0, 0, size.x, own.bottom - own.top,
                                    Platform::kPlaceNoZOrder);
    }
    return ControlBar::WindowProc(message, wParam, lParam);
}

void cTimeSliderBar::GetPlayRange(float& start, float& end) const
{
    start = m_Slider->GetRangeMin();
    end = m_Slider->GetRangeMax();
}

float cTimeSliderBar::GetTime() const
{
    return m_Slider->GetCurrentTime();
}

void cTimeSliderBar::SetTime(float time)
{
    m_Slider->SetCurrentTime(time);
    // A slider with a window tells its bar itself.
    if (m_Slider->GetHandle() == Platform::kNoWindow)
        OnSliderNotify(uintptr_t(Vorn::TSN_TIME_CHANGED) << 16 | uintptr_t(kSliderId));
}

void cTimeSliderBar::SetLength(float length)
{
    Vorn::tTimeline timeline;
    timeline.current = 0.0f;
    timeline.limitLow = 0.0f;
    timeline.limitHigh = std::max(kSliderViewEnd, length);
    timeline.rangeMin = 0.0f;
    timeline.rangeMax = length;
    timeline.viewStart = 0.0f;
    timeline.viewEnd = length;
    m_Slider->SetTimeline(timeline);
}

void cTimeSliderBar::ShowRange(float start, float end)
{
    Vorn::tTimeline timeline;
    // std::clamp needs its bounds in order, so they are sorted first in case start lies after end.
    // A time of 12 with a range of 2 to 8 becomes 8.
    timeline.current = std::clamp(m_Slider->GetCurrentTime(), std::min(start, end), std::max(start, end));
    timeline.limitLow = std::min(0.0f, start);
    timeline.limitHigh = std::max(kSliderViewEnd, end);
    timeline.rangeMin = start;
    timeline.rangeMax = end;
    timeline.viewStart = start;
    timeline.viewEnd = end;
    m_Slider->SetTimeline(timeline);
}

intptr_t cTimeSliderBar::OnSliderNotify(uintptr_t wParam)
{
    // The low 16 bits hold the control id and the high 16 bits the code; another control's
    // notification is dropped.
    if ((wParam & 0xFFFFu) != uintptr_t(kSliderId))
        return 0;
    switch (int32_t((wParam >> 16) & 0xFFFFu))
    {
    case Vorn::TSN_RANGE_CHANGED: OnRangeChanged(); break;
    case Vorn::TSN_TIME_CHANGED:
        m_Mode.SetManualTime(m_Slider->GetCurrentTime());
        break;
    case Vorn::TSN_PLAY_STOPPED: m_Mode.StopPreview(); break;
    case Vorn::TSN_PLAY_STARTED: m_Mode.PlayPreview(); break;
    default: break;
    }
    return 0;
}

void cTimeSliderBar::OnRangeChanged()
{
    cEffectSystemBase* effectBase = PreviewedTemplate();
    if (effectBase == nullptr)
        return;
    const float start = m_Slider->GetRangeMin();
    const float end = m_Slider->GetRangeMax();
    // A range of no length has no scale: the parts keep their times rather than become infinite.
    if (m_Slider->IsScalingKeys() && end != start)
    {
        // The template's duration is a range of lengths; the slider showed 0 to the longest.
        const tVec2& old = effectBase->GetDuration();
        // Must be worked out before SetDuration below replaces the old range. Going from 10 to 20
        // seconds gives 0.5: a part at 0.2 to 0.4 of 10 seconds becomes 0.1 to 0.2 of 20, which is
        // still 2 to 4 seconds.
        const float factor = std::max(old.x, old.y) / (end - start);
        for (int32_t i = 0; i < effectBase->GetSubEffectBaseCount(); ++i)
            if (cSubEffectBase* part = effectBase->GetSubEffectBaseAt(i))
                part->SetDuration(part->GetDuration() * factor);
    }
    effectBase->SetDuration(tVec2(start, end));
}
