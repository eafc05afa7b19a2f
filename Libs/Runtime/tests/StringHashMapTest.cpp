/*
 * Checks a string-keyed hash map through its buckets as well as its lookups. A key's hash modulo
 * the bucket count picks the bucket, the bucket array appears with the first insertion, and
 * iterators go through the buckets by index. Tests that need entries to collide use a single
 * bucket or repeat a key. Expected bucket numbers and walk orders follow from the string hash, so
 * a change to that hash breaks them.
 */
#include "Libs/Runtime/StringHashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using tPairs = std::vector<std::pair<std::string, uintptr_t>>;

// Reads on from the iterator's current place and leaves it at the end, so a caller can test a walk
// already under way or one more NextEntry after it.
template <typename TIterator>
tPairs Walk(TIterator& iterator)
{
    tPairs seen;
    while (iterator.NextEntry())
        seen.emplace_back(iterator.EntryKey().GetText(), *iterator.EntryValue());
    return seen;
}

TEST(StringHashMap, PlacesKeysByHashModuloTheBucketCount)
{
    struct Case
    {
        const char* key;
        uint32_t bucketCount;
        int32_t bucket;
    };
    // "abc" hashes to 7091: 7091 % 31 = 23 and 7091 % 251 = 63. A one-letter key hashes to its
    // byte.
    const Case kCases[] = {
        {"abc", 31, 23},
        {"abc", 251, 63},
        {"a", 31, 97 % 31},
        {"", 31, 0},
    };
    for (const Case& c : kCases)
    {
        tStringHashMap<> map(c.bucketCount);
        EXPECT_EQ(map.GetBucketIndex(c.key), c.bucket) << c.key;
        map.Insert(c.key, 5);
        ASSERT_EQ(map.GetBuckets().GetCount(), int32_t(c.bucketCount));
        const auto& bucket = map.GetBuckets()[c.bucket];
        ASSERT_EQ(bucket.GetCount(), 1) << c.key;
        EXPECT_EQ(bucket[0].key, c.key);
        EXPECT_EQ(map.Find(c.key), 5u);
    }
}

TEST(StringHashMap, KeepsDuplicateKeysAndFindsTheFirst)
{
    tStringHashMap<> map(31);
    // Insert returns the address of the stored value; reading it after the second insertion shows
    // that the first entry was not overwritten.
    uintptr_t* first = map.Insert("abc", 1);
    map.Insert("abc", 2);
    EXPECT_EQ(*first, 1u);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Find("abc"), 1u);
    int32_t bucket = -1;
    EXPECT_EQ(map.FindInBucket("abc", bucket), 0);
    EXPECT_EQ(bucket, 23);
    EXPECT_EQ(map.FindInBucket("abd", bucket), -1);

    // Key and value must both match, so the other "abc" survives and becomes the one Find returns.
    map.Remove("abc", 1);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.Find("abc"), 2u);
    map.Remove("abc", 7); // absent pair: nothing happens
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(StringHashMap, LookupWithoutBucketsFindsNothingAndCreatesNone)
{
    tStringHashMap<> map(251);
    EXPECT_EQ(map.Find("abc"), 0u);
    int32_t bucket = -1;
    EXPECT_EQ(map.FindInBucket("abc", bucket), -1);
    // 63 is the bucket of "abc" among 251, so the index is in range and the search fails for want
    // of buckets.
    EXPECT_EQ(map.FindPairInBucket("abc", 0, 63), -1);
    EXPECT_TRUE(map.GetBuckets().IsEmpty());

    map.SetBucketCount(31);
    map.Insert("abc", 3);
    EXPECT_EQ(map.GetBuckets().GetCount(), 31);
    // Clear drops the bucket array as well as the entries, and the next Insert has to create it
    // again.
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.Find("abc"), 0u);
    EXPECT_TRUE(map.GetBuckets().IsEmpty());
    map.Insert("xyz", 4);
    EXPECT_EQ(map.Find("xyz"), 4u);
}

TEST(StringHashMap, FindPairSearchesInTheChosenOrder)
{
    tStringHashMap<> map(31);
    map.Insert("x", 9);
    // The two pairs are equal in key and value, so only the addresses of their values tell which
    // one a search found.
    uintptr_t* older = map.Insert("abc", 1);
    uintptr_t* newer = map.Insert("abc", 1);
    const int32_t bucket = map.GetBucketIndex("abc");
    EXPECT_EQ(&map.GetEntry(bucket, map.FindPairInBucket("abc", 1, bucket)).value, older);
    map.SetSearchNewestFirst(true);
    EXPECT_EQ(&map.GetEntry(bucket, map.FindPairInBucket("abc", 1, bucket)).value, newer);
    EXPECT_EQ(map.FindPairInBucket("abc", 2, bucket), -1);
    // Valid buckets are 0 to 30; an index on either side finds nothing.
    EXPECT_EQ(map.FindPairInBucket("abc", 1, -1), -1);
    EXPECT_EQ(map.FindPairInBucket("abc", 1, 31), -1);
}

TEST(StringHashMap, BucketsGrowByFour)
{
    tStringHashMap<> map(1);
    // The fifth entry no longer fits in the first four places, so the capacity goes from 4 to 8.
    for (uintptr_t i = 0; i < 5; ++i)
        map.Insert(cString::InitFromInt(int32_t(i)), i);
    EXPECT_EQ(map.GetBuckets()[0].GetCapacity(), 8);
    EXPECT_EQ(map.GetBuckets()[0].GetGrowMode(), 2);
}

