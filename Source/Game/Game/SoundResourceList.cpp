#include "Source/Game/Game/SoundResourceList.h"

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"

namespace
{
cResourceCache* g_ResourceCache = nullptr;
// Longer samples are not held in memory: the sound system streams them from their files.
constexpr int32_t kMaxPreloadedSampleBytes = 64 * 1024 * 1024;

void DestroyResourceCache()
{
    delete g_ResourceCache;
    g_ResourceCache = nullptr;
}

// Null for a file too long to preload.
cSampleData* ReadSample(const cString& path)
{
    cFile file(path, cFile::kAccessRead);
    const int32_t size = file.GetSize() > 0 ? file.GetSize() : 0;
    if (size > kMaxPreloadedSampleBytes)
        return nullptr;
    auto* sample = new cSampleData(path);
    sample->GetBytes().resize(size_t(size));
    const int32_t read = size > 0 ? file.Read(sample->GetBytes().data(), size) : 0;
    file.Close();
    // A file that shrank under the reader keeps only what it gave.
    sample->GetBytes().resize(size_t(read));
    return sample;
}
} // namespace

cResourceCache* cResourceCache::GetInstance()
{
    if (g_ResourceCache == nullptr)
    {
        g_ResourceCache = new cResourceCache();
        RegisterAtExit(&DestroyResourceCache);
    }
    return g_ResourceCache;
}

cResourceCache::~cResourceCache()
{
    for (cReferencedObject* object : m_Entries.TakeValues())
        delete object;
}

cReferencedObject* cResourceCache::Find(const cString& key) const
{
    return m_Entries.Find(key);
}

void cResourceCache::Enter(const cString& key, cReferencedObject* object)
{
    if (object == nullptr)
        return;
    if (cReferencedObject* held = m_Entries.Find(key))
    {
        if (held != object)
            delete object;
        return;
    }
    m_Entries.Insert(key, object);
}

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
        if (cache->Find(key) == nullptr && FileExists(path))
            if (cSampleData* sample = ReadSample(path))
                cache->Enter(key, sample);
        ++done;
        const float percent = float(done) / float(total) * 100.0f;
        if (percent >= reported + 1.0f)
        {
            reported = percent;
            if (world != nullptr)
                world->PostMessage(kWorldMsgResourceProgress, 100);
        }
    }
}
