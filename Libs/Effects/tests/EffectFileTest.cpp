/*
 * Checks that effect templates survive a trip through an effect file and that test and sample
 * files load into the expected templates. A round trip builds a template, turns it into text,
 * saves it through the effect system, makes the system forget the file, loads it again and
 * compares the new text with the old. The fixture gives a test its own temporary folder and
 * gathers debug output in one string, so a test can also check what the loader reported. Saving
 * needs editor mode, and a file name that is already loaded must be forgotten before it is read
 * again. The remaining tests load ready-made files with name rings, damaged values or the sample's
 * effects and inspect the resulting objects.
 */
#include <gtest/gtest.h>

#include "Libs/Effects/SESound.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Effects/ParticleBatches.h"
#include "Libs/Effects/ParticleEmitters.h"
#include "Libs/Effects/ParticleModifiers.h"
#include "Libs/Effects/SEFastEmitter.h"
#include "Libs/Effects/SEImpact.h"
#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Effects/tests/ParticleTestSupport.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Platform/System/DebugOutput.h"

using namespace EffectsTest;

namespace
{
std::string TestData(const char* name)
{
    return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

// The path climbs four directories from the test data folder, so it depends on the layout of the
// source tree: moving either folder breaks the tests that read the sample.
std::string SampleEffects()
{
    return std::string(QV_TEST_DATA_DIR) + "/../../../../data/gfx/Effects/QV_effects.fx";
}

// The text of the template as the serialiser writes it.
cString TextOf(cEffectBase* base)
{
    cInfFile file;
    cInfArchive archive;
    // The context joins the archive to the root of an empty file in memory and sets it to writing.
    // Nothing reaches the disk. Comparing two of these texts compares the templates' serialised
    // settings, parts and names in one step, so a test need not check them property by property.
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, base, base->GetName());
    return file.WriteText();
}
} // namespace

// m_Reports grows through the whole test unless the test clears it, so a search for a message
// covers everything reported since SetUp or the last clear.
class EffectFile : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        // The folder carries the name of the running test, so two tests of this fixture do not
        // write over each other's files.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("qv-effects-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(m_Folder);
        // The sink is a plain function with a context pointer. The lambda therefore captures
        // nothing and reaches the fixture through the context, which is this object. The sink and
        // context that were in place before are kept for TearDown.
        m_PreviousSink = Platform::SetDebugOutputSink(
            [](const char* text, void* context) { static_cast<EffectFile*>(context)->m_Reports += text; }, this,
            &m_PreviousContext);
    }
    void TearDown() override
    {
        // The earlier sink goes back first. The installed one writes into this fixture, so leaving
        // it in place would send later output to an object that is gone.
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        std::filesystem::remove_all(m_Folder);
        cEffectsFixture::TearDown();
    }
    cString Path(const char* name) const { return cString((m_Folder / name).string().c_str()); }

    // One template with a part of every kind, each with a setting away from its default.
    cEffectSystemBase* EveryKind()
    {
        // The template is returned without being added to the system; the callers pass it to
        // AddEffectBase. Until then nothing here but the returned pointer leads to it.
        auto* base = new cEffectSystemBase();
        base->SetName(cString("Every"));
        base->SetDuration({2.0f, 3.0f});
        base->SetLoop({0.25f, 0.75f});
        auto* impact = new cSEBImpact();
        impact->SetNum(7);
        // The helper fills a curve from pairs of key time and value. The curves below hold
        // different value types: colours, two-part and three-part vectors and single numbers. The
        // text comparison thus covers the writing of all of these.
        SetKeys(impact->GetMinColor(), {{0.0f, 0x80102030u}, {50.0f, 0x00FFFFFFu}});
        auto* plane = new cSEBPlane();
        plane->GetTexture()->SetUVColumn(4);
        plane->GetTexture()->SetMaterial(cString("SPRITE.MAT"));
        auto* sprite = new cSEBSprite();
        SetKeys(sprite->GetSize(), {{0.0f, tVec2(1.0f, 2.0f)}, {100.0f, tVec2(3.0f, 4.0f)}});
        auto* cylinder = new cSEBFastEmitterCylinder();
        cylinder->SetTwist(cString("Radius"));
        auto* spray = new cSEBFastEmitterSpray();
        spray->SetEnableSort(true);
        SetKeys(spray->GetMaxLength(), {{0.0f, 9.0f}});
        auto* sphere = new cSEBFastEmitterSphere();
        sphere->SetRefCoordSys(1);
        SetKeys(sphere->GetRotate(), {{10.0f, tVec3(1.0f, 2.0f, 3.0f)}});
        // The element type is spelled out because the six pointers have different classes, and a
        // bare braced list would give the loop no common type. The tests that count 6 parts depend
        // on this list.
        for (cSubEffectBase* part : std::initializer_list<cSubEffectBase*>{impact, plane, sprite, cylinder, spray, sphere})
            base->AddSubEffectBase(part, -1);
        return base;
    }

    std::filesystem::path m_Folder;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
    std::string m_Reports;
};

