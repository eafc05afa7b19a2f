/*
 * Checks the array templates through their public operations: how capacity grows, which slots
 * insertion and removal touch, and what happens to elements entering or leaving use. Plain numbers
 * show the sizes and the zero filling, while strings, a self-registering element and a fake
 * counted object reveal copies, moves and releases that numbers would hide. The self-registering
 * element keeps a set of live addresses, and the counted object logs its id on destruction, so the
 * tests can compare lifetimes and release order exactly. Many expectations depend on the steps
 * before them in the same test, so inserting a call shifts the later counts.
 */
#include "Libs/Runtime/Array.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Libs/Runtime/String.h"

namespace
{
// Adds until the capacity has taken steps different values, recording each one once. The first
// entry is the capacity after the first Add, so the initial 0 never appears in the result.
std::vector<int32_t> CapacitiesWhileAdding(int32_t mode, int32_t steps)
{
    tArray<int32_t> array(mode);
    std::vector<int32_t> capacities;
    for (int32_t i = 0; static_cast<int32_t>(capacities.size()) < steps; ++i)
    {
        array.Add(i);
        if (capacities.empty() || capacities.back() != array.GetCapacity())
            capacities.push_back(array.GetCapacity());
    }
    return capacities;
}

TEST(Array, GrowsByTheStepOfItsMode)
{
    struct Case
    {
        int32_t mode;
        std::vector<int32_t> capacities;
    };
    // Modes 2, 3 and 4 grow by a fixed 4, 8 and 32. Mode 1 adds a quarter of the capacity, rounded
    // down, but at least 4: 16 + 4 = 20, 20 + 5 = 25, 25 + 6 = 31, 31 + 7 = 38. Mode 0 does the
    // same with a minimum of 32, so 128 + 32 = 160 and then 160 + 40 = 200. The row for -5 expects
    // the same steps as mode 0.
    const Case kCases[] = {
        {1, {4, 8, 12, 16, 20, 25, 31, 38}},
        {0, {32, 64, 96, 128, 160, 200}},
        {2, {4, 8, 12, 16, 20, 24}},
        {3, {8, 16, 24, 32, 40}},
        {4, {32, 64, 96, 128, 160, 192}},
        {-5, {32, 64, 96, 128, 160, 200}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CapacitiesWhileAdding(c.mode, int32_t(c.capacities.size())), c.capacities) << "mode " << c.mode;
}

// Static initialisers of other files may add to a static array before its own file is initialised.
constinit tArray<int32_t> g_StaticArray(3);

TEST(Array, StaticArrayIsReadyBeforeDynamicInitialisation)
{
    EXPECT_EQ(g_StaticArray.GetCapacity(), 0);
    EXPECT_EQ(g_StaticArray.GetGrowMode(), 3);
    g_StaticArray.Add(5);
    EXPECT_EQ(g_StaticArray.GetCapacity(), 8);
    // Gives the storage back, so that a repeated run in the same process meets the capacity of 0
    // expected at the top.
    g_StaticArray.Reserve(0);
}

TEST(Array, SetGrowModeChangesLaterSteps)
{
    tArray<int32_t> array;
    EXPECT_EQ(array.GrowMode(), 1);
    array.SetGrowMode(3);
    array.Add(1);
    EXPECT_EQ(array.GetCapacity(), 8);
    // GrowMode returns a reference to the mode, so writing through it takes effect like
    // SetGrowMode and the step follows at once.
    array.GrowMode() = 2;
    EXPECT_EQ(array.GetGrowBy(), 4);
}

TEST(Array, SetCountAndReserveTakeExactlyWhatIsAsked)
{
    tArray<int32_t> array;
    // Growing by steps of 4 would end at 12; SetCount goes to exactly 10.
    array.SetCount(10);
    EXPECT_EQ(array.GetCapacity(), 10);
    EXPECT_EQ(array.GetCount(), 10);
    for (int32_t v : array)
        EXPECT_EQ(v, 0); // plain values come into use zero-filled

    for (int32_t i = 0; i < 10; ++i)
        array[i] = i;
    // Lowering the count keeps the storage; only Reserve changes the capacity downwards.
    array.SetCount(3);
    EXPECT_EQ(array.GetCapacity(), 10);
    array.Reserve(20);
    EXPECT_EQ(array.GetCapacity(), 20);
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array[2], 2);

    array.SetCount(6);
    array.Reserve(4); // below the count: the rest go out of use
    EXPECT_EQ(array.GetCapacity(), 4);
    EXPECT_EQ(array.GetCount(), 4);
    EXPECT_EQ(array[1], 1);

    array.Reserve(0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(Array, RemovesBySwapOrByShift)
{
    tArray<int32_t> array;
    for (int32_t v : {1, 2, 3})
        array.Add(v);
    // The last element fills the hole, so {1, 2, 3} becomes {3, 2}. Removing index 1 next takes
    // the last element itself, and nothing has to move.
    array.RemoveAtSwap(0);
    EXPECT_EQ(std::vector<int32_t>(array.begin(), array.end()), (std::vector<int32_t>{3, 2}));
    array.RemoveAtSwap(1);
    EXPECT_EQ(std::vector<int32_t>(array.begin(), array.end()), (std::vector<int32_t>{3}));

    tArray<int32_t> shifted;
    for (int32_t v : {1, 2, 3, 4})
        shifted.Add(v);
    shifted.RemoveAt(1);
    EXPECT_EQ(std::vector<int32_t>(shifted.begin(), shifted.end()), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_TRUE(shifted.IsValidIndex(2));
    EXPECT_FALSE(shifted.IsValidIndex(3));
    EXPECT_FALSE(shifted.IsValidIndex(-1));
}

TEST(Array, InsertsKeepingTheOrderAndSwaps)
{
    tStringArray array;
    for (const char* text : {"a", "b", "c"})
        array.Add(cString(text));
    array.Insert(cString("x"), 1);
    // Index -1 appends. The order runs a x b c, then a x b c end, then a a x b c end after the
    // self-insertion, and swapping slots 1 and 4 gives the expected list.
    array.Insert(cString("end"), -1);
    array.Insert(array[0], 0); // an element of the array itself, shifted by the insertion
    array.Swap(1, 4);
    std::vector<std::string> texts;
    for (const cString& text : array)
        texts.emplace_back(text.GetText());
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "c", "x", "b", "a", "end"}));
}

// An element that knows its own address, as a tracked reference does: a bytewise move would leave the
// registry pointing at the old storage.
struct cTracked
{
    static std::set<const cTracked*>& Live()
    {
        static std::set<const cTracked*> live;
        return live;
    }
    explicit cTracked(int32_t v = -1) : value(v) { Live().insert(this); }
    cTracked(const cTracked& other) : value(other.value) { Live().insert(this); }
    // Copies the value only: the object stays at its address, so its registration must not change.
    cTracked& operator=(const cTracked& other) = default;
    // Exactly one entry must go. Destroying an element twice, or one that was moved bytewise to a
    // new address, erases nothing and fails here.
    ~cTracked() { EXPECT_EQ(Live().erase(this), 1u); }
    int32_t value;
};

TEST(Array, ConstructsMovesAndDestroysElementsThroughTheirOwnOperations)
{
    {
        tArray<cTracked> array;
        for (int32_t i = 0; i < 40; ++i)
            array.Add(cTracked(i));
        // The five new elements are default-constructed and hold -1. RemoveAtSwap(0) then puts one
        // of them in slot 0, RemoveAt(0) shifts it out again, and Reserve(10) keeps the values 1
        // to 10 and destroys the other 33.
        array.SetCount(45);
        EXPECT_EQ(array[44].value, -1);
        array.RemoveAtSwap(0);
        array.RemoveAt(0);
        array.Reserve(10);
        EXPECT_EQ(cTracked::Live().size(), 10u);
        for (const cTracked& element : array)
            EXPECT_EQ(cTracked::Live().count(&element), 1u);
        EXPECT_EQ(array[0].value, 1);
        EXPECT_EQ(array[1].value, 2);

        tArray<cTracked> copy(array);
        EXPECT_EQ(copy.GetCapacity(), 10);
        tArray<cTracked> moved(std::move(copy));
        EXPECT_EQ(moved.GetCount(), 10);
        EXPECT_EQ(copy.GetCount(), 0);
        // Ten elements in array and ten in moved; the emptied copy holds none.
        EXPECT_EQ(cTracked::Live().size(), 20u);
    }
    EXPECT_TRUE(cTracked::Live().empty());
}

TEST(Array, AddOfItsOwnElementSurvivesGrowth)
{
    tArray<cString> array;
    for (const char* text : {"first", "b", "c", "d"})
        array.Add(cString(text));
    // A full array is the precondition: the next Add must reallocate while its argument still
    // refers to an element in the old storage.
    ASSERT_EQ(array.GetCount(), array.GetCapacity());
    array.Add(array[0]);
    EXPECT_EQ(array[4], "first");

    tArray<int32_t> numbers;
    numbers.SetCount(4);
    numbers[0] = 42;
    numbers.Add(numbers[0]);
    EXPECT_EQ(numbers[4], 42);
}

TEST(Array, StringElementsShareBuffersAndStayIntactThroughGrowth)
{
    tStringArray strings;
    std::vector<std::string> expected;
    for (int32_t i = 0; i < 100; ++i)
    {
        cString text = cString::InitFromInt(i * 7);
        strings.Add(text);
        EXPECT_EQ(strings[i].GetText(), text.GetText()); // shares, does not copy the characters
        expected.push_back(text.GetText());
    }
    strings.RemoveAtSwap(0);
    // Mirrors RemoveAtSwap in the reference list: the last text takes slot 0, leaving 99 texts, so
    // slots 99 to 119 are the empty ones after SetCount(120).
    expected[0] = expected.back();
    expected.pop_back();
    strings.SetCount(120);
    EXPECT_TRUE(strings[119].IsEmpty());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::string(strings[int32_t(i)].GetText()), expected[i]);
    strings.SetCount(0);
    EXPECT_EQ(strings.GetCapacity(), 120);
}

