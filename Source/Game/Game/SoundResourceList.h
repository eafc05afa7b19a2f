// The sounds of a level's resource list: the section "Sounds" of the list beside the level file (its base name
// with ".res") names sample files that are read whole into the process-wide resource cache before the level
// loads, under "Sample|" and the path as written, so that the sound system later plays them from memory. A sample
// already in the cache is not read again. Progress goes out as the world's message 5 (int 100) for every further
// whole percent. A missing list, a list without "Sounds", missing sample files and samples of more than 64 MiB
// (left to streaming) are passed over; a list that
// cannot be read raises the file exception to the level load. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cWorld;

inline constexpr const char* kSoundsSection = "Sounds";
inline constexpr const char* kSampleCachePrefix = "Sample|";

// A sample file's bytes, as the sound system plays it from memory.
class cSampleData : public cReferencedObject
{
public:
    explicit cSampleData(const cString& fileName) : m_FileName(fileName) {}
    const cString& GetFileName() const { return m_FileName; }
    std::vector<uint8_t>& GetBytes() { return m_Bytes; }
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    cString m_FileName;
    std::vector<uint8_t> m_Bytes;
};

// The process-wide resource cache: objects by key, owned by the cache. Made on first use (by whoever comes
// first, the level or the sound system); its destruction is in the exit list.
class cResourceCache
{
public:
    static cResourceCache* GetInstance();

    cResourceCache() = default;
    cResourceCache(const cResourceCache&) = delete;
    cResourceCache& operator=(const cResourceCache&) = delete;
    ~cResourceCache();

    // Null when the key holds nothing.
    cReferencedObject* Find(const cString& key) const;
    // Takes the object; when the key holds one already, that one stays and the new one is deleted.
    void Enter(const cString& key, cReferencedObject* object);
    int32_t GetCount() const { return m_Entries.GetCount(); }

private:
    tStringHashMap<cReferencedObject*> m_Entries{31};
};

// Preloads the "Sounds" of the level's resource list; world receives the progress messages (none without one).
void PreloadLevelSounds(const cString& levelFileName, cWorld* world);
