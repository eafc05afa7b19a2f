/*
 * Checks how sample data is loaded, shared and dropped. The first test works on bare cached
 * resources to fix the cache's eviction rules; the others go through sample resources and look at
 * what GetData returns after a load. They rely on files written just before loading, and on the
 * cache being one shared instance reached through GetInstance.
 */
#include "Libs/SoundSystem/SampleResource.h"

#include <gtest/gtest.h>

#include "Libs/SoundSystem/tests/SoundTestFixture.h"

using namespace SoundTest;

namespace
{
// No test here plays anything, so the sound system is left unstarted.
class SampleResourceTest : public cSoundTest
{
    bool StartsSound() const override { return false; }
};

// A resource of the pool with its data buffer; the test keeps a reference.
tCountedRef<cCachedResource> LoadedResource(uint32_t size)
{
    tCountedRef<cCachedResource> resource(new cCachedResource(cString()));
    resource->Load(size);
    return resource;
}

TEST_F(SampleResourceTest, TheCacheUnloadsTheOldestUnusedFirstAndRefusesWhatCannotFit)
{
    cResourceCache* cache = cResourceCache::GetInstance();
    // Integer division rounds down, so three of these fit in the budget and a fourth does not.
    const uint32_t third = cResourceCache::kDefaultPoolBudget / 3;
    tCountedRef<cCachedResource> a = LoadedResource(third), b = LoadedResource(third), c = LoadedResource(third);
    cache->Insert("a", a.Get());
    cache->Insert("b", b.Get());
    cache->Insert("c", c.Get());
    EXPECT_TRUE(a->IsLoaded() && b->IsLoaded() && c->IsLoaded()) << "under the budget nothing goes";
    // This makes the oldest entry ineligible, so loading the fourth resource has to unload b, the
    // next oldest.
    a->AddCacheUse();
    tCountedRef<cCachedResource> d = LoadedResource(third);
    EXPECT_TRUE(a->IsLoaded()) << "in use";
    EXPECT_FALSE(b->IsLoaded()) << "the oldest unused";
    EXPECT_TRUE(c->IsLoaded());
    EXPECT_EQ(cache->Find("a"), a.Get());
    EXPECT_EQ(cache->Find("b"), nullptr);
    EXPECT_EQ(cache->GetCount(), 2) << "the unloaded entry left the table";
    // Everything in use: the load ends over budget instead of walking for ever.
    c->AddCacheUse();
    // With a, c and d all in use there is nothing to unload, so the next load succeeds and drives
    // the free bytes below zero.
    d->AddCacheUse();
    tCountedRef<cCachedResource> e = LoadedResource(third);
    EXPECT_TRUE(e->IsLoaded());
    EXPECT_LT(a->GetPool()->GetFreeBytes(), 0);
    // More than the whole pool is never held.
    tCountedRef<cCachedResource> huge(new cCachedResource(cString()));
    // One byte over the whole budget is refused outright, unlike the load above, which only found
    // the pool occupied.
    EXPECT_FALSE(huge->Load(cResourceCache::kDefaultPoolBudget + 1));
    EXPECT_FALSE(huge->IsLoaded());
}

TEST_F(SampleResourceTest, ResourcesOfOneFileShareOneImageReadOnce)
{
    WriteTone("tone.wav", 0.5);
    tCountedRef<cSampleResource> first = Sample("tone.wav"), second = Sample("tone.wav");
    first->Load();
    second->Load();
    ASSERT_NE(first->GetData(), nullptr);
    EXPECT_EQ(first->GetData(), second->GetData());
    EXPECT_EQ(first->GetData()->GetLengthMs(), 500);
    EXPECT_EQ(first->GetData()->GetRate(), kRate);
    // Both resources reach the image through one cache entry, keyed by a prefix and the file name.
    EXPECT_EQ(cResourceCache::GetInstance()->Find("Sample|tone.wav"), dynamic_cast<cCachedResource*>(first->GetData()));
    // Unloaded by the cache, the image is read again by the next Load.
    auto* image = dynamic_cast<cMemorySample*>(first->GetData());
    image->Unload();
    // A second Load has to notice that the image was unloaded. The data is fetched again
    // afterwards instead of reusing the old pointer.
    first->Load();
    ASSERT_NE(first->GetData(), nullptr);
    EXPECT_TRUE(dynamic_cast<cMemorySample*>(first->GetData())->IsLoaded());
}

TEST_F(SampleResourceTest, AMissingFileStaysMissingForTheRun)
{
    tCountedRef<cSampleResource> early = Sample("later.wav");
    early->Load();
    EXPECT_EQ(early->GetData(), nullptr);
    // The file exists from here on, yet neither the old resource nor a new one finds it: the miss
    // is remembered per file name, outside the single resource.
    WriteTone("later.wav", 0.5);
    early->Load();
    EXPECT_EQ(early->GetData(), nullptr);
    tCountedRef<cSampleResource> fresh = Sample("later.wav");
    fresh->Load();
    EXPECT_EQ(fresh->GetData(), nullptr);
}

TEST_F(SampleResourceTest, AStreamIsMeasuredButNeverReadIntoMemory)
{
    WriteTone("tone.wav", 0.5);
    tCountedRef<cSampleResource> stream = Sample("tone.wav", true);
    // Taking a use is enough to get the data measured, without a call to Load. The cache count of
    // 0 below shows that no image was stored for it.
    stream->AddUse();
    ASSERT_NE(stream->GetData(), nullptr);
    EXPECT_TRUE(stream->GetData()->IsStream());
    EXPECT_EQ(stream->GetData()->GetLengthMs(), 500);
    stream->ReleaseUse();
    EXPECT_EQ(cResourceCache::GetInstance()->GetCount(), 0);
}

TEST_F(SampleResourceTest, WhatIsNoWaveImageMeasuresZeroAndNeverSounds)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream("noise.wav") << "this is not a wave file at all";
    tCountedRef<cSampleResource> sample = Sample("noise.wav");
    sample->Load();
    ASSERT_NE(sample->GetData(), nullptr);
    // The data object exists even for an unreadable file, with length 0. PlayVoiceOnDevice turns
    // such lengths away before dividing by them.
    EXPECT_EQ(sample->GetData()->GetLengthMs(), 0);
    EXPECT_FALSE(sample->IsPlayable());
}
} // namespace