TEST(Array, PairAndPointerArraysHoldPlainValues)
{
    tPairArray<int32_t, int32_t> pairs;
    pairs.Add(tPair<int32_t, int32_t>{1, 2});
    pairs.SetCount(3);
    EXPECT_EQ(pairs[0].second, 2);
    EXPECT_EQ(pairs[2].first, 0);

    int32_t object = 0;
    tPtrArray<int32_t*> pointers;
    pointers.Add(&object);
    pointers.SetCount(2);
    EXPECT_EQ(pointers[0], &object);
    EXPECT_EQ(pointers[1], nullptr);
}

// A stand-in for the engine's counted objects.
struct cFakeObject
{
    explicit cFakeObject(std::vector<int32_t>* destroyedLog, int32_t objectId) : log(destroyedLog), id(objectId) {}
    std::vector<int32_t>* log;
    int32_t id;
    // Starts at 0, owned by nobody: the first slot that takes the object brings it to 1, and only
    // a release through a slot deletes it.
    int32_t refCount = 0;
};

// The new object is counted before the old one is released, so assigning a slot its own object
// goes from 1 to 2 and back to 1 instead of deleting it. The slot is also updated before the
// delete, so it never holds a dangling pointer.
void AssignTObjectRef(cFakeObject*& slot, cFakeObject* object)
{
    if (object != nullptr)
        ++object->refCount;
    cFakeObject* old = slot;
    slot = object;
    if (old != nullptr && --old->refCount < 1)
    {
        old->log->push_back(old->id);
        delete old;
    }
}