TEST_F(EffectFile, TemplatesOfEveryKindComeBackAsTheyWereInTextAndBinary)
{
    // Outside editor mode SaveEffectFile writes no file, so there would be nothing to load back.
    m_System->SetEditorMode(true);
    for (bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        // Both passes start without templates. Otherwise the second pass would add its two to
        // those of the first, and the count of 2 below would not hold.
        m_System->ClearEffectBases();
        m_System->ForgetEffectFile();
        auto* other = new cEffectSystemBase();
        other->SetName(cString("B"));
        cEffectSystemBase* every = EveryKind();
        // The reference text is taken before the template is handed over and saved, so the
        // comparison at the end does not need the original object.
        const cString written = TextOf(every);
        m_System->AddEffectBase(every);
        m_System->AddEffectBase(other);
        // This setting chooses the format that the save writes: 0 gives text and 1 gives binary.
        // It is set explicitly in both passes, since the 0 passed when adding it is just the
        // default.
        auto* setting = static_cast<cNumberSetting*>(
            GetSettings()->AddNumberSetting(cString("GameEngine"), cString("BinaryInfFiles"), 0.0f, 0, 0));
        setting->SetValue(binary ? 1.0f : 0.0f);
        const cString path = Path(binary ? "binary.fx" : "text.fx");
        m_System->SaveEffectFile(path);
        // The stream is opened in binary mode so that line ends arrive unchanged. The loop does
        // its reading in the condition and stops at the first character that is no line end or
        // blank. In a text file that is the opening bracket of a section, so the check proves that
        // the setting really changed the format.
        std::ifstream file(path.GetText(), std::ios::binary);
        char first = ' ';
        while (file.get(first) && (first == '\r' || first == '\n' || first == ' '))
        {
        }
        EXPECT_EQ(first == '[', !binary);

        // A name that is already loaded is not read again, so the file is forgotten first. The
        // count stays at 2 afterwards: loading leaves no second copy of a template beside the one
        // saved.
        m_System->ForgetEffectFile();
        m_System->LoadEffectFile(path);
        ASSERT_EQ(m_System->GetEffectBaseCount(), 2);
        EXPECT_EQ(m_System->GetEffectBaseAt(0)->GetName(), "Every");
        EXPECT_EQ(m_System->GetEffectBaseAt(1)->GetName(), "B");
        auto* read = dynamic_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetSubEffectBaseCount(), 6);
        // Equal text covers what the count of parts cannot: the order of the parts, their curves
        // and the settings moved away from their defaults.
        EXPECT_EQ(TextOf(read), written);
    }
}

