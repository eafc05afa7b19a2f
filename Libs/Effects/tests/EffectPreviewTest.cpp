/*
 * Tests the preview that shows one effect template in editor mode: how it steps the effect along
 * the clock, places and colours it by its curves, and follows changes to the templates. The tests
 * mostly watch it through a tracing part. A template carries that part, the effect built from it
 * gets a live counterpart, and the counterpart writes its updates and resets into a trace owned by
 * the fixture. A test shows a template, moves the system's clock with Update and then reads the
 * trace. The trace must be emptied after any preparation that is not to be counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/MessageRouter.h"
#include "Platform/System/DebugOutput.h"

using namespace EffectsTest;

namespace
{
// A part that notes when its effect reached it and when it was reset.
struct cTrace
{
    // Holds the elapsed time passed to each update, not the difference from the one before: steps
    // of 0.1 up to 0.35 appear as 0.1, 0.2, 0.3 and 0.35.
    std::vector<float> updates;
    int32_t resets = 0;
};

// The part refers to a trace it does not own, which must outlive it. Parts made with the same
// trace add to one shared record. CreateSubEffect is defined further down because it needs the
// complete live class.
class cTracingPart : public cSubEffectBase
{
public:
    explicit cTracingPart(cTrace& trace) : m_Trace(trace) {}
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;
    cTrace& m_Trace;
};

class cTracingLive : public cSubEffect
{
public:
    cTracingLive(cEffectSystemEffect* effect, cTracingPart* part) : cSubEffect(effect, part), m_Trace(part->m_Trace) {}
    void Reset() override { ++m_Trace.resets; }
    // The elapsed time is recorded and the other arguments are left unnamed, since the tests check
    // placing and colour on the effect itself.
    void Update(float elapsed, float, float, float, const tMatrix4&, uint32_t, float) override
    {
        m_Trace.updates.push_back(elapsed);
    }
    cTrace& m_Trace;
};

cSubEffect* cTracingPart::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cTracingLive(effect, this);
}
} // namespace

class EffectPreview : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        m_Preview = m_System->GetEffectPreview();
        // The preview runs in editor mode only; outside it, Update leaves the preview's clock
        // where it was.
        m_System->SetEditorMode(true);
    }
    // A template of that name and duration range whose one part traces its updates.
    cEffectSystemBase* Traced(const char* name, tVec2 duration = {1000.0f, 1000.0f})
    {
        auto* base = new cEffectSystemBase();
        base->SetName(cString(name));
        base->SetDuration(duration);
        base->AddSubEffectBase(new cTracingPart(m_Trace), -1);
        m_System->AddEffectBase(base);
        return base;
    }
    // The trace is emptied after the name is set, so whatever the part noted while the effect was
    // being built does not count.
    void Show(const char* name)
    {
        m_Preview->SetName(cString(name));
        m_Trace = {};
    }

    cEffectPreview* m_Preview = nullptr;
    cTrace m_Trace;
};

TEST_F(EffectPreview, StartsEmptyWithItsDefaults)
{
    EXPECT_EQ(m_Preview->GetName(), "Empty");
    EXPECT_TRUE(m_Preview->GetEnableTimeQuantum());
    EXPECT_FLOAT_EQ(m_Preview->GetTimeQuantum(), 0.1f);
    EXPECT_TRUE(m_Preview->GetVisible());
    EXPECT_TRUE(m_Preview->GetStepMode());
    EXPECT_FALSE(m_Preview->IsModified());
    EXPECT_EQ(m_Preview->GetEffect(), nullptr);
    EXPECT_EQ(m_Preview->GetScale().Keys[0].Value, tVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(m_Preview->GetColor().Keys[0].Value, 0xFFFFFFFFu);
    EXPECT_EQ(m_Preview->GetIntensity().MaxValueLimit, 1.0f);
    EXPECT_EQ(m_Preview->GetRotate().MinValueLimit, -36000.0f);
    cClassDescriptor* descriptor = cEffectPreview::GetClassDescriptor();
    EXPECT_EQ(descriptor->GetBase(), cObject::GetClassDescriptor());
    const char* const names[] = {"Name", "EnableTimeQuantum", "TimeQuantum", "Visible", "Position",
                                 "Rotate", "Scale", "Color", "Intensity"};
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    ASSERT_GE(all.GetCount(), 9);
    // The preview's own properties come last in the list, after any inherited ones, so the index
    // counts back from the end. With 12 names, for instance, the nine would be compared at 3 to
    // 11.
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(all[all.GetCount() - 9 + i], names[i]);
    EXPECT_EQ(cEffectSystem::GetClassDescriptor()->FindProperty(cString("EffectPreview"))->GetObjectPtr(m_System),
              m_Preview);
}

TEST_F(EffectPreview, StepsTheEffectThroughTheEditorsClock)
{
    struct Case
    {
        const char* what;
        bool quantumOn;
        bool stepMode;
        float from; // the clock is brought here first
        float to;
        int32_t resets;
        std::vector<float> updates;
    };
    // With a quantum of 0.1, going from 0.25 to 0.31 enters a new tenth (2 to 3), so step mode
    // resets the effect and replays it from the start. From 0.31 to 0.35 the clock stays in the
    // same tenth and one update is enough. Going backwards replays too, but with the quantum off
    // there is a single update and no reset.
    const Case cases[] = {
        {"a jump in steps", true, false, 0.0f, 0.35f, 0, {0.1f, 0.2f, 0.3f, 0.35f}},
        {"back from 2 to 1 replays", true, false, 2.0f, 1.0f, 1,
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
        {"a new step in step mode replays", true, true, 0.25f, 0.31f, 1, {0.1f, 0.2f, 0.3f, 0.31f}},
        {"within a step in step mode", true, true, 0.31f, 0.35f, 0, {0.35f}},
        {"quantum off", false, false, 0.0f, 0.35f, 0, {0.35f}},
        {"quantum off, backwards", false, true, 2.0f, 1.0f, 0, {1.0f}},
    };
    Traced("Test");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Show("Test");
        m_Preview->SetEnableTimeQuantum(c.quantumOn);
        m_Preview->SetStepMode(c.stepMode);
        m_System->Update(c.from);
        // The first Update just brings the clock to its starting point. Emptying the trace here
        // leaves the second one alone to be judged.
        m_Trace = {};
        m_System->Update(c.to);
        EXPECT_EQ(m_Trace.resets, c.resets);
        ASSERT_GE(m_Trace.updates.size(), c.updates.size());
        // Steps of a tenth summed in floats may land a hair short of the last one and take one more.
        ASSERT_LE(m_Trace.updates.size(), c.updates.size() + 1);
        // The last expected entry is left out, as it is compared exactly below: it is the target
        // time itself and not a sum of steps. Adding 1 to the index also avoids subtracting from
        // an unsigned size.
        for (size_t i = 0; i + 1 < c.updates.size(); ++i)
            EXPECT_NEAR(m_Trace.updates[i], c.updates[i], 1e-5f) << i;
        EXPECT_EQ(m_Trace.updates.back(), c.updates.back());
        EXPECT_EQ(m_Preview->GetClock(), c.to);
    }
}

TEST_F(EffectPreview, AQuantumThatIsNoPositiveNumberStepsNothingAndALongJumpStopsStepping)
{
    Traced("Test");
    // Stepping by these values would stand still, run backwards or reach no usable time. The
    // preview then updates once, straight at the new time.
    for (float quantum : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(quantum);
        Show("Test");
        m_Preview->SetTimeQuantum(quantum);
        m_System->Update(50.0f);
        ASSERT_EQ(m_Trace.updates.size(), 1u);
        EXPECT_EQ(m_Trace.updates[0], 50.0f);
    }
    std::string reports;
    void* previousContext = nullptr;
    auto previous = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &reports,
        &previousContext);
    Show("Test");
    // A jump of 5 in steps of 0.0001 would need 50000 steps, so both updates run into the limit.
    m_Preview->SetTimeQuantum(0.0001f);
    m_System->Update(5.0f);
    m_System->Update(10.0f);
    // The earlier sink is restored before the assertions, because a failing one leaves the test
    // and the sink would then point to a string that no longer exists.
    Platform::SetDebugOutputSink(previous, previousContext);
    // Each jump: the most steps, then the last update at the time.
    ASSERT_EQ(m_Trace.updates.size(), size_t(2 * (cEffectPreview::kMaxStepsPerUpdate + 1)));
    EXPECT_EQ(m_Trace.updates[cEffectPreview::kMaxStepsPerUpdate], 5.0f);
    EXPECT_EQ(m_Trace.updates.back(), 10.0f);
    // Equal first and last positions mean that the message does not occur twice; the next check
    // makes sure it occurs at all. Two jumps over the limit thus give one report.
    EXPECT_EQ(reports.find("10000 steps"), reports.rfind("10000 steps")) << reports;
    EXPECT_NE(reports.find("10000 steps"), std::string::npos);
}

TEST_F(EffectPreview, PlacesTintsAndDimsTheEffectByItsKeysInPercentOfTheDuration)
{
    Traced("Test", {2.0f, 5.0f});
    Show("Test");
    ASSERT_NE(m_Preview->GetEffect(), nullptr);
    // The template allows a duration from 2 to 5, and the preview takes the upper end.
    EXPECT_EQ(m_Preview->GetEffect()->GetDuration(), 5.0f);
    SetKeys(m_Preview->GetPosition(), {{0.0f, tVec3(0.0f, 0.0f, 0.0f)}, {100.0f, tVec3(10.0f, 20.0f, 30.0f)}});
    SetKeys(m_Preview->GetRotate(), {{0.0f, tVec3(0.0f, 0.0f, 90.0f)}});
    SetKeys(m_Preview->GetScale(), {{0.0f, tVec3(2.0f, 2.0f, 2.0f)}});
    SetKeys(m_Preview->GetColor(), {{0.0f, 0x80FF0000u}});
    // The key asks for 3, but the curve's upper limit is 1, and that is the intensity expected on
    // the effect below.
    SetKeys(m_Preview->GetIntensity(), {{0.0f, 3.0f}});
    m_Preview->SetVisible(false);
    m_System->Update(2.5f); // half the duration: T = 50
    cEffect* effect = m_Preview->GetEffect();
    // T = 50 lies halfway between the position keys at 0 and 100, which gives (5, 10, 15). Scale
    // and rotation have one key and so keep its value.
    const tMatrix4 expected =
        SubEffects::Placement(tVec3(5.0f, 10.0f, 15.0f), tVec3(2.0f, 2.0f, 2.0f), tVec3(0.0f, 0.0f, 90.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(effect->GetWorldMatrix().m[i], expected.m[i], 1e-4f) << i;
    EXPECT_NEAR(std::fabs(effect->GetWorldMatrix().m[1]), 2.0f, 1e-4f); // turned a quarter, scaled twice
    EXPECT_EQ(effect->GetColor(), 0x80FF0000u);
    EXPECT_EQ(effect->GetIntensity(), 1.0f);
    EXPECT_FALSE(effect->IsVisible());
    EXPECT_EQ(m_Preview->GetPosition().CurrentTime, 50.0f);

    // An effect of no duration is placed at T = 0.
    cEffectSystemBase* flat = Traced("Flat");
    // The call names the base class on purpose: the template's own SetDuration refuses a duration
    // of 0, and this goes past it.
    flat->cEffectBase::SetDuration({0.0f, 0.0f});
    Show("Flat");
    EXPECT_EQ(m_Preview->GetEffect()->GetDuration(), 0.0f);
    m_System->Update(1.0f);
    // The position keys set above still apply, so an x of 0 shows that the first key was used and
    // that no division by the zero duration spoiled the matrix.
    EXPECT_EQ(m_Preview->GetEffect()->GetWorldMatrix().m[12], 0.0f);
    EXPECT_EQ(m_Preview->GetPosition().CurrentTime, 0.0f);
}

TEST_F(EffectPreview, ShowsOnlyATemplateOfExactlyItsNameAndAnnouncesANewTemplate)
{
    cEffectSystemBase* test = Traced("Test", {1.0f, 1.0f});
    cMessageRouter* router = GetMessageManager();
    const uint64_t before = router->GetDispatchCount();
    // The preview compares names with their case, unlike FindEffectBase, so "test" does not show
    // "Test". Its clock still moves on without an effect, and no message is sent.
    Show("test");
    EXPECT_EQ(m_Preview->GetEffect(), nullptr);
    m_System->Update(0.5f);
    m_System->Render();
    EXPECT_EQ(m_Preview->GetClock(), 0.5f);
    EXPECT_EQ(router->GetDispatchCount(), before);

    Show("Test");
    ASSERT_NE(m_Preview->GetEffect(), nullptr);
    EXPECT_EQ(m_Preview->GetEffect()->GetTemplate(), test);
    EXPECT_EQ(m_Preview->GetClock(), 0.0f);
    EXPECT_EQ(m_System->GetLiveEffects().GetCount(), 1);
    EXPECT_EQ(router->GetDispatchCount(), before + 1);
    m_Preview->Rebuild(); // the same template: no news
    EXPECT_EQ(router->GetDispatchCount(), before + 1);
    EXPECT_EQ(m_System->GetLiveEffects().GetCount(), 1);

    // A finished effect stays shown.
    m_System->Update(5.0f);
    EXPECT_NE(m_Preview->GetEffect(), nullptr);
    // The preview starts in step mode, where the jump to 5 enters a new step and so resets the
    // effect once. Restart and Rewind together add one more reset below.
    EXPECT_EQ(m_Trace.resets, 1);
    m_Preview->Restart();
    EXPECT_EQ(m_Preview->GetClock(), 0.0f);
    m_Preview->Rewind();
    EXPECT_EQ(m_Trace.resets, 2);
}

TEST_F(EffectPreview, FollowsTheServersTemplates)
{
    cEffectSystemBase* test = Traced("Test");
    Show("Test");
    // A new part or a new name rebuilds the shown effect.
    test->AddSubEffectBase(new cTracingPart(m_Trace), -1);
    EXPECT_EQ(static_cast<cEffectSystemEffect*>(m_Preview->GetEffect())->GetSubEffectCount(), 2);
    test->RemoveSubEffectBaseAt(0);
    EXPECT_EQ(static_cast<cEffectSystemEffect*>(m_Preview->GetEffect())->GetSubEffectCount(), 1);
    // The preview takes over the new name. If it kept the old one, its exact comparison of names
    // would no longer find the template.
    test->SetName(cString("Renamed"));
    EXPECT_EQ(m_Preview->GetName(), "Renamed");
    ASSERT_NE(m_Preview->GetEffect(), nullptr);

    // Outside editor mode the live effects run and the preview is left alone.
    m_System->SetEditorMode(false);
    m_Trace = {};
    m_System->Update(0.5f);
    EXPECT_EQ(m_Preview->GetClock(), 0.0f);
    m_System->SetEditorMode(true);

    // Removing the shown template brings the preview back to its starting name and drops the
    // effect, so it does not go on showing a template that has left the system.
    m_System->RemoveEffectBaseAt(0);
    EXPECT_EQ(m_Preview->GetName(), "Empty");
    EXPECT_EQ(m_Preview->GetEffect(), nullptr);

    Traced("Other");
    Show("Other");
    m_Preview->SetModified(true);
    // Clearing the templates resets the modified mark as well as the name, and the preview's
    // effect is gone from the system's live effects too.
    m_System->ClearEffectBases();
    EXPECT_EQ(m_Preview->GetName(), "Empty");
    EXPECT_FALSE(m_Preview->IsModified());
    EXPECT_EQ(m_System->GetLiveEffects().GetCount(), 0);
}
