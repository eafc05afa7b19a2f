/*
 * Checks how an effect controller makes, plays, replaces, saves and restores its effect. A
 * cECSimpleBase holds the name of an effect template; CreateController gives a controller, which
 * looks that name up in the effect server and makes its cEffect when an operation first needs it.
 * Play offers the effect to the server, which may refuse it, and the server's live list and the
 * template's live count show the outcome. The save tests write a controller into an archive
 * section and read it into a second controller of the same template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"

namespace
{
// Controllers end through Destroy() and not through delete, so a plain unique_ptr would not do.
struct ControllerDeleter
{
    void operator()(cEffectCtrl* controller) const { controller->Destroy(); }
};
using tController = std::unique_ptr<cEffectCtrl, ControllerDeleter>;

class EffectControllerTest : public ::testing::Test
{
protected:
    // The clock starts at 10 and not at 0, so that a start time that was set can be told from the
    // 0 of an effect never started. The name is given as "fire" although the template is "Fire":
    // the lookup ignores case.
    void SetUp() override
    {
        m_Server = cEffectServer::GetInstance();
        m_Server->SetClock(10.0f);
        m_Fire = AddTemplate("Fire", 1.0f);
        m_Rain = AddTemplate("Rain", 0.0f);
        m_Base.SetName("fire");
    }

    // A loop start below 1 loops.
    cEffectBase* AddTemplate(const char* name, float loopStart)
    {
        auto* effectBase = new cEffectBase(name);
        effectBase->SetDuration({2.0f, 2.0f});
        effectBase->SetLoop({loopStart, 1.0f});
        m_Server->AddEffectBase(effectBase);
        return effectBase;
    }

    tController MakeController() { return tController(m_Base.CreateController()); }
    // The cast is unchecked and holds because these controllers come from a cECSimpleBase, which
    // makes cECSimple objects.
    static cEffect* EffectOf(const tController& controller)
    {
        return static_cast<cECSimple*>(controller.get())->GetEffect();
    }

    cEffectServer* m_Server = nullptr;
    cEffectBase* m_Fire = nullptr;
    cEffectBase* m_Rain = nullptr;
    cECSimpleBase m_Base;
};

// The delay is added to the server's clock: with 2.5 the effect starts at 10 + 2.5 = 12.5. The
// controller is local to the loop body, so a live count of 1 in the second round also shows that
// the first effect is gone.
TEST_F(EffectControllerTest, PlayStartsAfterTheDelayOfTheTemplate)
{
    for (float delay : {0.0f, 2.5f})
    {
        m_Base.SetDelay(delay);
        tController controller = MakeController();
        controller->Play();
        ASSERT_NE(EffectOf(controller), nullptr);
        EXPECT_TRUE(controller->IsActive());
        EXPECT_EQ(EffectOf(controller)->GetStartTime(), 10.0f + delay);
        EXPECT_EQ(EffectOf(controller)->GetTemplate(), m_Fire);
        EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 1);
    }
    // Each controller took its effect out of the server when it went.
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_Fire->GetLiveCount(), 0);
}

TEST_F(EffectControllerTest, ARefusedEffectIsNeitherResetNorStarted)
{
    struct Case
    {
        const char* what;
        int32_t priority;
        int32_t maxNum;
        bool otherPlays;
    };
    // The first row is refused for its priority of 5. In the second the other controller's effect
    // takes the single place that a maximum of 1 allows.
    const Case cases[] = {
        {"priority above the server's", 5, 0, false},
        {"maximum number reached", 0, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Fire->SetPriority(c.priority);
        m_Fire->SetMaxNum(c.maxNum);
        tController other = MakeController();
        if (c.otherPlays)
            other->Play();
        tController controller = MakeController();
        controller->SetColor(0xFF00FF00u); // makes the effect
        // The stop request is set before Play so that a reset would show: a refused Play must
        // leave the request standing and the start time at 0.
        controller->Stop();
        controller->Play();
        cEffect* effect = EffectOf(controller);
        ASSERT_NE(effect, nullptr);
        EXPECT_FALSE(controller->IsActive());
        EXPECT_TRUE(effect->IsStopRequested());
        EXPECT_EQ(effect->GetStartTime(), 0.0f);
        EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), c.otherPlays ? 1 : 0);
    }
}

TEST_F(EffectControllerTest, PlayingAgainRestartsWithoutAddingTwice)
{
    tController controller = MakeController();
    controller->Play();
    // Moving the clock tells the restart at 20 from the first start at 10.
    m_Server->SetClock(20.0f);
    controller->Stop();
    controller->Play();
    EXPECT_FALSE(EffectOf(controller)->IsStopRequested());
    EXPECT_EQ(EffectOf(controller)->GetStartTime(), 20.0f);
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 1);
    EXPECT_EQ(m_Fire->GetLiveCount(), 1);
}

// The ways to end an effect differ in how far they go. Stop merely requests the end and the effect
// stays active; Kill and Remove take it out of the live list at once but leave the object with the
// controller; DestroyEffect gives up the object as well. Play works again after Kill and after
// Remove.
TEST_F(EffectControllerTest, StopKillRemoveAndDestroyEffect)
{
    tController controller = MakeController();
    controller->Play();
    controller->Stop();
    EXPECT_TRUE(EffectOf(controller)->IsStopRequested());
    EXPECT_TRUE(controller->IsActive());

    controller->Kill();
    EXPECT_FALSE(controller->IsActive());
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 0);

    controller->Play();
    controller->Remove();
    EXPECT_FALSE(controller->IsActive());
    EXPECT_NE(EffectOf(controller), nullptr);

    controller->Play();
    controller->DestroyEffect();
    EXPECT_EQ(EffectOf(controller), nullptr);
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_Fire->GetLiveCount(), 0);
}

TEST_F(EffectControllerTest, IntensityIsClampedToTheUnitRange)
{
    struct Case
    {
        float given;
        float stored;
    };
    // NaN has a row of its own because it compares false with both limits, so a clamp written as
    // two comparisons could let it through. It must be stored as 0.
    const Case cases[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    tController controller = MakeController();
    for (const Case& c : cases)
    {
        controller->SetIntensity(c.given);
        EXPECT_EQ(controller->GetIntensity(), c.stored) << c.given;
    }
}

// Renaming alone does not touch the effect; the next operation that needs one notices that name
// and effect no longer match. The new effect comes from Rain, whose loop start of 0 makes
// IsLooping true, and it is idle: the playing state is not carried over.
TEST_F(EffectControllerTest, RenamingTheTemplateReplacesThePlayingEffect)
{
    tController controller = MakeController();
    controller->Play();
    m_Base.SetName("Rain");
    EXPECT_TRUE(controller->IsLooping()); // an operation that creates
    cEffect* effect = EffectOf(controller);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTemplate(), m_Rain);
    EXPECT_FALSE(effect->IsActive());
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 0);
    EXPECT_EQ(m_Fire->GetLiveCount(), 0);
}

// With no template to make an effect from, setters are dropped and getters answer with neutral
// values. The zero matrix and the odd colour are set so that a stored value could not pass for the
// identity or for white.
TEST_F(EffectControllerTest, WithoutAnEffectTemplateEveryOperationDoesNothing)
{
    for (const char* name : {"", "Missing"})
    {
        m_Base.SetName(name);
        tController controller = MakeController();
        controller->Play();
        controller->SetColor(0x12345678u);
        controller->SetMatrix(tMatrix4::Zero);
        EXPECT_EQ(EffectOf(controller), nullptr);
        EXPECT_FALSE(controller->IsActive());
        EXPECT_FALSE(controller->IsLooping());
        EXPECT_EQ(controller->GetOwner(), nullptr);
        EXPECT_FALSE(controller->GetNode());
        EXPECT_EQ(controller->GetMatrix(), tMatrix4::Identity);
        EXPECT_EQ(controller->GetColor(), 0xFFFFFFFFu);
        EXPECT_EQ(controller->GetIntensity(), 1.0f);
    }
}

TEST_F(EffectControllerTest, AControllerThatOutlivesItsTemplateLetsItsEffectGo)
{
    // On the heap, since this template has to end before its controller does.
    auto* base = new cECSimpleBase;
    base->SetName("Fire");
    tController controller(base->CreateController());
    controller->Play();
    // The controller's pointer to the template is cleared, yet the effect plays on. It is let go
    // at the next operation, here SetColor, which finds no template any more; a later Play has
    // nothing to make an effect from.
    base->Destroy();
    EXPECT_EQ(controller->GetBase(), nullptr);
    EXPECT_TRUE(controller->IsActive());

    controller->SetColor(0xFF000000u);
    EXPECT_EQ(EffectOf(controller), nullptr);
    EXPECT_EQ(m_Server->GetLiveEffects().GetCount(), 0);
    controller->Play();
    EXPECT_FALSE(controller->IsActive());
}

// The name is resolved when it is needed and not while reading. Before the server knows the
// effect, IsLooping answers false; once "BLAST" is added, the same object finds it, again without
// regard to case.
TEST_F(EffectControllerTest, ATemplateReadFromDataFindsItsEffectOnceTheServerHasIt)
{
    cInfFile file("Effects.inf", cString("[: cECSimpleBase]\r\n{\r\nName = \"Blast\"\r\nDelay = 1.5\r\n}\r\n"));
    cInfArchive archive;
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    cObject* object = archive.ReadRoot(context);
    auto* base = dynamic_cast<cECSimpleBase*>(object);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetName(), "Blast");
    EXPECT_EQ(base->GetDelay(), 1.5f);
    EXPECT_FALSE(base->IsLooping());

    cEffectBase* blast = AddTemplate("BLAST", 0.0f);
    EXPECT_TRUE(base->IsLooping());
    EXPECT_EQ(base->ResolveEffectBase(), blast);
    base->Destroy();
}

TEST_F(EffectControllerTest, TheTemplatesNameOffersTheServersEffects)
{
    const cProperty* name = cECSimpleBase::GetClassDescriptor()->FindProperty("Name");
    ASSERT_NE(name, nullptr);
    auto* enumeration = dynamic_cast<cEnumAttribute*>(name->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(enumeration, nullptr);
    // One entry per template in the order they were added, with the name on both sides of the
    // semicolon and a bar after each entry, the last included.
    EXPECT_EQ(enumeration->GetEnumText(&m_Base), "#Fire;Fire|#Rain;Rain|");

    auto* limits = dynamic_cast<cMinMaxAttribute*>(
        cECSimple::GetClassDescriptor()->FindProperty("Delay")->GetAttribute(kAttributeLimits));
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->GetMin(), 0.0f);
    EXPECT_EQ(limits->GetMax(), 3600.0f);
    EXPECT_NE(cClassRegistry::FindClass("cECSimpleBase"), nullptr);
    // A controller is not to be made by class name; it comes from its template's CreateController.
    EXPECT_FALSE(cECSimple::GetClassDescriptor()->IsCreatable());
}

// Takes the first three of the four floats in a row: row 1 is elements 4, 5 and 6, and row 3, the
// position, is 12, 13 and 14.
tVec3 Row(const tMatrix4& matrix, int32_t row)
{
    return {matrix[row * 4], matrix[row * 4 + 1], matrix[row * 4 + 2]};
}

// The third row is the way from one point to the other at its full length: from y = 2 to y = 4 it
// is (0, 2, 0), not a unit vector. The first two rows stand at right angles to it. Along z they
// come out as zero, and two equal points give unit rows. The position is the starting point in
// each case.
TEST_F(EffectControllerTest, SetDirectionSpansTheWayBetweenThePoints)
{
    struct Case
    {
        const char* what;
        tVec3 from;
        tVec3 to;
        tVec3 rows[4];
    };
    const tVec3 from{1.0f, 2.0f, 3.0f};
    const Case cases[] = {
        {"same point", from, from, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, from}},
        {"straight up", from, {1.0f, 2.0f, 7.0f}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 4}, from}},
        {"along +y", from, {1.0f, 4.0f, 3.0f}, {{1, 0, 0}, {0, 0, -1}, {0, 2, 0}, from}},
    };
    tController controller = MakeController();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        controller->SetDirection(c.from, c.to);
        const tMatrix4 matrix = controller->GetMatrix();
        for (int32_t row = 0; row < 4; ++row)
            EXPECT_EQ(Row(matrix, row), c.rows[row]) << row;
        EXPECT_EQ(matrix[15], 1.0f);
    }
}

// Adds a save and load to the fixture. m_Section points into m_File, so the entries can be looked
// at for as long as the fixture lives.
class EffectControllerSaveTest : public EffectControllerTest
{
protected:
    // Writes the controller as a save game does and reads the result into a new controller.
    tController RoundTrip(cEffectCtrl& saved)
    {
        cInfArchive writer;
        cInfArchiveContext out{&writer, &m_File.GetRoot(), cInfArchiveContext::kWriting};
        writer.WriteNamed(out, &saved, cString());
        // Writing appends a section, and one test makes several round trips on the same file, so
        // the newest is the last and not the first.
        cInfSection* section = m_File.GetRoot().GetSection(m_File.GetRoot().GetSectionCount() - 1);

        tController restored = MakeController();
        cInfArchive reader;
        cInfArchiveContext in{&reader, section, cInfArchiveContext::kReading};
        restored->Serialize(in);
        m_Section = section;
        return restored;
    }

    cInfFile m_File;
    cInfSection* m_Section = nullptr;
};

// Without an effect there is still a "Play" entry, holding 0, but no "Base". The delay belongs to
// the controller itself and so travels without an effect.
TEST_F(EffectControllerSaveTest, AControllerWithoutEffectSavesPlayFalseAndLoadsNone)
{
    tController controller = MakeController();
    static_cast<cECSimple*>(controller.get())->SetDelay(3.0f);
    tController restored = RoundTrip(*controller);
    ASSERT_NE(m_Section->FindEntry("Play"), nullptr);
    EXPECT_EQ(m_Section->FindEntry("Play")->GetNumber(0), 0.0f);
    EXPECT_EQ(m_Section->FindEntry("Base"), nullptr);
    EXPECT_EQ(EffectOf(restored), nullptr);
    EXPECT_EQ(static_cast<cECSimple*>(restored.get())->GetDelay(), 3.0f);
}

TEST_F(EffectControllerSaveTest, APlayingEffectGoesOnWhereItWas)
{
    struct Case
    {
        const char* what;
        bool stopped;
        float templateLoop;
        float templateDuration;
        bool stopsAfterLoad;
    };
    // A looping effect goes on after a load whatever its duration; a one-shot one, or one that was
    // running out, runs out.
    const Case cases[] = {
        {"stopping looping effect", true, 0.0f, 2.0f, true},
        {"looping effect of a long duration", false, 0.0f, 2.0f, false},
        {"looping effect of a short duration", false, 0.5f, 0.5f, false},
        {"one-shot effect of a long duration", false, 1.0f, 2.0f, true},
        {"one-shot effect of a short duration", false, 1.0f, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The template is changed before the controller exists, because the effect takes its loop
        // and duration when it is made.
        m_Fire->SetLoop({c.templateLoop, 1.0f});
        m_Fire->SetDuration({c.templateDuration, c.templateDuration});
        tController controller = MakeController();
        controller->SetIntensity(0.5f);
        controller->SetColor(0x80112233u);
        controller->SetDirection({1, 2, 3}, {1, 4, 3});
        controller->Play();
        // Puts the effect 0.75 into its run. What is saved is this age and not the time on the
        // clock: loaded at 100, the effect must start at 99.25. In the rows with a duration of 0.5
        // the age is already past the end, and the effect is still active right after loading.
        EffectOf(controller)->SetCurrentTime(EffectOf(controller)->GetStartTime() + 0.75f);
        if (c.stopped)
            controller->Stop();
        const tMatrix4 matrix = controller->GetMatrix();
        // The clock jumps before the save, so a restored start time taken over as an absolute
        // value would not match.
        m_Server->SetClock(100.0f);
        tController restored = RoundTrip(*controller);
        controller->DestroyEffect();

        cEffect* effect = EffectOf(restored);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->IsActive());
        EXPECT_FLOAT_EQ(effect->GetStartTime(), 100.0f - 0.75f);
        EXPECT_EQ(effect->IsStopRequested(), c.stopsAfterLoad);
        EXPECT_EQ(effect->GetColor(), 0x80112233u);
        EXPECT_EQ(effect->GetIntensity(), 0.5f);
        EXPECT_EQ(effect->GetWorldMatrix(), matrix);
        EXPECT_EQ(effect->GetDuration(), c.templateDuration);
    }
}

// The section is built by hand, since SetIntensity would have clamped the 7 before it could be
// saved. Reading brings the duration from -4 up to 0 and the intensity from 7 down to 1.
TEST_F(EffectControllerSaveTest, RestoredValuesAreKeptInRange)
{
    cInfSection* section = m_File.GetRoot().AddSection(": cECSimple", &m_File);
    section->AddEntry("Play")->AddValue(1.0f);
    section->AddEntry("Loop")->AddValue(1.0f);
    section->AddEntry("Duration")->AddValue(-4.0f);
    section->AddEntry("Intensity")->AddValue(7.0f);
    tController restored = MakeController();
    cInfArchive reader;
    cInfArchiveContext in{&reader, section, cInfArchiveContext::kReading};
    restored->Serialize(in);
    cEffect* effect = EffectOf(restored);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDuration(), 0.0f);
    EXPECT_EQ(effect->GetIntensity(), 1.0f);
    EXPECT_FALSE(effect->IsStopRequested());
    EXPECT_TRUE(effect->IsActive());
}
} // namespace