TEST_F(EffectFile, ParticleTemplatesOfEveryKindComeBackAsTheyWereInTextAndBinary)
{
    // The recording action and modifier used below are classes of the test support, so they are
    // registered before a file that names them is written or read.
    ParticleTest::RegisterTestClasses();
    m_System->SetEditorMode(true);
    // The lambda runs once per pass, because the templates of the earlier pass are cleared from
    // the system and must not be used again.
    const auto build = [] {
        auto* base = new cEffectSystemBase();
        base->SetName(cString("Particles"));
        auto* part = new cSEBParticle();
        part->SetTimeQuantum(0.02f);
        // The order matters, since the checks after loading go by index. Index 7 must be the
        // circle. The remainder of the index by 3 picks the primitive: 0, 3 and 6 get a sprite, 1,
        // 4 and 7 a line, 2 and 5 a plane.
        cSEBPEmitterKind* kinds[] = {new cSEBPESpray(),      new cSEBPESphere(), new cSEBPESpaceCylinder(),
                                     new cSEBPESpaceSphere(), new cSEBPESpaceCube(), new cSEBPEPlane(),
                                     new cSEBPECylinder(),    new cSEBPECircle()};
        int32_t i = 0;
        for (cSEBPEmitterKind* kind : kinds)
        {
            // Values that depend on the index make the emitters differ, so a swap would change the
            // text. Index 3, for example, gets a number of 13, a speed of (3, 50) and a turn of 3
            // about the third axis.
            kind->SetNum(10 + i);
            kind->SetSpeed(tVec2(float(i), 50.0f));
            SetKeys(kind->GetSpeedFactor(), {{0.0f, 1.0f}, {100.0f, 0.25f}});
            SetKeys(kind->GetRotate(), {{0.0f, tVec3(0.0f, 0.0f, float(i))}});
            // The branches set what belongs to one primitive class. The shared base pointer then
            // lets the sort shift, the texture and the link to the emitter be set once for all
            // three.
            cSEBPPBatch* primitive = nullptr;
            if (i % 3 == 0)
            {
                auto* sprite = new cSEBPPSprite();
                sprite->SetRollSpeed(tVec2(-5.0f, 5.0f));
                SetKeys(sprite->GetMaxSize(), {{0.0f, tVec2(2.0f, 3.0f)}, {60.0f, tVec2(4.0f, 5.0f)}});
                primitive = sprite;
            }
            else if (i % 3 == 1)
            {
                auto* line = new cSEBPPLine();
                line->SetModulateByVelocity(true);
                line->SetMaxVelocity(40.0f);
                SetKeys(line->GetHeigthMinMax(), {{0.0f, tVec2(1.0f, 9.0f)}});
                primitive = line;
            }
            else
            {
                auto* plane = new cSEBPPPlane();
                SetKeys(plane->GetMinColor(), {{0.0f, 0x80FF0000u}, {100.0f, 0x00FF0000u}});
                primitive = plane;
            }
            primitive->SetZSortShift(float(i));
            primitive->GetTexture()->SetUVNum(4);
            kind->SetPrimitiveBase(primitive);
            kind->InsertActionBase(new ParticleTest::cRecordingActionBase(), -1);
            part->InsertEmitterBase(kind, -1);
            ++i;
        }
        // The array holds base pointers, and the radial speed is set through the circle's own
        // class. The cast is right only while the circle stays last in the array.
        static_cast<cSEBPECircle*>(kinds[7])->SetSpeedRadial(tVec2(2.0f, 3.0f));
        // One modifier goes into the local list and one into the global list, so the text shows
        // whether both lists are kept apart on the way through the file.
        part->InsertLocalModifierBase(new ParticleTest::cRecordingModifierBase(), -1);
        part->InsertGlobalModifierBase(new ParticleTest::cRecordingModifierBase(), -1);
        base->AddSubEffectBase(part, -1);
        return base;
    };
    for (bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        m_System->ClearEffectBases();
        m_System->ForgetEffectFile();
        cEffectSystemBase* particles = build();
        const cString written = TextOf(particles);
        m_System->AddEffectBase(particles);
        auto* setting = static_cast<cNumberSetting*>(
            GetSettings()->AddNumberSetting(cString("GameEngine"), cString("BinaryInfFiles"), 0.0f, 0, 0));
        setting->SetValue(binary ? 1.0f : 0.0f);
        const cString path = Path(binary ? "particles.bin.fx" : "particles.fx");
        m_System->SaveEffectFile(path);
        m_System->ForgetEffectFile();
        // The templates are cleared as well as the file forgotten, so the one template found after
        // loading can only have come from the file.
        m_System->ClearEffectBases();
        m_System->LoadEffectFile(path);
        ASSERT_EQ(m_System->GetEffectBaseCount(), 1);
        auto* read = dynamic_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(0));
        ASSERT_NE(read, nullptr);
        auto* part = dynamic_cast<cSEBParticle*>(read->GetSubEffectBaseAt(0));
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->GetEmitterBaseCount(), 8);
        // The emitters were inserted with index -1, which appends. The circle is therefore still
        // at 7, and the emitter at 1 still has its line, as 1 leaves a remainder of 1 when divided
        // by 3.
        EXPECT_NE(dynamic_cast<cSEBPECircle*>(part->GetEmitterBaseAt(7)), nullptr);
        EXPECT_NE(dynamic_cast<cSEBPPLine*>(part->GetEmitterBaseAt(1)->GetPrimitiveBase()), nullptr);
        EXPECT_EQ(TextOf(read), written);
        // Parts that the reader dropped would be reported with these words. The reports are not
        // cleared between the passes, so the second check covers the first pass too.
        EXPECT_EQ(m_Reports.find("left out"), std::string::npos) << m_Reports;
    }
    m_System->SetEditorMode(false);
}

