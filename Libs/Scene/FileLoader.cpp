/*
 * Reads model files through whichever reader accepts the extension and keeps the results in a map
 * keyed by the prepared path. Init must have filled the reader list before LoadFile can read
 * anything; without readers an uncached path answers null. NewScene, LoadFile and PurgeCache work
 * together through m_CacheMark on the cached objects, so they have to run in that order for a
 * level.
 */
#include "Libs/Scene/FileLoader.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"

QV_DEFINE_DESCRIPTOR(cTLoader, cObject, NotCreatable)

namespace
{
cString PrepareCachePath(const cString& path)
{
    cString prepared = path;
    prepared.MakeUpper();
    // Backslashes turn before the doubled slashes are folded, so that doubled backslashes are
    // caught too: Data\\Tree.x becomes DATA//TREE.X and then DATA/TREE.X.
    prepared.ReplaceChar('\\', '/');
    prepared.Replace("//", "/");
    return prepared;
}
} // namespace

cTFileLoader::~cTFileLoader()
{
    DetachFromEngine(this);
    ClearCache();
    DeleteLoaders();
}

void cTFileLoader::DeleteLoaders()
{
    for (cTLoader* loader : m_Loaders)
        loader->Delete();
    m_Loaders.Reserve(0);
}

int32_t cTFileLoader::Init()
{
    DeleteLoaders();
    for (cClassDescriptor* descriptor : cTLoader::GetClassDescriptor()->GetDerivedClasses())
    {
        cObject* instance = descriptor->CreateInstance();
        // An instance that is not a cTLoader is deleted at once, and a class that gives no
        // instance is passed over.
        if (auto* loader = dynamic_cast<cTLoader*>(instance))
            m_Loaders.Add(loader);
        else if (instance != nullptr)
            instance->Delete();
    }
    return 0;
}

void cTFileLoader::Shutdown()
{
    ClearCache();
}

void cTFileLoader::NewScene()
{
    auto iterator = m_Cache.CreateIterator();
    while (iterator->NextEntry())
    {
        if (cTObject* object = iterator->EntryValue()->Get())
            object->m_CacheMark = false;
    }
}

void cTFileLoader::ClearCache()
{
    m_Cache.Clear();
}

void cTFileLoader::PurgeCache()
{
    auto iterator = m_Cache.CreateIterator();
    while (iterator->NextEntry())
    {
        const cTObject* object = iterator->EntryValue()->Get();
        if (object == nullptr || !object->m_CacheMark)
            iterator->RemoveEntrySwap();
    }
}

tRefPtr<cTObject> cTFileLoader::HandOut(const tRefPtr<cTObject>& object)
{
    const cClassDescriptor* nodeClass = nullptr;
    // Without a running engine and its manager the node class is unknown, and even a node tree
    // goes out uncopied.
    if (g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr)
        nodeClass = g_Engine->GetObjectManager()->GetEngineClasses().node;
    if (nodeClass != nullptr && object->GetDescriptor()->IsKindOf(nodeClass))
        return object->Copy();
    return object;
}

tRefPtr<cTObject> cTFileLoader::LoadFile(const cString& path, uint32_t flags)
{
    const cString prepared = PrepareCachePath(path);
    const bool bypass = (flags & kBypassCache) != 0;
    if (!bypass)
    {
        const tRefPtr<cTObject> cached = m_Cache.Find(prepared);
        if (cached)
            return HandOut(cached);
    }

    const cString extension = GetExtension(prepared);
    tRefPtr<cTObject> loaded;
    for (cTLoader* loader : m_Loaders)
    {
        if (loader->CanLoad(extension))
        {
            // The reader gets the prepared upper-case path, not the caller's spelling. The first
            // reader that accepts the extension decides; later ones are not asked.
            loaded = loader->Load(prepared, flags);
            break;
        }
    }
    // A loader that answers null despite its promise gives null here and nothing is cached.
    if (!loaded || bypass)
        return loaded;

    loaded->m_CacheMark = true;
    m_Cache.Insert(prepared, loaded);
    // The first user gets a copy of a node tree as well, so that its changes to the tree stay out
    // of the cached one.
    return HandOut(loaded);
}
