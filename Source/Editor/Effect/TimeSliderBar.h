// cTimeSliderBar: the effect editor's bar at the bottom of the main frame, one time slider (control 29900,
// "Vorn::CTimeSlider") filling it. The slider's changes arrive as kTimeSliderNotify and become changes of the
// previewed effect's template (its time range; in "T.Scale" also its parts' ranges, so that they keep their
// times) and of the preview's time; play and stop start and stop the mode's preview clock. The slider's
// range is the preview's play range; its limits are the view of 0 to 600 seconds. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Editor/Controls/TimeSlider.h"
#include "Platform/Ui/ControlBars.h"

class cEffectAppMode;

class cTimeSliderBar : public Platform::ControlBar
{
public:
    static constexpr int32_t kBarId = 29002;
    static constexpr int32_t kSliderId = 29900;
    // The template's size in dialog units.
    static constexpr int32_t kTemplateWidth = 291;
    static constexpr int32_t kTemplateHeight = 27;

    explicit cTimeSliderBar(cEffectAppMode& mode);
    ~cTimeSliderBar() override;

    // The bar (a child of the frame, docking at the bottom) and its slider; false when a window fails.
    bool Create(Platform::WindowId parent);

    // The play range (the slider's range) and the time.
    void GetPlayRange(float& start, float& end) const;
    float GetTime() const;
    // Moves the slider and does what its time notification does.
    void SetTime(float time);
    // Time 0, view 0 to 600, range and play range 0 to length.
    void SetLength(float length);
    // The range and play range shown, without a notification.
    void ShowRange(float start, float end);

    // The slider's notification (wParam: code << 16 | control id); always answers 0.
    intptr_t OnSliderNotify(uintptr_t wParam);

    Vorn::CTimeSlider& GetSlider() { return *m_Slider; }
    Platform::UiPoint GetFixedSize(bool horizontal) const override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    void OnRangeChanged();

    cEffectAppMode& m_Mode;
    std::unique_ptr<Vorn::CTimeSlider> m_Slider;
};