TEST_F(EffectFile, SavingOnlyInTheEditorAndLoadingTheSameNameOnce)
{
    m_System->AddEffectBase(EveryKind());
    const cString path = Path("a.fx");
    // The same call is made twice. Without editor mode it leaves no file behind; with editor mode
    // it writes one.
    m_System->SaveEffectFile(path);
    EXPECT_FALSE(std::filesystem::exists(path.GetText()));
    m_System->SetEditorMode(true);
    m_System->SaveEffectFile(path);
    ASSERT_TRUE(std::filesystem::exists(path.GetText()));
    m_System->SetEditorMode(false);

    m_System->ForgetEffectFile();
    m_System->LoadEffectFile(path);
    // The template is renamed in memory only. A second reading of the file would raise the load
    // count and could bring the old name back, so the unchanged count and the surviving new name
    // together show that the load was skipped.
    const int32_t loads = m_System->GetEffectFileLoads();
    m_System->GetEffectBaseAt(0)->SetName(cString("Renamed"));
    m_System->LoadEffectFile(path);
    EXPECT_EQ(m_System->GetEffectFileLoads(), loads);
    EXPECT_NE(m_System->FindEffectBase(cString("Renamed")), nullptr);
}

TEST_F(EffectFile, AMissingTemplateIsReadFromTheKeptTreeUntilTheFileIsForgotten)
{
    m_System->SetEditorMode(true);
    m_System->AddEffectBase(EveryKind());
    const cString path = Path("kept.fx");
    m_System->SaveEffectFile(path);
    m_System->SetEditorMode(false);
    m_System->ForgetEffectFile();
    m_System->LoadEffectFile(path);
    // Removing the template leaves the parsed file in memory. The lookup that follows misses in
    // the list, reads the template from that tree and adds it again, which brings the count from 0
    // back to 1. The capitals in the lookup show that case does not matter.
    m_System->RemoveEffectBaseAt(0);
    ASSERT_EQ(m_System->GetEffectBaseCount(), 0);
    cEffectBase* again = m_System->FindEffectBase(cString("EVERY"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_System->GetEffectBaseCount(), 1);
    EXPECT_EQ(static_cast<cEffectSystemBase*>(again)->GetSubEffectBaseCount(), 6);
    // A name that is neither in the list nor in the tree gives null, and the failed lookup adds no
    // template.
    EXPECT_EQ(m_System->FindEffectBase(cString("Nowhere")), nullptr);
    EXPECT_EQ(m_System->GetEffectBaseCount(), 1);

    // Both steps are needed to make the lookup fail. With the template still listed it would be
    // found directly, and with the tree still kept it would be read again.
    m_System->RemoveEffectBaseAt(0);
    m_System->ForgetEffectFile();
    EXPECT_FALSE(m_System->HasEffectTree());
    EXPECT_EQ(m_System->FindEffectBase(cString("Every")), nullptr);
}

TEST_F(EffectFile, TemplatesThatNameEachOtherOrThemselvesAreReadOnceEachAndTheRepeatIsReported)
{
    // Each template's effect element looks its template up while it is read: through the other template of
    // the ring back to the first, or straight back to itself.
    m_System->LoadEffectFile(cString(TestData("Ring.fx").c_str()));
    EXPECT_NE(m_Reports.find("effect Ring1 names itself while it is read"), std::string::npos) << m_Reports;
    EXPECT_NE(m_Reports.find("effect Self names itself while it is read"), std::string::npos) << m_Reports;
    // Ring2, read while Ring1 was, is not read a second time as the file's next template.
    std::vector<std::string> names;
    for (int32_t i = 0; i < m_System->GetEffectBaseCount(); ++i)
        names.emplace_back(m_System->GetEffectBaseAt(i)->GetName().GetText());
    // A template joins the list when its own reading is finished. Ring1 begins first but needs
    // Ring2, whose look back at Ring1 is refused with a report; Ring2 is then complete, and Ring1
    // after it. This is why Ring2 stands first.
    EXPECT_EQ(names, (std::vector<std::string>{"Ring2", "Ring1", "Self"}));
    // Looked up after the load, they are found, not read once more.
    m_Reports.clear();
    EXPECT_NE(m_System->FindEffectBase(cString("ring2")), nullptr);
    EXPECT_EQ(m_System->GetEffectBaseCount(), 3);
    EXPECT_EQ(m_Reports.find("names itself"), std::string::npos) << m_Reports;
}

TEST_F(EffectFile, DamagedPartsAreHeldToWhatIsSafe)
{
    m_System->LoadEffectFile(cString(TestData("Edges.fx").c_str()));
    ASSERT_EQ(m_System->GetEffectBaseCount(), 1);
    // The static cast relies on the file holding one template of this class; the assertion above
    // checks the count, not the class.
    auto* base = static_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(0));
    // The foreign element is refused and named; the five parts stay.
    EXPECT_EQ(base->GetSubEffectBaseCount(), 5);
    EXPECT_NE(m_Reports.find("cECSimpleBase is no sub-effect"), std::string::npos) << m_Reports;
    // A duration of 0 is refused by the template, a negative one from the file ends the effect at once.
    EXPECT_EQ(base->GetDuration(), tVec2(-2.0f, -1.0f));
    cEffectSystemEffect* effect = StartEffect(base);
    for (int i = 0; i < 3; ++i)
    {
        m_System->Update(0.5f * float(i));
        m_System->Render();
    }
    EXPECT_FALSE(effect->IsActive());
    auto* impact = static_cast<cSEImpact*>(effect->GetSubEffectAt(1));
    // Counts outside their range take the nearest limit: too large a count becomes the maximum and
    // too small a one the minimum. The live parts show the value in use, and the reports name the
    // range and the replacement.
    EXPECT_EQ(impact->GetCapacity(), cSEBImpact::kMaxNum);
    EXPECT_EQ(static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(2))->GetCount(), cSEBFastEmitter::kMaxNum);
    EXPECT_EQ(static_cast<cSEFastEmitter*>(effect->GetSubEffectAt(3))->GetCount(), cSEBFastEmitter::kMinNum);
    EXPECT_NE(m_Reports.find("is outside 0..16383; 16383 is used"), std::string::npos) << m_Reports;
    EXPECT_NE(m_Reports.find("is outside 1..10000; 1 is used"), std::string::npos);
    effect->Destroy();
    // A run with a duration: every part draws, the zero cells counted as one.
    base->SetDuration({1.0f, 1.0f});
    effect = StartEffect(base);
    // The time of 0.75 lies within the duration of 1, so the effect is still active after drawing,
    // whereas the run with the negative duration had ended.
    m_System->Update(0.75f);
    m_System->Render();
    EXPECT_TRUE(effect->IsActive());
    // This effect is still active, so it is taken out of the system before it is destroyed.
    m_System->RemoveEffect(effect);
    effect->Destroy();
}

