/*
 * Checks the random source: a list of boxed integer states, each driving its own stream, with free
 * functions that reach a shared source by stream index. A draw steps the state in its box and maps
 * it into the asked range, so setting a state fixes what follows. Seeding takes the states from
 * the runtime generator instead. Later tests carry the states through an archive and through text.
 */
#include "Libs/Objects/Random.h"

#include <gtest/gtest.h>

#include <string>

#include "InfTestSupport.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/Clock.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
// A box that counts the changes made through its setter.
class cCountingInt : public cInt
{
public:
    // Passes the value on after counting, so the box still works as a state.
    void SetValue(int32_t value) override
    {
        ++Sets;
        cInt::SetValue(value);
    }
    int32_t Sets = 0;
};

TEST(RandomSource, IsAReflectedListOfBoxedStates)
{
    const cClassDescriptor* descriptor = cRandom::GetClassDescriptor();
    EXPECT_FALSE(descriptor->IsCreatable());
    EXPECT_EQ(descriptor->CreateInstance(), nullptr);
    const cProperty* seeds = descriptor->FindProperty("RandSeed");
    ASSERT_NE(seeds, nullptr);
    EXPECT_EQ(seeds->GetKind(), kPropertyObjectPtrList);

    cRandom random; // seeded as SeedAll(0)
    ASSERT_EQ(random.GetStateCount(), 2);
    EXPECT_EQ(random.GetStateObject(0)->GetValue(), 38);
    EXPECT_EQ(random.GetStateObject(1)->GetValue(), 7719);
}

// Seeding with 12345 restarts the runtime generator and takes one draw per state, 7584 and 19164,
// so the next draw is 25795. SeedRandom changes a single stream: state 1 stays at 19164.
TEST(RandomSource, SeedingThroughTheFreeFunctions)
{
    SeedAllRandom(12345);
    EXPECT_EQ(GetRandomSeed(0), 7584);
    EXPECT_EQ(GetRandomSeed(1), 19164);
    EXPECT_EQ(DrawRuntimeRandom(), 25795); // the runtime generator continues after the seeding draws

    SeedRandom(0, 1);
    EXPECT_EQ(GetRandomSeed(0), 41);
    EXPECT_EQ(GetRandomSeed(1), 19164);

    Platform::FakeClock clock;
    clock.tickMs = 12345;
    SeedAllRandom(cRandom::kSeedFromTick);
    EXPECT_EQ(GetRandomSeed(0), 7584);
    // State 1 gets 7584 and not 19164, because seeding one stream takes the first draw after a
    // restart.
    SeedRandom(1, cRandom::kSeedFromTick);
    EXPECT_EQ(GetRandomSeed(1), 7584);

    SetRandomSeed(1, 0);
    EXPECT_EQ(GetRandomInt(1, 0, 99), 24);
    EXPECT_EQ(uint32_t(GetRandomSeed(1)), StepRandomState(0));
    SetRandomSeed(1, 0);
    EXPECT_FLOAT_EQ(GetRandomFloat(1, 0.0f, 1.0f), 0.69045079f);
    SetRandomSeed(1, 0);
    EXPECT_EQ(GetRandomInt(1, 7, 3), 7); // min > max still steps
    EXPECT_EQ(uint32_t(GetRandomSeed(1)), StepRandomState(0));
}

// The second pass makes one to eight draws on stream 0 before each draw on stream 1, which must
// still repeat the values recorded alone.
TEST(RandomSource, StreamsAreIndependent)
{
    SeedAllRandom(77);
    int32_t alone[8];
    for (int32_t& draw : alone)
        draw = GetRandomInt(1, 0, 1000);

    SeedAllRandom(77);
    const int32_t effectState = GetRandomSeed(0);
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t game = GetRandomSeed(1);
        for (int32_t j = 0; j <= i; ++j)
            GetRandomFloat(0, 0.0f, 1.0f);
        EXPECT_EQ(GetRandomSeed(1), game);
        EXPECT_EQ(GetRandomInt(1, 0, 1000), alone[i]);
    }
    EXPECT_NE(GetRandomSeed(0), effectState);
}

TEST(RandomSource, StepsAndSetsGoThroughTheBoxSetter)
{
    cRandom random;
    auto* game = new cCountingInt;
    random.RemoveState(1);
    random.InsertState(game, -1);
    random.SetState(1, 0);
    random.GetInt(1, 0, 9);
    random.GetFloat(1, 0.0f, 1.0f);
    random.GetInt(0, 0, 9);
    // One set and two draws on stream 1 make three; the draw on stream 0 goes to another box.
    // Setting does not step, so the state ends two steps after 0.
    EXPECT_EQ(game->Sets, 3);
    EXPECT_EQ(uint32_t(game->GetValue()), StepRandomState(StepRandomState(0)));
}

