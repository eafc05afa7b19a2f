/*
 * Tests the bar that links a time slider to the effect shown in the effect editor. Two tests set
 * values on the slider or bar, send a notification to OnSliderNotify and read the result from the
 * effect's durations or the editor mode; the third calls the bar directly. The fixture builds one
 * effect that lasts from 0 to 2 and has two sub-effects, and stops its preview so that playing
 * starts only on request.
 */
#include <gtest/gtest.h>

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/SEShockWave.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Effect/TimeSliderBar.h"

namespace
{
class TimeSliderBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The system comes first because GetSystem is used below. The settings path is set before
        // Enter, so that the mode's settings file lies in the temporary folder.
        InstallEffectSystem();
        m_Mode.SetSettingsFileName(cString((m_Folder.GetPath() + "/EffectEditor.inf").c_str()));
        auto* base = new cEffectSystemBase();
        base->SetName(cString("Spark"));
        for (const tVec2& range : {tVec2(0.25f, 0.5f), tVec2(0.0f, 1.0f)})
        {
            auto* part = new cSEBShockWave();
            part->SetDuration(range);
            base->AddSubEffectBase(part, -1);
        }
        base->SetDuration(tVec2(0.0f, 2.0f));
        cEffectSystem::GetSystem()->AddEffectBase(base);
        m_Base = base;
        m_Mode.Enter(cString());
        m_Mode.ShowTemplate(cString("Spark"));
        m_Mode.StopPreview();
    }
    void TearDown() override
    {
        // The mode leaves while the effect server is still installed; clearing the two static
        // pointers afterwards keeps them out of the next test.
        m_Mode.Leave();
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
    }

    static uintptr_t Notification(int32_t code, int32_t id = cTimeSliderBar::kSliderId)
    {
        // The code goes above the low 16 bits and the control id into them, as in the WM_COMMAND
        // word of Windows; an id over 0xFFFF would spill into the code.
        return uintptr_t(code) << 16 | uintptr_t(id);
    }

    Platform::TemporaryDirectory m_Folder;
    cEffectAppMode m_Mode;
    cEffectSystemBase* m_Base = nullptr;
};

TEST_F(TimeSliderBar, ANewRangeScalesTheSubEffectsOnlyInScaleMode)
{
    struct tCase
    {
        const char* what;
        bool scale;
        tVec2 range;
        tVec2 firstPart;
        tVec2 secondPart;
        tVec2 effect;
    };
    // In scale mode the parts' times are multiplied by old length over new length: 2 / 4 = 0.5
    // turns 0.25-0.5 into 0.125-0.25. For 0-1 the factor is 2, and the second part's end, 1 * 2,
    // is held at 1.
    const tCase cases[] = {
        {"T.Add 0-4", false, {0.0f, 4.0f}, {0.25f, 0.5f}, {0.0f, 1.0f}, {0.0f, 4.0f}},
        {"T.Scale 0-4", true, {0.0f, 4.0f}, {0.125f, 0.25f}, {0.0f, 0.5f}, {0.0f, 4.0f}},
        {"T.Scale 0-1", true, {0.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}},
        // No length has no scale: the parts keep their times.
        {"T.Scale 2-2", true, {2.0f, 2.0f}, {0.25f, 0.5f}, {0.0f, 1.0f}, {2.0f, 2.0f}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case before has changed these times, so each case sets them again.
        m_Base->SetDuration(tVec2(0.0f, 2.0f));
        m_Base->GetSubEffectBaseAt(0)->SetDuration(tVec2(0.25f, 0.5f));
        m_Base->GetSubEffectBaseAt(1)->SetDuration(tVec2(0.0f, 1.0f));
        cTimeSliderBar& bar = m_Mode.GetSliderBar();
        bar.GetSlider().SetScalingKeys(c.scale);
        bar.ShowRange(c.range.x, c.range.y);
        EXPECT_EQ(bar.OnSliderNotify(Notification(Vorn::TSN_RANGE_CHANGED)), 0);
        const tVec2 first = m_Base->GetSubEffectBaseAt(0)->GetDuration();
        const tVec2 second = m_Base->GetSubEffectBaseAt(1)->GetDuration();
        EXPECT_FLOAT_EQ(first.x, c.firstPart.x);
        EXPECT_FLOAT_EQ(first.y, c.firstPart.y);
        EXPECT_FLOAT_EQ(second.x, c.secondPart.x);
        EXPECT_FLOAT_EQ(second.y, c.secondPart.y);
        EXPECT_FLOAT_EQ(m_Base->GetDuration().x, c.effect.x);
        EXPECT_FLOAT_EQ(m_Base->GetDuration().y, c.effect.y);
    }
}

TEST_F(TimeSliderBar, OnlyTheSlidersNotificationsCountAndPlayAndStopDriveThePreview)
{
    cTimeSliderBar& bar = m_Mode.GetSliderBar();
    bar.GetSlider().SetScalingKeys(false);
    bar.ShowRange(0.0f, 4.0f);
    // Another control's notification changes nothing.
    EXPECT_EQ(bar.OnSliderNotify(Notification(Vorn::TSN_RANGE_CHANGED, 1234)), 0);
    // ShowRange alone moved only the slider, so the effect still ends at 2.
    EXPECT_FLOAT_EQ(m_Base->GetDuration().y, 2.0f);

    // The notification carries only a code and an id, so the time has to be on the slider before
    // it is sent.
    bar.GetSlider().SetCurrentTime(1.5f);
    bar.OnSliderNotify(Notification(Vorn::TSN_TIME_CHANGED));
    EXPECT_FLOAT_EQ(m_Mode.GetManualTime(), 1.5f);
    bar.OnSliderNotify(Notification(Vorn::TSN_PLAY_STARTED));
    EXPECT_TRUE(m_Mode.IsPlaying());
    bar.OnSliderNotify(Notification(Vorn::TSN_PLAY_STOPPED));
    EXPECT_FALSE(m_Mode.IsPlaying());
}

TEST_F(TimeSliderBar, SetLengthStartsTheSliderAgain)
{
    cTimeSliderBar& bar = m_Mode.GetSliderBar();
    bar.SetTime(1.0f);
    bar.SetLength(3.0f);
    // Neither -1 can come from SetLength(3), so an output left untouched would show.
    float start = -1.0f;
    float end = -1.0f;
    bar.GetPlayRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 3.0f);
    EXPECT_EQ(bar.GetTime(), 0.0f);
    EXPECT_EQ(bar.GetSlider().GetViewStart(), 0.0f);
}
} // namespace
