/*
 * Reads the samples named in a level's resource list into the resource cache ahead of play,
 * reporting progress to the world as it goes. Entries that are skipped still count as done.
 */
#include "Source/Game/Game/SoundResourceList.h"

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"

void PreloadLevelSounds(const cString& levelFileName, cWorld* world)
{
    const cString listName = GetResourceListName(levelFileName);
    if (!FileExists(listName))
        return;
    cInfFile list(listName);
    cInfSection* sounds = list.GetRoot().FindSection(kSoundsSection);
    if (sounds == nullptr)
        return;
    cResourceCache* cache = cResourceCache::GetInstance();
    const int32_t total = sounds->GetEntryCount();
    int32_t done = 0;
    float reported = 0.0f;
    for (int32_t i = 0; i < total; ++i)
    {
        const cString path = sounds->GetEntry(i)->GetValue(0).Text;
        const cString key = kSampleCachePrefix + path;
        // The key is the prefix plus the path as written, so two spellings of one path are cached
        // separately.
        if (cache->Find(key) == nullptr && FileExists(path))
        {
            tCountedRef<cMemorySample> sample(new cMemorySample(path));
            if (sample->LoadImage(path))
                cache->Insert(key, sample.Get());
        }
        ++done;
        const float percent = float(done) / float(total) * 100.0f;
        // With 250 entries each is worth 0.4 percent: the third reports at 1.2, and the next
        // report comes with the sixth, at 2.4.
        if (percent >= reported + 1.0f)
        {
            reported = percent;
            if (world != nullptr)
                world->PostMessage(kWorldMsgResourceProgress, 100);
        }
    }
}