TEST(RandomSource, StateListEditsEmptySlotsAndIndexesThatNameNoStream)
{
    cRandom random;
    random.SetState(0, 10);
    random.SetState(1, 11);
    random.InsertState(new cInt(12), -1);
    random.InsertState(new cInt(9), 0);
    random.InsertState(new cInt(13), 99); // outside the list: appended, never lost
    // The list is [9, 10, 11, 12, 13] here; the swap gives [9, 12, 11, 10, 13], and removing index
    // 2 leaves [9, 12, 10, 13].
    random.SwapStates(1, 3);
    random.RemoveState(2);
    ASSERT_EQ(random.GetStateCount(), 4);
    const int32_t kExpected[] = {9, 12, 10, 13};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(random.GetState(i), kExpected[i]) << i;

    // An element the archive could not read leaves an empty slot: it reads 0 and steps on from 0.
    random.InsertState(nullptr, 1);
    EXPECT_EQ(random.GetState(1), 0);
    EXPECT_EQ(random.GetInt(1, 0, 99), 24);
    ASSERT_NE(random.GetStateObject(1), nullptr);
    EXPECT_EQ(uint32_t(random.GetState(1)), StepRandomState(0));

    // With five slots, 5 is the first index past the end. Draws there return the minimum, and sets
    // are ignored.
    for (const int32_t index : {-1, 5, 100})
    {
        EXPECT_EQ(random.GetInt(index, 4, 9), 4);
        EXPECT_EQ(random.GetFloat(index, 1.5f, 2.0f), 1.5f);
        random.SetState(index, 1);
        EXPECT_EQ(random.GetState(index), 0);
    }
    random.RemoveState(7);
    EXPECT_EQ(random.GetStateCount(), 5);
}

// The archive keeps numbers as floats, so only states a float holds exactly (up to 2^24, as every
// freshly seeded state is) come back unchanged.
TEST(RandomSource, ArchivedSourceContinuesBothStreams)
{
    cRandom saved;
    saved.SeedAll(4711);
    saved.SetState(1, -16777216);

    Platform::TemporaryDirectory folder;
    const cString path = InfTest::Q(folder.GetPath() + "/Random.inf");
    saved.SaveToFile(path);

    cRandom loaded;
    // A different seed ensures that equal streams can only come from the file.
    loaded.SeedAll(1);
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ASSERT_EQ(loaded.GetStateCount(), 2);
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t index = 0; index < 2; ++index)
        {
            EXPECT_EQ(loaded.GetInt(index, -1000, 1000), saved.GetInt(index, -1000, 1000));
            EXPECT_EQ(loaded.GetFloat(index, 0.0f, 5.0f), saved.GetFloat(index, 0.0f, 5.0f));
        }
}
// The text a save keeps holds any state exactly, also those no float holds, and the streams draw on alike.
TEST(RandomSource, StatesTextGivesEveryStateBackExactly)
{
    cRandom saved;
    saved.SetState(0, int32_t(0x89ABCDEFu));
    saved.SetState(1, 16777217);
    const cString text = saved.GetStatesText();
    // States are written as unsigned hexadecimal without prefix or padding, one space apart.
    // 16777217 is 2^24 + 1, the first positive whole number a float cannot hold.
    EXPECT_EQ(std::string(text.GetText()), "89abcdef 1000001");

    cRandom loaded;
    loaded.SeedAll(3);
    ASSERT_TRUE(loaded.SetStatesText(text));
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t index = 0; index < 2; ++index)
            EXPECT_EQ(loaded.GetInt(index, -100000, 100000), saved.GetInt(index, -100000, 100000)) << i;
}

TEST(RandomSource, StatesTextThatDoesNotReadWholeSetsNothing)
{
    const char* const refused[] = {
        "", "1", "1 2 3", "1  2", " 1 2", "1 2 ", "g 2", "1 -2", "1 123456789", "1,2", "0x1 2", "1\t2",
    };
    // The text needs one number per state, at most eight hexadecimal digits each, with single
    // spaces between. Nothing is set until all of it has been read: "1 -2" starts well, yet state
    // 0 stays 5.
    for (const char* text : refused)
    {
        cRandom random;
        random.SetState(0, 5);
        random.SetState(1, 6);
        EXPECT_FALSE(random.SetStatesText(cString(text))) << text;
        EXPECT_EQ(random.GetState(0), 5) << text;
        EXPECT_EQ(random.GetState(1), 6) << text;
    }
    cRandom longer;
    longer.InsertState(new cInt(0), -1);
    EXPECT_TRUE(longer.SetStatesText(cString("ffffffff 0 a")));
    EXPECT_EQ(longer.GetState(0), -1);
    EXPECT_EQ(longer.GetState(2), 10);
}
} // namespace
