/*
 * Checks how sets of sounds choose a sample, treat incomplete entries and survive a trip through
 * inf text. Entry builds a heap entry that goes straight into a set, Choices feeds the draws 0 to
 * 999 through ChooseSampleForDraw, and Count turns the chosen indices into frequencies. Since the
 * draw is passed in rather than rolled, the weights can be compared exactly. One test seeds the
 * random stream instead, to see whether ChooseSample took a number from it.
 */
#include "Libs/Engine/Sound/SoundSet.h"

#include <gtest/gtest.h>

#include "Libs/Objects/Random.h"

namespace
{
// The caller hands the result to InsertSound and does not delete it.
cRandomSoundSet::cRandomSound* Entry(const char* file, float chance)
{
    auto* sound = new cRandomSoundSet::cRandomSound();
    sound->SetFileName(file);
    sound->SetChance(chance);
    return sound;
}

// For every draw 0..999: the index of the entry chosen, -1 for none.
std::vector<int32_t> Choices(cRandomSoundSet& set, bool always)
{
    std::vector<int32_t> out;
    for (int32_t draw = 0; draw < 1000; ++draw)
    {
        cSampleResource* chosen = set.ChooseSampleForDraw(always, draw);
        int32_t index = -1;
        // Entries are told apart by the address of their sample, which works because GetSample
        // returns the same object on each call. The null check keeps a silent draw from matching
        // an entry without a file, whose own sample is null.
        for (int32_t i = 0; i < set.GetSoundCount(); ++i)
            if (chosen != nullptr && set.GetSound(i)->GetSample() == chosen)
                index = i;
        out.push_back(index);
    }
    return out;
}

int32_t Count(const std::vector<int32_t>& choices, int32_t index)
{
    return int32_t(std::count(choices.begin(), choices.end(), index));
}

TEST(SoundSet, ChooseSampleWeighsTheChancesAndLeavesRoomForSilence)
{
    struct Case
    {
        const char* name;
        std::vector<float> chances;
        bool always;
        std::vector<int32_t> counts; // per entry, then the silent draws
    };
    // A total below 1 counts as 1 unless the set must sound, so 0.25 alone takes 250 draws, or all
    // 1000 with always. A larger total is scaled down: 0.5 of 1.5 is a third, which covers the
    // draws 0 to 333 and so gives 334, leaving 666. A chance of 0 stays silent even with always,
    // as there is nothing to pick.
    const Case cases[] = {
        {"one entry of a quarter", {0.25f}, false, {250, 750}},
        {"a quarter that must sound", {0.25f}, true, {1000, 0}},
        {"one and three", {1.0f, 3.0f}, true, {250, 750, 0}},
        {"summing to 1.5", {0.5f, 1.0f}, false, {334, 666, 0}},
        {"a chance of 0 alone", {0.0f}, true, {0, 1000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRandomSoundSet set;
        for (size_t i = 0; i < c.chances.size(); ++i)
            set.InsertSound(Entry(("s" + std::to_string(i) + ".wav").c_str(), c.chances[i]), -1);
        const std::vector<int32_t> choices = Choices(set, c.always);
        for (size_t i = 0; i < c.chances.size(); ++i)
            EXPECT_EQ(Count(choices, int32_t(i)), c.counts[i]) << i;
        EXPECT_EQ(Count(choices, -1), c.counts.back());
    }
    // The first entry of "one and three" takes the draws 0 to 249.
    cRandomSoundSet set;
    set.InsertSound(Entry("a.wav", 1.0f), -1);
    set.InsertSound(Entry("b.wav", 3.0f), -1);
    EXPECT_EQ(set.ChooseSampleForDraw(true, 249), set.GetSound(0)->GetSample());
    EXPECT_EQ(set.ChooseSampleForDraw(true, 250), set.GetSound(1)->GetSample());
}

TEST(SoundSet, ASetWithNothingToChooseDrawsNothingFromTheLooksStream)
{
    struct Case
    {
        const char* name;
        std::vector<float> chances;
        bool draws;
    };
    for (const Case& c : {Case{"no entries", {}, false}, Case{"chances of 0", {0.0f, 0.0f}, false},
                          Case{"one chance", {0.0f, 0.5f}, true}})
    {
        SCOPED_TRACE(c.name);
        cRandomSoundSet set;
        for (float chance : c.chances)
            set.InsertSound(Entry("a.wav", chance), -1);
        // Seeding twice with the same value makes the stream repeat. If ChooseSample took nothing,
        // the first number after either seeding is the same; if it took one, the replay must take
        // one as well before the two agree.
        SeedRandom(0, 4711);
        set.ChooseSample(false);
        const int32_t next = GetRandomInt(0, 0, 1000000);
        SeedRandom(0, 4711);
        if (c.draws)
            GetRandomInt(0, 0, 999); // the draw of a choice
        EXPECT_EQ(GetRandomInt(0, 0, 1000000), next);
    }
}

TEST(SoundSet, EntriesWithoutAFileTakeNoPartAndPositionsOutsideGiveNone)
{
    cSoundSet set;
    auto* empty = new cSoundSet::cSound();
    auto* named = new cSoundSet::cSound();
    named->SetFileName("a.wav");
    set.InsertSound(empty, -1);
    set.InsertSound(named, -1);
    // Anything but an entry is not kept.
    set.InsertSound(new cRandomSoundSet::cRandomSound(), -1);
    // Two, not three: the cRandomSound is no entry of a plain cSoundSet and was turned away.
    EXPECT_EQ(set.GetSoundCount(), 2);
    EXPECT_EQ(set.GetSample(-1), nullptr);
    EXPECT_EQ(set.GetSample(2), nullptr);
    // Position 0 exists, but its entry has no file name, so it answers null just as the positions
    // -1 and 2 do.
    EXPECT_EQ(set.GetSample(0), nullptr);
    ASSERT_NE(set.GetSample(1), nullptr);
    EXPECT_EQ(set.GetSample(1), set.GetSample(1)) << "made once";

    cRandomSoundSet random;
    auto* unnamed = new cRandomSoundSet::cRandomSound();
    // Were this 5.0 counted, the second entry would get 0.5 of 5.5, about 91 of the 1000 draws,
    // instead of 500.
    unnamed->SetChance(5.0f);
    random.InsertSound(unnamed, -1);
    random.InsertSound(Entry("b.wav", 0.5f), -1);
    // The unnamed entry's chance is not counted: the total of 0.5 counts as 1.
    EXPECT_EQ(Count(Choices(random, false), 1), 500);
}

TEST(SoundSet, TheSampleObjectStreamsMp3InAnyCaseAndDropsItsResourceOnANewName)
{
    struct Case
    {
        const char* file;
        bool streamed;
    };
    // Only the last extension decides, whatever its case: "f.mp3.wav" is a wav and is not
    // streamed.
    for (const Case& c : {Case{"a.mp3", true}, Case{"b.MP3", true}, Case{"c.Mp3", true}, Case{"d.wav", false},
                          Case{"e.ogg", false}, Case{"noextension", false}, Case{"f.mp3.wav", false}})
    {
        cSampleObject object;
        object.SetFileName(c.file);
        ASSERT_NE(object.GetSample(), nullptr) << c.file;
        EXPECT_EQ(object.GetSample()->IsStreamed(), c.streamed) << c.file;
    }
    cSampleObject object;
    EXPECT_EQ(object.GetSample(), nullptr);
    object.SetFileName("old.wav");
    // The counted reference keeps the old resource alive once the object has let go of it. A plain
    // pointer could dangle after the next SetFileName.
    tCountedRef<cSampleResource> playing = object.GetSample();
    object.SetFileName("new.wav");
    EXPECT_EQ(playing->GetFileName(), cString("old.wav")) << "a voice keeps what it plays";
    EXPECT_EQ(object.GetSample()->GetFileName(), cString("new.wav"));
}

TEST(SoundSet, TheGroupNameListOffersChoicesAndMendsAGroupItLacks)
{
    cSoundGroupNameList list;
    list.Names.Add("Move");
    list.Names.Add("Fire");
    list.GroupNames.Add("Effect");
    list.GroupNames.Add("Engine");
    list.DefaultGroup = "Effect";
    cStateSoundSet state;
    state.SetGroup("Engine");
    state.SetGroupNameList(&list);
    // "Engine" is in the list and stays, while "Music" below is not and gives way to DefaultGroup.
    EXPECT_EQ(state.GetGroup(), cString("Engine"));
    cEventSoundSet event;
    event.SetGroup("Music");
    event.SetGroupNameList(&list);
    EXPECT_EQ(event.GetGroup(), cString("Effect"));
    // Each name appears twice, as "#name;name|", with nothing between one choice and the next.
    EXPECT_EQ(MakeSoundChoiceText(list.Names), cString("#Move;Move|#Fire;Fire|"));
    EXPECT_EQ(event.GetVolume(), 1.0f);
    EXPECT_EQ(event.GetMaxDistance(), 100.0f);
}
} // namespace

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"

namespace
{
TEST(SoundSet, ANamedSetComesBackFromItsTextAsItWasWritten)
{
    cEventSoundSet set;
    set.SetName("Fire");
    set.SetGroup("Shot");
    set.SetVolume(0.5f);
    set.InsertSound(Entry("sounds/a.wav", 0.25f), -1);
    set.InsertSound(Entry("sounds/b.mp3", 3.0f), -1);
    cInfFile written;
    {
        cInfArchive archive;
        cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
        archive.WriteNamed(context, &set, "Set");
    }
    const cString text = written.WriteText();
    cInfFile read(cString("Set.inf"), text);
    cEventSoundSet back;
    {
        cInfArchive archive;
        // The set was written as a named section below the root, so reading starts at the root's
        // first section and not at the root itself.
        cInfArchiveContext context{&archive, read.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        archive.ReadObject(context, &back);
    }
    EXPECT_EQ(back.GetName(), cString("Fire")) << text.GetText();
    EXPECT_EQ(back.GetGroup(), cString("Shot"));
    // 0.5 and 3.0 have exact binary forms, so plain equality is enough after the trip through
    // text.
    EXPECT_EQ(back.GetVolume(), 0.5f);
    ASSERT_EQ(back.GetSoundCount(), 2);
    EXPECT_EQ(back.GetSound(1)->GetChance(), 3.0f);
    EXPECT_TRUE(back.GetSound(1)->GetSample()->IsStreamed());
}
} // namespace
