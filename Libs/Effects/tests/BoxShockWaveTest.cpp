/*
 * Checks the box and shock wave effect parts in four ways: the properties a box lists, the text
 * they are saved as, how they play inside an effect, and how the system admits or refuses their
 * effects. The text tests go through two helpers, one writing an object into an in-memory file and
 * the other building a new object from such text, so a round trip needs no disk. The playing tests
 * put the parts into a template, make an effect from it and move the system's clock by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Effects/SEBox.h"
#include "Libs/Effects/SEShockWave.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"

using namespace EffectsTest;

namespace
{
// Writes the object as one named section below the root of a fresh file and returns the text. The
// caller keeps the object, and the name may be empty.
cString TextOf(cObject* object, const char* name)
{
    cInfFile file;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, object, cString(name));
    return file.WriteText();
}

// The first object of the text, read as the effect file reads its sections; the caller owns it.
cObject* ReadText(const char* text)
{
    cInfFile file(cString("test.fx"), cString(text));
    cInfArchive archive;
    // Reading starts at the first section, not at the root as in writing, because ReadRoot takes
    // the object from the section that describes it.
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    cObject* object = archive.ReadRoot(context);
    archive.DeleteUnclaimedObjects();
    return object;
}

// Each property name of the box as the editor's grid lists it, with whether it is shown.
std::vector<std::pair<std::string, bool>> BoxGrid()
{
    std::vector<std::pair<std::string, bool>> rows;
    const tArray<cString>& names = cSEBBox::GetClassDescriptor()->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        // The same index serves both lists, so they must run in the same order. Looking up by name
        // would not do: "Color" stands twice, and FindProperty gives the hidden one for both rows.
        const cProperty* property = cSEBBox::GetDeclaredProperty(i);
        rows.emplace_back(names[i].GetText(), property->GetAttribute(kAttributeHidden) == nullptr);
    }
    return rows;
}
} // namespace

class BoxAndShockWave : public cEffectsFixture
{
};

TEST_F(BoxAndShockWave, TheBoxGridShowsPosSizeAndColourOnlyInPlaceOfTheInheritedTransform)
{
    // The inherited "Color" is hidden at index 10 and the box's own is shown at index 13, so the
    // order of the rows matters as much as their flags.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Name", true},     {"Active", false}, {"RefCoordSys", true}, {"RefColor", true},
        {"BoundingSphereRadius", true}, {"Duration", true}, {"Visible", true}, {"Position", false},
        {"Scale", false},   {"Rotate", false}, {"Color", false},      {"Pos", true},
        {"Size", true},     {"Color", true}};
    EXPECT_EQ(BoxGrid(), expected);
    // The 14 rows have the indices 0 to 13; index 14 must give null.
    EXPECT_EQ(cSEBBox::GetDeclaredProperty(int32_t(expected.size())), nullptr);
    EXPECT_EQ(cSEBBox::GetClassDescriptor()->GetName(), "cSEBBox");
    EXPECT_TRUE(cSEBBox::GetClassDescriptor()->IsCreatable());

    // "Color" by name is the hidden one of the part.
    cSEBBox box;
    // Only the part's colour is keyed here. The last check of this test finds the box's own colour
    // still at its white default, which shows that the two are stored apart.
    SetKeys(box.GetColor(), {{0.0f, 0xFF000001u}});
    const cProperty* byName = cSEBBox::GetClassDescriptor()->FindProperty(cString("Color"));
    ASSERT_NE(byName, nullptr);
    EXPECT_NE(byName->GetAttribute(kAttributeHidden), nullptr);

    struct Case
    {
        const char* name;
        cKeyedVec3& keyed;
        tVec3 value;
        float minValue;
    };
    // Both start with one key at frame 0 and share their upper limits, but a position may go down
    // to -1000000 while a size stops at 0.
    for (const Case& c : {Case{"Pos", box.GetPos(), tVec3(0.0f, 0.0f, 0.0f), -1000000.0f},
                          Case{"Size", box.GetSize(), tVec3(50.0f, 50.0f, 50.0f), 0.0f}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.keyed.Keys.GetCount(), 1);
        EXPECT_EQ(c.keyed.Keys[0].Frame, 0.0f);
        EXPECT_EQ(c.keyed.Keys[0].Value, c.value);
        EXPECT_EQ(c.keyed.MinValueLimit, c.minValue);
        EXPECT_EQ(c.keyed.MaxValueLimit, 1000000.0f);
        EXPECT_EQ(c.keyed.MaxFrameLimit, 100.0f);
    }
    ASSERT_EQ(box.GetBoxColor().Keys.GetCount(), 1);
    EXPECT_EQ(box.GetBoxColor().Keys[0].Value, 0xFFFFFFFFu);
}

TEST_F(BoxAndShockWave, TheBoxsOwnColourSurvivesASaveAndAReload)
{
    auto* box = new cSEBBox();
    SetKeys(box->GetColor(), {{0.0f, 0xFF0000FFu}});
    SetKeys(box->GetBoxColor(), {{0.0f, 0x80FF0000u}, {50.0f, 0x8000FF00u}});
    SetKeys(box->GetSize(), {{0.0f, tVec3(1.0f, 2.0f, 3.0f)}});
    const cString written = TextOf(box, "Box");
    // The box is gone before the text is read, so whatever the second box holds came from the text
    // alone.
    box->Destroy();
    // Both colours are written, the part's first, as the names stand in the class.
    const std::string text = written.GetText();
    // Both sections carry the same heading, so only their order tells the two colours apart on
    // reading.
    const size_t first = text.find("[Color+ cKeyedArgb]");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(text.find("[Color+ cKeyedArgb]", first + 1), std::string::npos) << text;
    // Colours are written as red, green, blue, alpha: 0xFF0000FF becomes "0,0,255,255" and
    // 0x80FF0000 becomes "255,0,0,128".
    EXPECT_LT(text.find("\"0,0,255,255\""), text.find("\"255,0,0,128\"")) << text;

    std::unique_ptr<cObject, cDestroyObject> read(ReadText(written.GetText()));
    auto* back = dynamic_cast<cSEBBox*>(read.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetBoxColor().Keys.GetCount(), 2);
    EXPECT_EQ(back->GetBoxColor().Keys[0].Value, 0x80FF0000u);
    EXPECT_EQ(back->GetBoxColor().Keys[1].Value, 0x8000FF00u);
    ASSERT_EQ(back->GetColor().Keys.GetCount(), 1);
    EXPECT_EQ(back->GetColor().Keys[0].Value, 0xFF0000FFu);
    EXPECT_EQ(back->GetSize().Keys[0].Value, tVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(TextOf(back, "Box"), written);
}

TEST_F(BoxAndShockWave, AFileWithOneColourOfABoxGivesItToTheHiddenOneAndKeepsTheBoxsWhite)
{
    // A single colour section goes to the first property of that name. Its "1,2,3,4" has alpha
    // last, which in the stored value comes first: 0x04010203.
    std::unique_ptr<cObject, cDestroyObject> read(ReadText("[: cSEBBox]\n{\n\tName = \"B\"\n"
                                                           "\t[Color+ cKeyedArgb]\n\t{\n\t\tkey = 0, \"1,2,3,4\"\n\t}\n}\n"));
    auto* box = dynamic_cast<cSEBBox*>(read.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetColor().Keys[0].Value, 0x04010203u);
    EXPECT_EQ(box->GetBoxColor().Keys[0].Value, 0xFFFFFFFFu);
}

TEST_F(BoxAndShockWave, BoxesAndShockWavesRunTheirEffectsDurationAndDrawNothing)
{
    for (const char* kind : {"cSEBBox", "cSEBShockWave"})
    {
        SCOPED_TRACE(kind);
        // Both passes name their template "Quiet", so the one from the pass before is dropped
        // first.
        m_System->ClearEffectBases();
        auto* base = new cEffectSystemBase();
        base->SetName(cString("Quiet"));
        // Both values are 2.0, so the effect must still be active at 1.99 and be over at 2.01.
        base->SetDuration({2.0f, 2.0f});
        for (int i = 0; i < 2; ++i)
            base->AddSubEffectBase(cClassRegistry::FindClass(cString(kind))->CreateInstance(), -1);
        m_System->AddEffectBase(base);
        cEffectSystemEffect* effect = StartEffect(base);
        ASSERT_EQ(effect->GetSubEffectCount(), 2);
        // Zeroed before the first frame, so that a count of 0 after the loop speaks for these
        // updates and renders.
        m_System->SetParticleCount(0);
        for (float t : {0.5f, 1.0f, 1.99f})
        {
            m_System->Update(t);
            m_System->Render();
            EXPECT_TRUE(effect->IsActive()) << t;
            EXPECT_TRUE(effect->GetSubEffectAt(0)->IsShown()) << t;
        }
        EXPECT_EQ(m_System->GetParticleCount(), 0);
        m_System->Update(2.01f);
        EXPECT_FALSE(effect->IsActive());
        effect->Destroy();
    }
}

TEST_F(BoxAndShockWave, AShockWaveEffectCountsForMaxNumAndPriority)
{
    cEffectSystemBase* base = nullptr;
    AddTemplateWith<cSEBShockWave>(base, "Wave");
    // With room for one effect of this template, the second is refused while the first is in the
    // system.
    base->SetMaxNum(1);
    std::unique_ptr<cEffect, cDestroyObject> first(base->CreateEffect());
    std::unique_ptr<cEffect, cDestroyObject> second(base->CreateEffect());
    EXPECT_TRUE(m_System->AddEffect(first.get()));
    EXPECT_FALSE(m_System->AddEffect(second.get()));
    m_System->RemoveEffect(first.get());
    // The first effect has left, so the limit no longer stands in the way and this refusal comes
    // from the priority alone. Raising the system's own priority to the same 2 lets the effect in,
    // so equal values pass.
    base->SetPriority(2);
    EXPECT_FALSE(m_System->AddEffect(second.get()));
    m_System->SetEffectPriority(2);
    EXPECT_TRUE(m_System->AddEffect(second.get()));
    // Taken out of the system before the unique_ptr destroys it.
    m_System->RemoveEffect(second.get());
}

TEST_F(BoxAndShockWave, AShockWaveReadFromAFileIsWrittenBackWithItsCommonSettings)
{
    const char* const text = "[: cSEBShockWave]\n{\n\tName = \"Ring\"\n\tActive = 0\n\tRefCoordSys = 2\n"
                             "\tRefColor = 1\n\tBoundingSphereRadius = 12\n\tDuration = 0.25, 0.75\n"
                             "\t[Position+ cKeyedVec3]\n\t{\n\t\tkey = 0, 1, 2, 3\n\t\tkey = 50, 4, 5, 6\n\t}\n}\n";
    std::unique_ptr<cObject, cDestroyObject> read(ReadText(text));
    auto* wave = dynamic_cast<cSEBShockWave*>(read.get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetName(), "Ring");
    EXPECT_FALSE(wave->GetActive());
    EXPECT_EQ(wave->GetRefCoordSys(), 2);
    EXPECT_EQ(wave->GetRefColor(), 1);
    EXPECT_EQ(wave->GetBoundingSphereRadius(), 12.0f);
    EXPECT_EQ(wave->GetDuration(), tVec2(0.25f, 0.75f));
    ASSERT_EQ(wave->GetPosition().Keys.GetCount(), 2);
    // Both writings use the same empty name, so a difference between them can only come from the
    // contents.
    const cString written = TextOf(wave, "");
    std::unique_ptr<cObject, cDestroyObject> again(ReadText(written.GetText()));
    EXPECT_EQ(TextOf(again.get(), ""), written);
    // Two writings that had both lost the keys would still be equal, so the second key is also
    // looked for in the text itself.
    EXPECT_NE(std::string(written.GetText()).find("key = 50, 4, 5, 6"), std::string::npos) << written.GetText();
}
