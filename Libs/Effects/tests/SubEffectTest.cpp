/*
 * Checks how a live sprite part of an effect behaves: when it shows, its local time, its colour,
 * its space, its active switch and its random seed. The fixture builds a template with one part,
 * starts an effect from it and hands back both. Tests change the template part after the effect
 * has started and then read the live sub-effect, so they rely on the live part seeing those later
 * changes. Two tests need no effect and work on a bare key list or a bare part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"

using namespace EffectsTest;

class SubEffectDriver : public cEffectsFixture
{
protected:
    // An effect of 10 seconds with one sprite part; the part is given to set up.
    cEffectSystemEffect* Make(cSEBSprite*& part)
    {
        cEffectSystemBase* base = nullptr;
        part = AddTemplateWith<cSEBSprite>(base);
        // The times in the tests count on these 10 seconds: a window from 0.25 to 0.5 runs from
        // 2.5 to 5 seconds.
        base->SetDuration({10.0f, 10.0f});
        return StartEffect(base);
    }
    void Drop(cEffectSystemEffect* effect)
    {
        // The system lets go of the effect before it is destroyed, so a later update or render
        // cannot reach a dead one.
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }
};

TEST_F(SubEffectDriver, TheWindowSetsWhenAPartRunsAndItsLocalTime)
{
    cSEBSprite* part = nullptr;
    cEffectSystemEffect* effect = Make(part);
    part->SetDuration({0.25f, 0.5f});
    cSubEffect* live = effect->GetSubEffectAt(0);
    struct Case
    {
        float time;
        bool shown;
        float t;
    };
    // Local time runs from 0 to 1 across the window: at 3.75 seconds it is (3.75 - 2.5) / 2.5 =
    // 0.5. Both ends belong to the window, so 2.5 and 5 seconds are shown.
    const Case cases[] = {{2.0f, false, 0.0f}, {2.5f, true, 0.0f}, {3.75f, true, 0.5f}, {5.0f, true, 1.0f},
                          {6.0f, false, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        effect->Update(c.time, 0xFFFFFFFFu, 1.0f);
        EXPECT_EQ(live->IsShown(), c.shown);
        // A hidden part's local time is not checked, so t means nothing in the hidden rows.
        if (c.shown)
        {
            EXPECT_NEAR(live->GetLastLocalTime(), c.t, 1e-5f);
        }
    }
    // A reversed window comes back in rising order, and ends outside 0 to 1 are clamped.
    part->SetDuration({0.9f, 0.1f});
    EXPECT_EQ(part->GetDuration(), tVec2(0.1f, 0.9f));
    part->SetDuration({-3.0f, 7.0f});
    EXPECT_EQ(part->GetDuration(), tVec2(0.0f, 1.0f));
    part->SetName(cString("a-b:c"));
    EXPECT_EQ(part->GetName(), "a_b.c");
    Drop(effect);
}

TEST_F(SubEffectDriver, AWindowOfNoLengthGivesTheEndAndNoStep)
{
    cSEBSprite* part = nullptr;
    cEffectSystemEffect* effect = Make(part);
    // Both ends lie at 5 seconds, so a plain division by the window's length would divide by zero.
    part->SetDuration({0.5f, 0.5f});
    effect->Update(5.0f, 0xFFFFFFFFu, 1.0f);
    cSubEffect* live = effect->GetSubEffectAt(0);
    ASSERT_TRUE(live->IsShown());
    EXPECT_EQ(live->GetLastLocalTime(), 1.0f);
    EXPECT_EQ(live->GetLastLocalStep(), 0.0f);
    Drop(effect);
}

TEST_F(SubEffectDriver, VisibleHoldsUntilTheNextKey)
{
    struct Case
    {
        std::initializer_list<tKeyFrame<bool>> keys;
        float frame;
        bool visible;
    };
    // Between two keys the later key's value is expected: frame 20 between false at 0 and true at
    // 50 gives true. A single key holds for later frames, and an empty list gives false.
    const Case cases[] = {
        {{{0.0f, true}, {50.0f, false}}, 30.0f, false},
        {{{0.0f, true}, {50.0f, false}}, 0.0f, false},
        {{{0.0f, true}, {50.0f, false}}, 80.0f, false},
        {{{0.0f, false}, {50.0f, true}}, 20.0f, true},
        {{{0.0f, true}}, 70.0f, true},
        {{}, 10.0f, false},
    };
    for (const Case& c : cases)
    {
        cKeyedBool keyed;
        SetKeys(keyed, c.keys);
        EXPECT_EQ(EvaluateKeyedBool(keyed.Keys, c.frame), c.visible) << c.frame;
    }
}

TEST_F(SubEffectDriver, TheColourComesFromTheSubEffectOrTheEffect)
{
    struct Case
    {
        int32_t refColor;
        uint32_t own;
        uint32_t effectColor;
        uint32_t expected;
    };
    // In the first row the alpha byte is 0xFF * 0x80 / 256 = 127.5, cut down to 0x7F. Reference 1
    // ignores the effect's colour, and 7 gives opaque white whatever the two colours are.
    const Case cases[] = {
        {0, 0xFF204080u, 0x80FFFFFFu, 0x7F1F3F7Fu}, // each byte times the effect's, over 256
        {1, 0xFF204080u, 0x80FFFFFFu, 0xFF204080u},
        {7, 0xFF204080u, 0x80FFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        cSEBSprite* part = nullptr;
        cEffectSystemEffect* effect = Make(part);
        part->SetRefColor(c.refColor);
        SetKeys(part->GetColor(), {{0.0f, c.own}});
        // The colour the effect hands its parts.
        cSubEffect* live = effect->GetSubEffectAt(0);
        live->DoUpdate(1.0f, 0.1f, 0.5f, 0.01f, tMatrix4::Identity, c.effectColor, 1.0f);
        EXPECT_EQ(live->GetLastColor(), c.expected) << c.refColor;
        Drop(effect);
    }
}

TEST_F(SubEffectDriver, ASubEffectsSpaceFollowsItsReference)
{
    // The effect is turned by 90 degrees about z, scaled by 2 and moved to (5, 6, 7).
    tMatrix4 place = tMatrix4::Identity;
    place.m[0] = 0.0f;
    place.m[1] = 2.0f;
    place.m[4] = -2.0f;
    place.m[5] = 0.0f;
    place.m[10] = 2.0f;
    place.m[12] = 5.0f;
    place.m[13] = 6.0f;
    place.m[14] = 7.0f;
    struct Case
    {
        int32_t refCoordSys;
        tVec3 xAxis;
        tVec3 origin;
    };
    // The part sits at (0, 1, 0). Reference 0 takes the whole placement, so the turned and doubled
    // offset is (-2, 0, 0). Reference 1 keeps scale and position but drops the turn, giving (0, 2,
    // 0). Reference 3 ignores the placement.
    const Case cases[] = {
        {0, {0.0f, 2.0f, 0.0f}, {5.0f + -2.0f, 6.0f, 7.0f}},
        {1, {2.0f, 0.0f, 0.0f}, {5.0f, 6.0f + 2.0f, 7.0f}},
        {2, {0.0f, 2.0f, 0.0f}, {5.0f + -2.0f, 6.0f, 7.0f}}, // no camera: as 0
        {3, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refCoordSys);
        cSEBSprite* part = nullptr;
        cEffectSystemEffect* effect = Make(part);
        part->SetRefCoordSys(c.refCoordSys);
        SetKeys(part->GetPosition(), {{0.0f, tVec3(0.0f, 1.0f, 0.0f)}});
        effect->SetWorldMatrix(place);
        effect->Update(1.0f, 0xFFFFFFFFu, 1.0f);
        const tMatrix4& world = effect->GetSubEffectAt(0)->GetLastWorld();
        EXPECT_NEAR(world.m[0], c.xAxis.x, 1e-5f);
        EXPECT_NEAR(world.m[1], c.xAxis.y, 1e-5f);
        EXPECT_NEAR(world.m[2], c.xAxis.z, 1e-5f);
        EXPECT_NEAR(world.m[12], c.origin.x, 1e-5f);
        EXPECT_NEAR(world.m[13], c.origin.y, 1e-5f);
        EXPECT_NEAR(world.m[14], c.origin.z, 1e-5f);
        Drop(effect);
    }
}

TEST_F(SubEffectDriver, AnInactivePartIsNeitherUpdatedNorDrawn)
{
    cSEBSprite* part = nullptr;
    cEffectSystemEffect* effect = Make(part);
    part->SetActive(false);
    m_System->Update(1.0f);
    m_System->Render();
    EXPECT_FALSE(effect->GetSubEffectAt(0)->IsShown());
    EXPECT_EQ(m_System->GetParticleCount(), 0);
    // The same live part draws again once its template part is switched on, without restarting the
    // effect.
    part->SetActive(true);
    m_System->Update(2.0f);
    m_System->Render();
    EXPECT_EQ(m_System->GetParticleCount(), 1);
    Drop(effect);
}

TEST_F(SubEffectDriver, APartTakesTheLooksStreamsStateWithoutDrawing)
{
    SeedRandom(0, 1234);
    // The state is read before the part is built, so the checks show both that the part copies it
    // and that building the part does not advance the stream.
    const int32_t state = GetRandomSeed(0);
    cSEBPlane plane;
    cSubEffect part(nullptr, &plane);
    EXPECT_EQ(part.GetSeed(), uint32_t(state));
    EXPECT_EQ(GetRandomSeed(0), state);
}