TEST_F(EffectFile, TheSamplesEffectsLoadWithTheirPartsAndLoops)
{
    m_System->LoadEffectFile(cString(SampleEffects().c_str()));
    ASSERT_EQ(m_System->GetEffectBaseCount(), 49);
    EXPECT_EQ(m_Reports.find("cEffectSystem:"), std::string::npos) << m_Reports;
    EXPECT_EQ(m_Reports.find("is outside"), std::string::npos) << m_Reports;
    int32_t looping = 0;
    for (int32_t i = 0; i < m_System->GetEffectBaseCount(); ++i)
    {
        auto* base = dynamic_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(i));
        ASSERT_NE(base, nullptr);
        looping += base->IsLooping() ? 1 : 0;
        // This template may be without parts; every other one in the sample must have at least
        // one.
        if (base->GetName() != "TankExhaust")
        {
            EXPECT_GT(base->GetSubEffectBaseCount(), 0) << base->GetName().GetText();
        }
    }
    // The total of 4 and the four names that follow work together: since each named template
    // loops, no other template can.
    EXPECT_EQ(looping, 4);
    for (const char* name : {"TankDust", "TankSmoke", "TankFlame", "WindModifier"})
        EXPECT_TRUE(m_System->FindEffectBase(cString(name))->IsLooping()) << name;
    EXPECT_FALSE(m_System->FindEffectBase(cString("TankMuzzle"))->IsLooping());
    // The muzzle's report: one file in the effect group.
    auto* muzzle = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("TankMuzzle")));
    ASSERT_NE(muzzle, nullptr);
    const cSEBSound* report = nullptr;
    // The loop keeps the last sound part it meets, and null stays if there is none, which the
    // assertion below catches before the pointer is used.
    for (int32_t i = 0; i < muzzle->GetSubEffectBaseCount(); ++i)
        if (auto* sound = dynamic_cast<cSEBSound*>(muzzle->GetSubEffectBaseAt(i)))
            report = sound;
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetGroup(), "Effect");
    EXPECT_EQ(report->GetLoop(), 1);
    ASSERT_EQ(report->GetFileCount(), 1);
    EXPECT_EQ(report->GetFile(0)->GetFile(), "Sounds\\Effects\\TankMuzzle.wav");
}