TEST(StringHashMap, MatchesWholeKeysOnly)
{
    tStringHashMap<> map(31);
    // The explicit length keeps the bytes from the zero on in the key; without it this key would
    // be just "a".
    map.Insert(cString("a\0b", 3), 1);
    map.Insert("ab", 2);
    EXPECT_EQ(map.Find(cString("a\0b", 3)), 1u);
    EXPECT_EQ(map.Find(cString("a\0c", 3)), 0u);
    EXPECT_EQ(map.Find("a"), 0u);
    EXPECT_EQ(map.Find("abc"), 0u);
}

// constinit makes the build fail if the constructor cannot be evaluated at compile time, so other
// static initialisers can use the map whatever their order.
constinit tStringHashMap<> g_StaticMap(31);

TEST(StringHashMap, StaticMapIsReadyBeforeDynamicInitialisation)
{
    EXPECT_TRUE(g_StaticMap.IsEmpty());
    g_StaticMap.Insert("abc", 1);
    EXPECT_EQ(g_StaticMap.Find("abc"), 1u);
    // The map outlives the test, and a repeated run in the same process expects it empty again.
    g_StaticMap.Clear();
}

TEST(StringHashMap, HoldsPointersWithoutOwningThem)
{
    // A local object: a map that deleted its values would break here when it is destroyed.
    int32_t object = 0;
    tStringHashMap<int32_t*> map(7);
    map.Insert("object", &object);
    EXPECT_EQ(map.Find("object"), &object);
    EXPECT_EQ(map.Find("other"), nullptr);
}

TEST(StringHashMap, TakeValuesEmptiesTheMapInWalkOrder)
{
    tStringHashMap<uintptr_t> map(31);
    // "b" (98) and "a" (97) land in buckets 5 and 4; the duplicate key keeps its place.
    map.Insert("b", 1);
    map.Insert("a", 2);
    map.Insert("a", 3);
    const tArray<uintptr_t> values = map.TakeValues();
    EXPECT_EQ(std::vector<uintptr_t>(values.begin(), values.end()), (std::vector<uintptr_t>{2, 3, 1}));
    EXPECT_TRUE(map.IsEmpty());
}

TEST(StringHashMapIterator, WalksBucketsInOrderAndEntriesInInsertionOrder)
{
    // With one bucket every key shares a list, so the walk shows insertion order alone.
    tStringHashMap<> map(1);
    map.Insert("b", 1);
    map.Insert("a", 2);
    map.Insert("b", 3);
    auto iterator = map.CreateReadIterator();
    EXPECT_EQ(Walk(*iterator), (tPairs{{"b", 1}, {"a", 2}, {"b", 3}}));
    EXPECT_FALSE(iterator->NextEntry()); // stays at the end

    tStringHashMap<> spread(31);
    spread.Insert("abc", 1); // bucket 23
    spread.Insert("a", 2);   // bucket 4
    tStringHashMap<>::cReadIterator local(spread);
    EXPECT_EQ(Walk(local), (tPairs{{"a", 2}, {"abc", 1}}));

    tStringHashMap<> empty(31);
    tStringHashMap<>::cReadIterator none(empty);
    EXPECT_FALSE(none.NextEntry());
    EXPECT_FALSE(none.NextEntry());
}

TEST(StringHashMapIterator, RemovalRestartsTheWalk)
{
    struct Case
    {
        bool shift;
        tPairs after;
    };
    // Removing "b" from a, b, c, d: the swap moves the last entry into the gap, giving a, d, c;
    // the shift closes the gap and keeps the order.
    const Case kCases[] = {
        {false, {{"a", 1}, {"d", 4}, {"c", 3}}},
        {true, {{"a", 1}, {"c", 3}, {"d", 4}}},
    };
    for (const Case& c : kCases)
    {
        tStringHashMap<> map(1);
        for (const auto& [key, value] : tPairs{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}})
            map.Insert(key.c_str(), value);
        auto iterator = map.CreateIterator();
        iterator->RemoveEntrySwap(); // no current entry yet: nothing happens
        EXPECT_EQ(map.GetCount(), 4);
        // Stops with "b" as the current entry, which is the one removed below.
        while (iterator->NextEntry() && *iterator->EntryValue() != 2)
        {
        }
        if (c.shift)
            iterator->RemoveEntryShift();
        else
            iterator->RemoveEntrySwap();
        EXPECT_EQ(map.GetCount(), 3);
        // The walk starts again from the first entry, so "a" is visited a second time.
        EXPECT_EQ(Walk(*iterator), c.after) << "shift " << c.shift;
    }
}

TEST(StringHashMapIterator, RemovingEveryEntryEmptiesTheMap)
{
    tStringHashMap<> map(31);
    for (int32_t i = 0; i < 50; ++i)
        map.Insert(cString::InitFromInt(i), uintptr_t(i));
    tStringHashMap<>::cIterator iterator(map);
    while (iterator.NextEntry())
    {
        *iterator.EntryValue() += 1;
        // Each removal restarts the walk, so the entry swapped into the gap is not skipped, and
        // the loop ends only when no entry is left.
        iterator.RemoveEntrySwap();
    }
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.Find("3"), 0u);
}
} // namespace
