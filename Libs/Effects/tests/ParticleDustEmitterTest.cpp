/*
 * Checks where particles are born and how they leave, for the dust circle, plane and point
 * emitters and for the emitter that works on a model's surface. The dust tests set up a template,
 * make a live emitter from it, call Spawn once and examine copies of the particles. The model
 * tests call the static sampling and picking functions directly, then run one whole effect through
 * the system. Random stream 0 is shared by the tests and the emitters, so a test that compares
 * exact draws must reseed it just before the code it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Libs/Effects/ParticleDustEmitters.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/Random.h"

using namespace EffectsTest;

namespace
{
// Turned a quarter about Z (local X is world +Y) at (1, 2, 3).
tMatrix4 Turned()
{
    tMatrix4 m = tMatrix4::Identity;
    // Elements 0 to 2 hold local X as (0, 1, 0), elements 4 to 6 hold local Y as (-1, 0, 0), and
    // 12 to 14 hold the place. A push wrongly taken in local axes would therefore come out along
    // world Y instead of X.
    m.m[0] = 0.0f;
    m.m[1] = 1.0f;
    m.m[4] = -1.0f;
    m.m[5] = 0.0f;
    m.m[12] = 1.0f;
    m.m[13] = 2.0f;
    m.m[14] = 3.0f;
    return m;
}

const tVec3 kP(1.0f, 2.0f, 3.0f);

// A model of the triangles over the positions, built as the engine builds one.
tRefPtr<cTModel> MakeModel(const std::vector<tVec3>& positions, const std::vector<tTriangleIndices>& triangles)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    // The buffers get exactly the sizes of the two vectors, so the copy loops below fill them
    // without running past the end. Indices are not checked against the positions here, which lets
    // a test build a model with a bad index.
    model->CreateBuffers(int32_t(positions.size()), 0, int32_t(triangles.size()), 0,
                         kBufferPositions | kBufferTriangles);
    tVec3* p = model->m_Streams.GetPositions(0)->Lock();
    for (size_t i = 0; i < positions.size(); ++i)
        p[i] = positions[i];
    model->m_Streams.GetPositions(0)->Unlock();
    tTriangleIndices* t = model->m_Triangles->Lock();
    for (size_t i = 0; i < triangles.size(); ++i)
        t[i] = triangles[i];
    model->m_Triangles->Unlock();
    return model;
}
} // namespace

class DustEmitters : public cEffectsFixture
{
protected:
    // One Spawn at u = 0 of a fresh emitter standing at the world's place, pushed by force this step.
    std::vector<cParticle> SpawnOf(cSEBPEmitter& kind, const tVec3& force, const tMatrix4& world = At(1, 2, 3))
    {
        // The live emitter is released by plain delete when this returns, unlike the templates,
        // which go through cDestroyObject.
        std::unique_ptr<cSEPEmitter> live(kind.CreateEmitter(nullptr));
        // Starting the step where it ends leaves no path to spread births along, so an offset from
        // the place comes from the emitter's shape alone.
        live->PrevPosition = tVec3(world.m[12], world.m[13], world.m[14]);
        // Force is the push of this one step, not of a second, and has to be set before Spawn,
        // which takes the count and direction from it.
        live->Force = force;
        live->Spawn(0.0f, 0.1f, 0.0f, 0.1f, world, 0xFFFFFFFFu, 1.0f);
        // Copied out because the emitter and its particle list die at the end of this function.
        return std::vector<cParticle>(live->Particles.begin(), live->Particles.end());
    }
    template <typename T>
    std::unique_ptr<T, cDestroyObject> Make()
    {
        std::unique_ptr<T, cDestroyObject> kind(new T());
        // Num is the count at full push, so ten makes the share easy to read: half the push gives
        // 5 particles.
        kind->SetNum(10);
        kind->SetDuration(tVec2(0.2f, 0.8f));
        return kind;
    }
};

TEST_F(DustEmitters, ThePushSetsTheCountAndTheDirectionInWorldAxes)
{
    auto circle = Make<cSEBPEDustCircle>();
    auto plane = Make<cSEBPEDustPlane>();
    auto point = Make<cSEBPEDustPoint>();
    struct Case
    {
        float perSecond;
        size_t count;
    };
    for (cSEBPEDust* kind : {static_cast<cSEBPEDust*>(circle.get()), static_cast<cSEBPEDust*>(plane.get()),
                             static_cast<cSEBPEDust*>(point.get())})
    {
        SCOPED_TRACE(kind->GetDescriptor()->GetName().GetText());
        kind->SetSpeed(tVec2(10.0f, 20.0f));
        // The push is measured against the default force range of 0 to 50 a second: 25 / 50 of 10
        // particles is 5, 50 gives all 10, and 80 is held at 10 rather than growing to 16.
        for (const Case& c : {Case{0.0f, 0}, Case{25.0f, 5}, Case{50.0f, 10}, Case{80.0f, 10}})
        {
            // dt is 0.1: the push of a second is ten times the step's.
            const auto born = SpawnOf(*kind, tVec3(c.perSecond * 0.1f, 0.0f, 0.0f), Turned());
            EXPECT_EQ(born.size(), c.count) << c.perSecond << " a second";
            for (const cParticle& p : born)
            {
                const float s = p.Velocity.Length();
                EXPECT_GE(s, 10.0f - 1e-4f);
                EXPECT_LE(s, 20.0f + 1e-4f);
                // The x component can equal the length only if y and z are almost zero and x is
                // positive, so this one check fixes the whole direction.
                EXPECT_NEAR(p.Velocity.x, s, 1e-4f) << "world +X however the emitter is turned";
            }
        }
        // The default speed (0, 0): born at rest whatever the push.
        kind->SetSpeed(tVec2(0.0f, 0.0f));
        // A step's push of 9 is 90 a second at dt 0.1, which is past the upper bound of 50.
        for (const cParticle& p : SpawnOf(*kind, tVec3(0.0f, 9.0f, 0.0f), Turned()))
            EXPECT_EQ(p.Velocity, tVec3(0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(point->GetSpeed(), tVec2(0.0f, 0.0f));
    // The counts expected above rest on this default range, so changing it means working out the
    // cases again.
    EXPECT_EQ(EvaluateVec2Curve(circle->GetForceMinMax().Keys, 0.0f), tVec2(0.0f, 50.0f));
}

TEST_F(DustEmitters, RingsAndRectanglesTakeTheirShape)
{
    struct Case
    {
        const char* what;
        float inner, outer;
        float lowest, highest; // of the distance from P
    };
    // The radius is drawn between the two values in either order: with 80 and 20 it still falls
    // from 20 to 80, and with 30 and 30 there is a single possible distance.
    for (const Case& c : {Case{"equal radii: on the circle", 30.0f, 30.0f, 30.0f, 30.0f},
                          Case{"crossed radii: still between", 80.0f, 20.0f, 20.0f, 80.0f}})
    {
        SCOPED_TRACE(c.what);
        auto circle = Make<cSEBPEDustCircle>();
        SetKeys(circle->GetMinRadius(), {{0.0f, c.inner}});
        SetKeys(circle->GetMaxRadius(), {{0.0f, c.outer}});
        // A push of 90 a second calls for the full Num, so the exact count of 10 can be asserted
        // before the places are checked.
        const auto born = SpawnOf(*circle, tVec3(9.0f, 0.0f, 0.0f));
        ASSERT_EQ(born.size(), 10u);
        for (const cParticle& p : born)
        {
            const float d = (p.Position - kP).Length();
            EXPECT_GE(d, c.lowest - 1e-3f);
            EXPECT_LE(d, c.highest + 1e-3f);
            EXPECT_FLOAT_EQ(p.Position.z, kP.z) << "in the local X/Y plane";
        }
    }

    auto plane = Make<cSEBPEDustPlane>();
    // Size is the full extent centred on P, so 50 along Y reaches 25 to either side, and 0 along X
    // leaves no offset at all.
    SetKeys(plane->GetSize(), {{0.0f, tVec2(0.0f, 50.0f)}});
    bool spread = false;
    for (const cParticle& p : SpawnOf(*plane, tVec3(9.0f, 0.0f, 0.0f)))
    {
        EXPECT_FLOAT_EQ(p.Position.x, kP.x) << "Size (0, 50): a line along local Y";
        EXPECT_LE(std::fabs(p.Position.y - kP.y), 25.0f);
        // Without this flag the test would also pass if each particle were born exactly at P.
        spread = spread || p.Position.y != kP.y;
    }
    EXPECT_TRUE(spread);

    // The plane draws life, mass, then Y before X.
    SetKeys(plane->GetSize(), {{0.0f, tVec2(10.0f, 20.0f)}});
    // With one particle the first four values of the stream belong to it alone: r[0] is life, r[1]
    // mass, r[2] Y and r[3] X.
    plane->SetNum(1);
    SeedRandom(0, 3);
    std::vector<int32_t> r;
    for (int i = 0; i < 4; ++i)
        r.push_back(GetRandomInt(0, 0, 32767));
    // Reading the values ahead moved the stream on, so it is seeded again to make Spawn draw the
    // same four.
    SeedRandom(0, 3);
    const auto one = SpawnOf(*plane, tVec3(9.0f, 0.0f, 0.0f));
    ASSERT_EQ(one.size(), 1u);
    // A draw of 0 lands 10 below P.y and a draw of 32767 lands 10 above. The differing sizes 20
    // and 10 also expose swapped axes.
    EXPECT_NEAR(one[0].Position.y, kP.y + (float(r[2]) / 32767.0f - 0.5f) * 20.0f, 1e-3f);
    EXPECT_NEAR(one[0].Position.x, kP.x + (float(r[3]) / 32767.0f - 0.5f) * 10.0f, 1e-3f);

    auto point = Make<cSEBPEDustPoint>();
    for (const cParticle& p : SpawnOf(*point, tVec3(9.0f, 0.0f, 0.0f)))
        EXPECT_EQ(p.Position, kP);
}

class ModelEmitter : public cEffectsFixture
{
};

TEST_F(ModelEmitter, SamplesTheSurfaceOfOneTriangle)
{
    const tVec3 v1(4.0f, 0.0f, 0.0f);
    const tVec3 v2(0.0f, 2.0f, 0.0f);
    tRefPtr<cTModel> model = MakeModel({tVec3(0.0f, 0.0f, 0.0f), v1, v2}, {{{0, 1, 2}}});
    for (int i = 0; i < 20; ++i)
    {
        tVec3 point;
        tVec3 normal;
        // The two edge weights are independent, so a + b may exceed 1 and the point may lie
        // outside the triangle. The normal is the normalised cross product of the edges: (4, 0, 0)
        // x (0, 2, 0) = (0, 0, 8) gives (0, 0, 1).
        cSEPEModel::SampleModelSurface(model.Get(), point, normal);
        // a V1 + b V2 for a, b in [0, 1]: the parallelogram of the edges.
        EXPECT_GE(point.x, 0.0f);
        EXPECT_LE(point.x, 4.0f);
        EXPECT_GE(point.y, 0.0f);
        EXPECT_LE(point.y, 2.0f);
        EXPECT_EQ(point.z, 0.0f);
        EXPECT_EQ(normal, tVec3(0.0f, 0.0f, 1.0f));
    }
}

TEST_F(ModelEmitter, WithoutBuffersOrWithBrokenIndicesTheOriginAndUp)
{
    tRefPtr<cTModel> bare = new cTModel();
    bare->Register();
    tRefPtr<cTModel> broken = MakeModel({tVec3(1.0f, 1.0f, 1.0f)}, {{{0, 7, 0}}});
    tRefPtr<cTModel> flat = MakeModel({tVec3(0, 0, 0), tVec3(1, 0, 0), tVec3(2, 0, 0)}, {{{0, 1, 2}}});
    struct Case
    {
        const char* what;
        cTModel* model;
        tVec3 normal;
        int draws;
    };
    // The first two cases must bail out before drawing anything. The flat triangle has valid
    // indices, so it uses both weight draws, but its edges (1, 0, 0) and (2, 0, 0) have a zero
    // cross product and the normal stays zero.
    for (const Case& c : {Case{"no buffers", bare.Get(), tVec3(0, 0, 1), 0},
                          Case{"an index past the positions", broken.Get(), tVec3(0, 0, 1), 0},
                          Case{"a degenerate face: at rest", flat.Get(), tVec3(0, 0, 0), 2}})
    {
        SCOPED_TRACE(c.what);
        SeedRandom(0, 5);
        tVec3 point;
        tVec3 normal;
        cSEPEModel::SampleModelSurface(c.model, point, normal);
        EXPECT_EQ(normal, c.normal);
        if (c.draws == 0)
        {
            EXPECT_EQ(point, tVec3(0.0f, 0.0f, 0.0f));
        }
        // Counts the draws indirectly: skip the expected number, note the next value, then reseed,
        // sample, and require the same next value. One draw too many or too few would shift the
        // stream for whatever draws after it.
        SeedRandom(0, 5);
        for (int i = 0; i < c.draws; ++i)
            GetRandomInt(0, 0, 32767);
        const int32_t next = GetRandomInt(0, 0, 32767);
        SeedRandom(0, 5);
        cSEPEModel::SampleModelSurface(c.model, point, normal);
        EXPECT_EQ(GetRandomInt(0, 0, 32767), next) << "draws of stream 0";
    }
}

TEST_F(ModelEmitter, GroupPicksAndTheEffectsModel)
{
    tRefPtr<cTModel> own = MakeModel({tVec3(0, 0, 0), tVec3(1, 0, 0), tVec3(0, 1, 0)}, {{{0, 1, 2}}});
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    group->AddChild(tRefPtr<cTNode>(own.Get()));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cSEPEModel::PickGroupModel(group.Get()).Get(), own.Get()) << "no child groups: its own";

    tRefPtr<cTGroup> outer = new cTGroup();
    outer->Register();
    outer->AddChild(tRefPtr<cTNode>(group.Get()));
    // The pick follows the C library's generator rather than stream 0, so srand is what makes
    // these 200 picks repeatable.
    std::srand(11);
    int found = 0;
    int none = 0;
    for (int i = 0; i < 200; ++i)
        (cSEPEModel::PickGroupModel(outer.Get()) ? found : none)++;
    // The child only for the rarest pick: the group itself (without models) nearly always.
    EXPECT_GT(none, 190);

    // A live effect carrying the model: births on it, carried by the matrix, along its normal.
    cEffectSystemBase* effectBase = nullptr;
    auto* particle = AddTemplateWith<cSEBParticle>(effectBase);
    effectBase->SetDuration(tVec2(10.0f, 10.0f));
    auto* emitter = new cSEBPEModel();
    emitter->SetNum(8);
    emitter->SetSpeed(tVec2(5.0f, 5.0f));
    particle->InsertEmitterBase(emitter, -1);
    cEffectSystemEffect* effect = StartEffect(effectBase);
    effect->SetWorldMatrix(At(10.0f, 20.0f, 30.0f));
    effect->SetNode(own.Get());
    m_System->Update(0.5f);
    auto* live = static_cast<cSEParticle*>(effect->GetSubEffectAt(0))->Emitters[0];
    ASSERT_EQ(live->Particles.GetCount(), 8);
    for (const cParticle& p : live->Particles)
    {
        // The model's edges along X and Y have length 1, so births spread at most 1 from the
        // effect's x of 10.
        EXPECT_GE(p.Position.x, 10.0f);
        EXPECT_LE(p.Position.x, 11.0f);
        // Particles born in this update have already moved for the whole step: 30 + 5 * 0.5 =
        // 32.5.
        EXPECT_NEAR(p.Position.z, 30.0f + p.Velocity.z * 0.5f, 1e-3f);
        EXPECT_NEAR(p.Velocity.z, 5.0f, 1e-4f);
    }

    // Without a node: along the path, in random directions of the drawn speed.
    effect->SetNode(nullptr);
    // Emptying the list first ensures that the particles examined next were born without the node.
    live->Particles.SetCount(0);
    m_System->Update(0.6f);
    ASSERT_GT(live->Particles.GetCount(), 0);
    for (const cParticle& p : live->Particles)
        EXPECT_NEAR(p.Velocity.Length(), 5.0f, 1e-3f);
    // The effect leaves the system before it is destroyed, and live must not be used after that.
    m_System->RemoveEffect(effect);
    effect->Destroy();
}
