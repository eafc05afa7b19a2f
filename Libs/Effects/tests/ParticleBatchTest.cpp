/*
 * Checks how a particle batch turns a list of particles into the vertex streams of one model and
 * submits it. Fill first takes over the particles beyond Count, drawing four numbers for each
 * newcomer, and then writes the visible ones one after another; Draw submits what the last Fill
 * wrote. Tests that need known numbers set Count by hand and store records with Choose, so that
 * Fill finds the particles already taken over and draws nothing. Tests that count submissions call
 * Record first, which routes rendering to a recording renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Effects/ParticleBatches.h"
#include "Libs/Effects/ParticleEmitters.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/tests/RecordingRender.h"

using namespace EffectsTest;

namespace
{
constexpr float kPiF = 3.14159265358979f;

cParticle At(const tVec3& position, const tVec3& velocity = tVec3(0.0f, 0.0f, 0.0f), uint32_t color = 0xFFFFFFFFu)
{
    cParticle particle;
    // With a life of 1 s, a particle's age in seconds is also the fraction of its life that has
    // passed.
    particle.LifeTime = 1.0f;
    particle.Position = position;
    particle.Velocity = velocity;
    particle.Color = color;
    return particle;
}

tArray<cParticle> List(std::initializer_list<cParticle> particles)
{
    tArray<cParticle> list{1};
    for (const cParticle& particle : particles)
        list.Add(particle);
    return list;
}

void ExpectNear(const tVec3& actual, const tVec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

class ParticleBatches : public cEffectsFixture
{
protected:
    void TearDown() override
    {
        // The live batches go before the templates, because a batch reads its settings from its
        // template.
        m_Live.clear();
        m_Templates.clear();
        g_Render = m_PreviousRender;
        cEffectsFixture::TearDown();
    }
    // A live batch of the template for num particles; both end with the test.
    template <typename T>
    cSEPPBatch& Make(T*& base, int32_t num = 8)
    {
        base = new T();
        // The test may go on changing base after this: Fill and Draw read the template when they
        // run, so later settings still take effect.
        m_Templates.emplace_back(base);
        m_Live.emplace_back(static_cast<cSEPPBatch*>(base->CreatePrimitive(nullptr, num)));
        // The batch lives on the heap, so the reference stays valid when a later Make lets the
        // vector grow.
        return *m_Live.back();
    }
    static const tVec3* Positions(cSEPPBatch& batch) { return batch.BatchModel->m_Streams.GetPositions(0)->GetElements(); }
    static const tVec3* Normals(cSEPPBatch& batch) { return batch.BatchModel->m_Streams.GetNormals(0)->GetElements(); }
    static const tColor* Colors(cSEPPBatch& batch) { return batch.BatchModel->m_Streams.GetColors(0)->GetElements(); }
    static const tVec2* Corners(cSEPPBatch& batch) { return batch.BatchModel->m_Streams.GetTexCoords(0)->GetElements(); }
    // The model's first triangle set holds the vertex and triangle counts that limit what is
    // drawn.
    static const tTriangleSet& Range(cSEPPBatch& batch) { return *batch.BatchModel->m_TriangleSets->GetElements(); }
    // Draw data set by hand after the batch has taken the particles over.
    static void Choose(cSEPPBatch& batch, int32_t index, float a, float b, float c, float d)
    {
        // For planes and sprites the first value is the roll speed in radians. The third value of
        // a plane picks its size between the minimum and the maximum.
        batch.DrawData[index] = cParticleDrawData{{a, b, c, d}};
    }
    void Record()
    {
        m_PreviousRender = g_Render;
        g_Render = &m_Render;
        // Calls recorded earlier are dropped, so the counts in a test start from zero.
        m_Render.ClearCalls();
    }
    int Submitted() const
    {
        int count = 0;
        for (const auto& call : m_Render.GetCalls())
            count += call.name == "SubmitModel" ? 1 : 0;
        return count;
    }

    std::vector<std::unique_ptr<cObject, cDestroyObject>> m_Templates;
    std::vector<std::unique_ptr<cSEPPBatch>> m_Live;
    cRecordingRender m_Render;
    cTRender* m_PreviousRender = nullptr;
};

TEST_F(ParticleBatches, EachKindMakesOneModelSizedOnceWithItsIndices)
{
    struct Case
    {
        const char* model;
        uint32_t kind;
        int32_t vertices, primitives;
        bool normals;
        std::vector<tTriangleIndices> secondParticle; // the index triples of particle 1
    };
    cSEBPPPlane* plane = nullptr;
    cSEBPPLine* line = nullptr;
    cSEBPPSprite* sprite = nullptr;
    // The pointers stay usable although the later calls add to the same vector. A size of 10 makes
    // the expected totals easy to read.
    cSEPPBatch* batches[] = {&Make(plane, 10), &Make(line, 10), &Make(sprite, 10)};
    // A plane takes four vertices and two triangles per particle, a line two vertices and one
    // index triple, a sprite a single vertex and no indices. For ten particles that makes 40, 20
    // and 10 vertices. Particle 1 of the planes begins at vertex 4, which gives the triples 4, 5,
    // 6 and 4, 6, 7.
    const Case cases[] = {
        {"SEPPPlanes", 0, 40, 20, false, {tTriangleIndices{{4, 5, 6}}, tTriangleIndices{{4, 6, 7}}}},
        {"SEPPLines", 3, 20, 10, true, {tTriangleIndices{{2, 3, 0}}}},
        {"SEPPSprites", 2, 10, 10, true, {}},
    };
    for (int i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        cSEPPBatch& batch = *batches[i];
        SCOPED_TRACE(c.model);
        cTModel& model = *batch.BatchModel;
        EXPECT_EQ(model.GetName(), c.model);
        EXPECT_EQ(model.m_PrimitiveKind, c.kind);
        EXPECT_EQ(model.m_Streams.GetPositions(0)->GetCount(), c.vertices);
        EXPECT_EQ(model.m_Streams.GetNormals(0) != nullptr, c.normals);
        EXPECT_NE(model.m_Streams.GetColors(0), nullptr);
        EXPECT_EQ(bool(model.m_Triangles), !c.secondParticle.empty());
        if (model.m_Triangles)
        {
            EXPECT_EQ(model.m_Triangles->GetCount(), c.primitives);
            const tTriangleIndices* indices = model.m_Triangles->GetElements();
            // Particle 0 has as many triples as particle 1, so the list's own size is the offset
            // of particle 1's first triple.
            for (size_t k = 0; k < c.secondParticle.size(); ++k)
                for (int v = 0; v < 3; ++v)
                    EXPECT_EQ(indices[c.secondParticle.size() + k].vertex[v], c.secondParticle[k].vertex[v]);
        }
        EXPECT_EQ(Range(batch).vertexCount, 0u) << "nothing drawn before the first fill";
        // There is one record per possible particle from the start, not just after a fill.
        EXPECT_EQ(batch.DrawData.GetCount(), 10);
    }
    EXPECT_EQ(batches[0]->BatchModel->m_Materials[0], plane->GetTexture()->GetMaterial().Get());
}

TEST_F(ParticleBatches, InvisibleAndUnsoundParticlesWriteNothingAndTheNextTakesTheirGroup)
{
    cSEBPPSprite* sprite = nullptr;
    cSEPPBatch& batch = Make(sprite);
    const float nan = std::nanf("");
    // The top byte of the color is the alpha, so the second particle is fully transparent. The
    // third has a position that is not a number.
    tArray<cParticle> particles = List({At(tVec3(1, 0, 0)), At(tVec3(2, 0, 0), {}, 0x00FFFFFFu),
                                        At(tVec3(nan, 0, 0)), At(tVec3(4, 0, 0))});
    batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
    // The skipped particles are still taken over. Their records stay, otherwise index and record
    // would no longer match for the particles behind them.
    EXPECT_EQ(batch.Count, 4);
    ASSERT_EQ(batch.GetVisibleCount(), 2);
    EXPECT_EQ(Positions(batch)[0].x, 1.0f);
    // The fourth particle moves up into the second place, which leaves no gap and lets one
    // continuous range cover everything drawn.
    EXPECT_EQ(Positions(batch)[1].x, 4.0f);
    EXPECT_EQ(Range(batch).vertexCount, 2u);
    EXPECT_EQ(Range(batch).triangleCount, 2u);

    // A fully transparent key hides all of them.
    SetKeys(sprite->GetMinColor(), {{0.0f, 0x00FFFFFFu}});
    // Minimum and maximum get the same key, so the number a particle drew to choose between them
    // has no influence. The particles' own colors are unchanged, so the keyed color can hide a
    // particle by itself.
    SetKeys(sprite->GetMaxColor(), {{0.0f, 0x00FFFFFFu}});
    batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
    EXPECT_EQ(batch.GetVisibleCount(), 0);
    EXPECT_EQ(Range(batch).vertexCount, 0u);
}

TEST_F(ParticleBatches, DrawSubmitsOnlyWhatTheLastFillWrote)
{
    Record();
    cSEBPPLine* line = nullptr;
    cSEPPBatch& batch = Make(line);
    // Set after the batch was made, and still expected in the model's sort offset once the batch
    // has been drawn.
    line->SetZSortShift(-7.5f);
    tArray<cParticle> particles = List({At(tVec3(0, 0, 0)), At(tVec3(1, 0, 0))});
    batch.Draw();
    EXPECT_EQ(Submitted(), 0) << "nothing before a fill";
    batch.Fill(0.0f, 0.1f, 0.0f, 0.0f, 1.0f, particles);
    batch.Draw();
    EXPECT_EQ(Submitted(), 1);
    EXPECT_EQ(batch.BatchModel->m_SortOffset, -7.5f);
    EXPECT_EQ(batch.BatchModel->m_Streams.GetColors(0)->m_Translucent, 1u);

    // Reset gives up the particles taken over, so the next fill would treat its particles as
    // newcomers.
    batch.Reset();
    EXPECT_EQ(batch.Count, 0);
    tArray<cParticle> none{1};
    // An empty list has to clear the drawn range too; otherwise Draw would submit the two lines of
    // the earlier fill again. The count therefore stays at 1.
    batch.Fill(0.0f, 0.1f, 0.0f, 0.0f, 1.0f, none);
    batch.Draw();
    EXPECT_EQ(Submitted(), 1) << "an empty fill submits nothing";
}

TEST_F(ParticleBatches, RemovalsKeepTheRecordsInStepWithTheirParticles)
{
    struct Case
    {
        const char* what;
        int32_t taken;
        std::vector<int32_t> removed; // compacted indices, as the death passes give them
        std::vector<float> left;      // the first field of the records in use afterwards
    };
    // Each index refers to the list as the removals before it left it. Killing 1, 2 and 5 of seven
    // gives 1, then 1 again because the old 2 has moved up, then 3 for the old 5, and 0, 3, 4 and
    // 6 remain. An index outside the records in use lowers the count by one and leaves the front
    // records in place.
    const Case cases[] = {
        {"the first of three", 3, {0}, {1.0f, 2.0f}},
        {"the last of three", 3, {2}, {0.0f, 1.0f}},
        {"one never taken over", 3, {4}, {0.0f, 1.0f}},
        {"below zero", 3, {-1}, {0.0f, 1.0f}},
        {"a pass killing 1, 2 and 5 of seven", 7, {1, 1, 3}, {0.0f, 3.0f, 4.0f, 6.0f}},
        {"two passes, 2 of five then the first", 5, {2, 0}, {1.0f, 3.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBPPSprite* sprite = nullptr;
        cSEPPBatch& batch = Make(sprite);
        // Each record carries its own index, so the values left afterwards tell which records were
        // moved. Those beyond the count are marked as well.
        for (int32_t i = 0; i < 8; ++i)
            Choose(batch, i, float(i), 0.0f, 0.0f, 0.0f);
        // Setting the count by hand stands in for a fill that took over this many particles.
        batch.Count = c.taken;
        for (int32_t index : c.removed)
            batch.RemoveParticle(index);
        EXPECT_EQ(batch.Count, c.taken - int32_t(c.removed.size()));
        for (size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(batch.GetDrawData(int32_t(i)).Values[0], c.left[i]) << i;
    }
    cSEBPPSprite* sprite = nullptr;
    // Removing from a batch without particles must leave the count at 0.
    cSEPPBatch& empty = Make(sprite);
    empty.RemoveParticle(0);
    EXPECT_EQ(empty.Count, 0) << "never below zero";
}

TEST_F(ParticleBatches, BirthsDrawFourNumbersEachInIndexOrder)
{
    cSEBPPSprite* sprite = nullptr;
    cSEPPBatch& batch = Make(sprite);
    sprite->SetRollSpeed(tVec2(-100.0f, 100.0f));
    cSEBPPLine* line = nullptr;
    cSEPPBatch& lines = Make(line);
    tArray<cParticle> particles = List({At(tVec3(0, 0, 0)), At(tVec3(1, 0, 0))});
    for (cSEPPBatch* b : {&batch, &lines})
    {
        SeedRandom(0, 77);
        std::vector<float> q;
        // Records the eight numbers that this seed gives, scaled to 0..1. Seeding again below
        // makes Fill meet the same sequence.
        for (int i = 0; i < 8; ++i)
            q.push_back(float(GetRandomInt(0, 0, 32767)) / 32767.0f);
        SeedRandom(0, 77);
        b->Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
        for (int32_t i = 0; i < 2; ++i)
            for (int32_t f = 0; f < 4; ++f)
            {
                // The first particle takes numbers 0 to 3 and the second 4 to 7. Drawing field by
                // field across the particles would fail here.
                const float r = q[size_t(4 * i + f)];
                // A sprite's first number is spread over its roll speed range and turned into
                // radians: 0.75 gives -100 + 150 = 50 degrees a second, about 0.873 rad. The other
                // fields, and all four of a line, stay as drawn.
                const float expected = b == &batch && f == 0 ? (-100.0f + 200.0f * r) * kPiF / 180.0f : r;
                EXPECT_NEAR(b->DrawData[i].Values[f], expected, 1e-5f) << i << " " << f;
            }
    }
    // Particles taken over keep their numbers; only a newcomer draws.
    const float kept = batch.DrawData[1].Values[1];
    // The list grows to three while the batch has taken over two, so the fill has a single
    // newcomer.
    particles.Add(At(tVec3(2, 0, 0)));
    SeedRandom(0, 3);
    batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
    EXPECT_EQ(batch.DrawData[1].Values[1], kept);
    // The number that follows the fill must be the fifth of a fresh sequence. More or fewer draws
    // would shift it.
    const int32_t next = GetRandomInt(0, 0, 32767);
    SeedRandom(0, 3);
    for (int i = 0; i < 4; ++i)
        GetRandomInt(0, 0, 32767);
    EXPECT_EQ(next, GetRandomInt(0, 0, 32767)) << "four draws for the one newcomer";
}

TEST_F(ParticleBatches, TheTextureCellWrapsAtTheEndOfItsRun)
{
    struct Case
    {
        const char* what;
        int32_t uvNum, uvStart;
        float index;
        tVec2 corner; // in cells of a texture without a size (a cell is the whole texture)
    };
    // The index is scaled by the number of cells, wrapped and added to the start. With 4 cells
    // from cell 2, index 1.0 gives 4, wraps to 0 and lands on cell 2, which is column 2 of row 0.
    // Index 0.5 gives 2 + 2 = 4, the first column of row 1. With a single cell, 0.7 rounds down to
    // 0 and leaves the start cell 5, column 1 of row 1.
    const Case cases[] = {
        {"index 1.0 is the run's first cell", 4, 2, 1.0f, tVec2(2.0f, 0.0f)},
        {"half way", 4, 2, 0.5f, tVec2(0.0f, 1.0f)},
        {"UVNum 0 counts as 1", 0, 5, 0.7f, tVec2(1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBPPPlane* plane = nullptr;
        cSEPPBatch& batch = Make(plane);
        plane->GetTexture()->SetUVNum(c.uvNum);
        plane->GetTexture()->SetUVStart(c.uvStart);
        plane->GetTexture()->SetUVColumn(4);
        plane->GetTexture()->SetUVRow(4);
        // Equal curves for minimum and maximum fix the index, whatever number the particle draws.
        SetKeys(plane->GetMinTextureIndex(), {{0.0f, c.index}});
        SetKeys(plane->GetMaxTextureIndex(), {{0.0f, c.index}});
        tArray<cParticle> particles = List({At(tVec3(0, 0, 0), tVec3(1, 0, 0))});
        batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
        EXPECT_EQ(Corners(batch)[0].x, c.corner.x);
        EXPECT_EQ(Corners(batch)[0].y, c.corner.y);
        // Vertex 2 is the corner opposite vertex 0 and lies one cell further on.
        EXPECT_EQ(Corners(batch)[2].x, c.corner.x + 1.0f);
    }
}

TEST_F(ParticleBatches, SpritesReadTheirCurvesAtTheWrappedAgeAndTurnByAllThreeAngles)
{
    struct Case
    {
        const char* what;
        float time;          // emitter time; the particle is born at 0 with life 1
        float factorAtEnd;   // RollSpeedFactor keyed 1 at 0 to this at 100
        tVec3 roll;          // the particle's roll before the fill
        float expectedWidth; // MinSize (1, 1) at 0 to (3, 3) at 100, MaxSize the same
        float expectedAngle;
    };
    // RollRate 2 rad, dt 0.5: a full factor adds 2 x 0.5 x 0.01 = 0.01.
    const Case cases[] = {
        {"at the end of its life the curves read 0", 1.0f, 1.0f, tVec3(0, 0, 0), 1.0f, 0.01f},
        {"half way", 0.5f, 1.0f, tVec3(0, 0, 0), 2.0f, 0.01f},
        {"a factor falling below 0 is held at 0", 0.75f, -3.0f, tVec3(0, 0, 0), 2.5f, 0.0f},
        {"a roll on the third component turns it as well", 0.5f, 1.0f, tVec3(0, 0, 0.3f), 2.0f, 0.31f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBPPSprite* sprite = nullptr;
        cSEPPBatch& batch = Make(sprite);
        SetKeys(sprite->GetRollSpeedFactor(), {{0.0f, 1.0f}, {100.0f, c.factorAtEnd}});
        SetKeys(sprite->GetMinSize(), {{0.0f, tVec2(1, 1)}, {100.0f, tVec2(3, 3)}});
        SetKeys(sprite->GetMaxSize(), {{0.0f, tVec2(1, 1)}, {100.0f, tVec2(3, 3)}});
        cParticle particle = At(tVec3(5, 6, 7));
        particle.Roll = c.roll;
        tArray<cParticle> particles = List({particle});
        // Marks the particle as taken over, so the fill keeps the record chosen below.
        batch.Count = 1;
        Choose(batch, 0, 2.0f, 0.0f, 0.5f, 0.0f);
        batch.Fill(0.0f, 0.5f, c.time, 0.0f, 1.0f, particles);
        ASSERT_EQ(batch.GetVisibleCount(), 1);
        EXPECT_EQ(Positions(batch)[0], tVec3(5, 6, 7));
        // Sprites use the normal stream for other data: x and y carry the width and height, z the
        // angle.
        EXPECT_NEAR(Normals(batch)[0].x, c.expectedWidth, 1e-4f);
        EXPECT_NEAR(Normals(batch)[0].y, c.expectedWidth, 1e-4f);
        EXPECT_NEAR(Normals(batch)[0].z, c.expectedAngle, 1e-5f);
        // The fill stores its turn in the first roll component of the particle itself, so it adds
        // up over frames. The third component is added for drawing only.
        EXPECT_NEAR(particles[0].Roll.x, c.expectedAngle - c.roll.z, 1e-5f);
    }
    // The default texture: one cell, the whole texture.
    cSEBPPSprite* sprite = nullptr;
    cSEPPBatch& batch = Make(sprite);
    tArray<cParticle> particles = List({At(tVec3(0, 0, 0))});
    batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
    // The second set of texture coordinates holds the size of the cell, the first its corner.
    const tVec2* extents = batch.BatchModel->m_Streams.GetTexCoords(1)->GetElements();
    EXPECT_EQ(Corners(batch)[0], tVec2(0.0f, 0.0f));
    EXPECT_EQ(extents[0], tVec2(1.0f, 1.0f));
}

TEST_F(ParticleBatches, PlanesLieAcrossTheMotionAndRollAboutIt)
{
    cSEBPPPlane* plane = nullptr;
    cSEPPBatch& batch = Make(plane);
    // The three particles cover the cases of the side axis: no motion, motion along x, and motion
    // along z, where no side axis can be formed.
    tArray<cParticle> particles = List({At(tVec3(0, 0, 0)), At(tVec3(10, 0, 0), tVec3(3, 0, 0)),
                                        At(tVec3(20, 0, 0), tVec3(0, 0, 5))});
    batch.Count = 3;
    for (int32_t i = 0; i < 3; ++i)
        Choose(batch, i, -100.0f * kPiF / 180.0f, 0.0f, 0.5f, 0.0f); // 5.5 x 5.5 between (1, 1) and (10, 10)
    batch.Fill(0.0f, 1.0f, 0.0f, 0.0f, 1.0f, particles);
    ASSERT_EQ(batch.GetVisibleCount(), 3);
    const tVec3* p = Positions(batch);
    // Such particles still count as visible and take their four vertices, but with the corners all
    // on the centre they cover no area.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(p[k], tVec3(0, 0, 0)) << "at rest: no side axis";
        EXPECT_EQ(p[8 + k], tVec3(20, 0, 0)) << "moving up: no side axis";
    }
    // Along +x: side (0, -1, 0), second axis (0, 0, -1); the roll grew by dt x rate x 0.01.
    const float a = -100.0f * kPiF / 180.0f * 0.01f;
    // One second at -100 degrees a second, scaled by 0.01, is a turn of -1 degree or about -0.0175
    // rad.
    EXPECT_NEAR(particles[1].Roll.x, a, 1e-6f);
    const tVec3 side(0, -1, 0);
    const tVec3 up(0, 0, -1);
    // Half of the size 5.5 is 2.75, the distance from the centre to an edge. Both axes turn by the
    // same angle and so stay at right angles.
    const tVec3 e1 = (side * std::cos(a) - up * std::sin(a)) * 2.75f;
    const tVec3 e2 = (side * std::sin(a) + up * std::cos(a)) * 2.75f;
    const tVec3 centre(10, 0, 0);
    // Vertices 4 to 7 belong to the second particle and go round its quad. Another order would
    // break the triangles 4, 5, 6 and 4, 6, 7.
    ExpectNear(p[4], centre - e1 - e2);
    ExpectNear(p[5], centre + e1 - e2);
    ExpectNear(p[6], centre + e1 + e2);
    ExpectNear(p[7], centre - e1 + e2);
    EXPECT_EQ(Range(batch).vertexCount, 12u);
    EXPECT_EQ(Range(batch).triangleCount, 6u);
    // The texture follows the corners: u grows along the first axis and v along the second.
    EXPECT_EQ(Corners(batch)[5], tVec2(1.0f, 0.0f));
    EXPECT_EQ(Corners(batch)[7], tVec2(0.0f, 1.0f));
}

TEST_F(ParticleBatches, LinesTakeTheirLengthFromTheSpeedOrTheirChoice)
{
    struct Case
    {
        const char* what;
        bool modulate, inverse;
        float maxVelocity, speed, choice;
        float k;
    };
    // With modulation the factor is the speed divided by the maximum, held to 0..1, and the
    // inverse takes it from 1: 150 / 100 is held to 1, which inverts to 0. The choice 0.9 in the
    // second row has no effect. With a maximum of 0, a speed of 3 gives infinity and is held to 1,
    // while 0 / 0 is not a number and becomes 0.
    const Case cases[] = {
        {"no modulation: the choice", false, false, 100.0f, 50.0f, 0.25f, 0.25f},
        {"half the maximum: half way", true, false, 100.0f, 50.0f, 0.9f, 0.5f},
        {"over the maximum: the maximum", true, false, 100.0f, 150.0f, 0.0f, 1.0f},
        {"inverse at half: half way", true, true, 100.0f, 50.0f, 0.0f, 0.5f},
        {"inverse over the maximum: the minimum", true, true, 100.0f, 150.0f, 0.0f, 0.0f},
        {"MaxVelocity 0: the maximum", true, false, 0.0f, 3.0f, 0.0f, 1.0f},
        {"at rest at MaxVelocity 0: no number, so 0", true, false, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cSEBPPLine, cDestroyObject> line(new cSEBPPLine());
        line->SetModulateByVelocity(c.modulate);
        line->SetInverseModulate(c.inverse);
        line->SetMaxVelocity(c.maxVelocity);
        // The factor depends on the template and the two numbers alone, so no batch is needed
        // here.
        EXPECT_EQ(cSEPPLines::LengthFactor(*line, c.speed, c.choice), c.k);
    }

    for (bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse ? "reversed" : "trailing");
        cSEBPPLine* line = nullptr;
        cSEPPBatch& batch = Make(line);
        line->SetReverseDirection(reverse);
        // Half way between 2 and 6 is a length of 4. The motion is along y, so the tail of the
        // first line lies at 1 - 4 = -3, or at 1 + 4 = 5 when reversed. The widths half way are 2
        // at the head and 7 at the tail.
        SetKeys(line->GetHeigthMinMax(), {{0.0f, tVec2(2.0f, 6.0f)}});
        SetKeys(line->GetWidth1MinMax(), {{0.0f, tVec2(1.0f, 3.0f)}});
        SetKeys(line->GetWidth2MinMax(), {{0.0f, tVec2(5.0f, 9.0f)}});
        tArray<cParticle> particles = List({At(tVec3(1, 1, 1), tVec3(0, 4, 0)), At(tVec3(7, 7, 7))});
        batch.Count = 2;
        Choose(batch, 0, 0.0f, 0.5f, 0.5f, 0.0f);
        Choose(batch, 1, 0.0f, 0.0f, 1.0f, 0.0f);
        batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
        ASSERT_EQ(batch.GetVisibleCount(), 2);
        const tVec3* p = Positions(batch);
        EXPECT_EQ(p[0], tVec3(1, 1, 1));
        EXPECT_EQ(p[1], tVec3(1, reverse ? 5.0f : -3.0f, 1));
        EXPECT_EQ(Normals(batch)[0], tVec3(2, 0, 0)) << "one choice for both widths";
        EXPECT_EQ(Normals(batch)[1], tVec3(7, 0, 0));
        // Vertices 2 and 3 are the second line's. A particle at rest has no direction, so its
        // length has no effect even though it is written.
        EXPECT_EQ(p[3], tVec3(7, 7, 7)) << "at rest: the tail on the head";
        EXPECT_EQ(Corners(batch)[0], tVec2(0, 0)) << "the head keeps row V0";
        EXPECT_EQ(Corners(batch)[1], tVec2(0, 1));
    }
}

TEST_F(ParticleBatches, ABatchHandedMoreThanItsSizeWritesOnlyWhatFits)
{
    cSEBPPPlane* plane = nullptr;
    cSEPPBatch& batch = Make(plane, 2);
    tArray<cParticle> particles = List({At(tVec3(0, 0, 0)), At(tVec3(1, 0, 0)), At(tVec3(2, 0, 0))});
    // The third particle gets neither a record nor vertices. The streams were sized for two
    // planes, so writing further would run past their end.
    batch.Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
    EXPECT_EQ(batch.Count, 2);
    EXPECT_EQ(batch.GetVisibleCount(), 2);
    EXPECT_EQ(Range(batch).vertexCount, 8u);
}

TEST_F(ParticleBatches, AnEffectDrawsOneModelPerEmitterThroughTheRenderer)
{
    Record();
    cEffectSystemBase* base = nullptr;
    cSEBParticle* part = AddTemplateWith<cSEBParticle>(base, "Sparks");
    base->SetDuration({1.0f, 1.0f});
    for (int i = 0; i < 2; ++i)
    {
        auto* spray = new cSEBPESpray();
        spray->SetNum(5);
        auto* sprite = new cSEBPPSprite();
        // The shift differs per emitter, so the sort offset tells below which batch drew which
        // model.
        sprite->SetZSortShift(float(i));
        spray->SetPrimitiveBase(sprite);
        part->InsertEmitterBase(spray, -1);
    }
    cEffectSystemEffect* effect = StartEffect(base);
    m_System->Update(0.1f);
    m_System->Render();
    auto* live = static_cast<cSEParticle*>(effect->GetSubEffectAt(0));
    ASSERT_EQ(live->Emitters.GetCount(), 2);
    // Ten particles lead to two submissions, because the particles of an emitter share one model.
    ASSERT_EQ(Submitted(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto& batch = *static_cast<cSEPPBatch*>(live->Emitters[i]->Primitive);
        EXPECT_EQ(batch.GetVisibleCount(), 5);
        EXPECT_EQ(batch.BatchModel->m_SortOffset, float(i));
        // Indexing the recorded calls directly holds as long as the two submissions are the first
        // calls made, in the order of the emitters.
        EXPECT_EQ(m_Render.GetCalls()[size_t(i)].target, batch.BatchModel.Get());
        EXPECT_EQ(batch.BatchModel->GetParent(), nullptr) << "never in the scene graph";
    }
    m_System->RemoveEffect(effect);
    effect->Destroy();
}

TEST_F(ParticleBatches, AFileWithEveryKindAndUnsoundValuesRunsAndDraws)
{
    // Recording starts before the file is loaded, so the whole run goes to the recording renderer.
    Record();
    m_System->LoadEffectFile(cString(QV_TEST_DATA_DIR "/ParticleKinds.fx"));
    cEffectBase* base = m_System->FindEffectBase(cString("ParticleKinds"));
    ASSERT_NE(base, nullptr);
    // What was loaded depends on the file, so the kinds are checked at run time before they are
    // used.
    auto* part = dynamic_cast<cSEBParticle*>(static_cast<cEffectSystemBase*>(base)->GetSubEffectBaseAt(0));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetEmitterBaseCount(), 8);
    auto* spray = dynamic_cast<cSEBPESpray*>(part->GetEmitterBaseAt(0));
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->GetAngle().Keys[0].Frame, 0.0f) << "keys come sorted";
    EXPECT_NE(dynamic_cast<cSEBPPLine*>(part->GetEmitterBaseAt(7)->GetPrimitiveBase()), nullptr);
    cEffectSystemEffect* effect = StartEffect(base);
    // Four frames, 0.05 s apart, let particles be born, moved and written more than once.
    for (int frame = 1; frame <= 4; ++frame)
    {
        m_System->Update(0.05f * float(frame));
        m_System->Render();
    }
    auto* live = static_cast<cSEParticle*>(effect->GetSubEffectAt(0));
    ASSERT_EQ(live->Emitters.GetCount(), 8);
    EXPECT_EQ(live->Emitters[0]->Particles.GetCount(), cSEBPEmitter::kMaxNum) << "Num held to its limit";
    for (int32_t i = 0; i < 8; ++i)
    {
        auto* batch = dynamic_cast<cSEPPBatch*>(live->Emitters[i]->Primitive);
        ASSERT_NE(batch, nullptr) << i;
        EXPECT_LE(batch->GetVisibleCount(), batch->GetCapacity());
        for (int32_t v = 0; v < batch->GetVisibleCount(); ++v)
        {
            // Unsound values in the file may cost a particle its place, but they must not reach
            // the vertices.
            const tVec3 p = Positions(*batch)[v];
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        }
    }
    EXPECT_GT(Submitted(), 0);
    m_System->RemoveEffect(effect);
    effect->Destroy();
}

TEST_F(ParticleBatches, ABatchsNumbersRepeatAfterARestartWhateverElseDrawsInBetween)
{
    cEffectSystemBase* base = nullptr;
    cSEBParticle* part = AddTemplateWith<cSEBParticle>(base, "Repeat");
    base->SetDuration({1.0f, 1.0f});
    auto* spray = new cSEBPESpray();
    spray->SetNum(6);
    spray->SetPrimitiveBase(new cSEBPPSprite());
    part->InsertEmitterBase(spray, -1);
    std::vector<float> runs[2];
    for (int run = 0; run < 2; ++run)
    {
        // The seed is set before the start, so whatever the effect takes from the generator while
        // starting is the same in both runs.
        SeedRandom(0, 11);
        cEffectSystemEffect* effect = StartEffect(base);
        for (int frame = 1; frame <= 3; ++frame)
        {
            // The first run lets 1, 2 and 3 foreign draws come before its frames, the second 6, 7
            // and 8. If the batch shared that sequence during its updates, its numbers would
            // differ between the runs.
            for (int k = 0; k < run * 5 + frame; ++k)
                GetRandomInt(0, 0, 32767); // other looks drawing in between
            m_System->Update(0.05f * float(frame));
            m_System->Render();
        }
        auto& batch = *static_cast<cSEPPBatch*>(static_cast<cSEParticle*>(effect->GetSubEffectAt(0))->Emitters[0]->Primitive);
        ASSERT_EQ(batch.Count, 6);
        // Collects four values for each of the six particles, 24 per run.
        for (int32_t i = 0; i < batch.Count; ++i)
            runs[run].insert(runs[run].end(), std::begin(batch.GetDrawData(i).Values), std::end(batch.GetDrawData(i).Values));
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }
    // The comparison is exact: the same draws have to give the same values bit for bit, not just
    // nearly.
    EXPECT_EQ(runs[0], runs[1]);
}
