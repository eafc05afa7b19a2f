/*
 * Checks how a live effect keeps time and which rules its template's setters follow. Most tests
 * build a one-sprite template through Make, start it, and call the effect's own Update with a time
 * of their choice, so wraps and ends can be computed by hand. The culling and zero-duration tests
 * also run the server's Update, because what they look at happens in that pass. Effects still held
 * by the server at the end of a test are taken out with RemoveEffect before Destroy.
 */
#include <gtest/gtest.h>

#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"

using namespace EffectsTest;

class LiveEffect : public cEffectsFixture
{
protected:
    // A template with one sprite part, its duration and loop window; the part's live side is watched.
    cEffectSystemEffect* Make(tVec2 duration, tVec2 loop, const char* refTime = "EffectSystem")
    {
        // AddTemplateWith hands the new template back through base. The setters have to run before
        // StartEffect, because a live effect draws its duration from the template when it is made.
        cEffectSystemBase* base = nullptr;
        AddTemplateWith<cSEBSprite>(base);
        base->SetDuration(duration);
        base->SetLoop(loop);
        base->SetRefTime(cString(refTime));
        return StartEffect(base);
    }
};

TEST_F(LiveEffect, TemplateSettersKeepTheirRules)
{
    cEffectSystemBase base;
    EXPECT_EQ(base.GetName(), "Unnamed");
    EXPECT_EQ(base.GetRefTime(), "EffectSystem");
    EXPECT_EQ(base.GetPriority(), 1);
    EXPECT_EQ(base.GetMaxNum(), 0);
    EXPECT_EQ(base.GetBoundingSphereRadius(), -1.0f);
    EXPECT_FALSE(base.IsLooping());
    base.SetName(cString("a-b:c"));
    EXPECT_EQ(base.GetName(), "a_b.c");
    base.SetPriority(0);
    EXPECT_EQ(base.GetPriority(), 1);

    struct Case
    {
        tVec2 given;
        tVec2 duration;
        tVec2 loop;
    };
    // The rows share one template and run in order: the refused (0, 0) leaves the duration at the
    // first row's (0, 5). The loop follows other rules, as it accepts (0, 0) and is held to 0..1,
    // so (5, 0) is ordered to (0, 5) and then cut to (0, 1).
    const Case cases[] = {
        {{5.0f, 0.0f}, {0.0f, 5.0f}, {0.0f, 1.0f}},  // ordered
        {{0.0f, 0.0f}, {0.0f, 5.0f}, {0.0f, 0.0f}},  // refused: the larger member is 0
        {{0.8f, 0.2f}, {0.2f, 0.8f}, {0.2f, 0.8f}},  // loop ordered
        {{-1.0f, 2.0f}, {-1.0f, 2.0f}, {0.0f, 1.0f}}, // loop clamped
    };
    int32_t messages = 0;
    // The difference is compared with the number of rows, so it also shows that SetLoop announces
    // nothing.
    const uint64_t before = GetMessageManager()->GetDispatchCount();
    for (const Case& c : cases)
    {
        base.SetDuration(c.given);
        base.SetLoop(c.given);
        ++messages;
        EXPECT_EQ(base.GetDuration(), c.duration);
        EXPECT_EQ(base.GetLoop(), c.loop);
    }
    // Every duration change is announced, the refused one too.
    EXPECT_EQ(GetMessageManager()->GetDispatchCount() - before, uint64_t(messages));
}

TEST_F(LiveEffect, DurationsLieInTheTemplatesRange)
{
    cEffectSystemBase base;
    base.SetDuration({2.0f, 4.0f});
    for (int i = 0; i < 50; ++i)
    {
        // The duration is drawn in the constructor, so a new effect per round gives fifty samples
        // of the range.
        cEffectSystemEffect effect(&base);
        EXPECT_GE(effect.GetDuration(), 2.0f);
        EXPECT_LE(effect.GetDuration(), 4.0f);
    }
    // Equal bounds leave a single possible value, which allows an exact comparison.
    base.SetDuration({3.0f, 3.0f});
    cEffectSystemEffect fixed(&base);
    EXPECT_EQ(fixed.GetDuration(), 3.0f);
}

