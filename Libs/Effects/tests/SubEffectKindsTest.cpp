/*
 * Checks the geometry that planes, sprites, impacts and fast emitters build from their templates.
 * A test creates a template, sets its keys and ranges, starts a live effect, updates it to a given
 * time and reads the vertex streams or particles back. Equal minimum and maximum keys remove the
 * random spread where an exact value is wanted; elsewhere the expected value is rebuilt from the
 * particle's own random factors. The template has to be set before the effect starts, and live
 * effects are dropped at the end of their case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Libs/Effects/SEFastEmitter.h"
#include "Libs/Effects/SEImpact.h"
#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"

using namespace EffectsTest;

class SubEffectKinds : public cEffectsFixture
{
protected:
    // Hands the new part back through the reference and keeps its effect template in m_Base.
    // Starting is left to Live, so that a test can set up the part in between.
    template <typename T>
    cEffectSystemEffect* Make(T*& part, float duration = 10.0f)
    {
        cEffectSystemBase* base = nullptr;
        part = AddTemplateWith<T>(base);
        base->SetDuration({duration, duration});
        m_Base = base;
        return nullptr;
    }
    cEffectSystemEffect* Live() { return StartEffect(m_Base); }
    void Drop(cEffectSystemEffect* effect)
    {
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }
    static tVec3 Translated(const tMatrix4& m) { return tVec3(m.m[12], m.m[13], m.m[14]); }

    cEffectSystemBase* m_Base = nullptr;
};

TEST_F(SubEffectKinds, APlaneIsAQuadOfItsRunsSizeAndCellTurningWithTheSeconds)
{
    cSEBPlane* plane = nullptr;
    Make(plane);
    plane->GetTexture()->SetName(cString("atlas.dds"));
    plane->GetTexture()->GetTexture()->SetSize(256, 256);
    plane->SetRefColor(1); // its own colour, untouched by the effect's
    SetKeys(plane->GetColor(), {{0.0f, 0xFF112233u}});
    plane->GetTexture()->SetUVNum(4);
    plane->GetTexture()->SetUVColumn(4);
    // The index is a fraction of the cell count: 0.5 of 4 cells is cell 2, whose left edge lies at
    // 2 / 4 = 0.5 of the texture.
    SetKeys(plane->GetTextureIndex(), {{0.0f, 0.5f}});
    // Both ends are 2, so the random size is fixed and the corners lie 1 from the centre.
    SetKeys(plane->GetSizeMin(), {{0.0f, tVec2(2.0f, 2.0f)}});
    SetKeys(plane->GetSizeMax(), {{0.0f, tVec2(2.0f, 2.0f)}});
    plane->SetRollSpeed({10.0f, 10.0f});
    cEffectSystemEffect* effect = Live();
    effect->Update(3.0f, 0xFFFFFFFFu, 1.0f);
    auto* live = static_cast<cSEPlane*>(effect->GetSubEffectAt(0));
    const tVec3* corners = live->GetModel()->m_Streams.GetPositions(0)->GetElements();
    EXPECT_EQ(corners[0], tVec3(-1.0f, -1.0f, 0.0f));
    EXPECT_EQ(corners[2], tVec3(1.0f, 1.0f, 0.0f));
    const tVec2* uvs = live->GetModel()->m_Streams.GetTexCoords(0)->GetElements();
    EXPECT_FLOAT_EQ(uvs[0].x, 0.5f); // cell UVStart + 2 of 4 across
    EXPECT_EQ(live->GetModel()->m_Streams.GetColors(0)->GetElements()[3], 0xFF112233u);
    // 10 degrees a second for 3 seconds.
    const tMatrix4& local = live->GetModel()->GetLocalMatrix();
    // The first row of a turn about z holds its cosine and sine, so atan2 gives back the angle.
    EXPECT_NEAR(std::atan2(local.m[1], local.m[0]), 30.0f * SubEffects::kDegreesToRadians, 1e-4f);
    Drop(effect);
}

// The sprite's roll speed counts degrees per pass, unlike the plane's, which counts degrees per
// second: 360 must give one full turn in 0.5 s as well as in 10 s.
TEST_F(SubEffectKinds, ASpriteTurnsOncePerPassWhateverTheWindow)
{
    for (float duration : {0.5f, 10.0f})
    {
        SCOPED_TRACE(duration);
        cSEBSprite* sprite = nullptr;
        Make(sprite, duration);
        sprite->SetRollSpeed({360.0f, 360.0f});
        cEffectSystemEffect* effect = Live();
        auto* live = static_cast<cSESprite*>(effect->GetSubEffectAt(0));
        for (int i = 1; i <= 10; ++i)
            effect->Update(duration * 0.1f * float(i) - 1e-4f, 0xFFFFFFFFu, 1.0f);
        EXPECT_NEAR(live->GetRunProgress(), 100.0f, 0.1f);
        EXPECT_NEAR(live->GetRoll(), 2.0f * 3.14159265f, 0.01f);
        // The vertex normal carries no direction here; its z holds the roll.
        EXPECT_EQ(live->GetModel()->m_Streams.GetNormals(0)->GetElements()[0].z, live->GetRoll());
        effect->Reset();
        EXPECT_EQ(live->GetRunProgress(), 0.0f);
        Drop(effect);
    }
}

// Runs four updates per case and compares the marks held with the quads drawn. The two differ when
// a mark is fully transparent: it takes its place in the pool but gets no quad.
TEST_F(SubEffectKinds, ImpactsLeaveMarksAlongTheirPath)
{
    struct Case
    {
        const char* what;
        float minDistance;
        float moveEach; // units along x per update
        tVec2 window;
        float alpha;    // of both colour ends
        int32_t num;
        float density;
        int32_t marksAfterFour;
        int32_t quads;
    };
    // With a spacing of 1, a still impact leaves its first mark and no more, while steps of 1.5
    // pass the spacing at each update and give 4. With no spacing, the pool is filled up to the
    // density's share of Num at once, even when nothing moves.
    const Case cases[] = {
        {"still with spacing: one mark", 1.0f, 0.0f, {0.0f, 1.0f}, 255.0f, 10, 100.0f, 1, 1},
        {"moving with spacing: one a step", 1.0f, 1.5f, {0.0f, 1.0f}, 255.0f, 10, 100.0f, 4, 4},
        {"no spacing: topped up", 0.0f, 1.0f, {0.0f, 1.0f}, 255.0f, 10, 50.0f, 5, 5},
        {"late in the window: none", 0.0f, 0.0f, {0.0f, 0.02f}, 255.0f, 10, 100.0f, 0, 0},
        {"alpha 0: counted, not drawn", 0.0f, 0.0f, {0.0f, 1.0f}, 0.0f, 10, 100.0f, 10, 0},
        {"Num 0: nothing", 0.0f, 1.0f, {0.0f, 1.0f}, 255.0f, 0, 100.0f, 0, 0},
        {"density 0: nothing", 0.0f, 1.0f, {0.0f, 1.0f}, 255.0f, 10, 0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBImpact* impact = nullptr;
        Make(impact, 100.0f);
        impact->SetMinDistance(c.minDistance);
        impact->SetNum(c.num);
        impact->SetDuration(c.window);
        // Marks live half the window (none expires here); none is made past half the window.
        impact->SetPlaneDuration({0.5f, 0.5f});
        // Density is a percentage of Num: 50 percent of 10 gives the 5 marks of the topped-up
        // case, and 100 percent gives 10.
        SetKeys(impact->GetDensity(), {{0.0f, c.density}});
        // The alpha goes into the top byte over white: 255 gives 0xFFFFFFFF and 0 gives
        // 0x00FFFFFF. Both colour ends get this value, so a random mix cannot change the alpha.
        const uint32_t colour = (uint32_t(c.alpha) << 24) | 0xFFFFFFu;
        SetKeys(impact->GetMinColor(), {{0.0f, colour}});
        SetKeys(impact->GetMaxColor(), {{0.0f, colour}});
        cEffectSystemEffect* effect = Live();
        for (int i = 0; i < 4; ++i)
        {
            tMatrix4 place = tMatrix4::Identity;
            place.m[12] = c.moveEach * float(i);
            // The place must be set before the update, which measures the distance moved from it.
            effect->SetWorldMatrix(place);
            // The short window runs 2 of the 100 seconds: 1.2 s on lies past its half.
            const bool late = c.window.y < 0.1f;
            // The late case runs at 1.2, 1.4, 1.6 and 1.8 s of its 2 s window, so every update
            // lies past the half. The others run at 1 to 4 s of 100, well before it.
            effect->Update(late ? 1.2f + 0.2f * float(i) : 1.0f + float(i), 0xFFFFFFFFu, 1.0f);
        }
        auto* live = static_cast<cSEImpact*>(effect->GetSubEffectAt(0));
        EXPECT_EQ(live->GetMarkCount(), c.marksAfterFour);
        EXPECT_EQ(live->GetQuadCount(), c.quads);
        EXPECT_LE(live->GetMarkCount(), live->GetCapacity());
        Drop(effect);
    }
}

// Covers both sides of the pool size: a huge Num is cut to kMaxNum at the start, and a live pool
// does not follow later changes of the template.
TEST_F(SubEffectKinds, ANumBeyondTheIndicesIsHeldToThem)
{
    cSEBImpact* impact = nullptr;
    Make(impact);
    impact->SetNum(99999999);
    cEffectSystemEffect* effect = Live();
    auto* live = static_cast<cSEImpact*>(effect->GetSubEffectAt(0));
    EXPECT_EQ(live->GetCapacity(), cSEBImpact::kMaxNum);
    // A live impact keeps its own pool when the template's Num grows afterwards.
    impact->SetNum(20);
    cEffectSystemEffect* small = Live();
    // The template now asks for far more marks than the live pool of 20 can hold. The update must
    // fill up to the pool's own size, or it would write past its end.
    impact->SetNum(1000000);
    small->Update(1.0f, 0xFFFFFFFFu, 1.0f);
    auto* smallLive = static_cast<cSEImpact*>(small->GetSubEffectAt(0));
    EXPECT_EQ(smallLive->GetMarkCount(), 20);
    Drop(effect);
    Drop(small);
}

class FastEmitters : public SubEffectKinds
{
protected:
    // The draw order of the emitter as pool indices.
    static std::vector<int32_t> Order(const cSEFastEmitter& emitter)
    {
        std::vector<int32_t> order;
        emitter.VisitInDrawOrder([&](int32_t i) { order.push_back(i); });
        return order;
    }
    // Sets the keys of the pool by hand and sorts.
    static std::vector<int32_t> SortKeys(cSEFastEmitter& emitter, const std::vector<float>& keys)
    {
        for (size_t i = 0; i < keys.size(); ++i)
            const_cast<cSEFastEmitter::tParticle&>(emitter.GetParticle(int32_t(i))).Key = keys[i];
        emitter.SortByKeys();
        return Order(emitter);
    }
};

// Farthest keys come first, and equal keys go from the higher pool index to the lower. Keys 2, 2,
// 1, 2 therefore give 3, 1, 0 for the three equal ones, then 2.
TEST_F(FastEmitters, SortFromTheLargestKeyLaterFirstAmongEquals)
{
    struct Case
    {
        const char* what;
        std::vector<float> keys;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"spread", {1.0f, 5.0f, 3.0f, 4.0f}, {1, 3, 2, 0}},
        {"ties: the later first", {2.0f, 2.0f, 1.0f, 2.0f}, {3, 1, 0, 2}},
        {"one point: all in bucket 0", {7.0f, 7.0f, 7.0f, 7.0f}, {3, 2, 1, 0}},
        {"not finite: the last order kept", {1.0f, NAN, 3.0f, 4.0f}, {3, 1, 0, 2}},
    };
    cSEBFastEmitterSphere* sphere = nullptr;
    Make(sphere);
    sphere->SetNum(4);
    cEffectSystemEffect* effect = Live();
    auto& live = *static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(0));
    EXPECT_EQ(Order(live), (std::vector<int32_t>{0, 1, 2, 3})); // pool order before any sort
    // Carries the order from case to case. The case with a NaN key is compared with what the case
    // before it left, so the cases depend on their sequence.
    std::vector<int32_t> last = Order(live);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> order = SortKeys(live, c.keys);
        if (std::string(c.what).rfind("not finite", 0) == 0)
            EXPECT_EQ(order, last);
        else
            EXPECT_EQ(order, c.order);
        last = order;
    }
    Drop(effect);
}

// With one particle the smallest and largest key are the same, so there is no span to spread over
// buckets; the result must still hold index 0.
TEST_F(FastEmitters, ASingleParticleSortsIntoBucketZero)
{
    cSEBFastEmitterSphere* sphere = nullptr;
    Make(sphere);
    sphere->SetNum(1);
    cEffectSystemEffect* effect = Live();
    auto& live = *static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(0));
    EXPECT_EQ(SortKeys(live, {3.0f}), (std::vector<int32_t>{0}));
    Drop(effect);
}

TEST_F(FastEmitters, EveryShapePlacesItsCloudFromItsFactors)
{
    cSEBFastEmitterSpray* spray = nullptr;
    Make(spray);
    // A radius of 0 puts the whole cloud on the z axis, so x and y are exactly 0 and the length
    // range alone decides z, from 2 to 6.
    SetKeys(spray->GetMinRadius(), {{0.0f, 0.0f}});
    SetKeys(spray->GetMaxRadius(), {{0.0f, 0.0f}});
    SetKeys(spray->GetMinLength(), {{0.0f, 2.0f}});
    SetKeys(spray->GetMaxLength(), {{0.0f, 6.0f}});
    spray->SetRefColor(1);
    SetKeys(spray->GetColor(), {{0.0f, 0xFF00FF00u}});
    cEffectSystemEffect* effect = Live();
    effect->Update(1.0f, 0xFFFFFFFFu, 1.0f);
    auto& live = *static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(0));
    ASSERT_EQ(live.GetCount(), 100);
    for (int32_t i = 0; i < live.GetCount(); ++i)
    {
        const tVec3& p = live.GetParticle(i).Position;
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_GE(p.z, 2.0f);
        EXPECT_LE(p.z, 6.0f);
    }
    EXPECT_EQ(live.GetModel()->GetColor(), 0xFF00FF00u);
    // The particle count is read after a render and before Drop, while the effect is still in the
    // system.
    m_System->Render();
    EXPECT_EQ(m_System->GetParticleCount(), 100); // all drawn whatever the detail
    Drop(effect);

    cSEBFastEmitterSphere* sphere = nullptr;
    Make(sphere);
    // With both radii at 3 the random factor has no effect, and each particle must lie 3 from the
    // centre in whatever direction it was given.
    SetKeys(sphere->GetMinRadius(), {{0.0f, 3.0f}});
    SetKeys(sphere->GetMaxRadius(), {{0.0f, 3.0f}});
    effect = Live();
    effect->Update(1.0f, 0xFFFFFFFFu, 1.0f);
    auto& ball = *static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(0));
    for (int32_t i = 0; i < ball.GetCount(); ++i)
        EXPECT_NEAR(ball.GetParticle(i).Position.Length(), 3.0f, 1e-4f);
    Drop(effect);
}

// The twist can follow the particle's radius factor, Shape[2], or its separate Factor. The test
// rebuilds the angle from whichever one the choice selects.
TEST_F(FastEmitters, TheCylindersTwistFollowsItsChoice)
{
    struct Case
    {
        const char* twist;
        bool byRadius;
    };
    for (const Case& c : {Case{"Radius", true}, Case{"Random", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.twist);
        cSEBFastEmitterCylinder* cylinder = nullptr;
        Make(cylinder);
        cylinder->SetTwist(cString(c.twist));
        // A twist from 0 to 1 makes the mixed twist equal to the factor itself, and a radius of 1
        // makes x and y the plain cosine and sine of the angle.
        SetKeys(cylinder->GetMinTwist(), {{0.0f, 0.0f}});
        SetKeys(cylinder->GetMaxTwist(), {{0.0f, 1.0f}});
        SetKeys(cylinder->GetMinRadius(), {{0.0f, 1.0f}});
        SetKeys(cylinder->GetMaxRadius(), {{0.0f, 1.0f}});
        cEffectSystemEffect* effect = Live();
        effect->Update(5.0f, 0xFFFFFFFFu, 1.0f); // age 50
        auto& live = *static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(0));
        for (int32_t i = 0; i < live.GetCount(); ++i)
        {
            const cSEFastEmitter::tParticle& particle = live.GetParticle(i);
            const float rate = c.byRadius ? particle.Shape[2] : particle.Factor;
            // At age 50 a rate of 0.4 adds 0.4 * 50 * 0.01 = 0.2 radians to the starting angle in
            // Shape[0].
            const float angle = particle.Shape[0] + rate * live.GetAge() * 0.01f;
            EXPECT_NEAR(particle.Position.x, std::cos(angle), 1e-4f);
            EXPECT_NEAR(particle.Position.y, std::sin(angle), 1e-4f);
        }
        Drop(effect);
    }
}

// Rebuilds every vertex from its particle's factors. There is one vertex per particle: the
// position is its place, the normal holds width, height and roll, and the two texture coordinate
// sets hold the atlas cell's corner and size.
TEST_F(FastEmitters, EachVertexTakesItsParticlesPlaceSizeRollCellAndColour)
{
    struct Case
    {
        const char* what;
        eFastEmitterShape shape;
        int32_t cells;
        bool sort;
    };
    const Case cases[] = {
        {"cylinder, six cells", eFastEmitterShape::Cylinder, 6, false},
        {"spray, one cell", eFastEmitterShape::Spray, 1, false},
        {"sphere, six cells", eFastEmitterShape::Sphere, 6, false},
        {"sphere after a sort", eFastEmitterShape::Sphere, 6, true},
    };
    // One byte falls from 0xFF to 0x00 while the other three rise, so the mix is tested in both
    // directions and a carry between bytes would show.
    const uint32_t low = 0x10FF2000u;
    const uint32_t high = 0xF0008040u;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBFastEmitter* emitter = nullptr;
        // The pointer has the common base type, so the template is made here rather than through
        // Make, and the duration must be set by hand.
        if (c.shape == eFastEmitterShape::Cylinder)
            emitter = AddTemplateWith<cSEBFastEmitterCylinder>(m_Base);
        else if (c.shape == eFastEmitterShape::Spray)
            emitter = AddTemplateWith<cSEBFastEmitterSpray>(m_Base);
        else
            emitter = AddTemplateWith<cSEBFastEmitterSphere>(m_Base);
        m_Base->SetDuration({10.0f, 10.0f});
        cEffectTexture& texture = *emitter->GetTexture();
        texture.SetName(cString("atlas.dds"));
        texture.GetTexture()->SetSize(256, 128);
        texture.SetUVNum(c.cells);
        // The atlas has 4 * 2 = 8 cells. Starting at 1, six cells use 1 to 6, so both the offset
        // and the step into the second row are covered.
        texture.SetUVStart(1);
        texture.SetUVColumn(4);
        texture.SetUVRow(2);
        SetKeys(emitter->GetMinTextureIndex(), {{0.0f, 0.1f}});
        SetKeys(emitter->GetMaxTextureIndex(), {{0.0f, 0.9f}});
        SetKeys(emitter->GetMinSize(), {{0.0f, tVec2(1.0f, 2.0f)}});
        SetKeys(emitter->GetMaxSize(), {{0.0f, tVec2(5.0f, 3.0f)}});
        SetKeys(emitter->GetMinColor(), {{0.0f, low}});
        SetKeys(emitter->GetMaxColor(), {{0.0f, high}});
        emitter->SetRollStart({0.0f, 90.0f});
        emitter->SetRollSpeed({-360.0f, 360.0f});
        cEffectSystemEffect* effect = Live();
        auto& live = *static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(0));
        if (c.sort)
        {
            std::vector<float> keys(size_t(live.GetCount()));
            for (size_t i = 0; i < keys.size(); ++i)
                keys[i] = float(i % 7);
            SortKeys(live, keys);
        }
        effect->Update(5.0f, 0xFFFFFFFFu, 1.0f); // half the run: frame 50
        const tVertexStreams& streams = live.GetModel()->m_Streams;
        const tVec3* positions = streams.GetPositions(0)->GetElements();
        const tVec3* normals = streams.GetNormals(0)->GetElements();
        const tVec2* corners = streams.GetTexCoords(0)->GetElements();
        const tVec2* extents = streams.GetTexCoords(1)->GetElements();
        const tColor* colours = streams.GetColors(0)->GetElements();
        // The cylinder rolls by its own age; the other shapes roll by the frame of the run, which
        // is 50 here.
        const float clock = c.shape == eFastEmitterShape::Cylinder ? live.GetAge() : 50.0f;
        std::vector<int32_t> order = Order(live);
        // The loop below indexes the vertex streams by this order, so its length is checked first.
        ASSERT_EQ(int32_t(order.size()), live.GetCount());
        if (c.sort)
        {
            EXPECT_NE(order[0], 0); // the order of the sort stands without a view
        }
        for (size_t v = 0; v < order.size(); ++v)
        {
            // Vertex v belongs to the particle drawn v-th, not to pool index v; after a sort the
            // two differ.
            const cSEFastEmitter::tParticle& p = live.GetParticle(order[v]);
            EXPECT_EQ(positions[v], p.Position) << v;
            // A SizeFactor of 0.25 gives a width of 1 + 4 * 0.25 = 2 and a height of 2 + 1 * 0.25
            // = 2.25; one factor drives both.
            EXPECT_EQ(normals[v].x, 1.0f + (5.0f - 1.0f) * p.SizeFactor) << v;
            EXPECT_EQ(normals[v].y, 2.0f + (3.0f - 2.0f) * p.SizeFactor) << v;
            EXPECT_NEAR(normals[v].z, p.RollStart + p.RollSpeed * clock * 0.01f, 1e-4f) << v;
            const tAtlasCell cell = texture.GetCell(0.1f + (0.9f - 0.1f) * p.TextureFactor);
            EXPECT_EQ(corners[v], cell.Corner) << v;
            EXPECT_EQ(extents[v], cell.Size) << v;
            uint32_t colour = 0;
            // Mixes each byte on its own and cuts off the fraction. At a ColorFactor of 0.5 the
            // bytes become 0x80, 0x7F, 0x50 and 0x20 from the top; the second is 127.5 cut to 127.
            for (int32_t shift = 0; shift < 32; shift += 8)
            {
                const float a = float(low >> shift & 0xFFu);
                const float b = float(high >> shift & 0xFFu);
                colour |= uint32_t(std::clamp(int32_t(a + (b - a) * p.ColorFactor), 0, 255)) << shift;
            }
            EXPECT_EQ(colours[v], colour) << v;
        }
        Drop(effect);
    }
}
