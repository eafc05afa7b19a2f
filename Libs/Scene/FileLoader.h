// The file loader "PCLOADER": loads model files through the file loaders (cTLoader, one instance of
// each class derived directly from it) and keeps what it loaded in a file cache, so that a model placed
// many times is read once per level and every user gets its own copy of the node tree. Per level:
// NewScene clears the marks of the cached objects, the loads of the level mark what they read, and
// PurgeCache drops whatever was not marked. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/Driver.h"
#include "Libs/Scene/TObject.h"

// A reader of one kind of file. Reflected, so that the file loader finds every kind through the class
// registry.
class cTLoader : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTLoader)

    // The extension comes upper case, without the dot.
    virtual bool CanLoad(const cString& extension) = 0;
    // Never null: a file that cannot be read leaves by an exception.
    virtual tRefPtr<cTObject> Load(const cString& path, uint32_t flags) = 0;
};

class cTFileLoader : public cTDriver
{
public:
    static constexpr const char* kTypeName = "PCLOADER";
    static constexpr uint32_t kCacheBuckets = 503;
    // LoadFile flag: read the file and leave the cache alone.
    static constexpr uint32_t kBypassCache = 1;

    cTFileLoader() : cTDriver(kDriverFileLoader) {}
    ~cTFileLoader() override;

    // Makes one instance of every class derived directly from cTLoader, replacing those of an earlier
    // call. Answers 0, which the application does not look at.
    int32_t Init() override;
    // Empties the cache.
    void Shutdown() override;
    cString GetTypeName() override { return kTypeName; }
    // Clears the mark of every cached object.
    void NewScene() override;

    // Releases every cached object.
    virtual void ClearCache();
    // Drops every cached object that no load has marked since NewScene.
    virtual void PurgeCache();
    // The path is upper-cased with "/" for "\" and "//" as the cache key. A cached or loaded node tree
    // is handed out as a copy, any other object as itself. Null when no loader takes the extension;
    // what a loader throws passes to the caller and nothing is cached.
    virtual tRefPtr<cTObject> LoadFile(const cString& path, uint32_t flags);

    int32_t GetCacheCount() const { return m_Cache.GetCount(); }
    const tPtrArray<cTLoader*>& GetLoaders() const { return m_Loaders; }

private:
    void DeleteLoaders();
    // A copy for a node tree, the object itself otherwise.
    static tRefPtr<cTObject> HandOut(const tRefPtr<cTObject>& object);

    tStringHashMap<tRefPtr<cTObject>> m_Cache{kCacheBuckets};
    tPtrArray<cTLoader*> m_Loaders{1};
};