TEST_F(LiveEffect, LoopsHoldsAndEndsByItsWindow)
{
    struct Case
    {
        const char* what;
        tVec2 loop;
        float at;
        bool stop;
        bool runs;
        float startTime;
    };
    // The window is given in fractions of the 10 s duration, so (0.2, 0.8) covers 2 to 8 s. At 9 s
    // the effect is past its end and the start moves on by the window's length of 6 s, leaving a
    // local time of 3 s. With (0.5, 0.5) the start moves to 4 s, which holds the local time at 5
    // s. A window of (1, 1) is a one-shot.
    const Case cases[] = {
        {"wraps into the window keeping its phase", {0.2f, 0.8f}, 9.0f, false, true, 6.0f},
        {"holds at a window of no length", {0.5f, 0.5f}, 9.0f, false, true, 4.0f},
        {"a stopped loop runs out", {0.2f, 0.8f}, 10.5f, true, false, 0.0f},
        {"a one-shot ends past its duration", {1.0f, 1.0f}, 10.5f, false, false, 0.0f},
        {"a one-shot runs up to its duration", {1.0f, 1.0f}, 9.9f, false, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cEffectSystemEffect* effect = Make({10.0f, 10.0f}, c.loop);
        if (c.stop)
            effect->Stop();
        EXPECT_EQ(effect->Update(c.at, 0xFFFFFFFFu, 1.0f), c.runs);
        if (c.runs)
        {
            EXPECT_FLOAT_EQ(effect->GetStartTime(), c.startTime);
        }
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }
}

TEST_F(LiveEffect, ALoopNeverEndsUntilStopped)
{
    cEffectSystemEffect* effect = Make({10.0f, 10.0f}, {0.2f, 0.8f});
    // The step of 0.7 s does not divide the 6 s window, so the wraps happen at varying phases.
    for (float t = 0.0f; t < 100.0f; t += 0.7f)
        ASSERT_TRUE(effect->Update(t, 0xFFFFFFFFu, 1.0f)) << t;
    effect->Stop();
    bool ended = false;
    // A stopped loop plays on to its full duration. Its local time is at least 2 s by now, so it
    // has at most 8 s left and 12 s are enough.
    for (float t = 100.0f; t < 112.0f && !ended; t += 0.5f)
        ended = !effect->Update(t, 0xFFFFFFFFu, 1.0f);
    EXPECT_TRUE(ended);
    m_System->RemoveEffect(effect);
    effect->Destroy();
}

TEST_F(LiveEffect, AnEffectOfNoDurationEndsAtItsFirstUpdate)
{
    cEffectSystemBase* base = nullptr;
    AddTemplateWith<cSEBSprite>(base);
    cEffectSystemEffect* effect = StartEffect(base);
    // The value is set on the live effect because the template's SetDuration refuses (0, 0).
    effect->SetDuration(0.0f); // as a file's Duration (0, 0) gives it
    EXPECT_FALSE(effect->Update(0.0f, 0xFFFFFFFFu, 1.0f));
    m_System->Update(0.0f);
    EXPECT_FALSE(effect->IsActive());
    effect->Destroy();
}

TEST_F(LiveEffect, AnEffectStartedAheadIsUpdatedButItsPartsWait)
{
    cEffectSystemEffect* effect = Make({2.0f, 2.0f}, {1.0f, 1.0f});
    // The start lies at 1.0 s, ahead of the first update at 0.5 s. Update still returns true then,
    // since waiting is not the same as having ended.
    effect->Start(1.0f);
    EXPECT_TRUE(effect->Update(0.5f, 0xFFFFFFFFu, 1.0f));
    EXPECT_FALSE(effect->WasUpdated());
    EXPECT_FALSE(effect->GetSubEffectAt(0)->IsShown());
    EXPECT_TRUE(effect->Update(1.5f, 0xFFFFFFFFu, 1.0f));
    EXPECT_TRUE(effect->WasUpdated());
    EXPECT_TRUE(effect->GetSubEffectAt(0)->IsShown());
    m_System->RemoveEffect(effect);
    effect->Destroy();
}

TEST_F(LiveEffect, AnEffectOnAnotherDomainRunsOnThatDomainsClock)
{
    // The scheduler is not stepped here: "GameLogic" stands still while the server's time runs on.
    cEffectSystemEffect* effect = Make({10.0f, 10.0f}, {1.0f, 1.0f}, "GameLogic");
    // Both updates must leave this time in place. On the server's clock the second one, at 50 s,
    // would be far past the 10 s duration and would end the effect.
    const float domainTime = GetTimeManager()->GetTime(cString("GameLogic"));
    EXPECT_TRUE(effect->Update(5.0f, 0xFFFFFFFFu, 1.0f));
    EXPECT_TRUE(effect->Update(50.0f, 0xFFFFFFFFu, 1.0f));
    EXPECT_EQ(effect->GetLastUpdateTime(), domainTime);
    m_System->RemoveEffect(effect);
    effect->Destroy();
}

TEST_F(LiveEffect, CullingLeavesOutEffectsOutsideTheView)
{
    tRefPtr<cTCamera> camera = new cTCamera();
    cTViewport viewport;
    viewport.SetCamera(camera);
    // The ray through the middle of the view gives the direction of sight, so the rows need not
    // assume where a new camera looks.
    const tVec3 forward = viewport.GetPickRay(0.5f, 0.5f);
    ASSERT_FALSE(forward.IsZero());
    struct Case
    {
        const char* what;
        float radius;
        bool camera;
        float distance;
        bool culled;
    };
    // The distance is 100 throughout: a radius of 5 stays wholly behind the eye, while a radius of
    // 200 reaches past it into the view. The radius -1 is the template's default and switches
    // culling off.
    const Case cases[] = {
        {"behind, radius 5", 5.0f, true, -100.0f, true},
        {"in front, radius 5", 5.0f, true, 100.0f, false},
        {"a sphere round the eye", 200.0f, true, -100.0f, false},
        {"behind, never culled", -1.0f, true, -100.0f, false},
        {"behind, no camera", 5.0f, false, -100.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An empty pointer takes the camera away again; setting it in each round keeps the rows
        // independent.
        m_System->SetCamera(c.camera ? camera : tRefPtr<cTCamera>());
        cEffectSystemBase* base = nullptr;
        AddTemplateWith<cSEBSprite>(base);
        base->SetBoundingSphereRadius(c.radius);
        cEffectSystemEffect* effect = StartEffect(base);
        tMatrix4 place = tMatrix4::Identity;
        // Elements 12 to 14 of the matrix hold the translation.
        place.m[12] = forward.x * c.distance;
        place.m[13] = forward.y * c.distance;
        place.m[14] = forward.z * c.distance;
        effect->SetWorldMatrix(place);
        m_System->Update(0.5f);
        EXPECT_EQ(effect->WasUpdated(), !c.culled);
        EXPECT_EQ(effect->GetSubEffectAt(0)->IsShown(), !c.culled);
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }
}