TEST(RefPtrArray, CountsEveryElementAndReleasesWhatGoesOutOfUse)
{
    // Declared ahead of the array because objects write to this log while the array is being
    // destroyed.
    std::vector<int32_t> destroyed;
    std::vector<cFakeObject*> objects;
    for (int32_t i = 0; i < 6; ++i)
        objects.push_back(new cFakeObject(&destroyed, i));
    {
        tRefPtrArray<cFakeObject> array(2);
        for (cFakeObject* object : objects)
            array.Add(object); // grows twice: each move counts the copy before releasing the old slot
        array.Add(objects[0]);
        EXPECT_EQ(array.GetCapacity(), 8);
        EXPECT_TRUE(destroyed.empty());
        EXPECT_EQ(objects[0]->refCount, 2);
        EXPECT_EQ(objects[5]->refCount, 1);

        array.RemoveAtSwap(1); // object 1 released, object 0 (the last) moves into its place
        EXPECT_EQ(destroyed, (std::vector<int32_t>{1}));
        EXPECT_EQ(array[1], objects[0]);
        EXPECT_EQ(objects[0]->refCount, 2);

        array.SetCount(7);
        EXPECT_EQ(array[6], nullptr);
        // Leaves objects 0, 0, 2 and 3 in use.
        array.SetCount(4); // objects 4 and 5 released in index order; the null slot releases nothing
        EXPECT_EQ(destroyed, (std::vector<int32_t>{1, 4, 5}));

        tRefPtrArray<cFakeObject> copy(array);
        EXPECT_EQ(objects[2]->refCount, 2);
        copy.Reserve(0);
        EXPECT_EQ(objects[2]->refCount, 1);
        EXPECT_EQ(destroyed.size(), 3u);
    }
    // The array releases its slots in index order. Object 0 occupies slots 0 and 1, so it dies at
    // the second release, ahead of 2 and 3.
    EXPECT_EQ(destroyed, (std::vector<int32_t>{1, 4, 5, 0, 2, 3}));
}

TEST(RefPtrArray, SetAtAppendsReplacesOrRemoves)
{
    std::vector<int32_t> destroyed;
    cFakeObject* a = new cFakeObject(&destroyed, 1);
    cFakeObject* b = new cFakeObject(&destroyed, 2);
    cFakeObject* c = new cFakeObject(&destroyed, 3);
    tRefPtrArray<cFakeObject> array;
    EXPECT_TRUE(array.SetAt(0, a));
    EXPECT_TRUE(array.SetAt(1, b));
    // Index 2 equals the count, where an object would be appended; null there changes nothing and
    // returns false. Setting a slot to the object it already holds also returns false and leaves
    // the count at 1.
    EXPECT_FALSE(array.SetAt(2, nullptr));
    EXPECT_FALSE(array.SetAt(0, a));
    EXPECT_EQ(a->refCount, 1);

    EXPECT_TRUE(array.SetAt(0, b)); // a released
    EXPECT_EQ(destroyed, (std::vector<int32_t>{1}));
    EXPECT_EQ(b->refCount, 2);

    EXPECT_TRUE(array.SetAt(1, c));
    // Object b lost one reference when c replaced it in slot 1, so removing slot 0 drops the last
    // one and destroys it.
    EXPECT_TRUE(array.SetAt(0, nullptr)); // removes slot 0, c moves into it
    EXPECT_EQ(destroyed, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(array.GetCount(), 1);
    EXPECT_EQ(array[0], c);
    EXPECT_EQ(c->refCount, 1);
}
} // namespace
