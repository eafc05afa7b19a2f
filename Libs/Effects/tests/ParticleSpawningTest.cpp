/*
 * Drives the primitives that give each particle something of its own to carry: a nested emitter,
 * an effect or a copy of a model. A test configures a template primitive, makes a live one with a
 * number of slots through CreatePrimitive, and then calls Fill with the particle array,
 * RemoveParticle for deaths and Reset for a restart. The checks look at the record of each slot,
 * which pairs a carried object with the random choices made for its particle. The fixture shares
 * one carrier emitter and one particle array among these steps. Later tests let effects carry
 * themselves or each other and check that nesting and total size stay bounded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Effects/Particle.h"
#include "Libs/Effects/ParticleSpawning.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Effects/tests/ParticleTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"

using namespace EffectsTest;
using namespace ParticleTest;

namespace
{
// A fresh group for "debris.bmod" on every load, nothing otherwise.
class cDebrisFiles : public cTFileLoader
{
public:
    tRefPtr<cTObject> LoadFile(const cString& path, uint32_t) override
    {
        // Counted before the path is looked at, so a failed request counts as well. The model test
        // relies on this number to show how many loads the slots caused.
        ++Loads;
        if (std::string(path.GetText()) != "debris.bmod")
            return nullptr;
        // A new group per call means two loads never share a node, so any sharing seen by a test
        // would come from the primitive itself.
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        return tRefPtr<cTObject>(group.Get());
    }
    int Loads = 0;
};

// Leaves velocity, roll, colour and mass at the defaults of cParticle. Birth and life are in the
// normalised time of the emitter, the same scale as the u passed to Fill.
cParticle Born(float birth, float life, const tVec3& position = tVec3(0.0f, 0.0f, 0.0f))
{
    cParticle p;
    p.BirthTime = birth;
    p.LifeTime = life;
    p.Position = position;
    return p;
}

// The cast is unchecked: it holds only for a primitive made from a cSEBPPEmitter, and the slot
// must lie below the capacity. Slots beyond the count may be asked for too, since their objects
// exist from the start.
cSEPEmitter* NestedAt(const cSEPPSpawning& live, int32_t slot)
{
    return static_cast<cSEPEmitter*>(live.GetAttachment(slot)->Instance);
}

// Relies on the recording action being the first one in the nested emitter, as
// NestedEmitterTemplate inserts it.
cRecordingAction* RecorderOf(cSEPEmitter* nested)
{
    return static_cast<cRecordingAction*>(nested->Actions[0]);
}
} // namespace

// Holds what a spawning primitive needs around it: a carrier emitter to belong to and particles to
// follow. No effect is started for this, so the tests call Fill and RemoveParticle directly with
// numbers of their choice.
class SpawningPrimitives : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        RegisterTestClasses();
        m_Carrier.reset(new cTestEmitterBase());
        // The live emitter is made without an owner, because here it serves just as the argument
        // that CreatePrimitive takes.
        m_Live.reset(m_Carrier->CreateEmitter(nullptr));
    }
    // An emitter primitive whose nested emitter records its steps.
    std::unique_ptr<cSEBPPEmitter, cDestroyObject> NestedEmitterTemplate()
    {
        std::unique_ptr<cSEBPPEmitter, cDestroyObject> base(new cSEBPPEmitter());
        auto* nested = new cTestEmitterBase();
        nested->InsertActionBase(new cRecordingActionBase(), -1);
        // The raw pointers go to the objects that take them in: the action to the nested emitter,
        // the nested emitter to the primitive. The test destroys the primitive alone.
        base->SetEmitter(nested);
        return base;
    }
    std::unique_ptr<cSEPPSpawning> Make(cSEBPPrimitive& base, int32_t num)
    {
        // The cast is valid for the emitter, sub-effect, effect and model templates used here,
        // whose live primitives derive from cSEPPSpawning. The caller owns the result and must let
        // it go before the template it came from, which declaring the template first ensures.
        return std::unique_ptr<cSEPPSpawning>(static_cast<cSEPPSpawning*>(base.CreatePrimitive(m_Live.get(), num)));
    }
    // num slots, the first particles of them born in one fill.
    std::unique_ptr<cSEPPSpawning> Filled(cSEBPPrimitive& base, int32_t num, int32_t particles)
    {
        auto live = Make(base, num);
        // The array belongs to the fixture and may still hold particles of an earlier case, which
        // would be taken over by the new primitive as well.
        m_Particles.SetCount(0);
        for (int32_t i = 0; i < particles; ++i)
            m_Particles.Add(Born(0.0f, 1.0f));
        // One Fill is enough to take over the new particles: afterwards the count equals the
        // number of particles, while the slots behind it hold unused objects.
        live->Fill(0.0f, 0.1f, 0.1f, 0.1f, 1.0f, m_Particles);
        return live;
    }

    // Declared before m_Live on purpose: members are destroyed in reverse order, so the live
    // emitter goes while its template still exists.
    std::unique_ptr<cTestEmitterBase, cDestroyObject> m_Carrier;
    std::unique_ptr<cSEPEmitter> m_Live;
    tArray<cParticle> m_Particles{1};
};

// The nested emitter gets its time from the life of its particle and not from the carrier. Age and
// intensity are handed on unchanged, while u and du are divided by the life.
TEST_F(SpawningPrimitives, TheCarriedEmitterRunsOverEachParticlesLife)
{
    auto base = NestedEmitterTemplate();
    auto live = Make(*base, 4);
    ASSERT_EQ(live->GetCapacity(), 4);
    m_Particles.Add(Born(0.2f, 0.4f));
    // The arguments are age, dt, u, du and intensity. With a birth at 0.2 and a life of 0.4, u 0.3
    // lies a quarter into the life, and du 0.02 covers 0.02 / 0.4 = 0.05 of it.
    live->Fill(1.5f, 0.1f, 0.3f, 0.02f, 0.75f, m_Particles);
    const auto& steps = RecorderOf(NestedAt(*live, 0))->Steps;
    // Asserted before steps[0] is read, and it also shows that one Fill makes one step of the
    // nested emitter.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0].U, 0.25f) << "t = (0.3 - 0.2) 100 / 0.4 = 25";
    EXPECT_FLOAT_EQ(steps[0].Du, 0.05f) << "du over the life";
    EXPECT_FLOAT_EQ(steps[0].Age, 1.5f);
    EXPECT_FLOAT_EQ(steps[0].Intensity, 0.75f);
    EXPECT_EQ(live->GetCount(), 1);
}

TEST_F(SpawningPrimitives, ColourScaleAndTurnFollowTheEdgeCases)
{
    struct Case
    {
        const char* what;
        bool byVelocity;
        tVec3 rate;      // both rotate speeds, degrees
        tVec3 velocity;
        uint32_t particleColor;
        float dt;
        uint32_t color;  // K
        tVec3 rows[3];   // of M (scale 1)
        tVec3 roll;      // after the Fill
    };
    // The turn expected after one Fill, in radians: 90 degrees are 1.5708, times dt 0.5 and the
    // factor 0.01 gives about 0.00785.
    const float grown = 90.0f * 3.14159265f / 180.0f * 0.5f * 0.01f;
    // Colours are multiplied per channel and divided by 256 with the fraction dropped: 255 x 255 /
    // 256 gives 254 and 128 x 255 / 256 gives 127. In the velocity cases the third row is the unit
    // direction of motion, so a speed of 3 along x still gives (1, 0, 0). The turned case leaves
    // its rows empty because they are computed below.
    const Case cases[] = {
        {"255 x 255 gives 254, 128 gives 127", false, {0, 0, 0}, {0, 0, 0}, 0xFF808080u, 0.1f, 0xFE7F7F7Fu,
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {"90 degrees a second for dt 0.5", false, {90, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu, 0.5f, 0xFEFEFEFEu,
         {}, {grown, 0, 0}},
        {"by velocity at rest: unturned", true, {90, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu, 0.5f, 0xFEFEFEFEu,
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {"by velocity straight up: a line", true, {0, 0, 0}, {0, 0, 5}, 0xFFFFFFFFu, 0.1f, 0xFEFEFEFEu,
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, {0, 0, 0}},
        {"by velocity along x", true, {0, 0, 0}, {3, 0, 0}, 0xFFFFFFFFu, 0.1f, 0xFEFEFEFEu,
         {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto base = NestedEmitterTemplate();
        base->SetDirectionByVelocity(c.byVelocity);
        base->SetMinRotateSpeed(c.rate);
        // Equal bounds take chance out of the test: whatever random choice the record holds, the
        // speed between them is the same.
        base->SetMaxRotateSpeed(c.rate);
        auto live = Make(*base, 2);
        m_Particles.SetCount(0);
        cParticle p = Born(0.0f, 1.0f, tVec3(4.0f, 5.0f, 6.0f));
        p.Velocity = c.velocity;
        p.Color = c.particleColor;
        m_Particles.Add(p);
        // The particle is born and turned in the same Fill, so the matrix read below already
        // includes one dt of rotation.
        live->Fill(0.0f, c.dt, 0.5f, 0.0f, 1.0f, m_Particles);
        EXPECT_EQ(live->GetLastColor(0), c.color);
        const tMatrix4& m = live->GetLastMatrix(0);
        // A turned particle: the rotation of its grown roll.
        const tMatrix4 turned = tMatrix4::FromEulerAngles(c.roll);
        for (int row = 0; row < 3; ++row)
        {
            // A nonzero roll marks the one case whose rows come from the rotation matrix; the
            // others are compared with the table.
            const tVec3 expected = c.roll.x != 0.0f ? tVec3(turned.m[row * 4], turned.m[row * 4 + 1], turned.m[row * 4 + 2])
                                                    : c.rows[row];
            EXPECT_NEAR(m.m[row * 4], expected.x, 1e-5f) << "row " << row;
            EXPECT_NEAR(m.m[row * 4 + 1], expected.y, 1e-5f) << "row " << row;
            EXPECT_NEAR(m.m[row * 4 + 2], expected.z, 1e-5f) << "row " << row;
        }
        // The translation sits in elements 12 to 14 and must be the position itself, untouched by
        // turn or direction.
        EXPECT_FLOAT_EQ(m.m[12], 4.0f);
        EXPECT_FLOAT_EQ(m.m[13], 5.0f);
        EXPECT_FLOAT_EQ(m.m[14], 6.0f);
        // Fill writes the grown roll back into the particle, which is how the turn adds up from
        // frame to frame. By velocity at rest it stays 0 although a rate of 90 is set.
        EXPECT_NEAR(m_Particles[0].Roll.x, c.roll.x, 1e-6f);
    }
}

// A removed record does not lose its object: the living ones behind it move up and the object
// waits behind them for a later particle. Record i therefore keeps matching particle i after the
// emitter has compacted its own array.
TEST_F(SpawningPrimitives, RemovalsKeepTheRecordsBesideTheirParticlesAndRecycleTheObject)
{
    struct Case
    {
        const char* what;
        int32_t particles;
        int32_t removed;
        int32_t count;
        int32_t order[3]; // which original slot's object sits in each record afterwards
    };
    // Removing 0 of three turns the objects 0 1 2 into 1 2 0. With nothing taken over the call
    // changes nothing, and an index beyond the count takes the last living record, so one particle
    // and index 2 leave a count of 0.
    const Case cases[] = {
        {"particle 0 of three", 3, 0, 2, {1, 2, 0}},
        {"the last of three", 3, 2, 2, {0, 1, 2}},
        {"while none is taken over", 0, 0, 0, {0, 1, 2}},
        {"beyond the count", 1, 2, 0, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto base = NestedEmitterTemplate();
        auto live = Filled(*base, 3, c.particles);
        // Noted before the removal, since the slots are the only way to reach the objects and
        // their order is what changes.
        cSEPEmitter* objects[3] = {NestedAt(*live, 0), NestedAt(*live, 1), NestedAt(*live, 2)};
        const float choices[3] = {live->GetAttachment(0)->ScaleChoice, live->GetAttachment(1)->ScaleChoice,
                                  live->GetAttachment(2)->ScaleChoice};
        live->RemoveParticle(c.removed);
        EXPECT_EQ(live->GetCount(), c.count);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(NestedAt(*live, i), objects[c.order[i]]) << "record " << i;
        // Checks the living records alone; the choices in the freed ones have no particle to
        // belong to. Exact equality is right here because the values are moved and not computed
        // again.
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(live->GetAttachment(i)->ScaleChoice, choices[c.order[i]]) << "record " << i;
    }
}

// Extends the single removal to whole passes. Each call moves the freed object to the place just
// behind the remaining living records, so the latest dead comes first there and unused slots stay
// at the very end.
TEST_F(SpawningPrimitives, DeathPassesLeaveTheLivingInOrderAndTheDeadBehindThemLastDeadFirst)
{
    struct Case
    {
        const char* what;
        int32_t particles;
        // Each index counts in the array as the earlier removals left it. Killing 1, 2 and 4 of
        // five is therefore given as 1, 1, 2.
        std::vector<int32_t> removed; // compacted indices, as the death passes give them
        int32_t count;
        int32_t order[5]; // which original slot's object sits in each record afterwards
    };
    // The first case step by step: 0 1 2 3 4 becomes 0 2 3 4 1, then 0 3 4 2 1, and removing index
    // 2, which is object 4, leaves 0 3 living and 4 2 1 behind them. In the fifth case index 7 is
    // held to the last living record, and in the sixth -1 is held to 0.
    const Case cases[] = {
        {"a pass killing 1, 2 and 4", 5, {1, 1, 2}, 2, {0, 3, 4, 2, 1}},
        {"a pass killing 0 and 3", 5, {0, 2}, 3, {1, 2, 4, 3, 0}},
        {"a pass killing all three taken", 3, {0, 0, 0}, 0, {2, 1, 0, 3, 4}},
        {"two passes, 2 then the first", 5, {2, 0}, 3, {1, 3, 4, 0, 2}},
        {"one past the count gives up the last", 3, {1, 7}, 1, {0, 2, 1, 3, 4}},
        {"below zero is the first", 4, {-1, 0}, 2, {2, 3, 1, 0, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto base = NestedEmitterTemplate();
        auto live = Filled(*base, 5, c.particles);
        cSEPEmitter* objects[5];
        float choices[5];
        for (int32_t i = 0; i < 5; ++i)
        {
            objects[i] = NestedAt(*live, i);
            choices[i] = live->GetAttachment(i)->ScaleChoice;
        }
        for (int32_t index : c.removed)
            live->RemoveParticle(index);
        EXPECT_EQ(live->GetCount(), c.count);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(NestedAt(*live, i), objects[c.order[i]]) << "record " << i;
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(live->GetAttachment(i)->ScaleChoice, choices[c.order[i]]) << "record " << i;
    }
}

// Reset drops the count to 0 but keeps the objects, so the next Fill treats each particle as newly
// born and restarts the object already in its slot.
TEST_F(SpawningPrimitives, AResetBearsEveryParticleAgainWithRestartedObjects)
{
    auto base = NestedEmitterTemplate();
    auto live = Make(*base, 2);
    m_Particles.Add(Born(0.0f, 1.0f));
    live->Fill(0.0f, 0.1f, 0.5f, 0.1f, 1.0f, m_Particles);
    // A second step at a later u moves the nested clock on, so that the restart below has
    // something to undo.
    live->Fill(0.0f, 0.1f, 0.6f, 0.1f, 1.0f, m_Particles);
    cSEPEmitter* nested = NestedAt(*live, 0);
    EXPECT_GT(nested->Time, 0.0f);
    const float before = live->GetAttachment(0)->ScaleChoice;
    live->Reset();
    EXPECT_EQ(live->GetCount(), 0);
    nested->Time = 7.0f; // a restart puts the clock back before this Fill's step
    // With du 0 the step after the restart adds nothing to the clock, so Time must be exactly 0.
    // Without the restart it would still show the 7 set above.
    live->Fill(0.0f, 0.1f, 0.7f, 0.0f, 1.0f, m_Particles);
    EXPECT_EQ(live->GetCount(), 1);
    EXPECT_FLOAT_EQ(nested->Time, 0.0f);
    EXPECT_NE(live->GetAttachment(0)->ScaleChoice, before) << "new choices";
}

// A template without an emitter, part or effect asks for 5 slots and gets none. Fill,
// RemoveParticle and Draw must then cope with particles that have no record.
TEST_F(SpawningPrimitives, WithNothingToCarryNoParticleShowsAnything)
{
    std::unique_ptr<cSEBPPEmitter, cDestroyObject> noEmitter(new cSEBPPEmitter());
    std::unique_ptr<cSEBPPSubEffect, cDestroyObject> noPart(new cSEBPPSubEffect());
    std::unique_ptr<cSEBPPEffect, cDestroyObject> noEffect(new cSEBPPEffect());
    EXPECT_EQ(std::string(noEffect->GetEffect().GetText()), "Empty");
    m_Particles.Add(Born(0.0f, 1.0f));
    // The casts give the three pointers one common type, which a braced list in a range loop
    // needs.
    for (cSEBPPrimitive* base : {static_cast<cSEBPPrimitive*>(noEmitter.get()),
                                 static_cast<cSEBPPrimitive*>(noPart.get()),
                                 static_cast<cSEBPPrimitive*>(noEffect.get())})
    {
        auto live = Make(*base, 5);
        EXPECT_EQ(live->GetCapacity(), 0);
        live->Fill(0.0f, 0.1f, 0.1f, 0.1f, 1.0f, m_Particles);
        live->RemoveParticle(0);
        live->Draw();
        EXPECT_EQ(live->GetCount(), 0);
    }
}

// The name is looked up at the moment of SetEffect and not again later, so the order of adding a
// template and naming it matters. The second half covers a template that disappears while live
// effects still use it.
TEST_F(SpawningPrimitives, AnEffectNameResolvesOnlyWhenItIsSet)
{
    std::unique_ptr<cSEBPPEffect, cDestroyObject> base(new cSEBPPEffect());
    base->SetEffect(cString("Trail"));
    EXPECT_EQ(base->GetResolvedBase(), nullptr);
    cEffectSystemBase* trail = nullptr;
    AddTemplateWith<cSEBParticle>(trail, "Trail");
    EXPECT_EQ(base->GetResolvedBase(), nullptr) << "set before the server held it";
    EXPECT_EQ(Make(*base, 3)->GetCapacity(), 0);
    // The lookup compares the case of letters, so this name finds nothing although Trail is on the
    // server by now.
    base->SetEffect(cString("trail"));
    EXPECT_EQ(base->GetResolvedBase(), nullptr) << "case counts";
    base->SetEffect(cString("Trail"));
    EXPECT_EQ(base->GetResolvedBase(), trail);
    auto live = Make(*base, 3);
    ASSERT_EQ(live->GetCapacity(), 3);
    m_Particles.Add(Born(0.0f, 1.0f));
    // The intensity 2 passed here is above the range an effect takes, which the check for 1 below
    // relies on.
    live->Fill(0.0f, 0.1f, 0.5f, 0.1f, 2.0f, m_Particles);
    auto* effect = static_cast<cEffect*>(live->GetAttachment(0)->Instance);
    EXPECT_FLOAT_EQ(effect->GetDuration(), 100.0f);
    EXPECT_FLOAT_EQ(effect->GetIntensity(), 1.0f) << "held to 1";
    EXPECT_FLOAT_EQ(effect->GetWorldMatrix().m[12], 0.0f);
    EXPECT_NE(static_cast<cEffect*>(live->GetAttachment(1)->Instance), effect) << "an effect per slot";

    // The template goes: the live effects stay still, and the server query makes the name forget it.
    EXPECT_FALSE(base->Contains(m_System));
    // From here on trail points to a destroyed template and must not be used again. The carried
    // effects survive, because the live primitive owns them, but they lose their link to it.
    m_System->ClearEffectBases();
    EXPECT_EQ(effect->GetTemplate(), nullptr);
    EXPECT_FALSE(effect->Update(60.0f, 0xFFFFFFFFu, 1.0f));
    live->Fill(0.0f, 0.1f, 0.6f, 0.1f, 1.0f, m_Particles);
    live->Draw();
    // This query has a side effect: it notices that the resolved template is no longer on the
    // server, answers true once and sets the name back to Empty. The second call finds nothing
    // left to forget and answers false.
    EXPECT_TRUE(base->Contains(m_System));
    EXPECT_EQ(std::string(base->GetEffect().GetText()), "Empty");
    EXPECT_FALSE(base->Contains(m_System));
}

// A template may name itself, so creating its live form would recurse without end. The limit on
// nesting stops this by giving the primitive at the deepest level no slots.
TEST_F(SpawningPrimitives, AnEffectThatCarriesItselfStopsNesting)
{
    // "Loop": one particle part whose emitter carries "Loop" on each of its 5 particles.
    cEffectSystemBase* loop = nullptr;
    auto* particle = AddTemplateWith<cSEBParticle>(loop, "Loop");
    auto* emitter = new cTestEmitterBase();
    emitter->SetNum(5);
    auto* carry = new cSEBPPEffect();
    emitter->SetPrimitiveBase(carry);
    particle->InsertEmitterBase(emitter, -1);
    // Named after the template was added, because the name is resolved here and would otherwise
    // stay empty and never form a loop.
    carry->SetEffect(cString("Loop"));
    ASSERT_EQ(carry->GetResolvedBase(), loop);

    cEffectSystemEffect* live = StartEffect(loop);
    // Depth 1 to 4 made 5 + 25 + 125 + 625 effects; the fifth level carries nothing.
    int32_t depth = 0;
    cEffect* level = live;
    while (level != nullptr)
    {
        // Follows slot 0 down one level per turn. The casts hold because each carried effect comes
        // from the same Loop template, whose first part is the particle part.
        auto* part = static_cast<cSEParticle*>(static_cast<cEffectSystemEffect*>(level)->GetSubEffectAt(0));
        auto* spawning = static_cast<cSEPPSpawning*>(part->Emitters[0]->Primitive);
        if (spawning->GetCapacity() == 0)
            break;
        ++depth;
        level = static_cast<cEffect*>(spawning->GetAttachment(0)->Instance);
    }
    EXPECT_EQ(depth, cSEBPPSpawning::kMaxNesting);
    m_System->Update(0.1f);
    m_System->Render();
    // The server has to let go of the effect before it is destroyed, or it would keep a pointer to
    // freed memory.
    m_System->RemoveEffect(live);
    live->Destroy();
}

// The depth limit alone would not help here: one level of 10000 slots, each with an effect of
// 10000 particles, already means 100 million. The primitive then gets no slots at all instead of a
// reduced number.
TEST_F(SpawningPrimitives, ChainsThatWouldMultiplyPastTheBudgetCarryNothing)
{
    cEffectSystemBase* loop = nullptr;
    auto* particle = AddTemplateWith<cSEBParticle>(loop, "Wide");
    auto* emitter = new cTestEmitterBase();
    emitter->SetNum(10000);
    auto* carry = new cSEBPPEffect();
    emitter->SetPrimitiveBase(carry);
    particle->InsertEmitterBase(emitter, -1);
    carry->SetEffect(cString("Wide"));
    cEffectSystemEffect* live = StartEffect(loop);
    auto* part = static_cast<cSEParticle*>(live->GetSubEffectAt(0));
    // 10000 effects of 10000 particles each: left out.
    EXPECT_EQ(static_cast<cSEPPSpawning*>(part->Emitters[0]->Primitive)->GetCapacity(), 0);
    m_System->RemoveEffect(live);
    live->Destroy();
}

// Adds a file loader that serves one known model from memory, so model tests need no files on
// disk.
class ModelPrimitive : public SpawningPrimitives
{
protected:
    void SetUp() override
    {
        SpawningPrimitives::SetUp();
        // The global loader is saved after the base set-up and put back before the base tear-down.
        // It points into this fixture, so leaving it in place would dangle once the test object is
        // gone.
        m_Previous = g_FileLoader;
        g_FileLoader = &m_Files;
    }
    void TearDown() override
    {
        g_FileLoader = m_Previous;
        SpawningPrimitives::TearDown();
    }
    cDebrisFiles m_Files;
    cTFileLoader* m_Previous = nullptr;
};

TEST_F(ModelPrimitive, EverySlotHasItsOwnCopyPlacedScaledAndTinted)
{
    std::unique_ptr<cSEBPPModel, cDestroyObject> base(new cSEBPPModel());
    base->SetModel(cString("debris.bmod"));
    ASSERT_NE(base->GetLoadedModel(), nullptr);
    // One key makes a curve constant. The scale then runs from 1 to 2 with the choice of the
    // record, so a choice of 0.5 gives 1.5.
    SetKeys(base->GetMinScale(), {{0.0f, tVec3(1.0f, 1.0f, 1.0f)}});
    SetKeys(base->GetMaxScale(), {{0.0f, tVec3(2.0f, 2.0f, 2.0f)}});
    base->SetMinRotateSpeed(tVec3(0.0f, 0.0f, 0.0f));
    base->SetMaxRotateSpeed(tVec3(0.0f, 0.0f, 0.0f));
    // SetModel has already loaded the file once for the template, so the count starts again to see
    // the loads of the slots alone.
    m_Files.Loads = 0;
    auto live = Make(*base, 10);
    EXPECT_EQ(m_Files.Loads, 10);
    auto* models = static_cast<cSEPPModels*>(live.get());
    // Each pair is compared once. Two slots sharing a node would overwrite each other's matrix in
    // Fill.
    for (int32_t i = 0; i < 10; ++i)
        for (int32_t j = i + 1; j < 10; ++j)
            EXPECT_NE(models->GetNode(i), models->GetNode(j));

    m_Particles.Add(Born(0.0f, 1.0f, tVec3(1.0f, 2.0f, 3.0f)));
    m_Particles.Add(Born(0.0f, 1.0f, tVec3(4.0f, 5.0f, 6.0f)));
    live->Fill(0.0f, 0.1f, 0.5f, 0.1f, 1.0f, m_Particles);
    for (int32_t i = 0; i < 2; ++i)
    {
        // The minimum 1 plus the choice times the range 2 - 1. The rotate speeds are 0, so the
        // diagonal of the matrix shows the scale directly.
        const float s = 1.0f + live->GetAttachment(i)->ScaleChoice;
        const tMatrix4& local = models->GetNode(i)->GetLocalMatrix();
        EXPECT_FLOAT_EQ(local.m[0], s);
        EXPECT_FLOAT_EQ(local.m[5], s);
        EXPECT_FLOAT_EQ(local.m[10], s);
        EXPECT_FLOAT_EQ(local.m[12], m_Particles[i].Position.x);
    }
    // The scale choice 0.5 gives 1.5 on every axis.
    EXPECT_FLOAT_EQ(cSEPPSpawning::ParticleMatrix(tVec3(1.5f, 1.5f, 1.5f), tMatrix4::Identity, tVec3()).m[10], 1.5f);

    // Removal moves the choices, not the copies.
    cTNode* second = models->GetNode(1);
    // Unlike nested emitters, model nodes stay in their slots. The next Fill places each node anew
    // from the particle and choices now at its index, so the nodes need not move.
    live->RemoveParticle(0);
    EXPECT_EQ(models->GetNode(1), second);

    // Clearing the name releases the model of the template only; the live primitive made earlier
    // holds its own nodes and can still be drawn.
    base->SetModel(cString());
    EXPECT_EQ(base->GetLoadedModel(), nullptr);
    EXPECT_NE(models->GetNode(0), nullptr) << "made before: keeps its copies";
    live->Draw();
}

// An empty name and a name the loader refuses end the same way: no loaded model and no slots,
// whatever number is asked for.
TEST_F(ModelPrimitive, NoFileOrAnUnreadableOneCarriesNothing)
{
    for (const char* file : {"", "missing.bmod"})
    {
        std::unique_ptr<cSEBPPModel, cDestroyObject> base(new cSEBPPModel());
        base->SetModel(cString(file));
        EXPECT_EQ(base->GetLoadedModel(), nullptr) << file;
        auto live = Make(*base, 4);
        EXPECT_EQ(live->GetCapacity(), 0) << file;
    }
}

TEST_F(SpawningPrimitives, AFileOfChainsThatLeadBackOrMultiplyRunsAndEnds)
{
    m_System->LoadEffectFile(cString(QV_TEST_DATA_DIR "/SpawningChains.fx"));
    cEffectBase* a = m_System->FindEffectBase(cString("Chain_A"));
    cEffectBase* b = m_System->FindEffectBase(cString("Chain_B"));
    cEffectBase* c = m_System->FindEffectBase(cString("Chain_C"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    // Returns the template that the given emitter of the first part carries. The casts are
    // unchecked and rest on the layout of the test file, where these primitives carry effects.
    const auto carried = [](cEffectBase* base, int32_t emitter) {
        auto* part = static_cast<cSEBParticle*>(static_cast<cEffectSystemBase*>(base)->GetSubEffectBaseAt(0));
        return static_cast<cSEBPPEffect*>(part->GetEmitterBaseAt(emitter)->GetPrimitiveBase())->GetResolvedBase();
    };
    EXPECT_EQ(carried(b, 0), a) << "an earlier template resolves";
    EXPECT_EQ(carried(c, 0), b);
    // Names are resolved while the file is read, so a template finds those read before it but not
    // itself. This is why chains from a file can lead back to earlier templates only.
    EXPECT_EQ(carried(b, 1), nullptr) << "its own name is not yet the server's when it is read";
    tPtrArray<cEffect*> live{1};
    for (cEffectBase* base : {a, b, c})
        live.Add(StartEffect(base));
    // Runs a few frames to show that updating and drawing end normally for templates with and
    // without slots.
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_System->Update(0.1f * float(frame));
        m_System->Render();
    }
    // Looks at the first emitter of a live effect and tells how many slots it was granted, which
    // is where the size limit shows.
    const auto capacity = [&](int32_t effect) {
        auto* part = static_cast<cSEParticle*>(static_cast<cEffectSystemEffect*>(live[effect])->GetSubEffectAt(0));
        return static_cast<cSEPPSpawning*>(part->Emitters[0]->Primitive)->GetCapacity();
    };
    EXPECT_EQ(capacity(0), cSEBPEmitter::kMaxNum) << "Num held to its limit: 10000 parts of 10 particles";
    EXPECT_EQ(capacity(1), 0) << "10000 effects of 10000 particles each";
    EXPECT_EQ(capacity(2), 0);
    // Each effect leaves the server before it is destroyed, as in the tests above.
    for (int32_t i = 0; i < live.GetCount(); ++i)
    {
        m_System->RemoveEffect(live[i]);
        live[i]->Destroy();
    }
}