// The level's wind: "WindModifier" is one particle part holding a global Wind along its third axis (the
// weather aims that axis along the wind), and the sample smoke's puffs take global modifiers, so it leans.
TEST_F(EffectFile, TheSamplesWindModifierHoldsAGlobalWindThatReachesTheSmokesPuffs)
{
    m_System->LoadEffectFile(cString(SampleEffects().c_str()));
    auto* wind = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("WindModifier")));
    ASSERT_NE(wind, nullptr);
    ASSERT_EQ(wind->GetSubEffectBaseCount(), 1);
    auto* part = dynamic_cast<cSEBParticle*>(wind->GetSubEffectBaseAt(0));
    ASSERT_NE(part, nullptr);
    // The part has no emitter, so it puts out no particles itself and serves just to carry the
    // modifier.
    EXPECT_EQ(part->GetEmitterBaseCount(), 0);
    ASSERT_EQ(part->GetGlobalModifierBaseCount(), 1);
    auto* blow = dynamic_cast<cSEBPMWind*>(part->GetGlobalModifierBaseAt(0));
    ASSERT_NE(blow, nullptr);
    // With a single key the direction has one value to check, and reading index 0 below needs that
    // key to exist.
    ASSERT_EQ(blow->GetDirection().Keys.GetCount(), 1);
    const tVec3 axis = blow->GetDirection().Keys[0].Value;
    EXPECT_EQ(axis.x, 0.0f);
    EXPECT_EQ(axis.y, 0.0f);
    EXPECT_EQ(axis.z, 1.0f);
    auto* smoke = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("TankSmoke")));
    ASSERT_NE(smoke, nullptr);
    // Counts the emitters of the smoke that are not limited to local modifiers. An emitter limited
    // to them adds 0, as the global wind would not act on it.
    int32_t reached = 0;
    for (int32_t i = 0; i < smoke->GetSubEffectBaseCount(); ++i)
        if (auto* puffs = dynamic_cast<cSEBParticle*>(smoke->GetSubEffectBaseAt(i)))
            for (int32_t e = 0; e < puffs->GetEmitterBaseCount(); ++e)
                reached += puffs->GetEmitterBaseAt(e)->GetOnlyLocalModifiers() ? 0 : 1;
    EXPECT_EQ(reached, 1);
}

TEST_F(EffectFile, TheSamplesParticlePartsLoadAndWriteBackUnchanged)
{
    struct Case
    {
        const char* effect;
        const char* emitterClass;
        const char* primitiveClass;
        const char* material;
    };
    const Case cases[] = {
        {"TankSmoke", "cSEBPESpray", "cSEBPPSprite", "SPRITE.MAT"},
        {"TankFlame", "cSEBPESphere", "cSEBPPSprite", "ADD.MAT"},
        {"WreckBurn", "cSEBPESphere", "cSEBPPSprite", "ADD.MAT"},
        {"Hit_22", "cSEBPESpray", "cSEBPPLine", "ADD.MAT"},
    };
    m_System->LoadEffectFile(cString(SampleEffects().c_str()));
    EXPECT_EQ(m_Reports.find("left out"), std::string::npos) << m_Reports;
    // The texts run parallel to the cases by index. A failed assertion leaves the whole test, so
    // the second loop is reached only when every case has added its text.
    std::vector<cString> texts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.effect);
        auto* base = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString(c.effect)));
        ASSERT_NE(base, nullptr);
        cSEBParticle* part = nullptr;
        // The search stops at the first particle part; parts of other kinds before it are passed
        // over.
        for (int32_t i = 0; i < base->GetSubEffectBaseCount() && part == nullptr; ++i)
            part = dynamic_cast<cSEBParticle*>(base->GetSubEffectBaseAt(i));
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->GetEmitterBaseCount(), 1);
        cSEBPEmitter* emitter = part->GetEmitterBaseAt(0);
        // The descriptor gives the name of the exact class, while a dynamic cast would also accept
        // a class derived from it.
        EXPECT_EQ(emitter->GetDescriptor()->GetName(), c.emitterClass);
        ASSERT_NE(emitter->GetPrimitiveBase(), nullptr);
        EXPECT_EQ(emitter->GetPrimitiveBase()->GetDescriptor()->GetName(), c.primitiveClass);
        cEffectTexture* texture = static_cast<cSEBPPBatch*>(emitter->GetPrimitiveBase())->GetTexture();
        EXPECT_EQ(texture->GetMaterialName(), c.material);
        EXPECT_EQ(texture->GetUVColumn(), 4);
        // The name is turned into a string first, because comparing two character pointers would
        // compare addresses and not the text.
        if (std::string(c.effect) == "TankSmoke")
        {
            // The smoke leans in the wind, slows and is stirred.
            ASSERT_EQ(part->GetLocalModifierBaseCount(), 3);
            // The modifiers are checked by position, so a change of their order in the sample
            // fails here as well as a missing one.
            EXPECT_EQ(part->GetLocalModifierBaseAt(0)->GetDescriptor()->GetName(), "cSEBPMWind");
            EXPECT_EQ(part->GetLocalModifierBaseAt(1)->GetDescriptor()->GetName(), "cSEBPMFriction");
            EXPECT_EQ(part->GetLocalModifierBaseAt(2)->GetDescriptor()->GetName(), "cSEBPMTurbulance");
        }
        texts.push_back(TextOf(base));
    }
    // Written by the editor and read again, each comes back as it was read.
    m_System->SetEditorMode(true);
    // The copy goes into the test's temporary folder, so the sample file itself is not
    // overwritten.
    const cString path = Path("sample.fx");
    m_System->SaveEffectFile(path);
    // Forgetting drops the kept tree and clearing drops the loaded templates. If either stayed,
    // the lookups below could be answered without the newly written file.
    m_System->ForgetEffectFile();
    m_System->ClearEffectBases();
    m_System->LoadEffectFile(path);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        cEffectBase* again = m_System->FindEffectBase(cString(cases[i].effect));
        ASSERT_NE(again, nullptr) << cases[i].effect;
        EXPECT_EQ(TextOf(again), texts[i]) << cases[i].effect;
    }
    m_System->SetEditorMode(false);
}
