// cTObjectManager: the registry of every registered engine object. It numbers them, tells the renderer
// of each arrival and departure, and finds groups by their name as written and textures by their
// normalised file name (lower case, "\" for "/"). The maps hold plain pointers: being registered adds
// no count. One instance, made by the engine's Init and deleted by its Shutdown; objects still
// registered then are not released, but they forget the manager so that their later release is safe.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/TObject.h"

class cClassDescriptor;

// The classes that the manager and the file loader treat apart: textures and groups (compared by
// descriptor identity) are indexed by name, nodes (and what derives from them) are handed out of the
// file cache as copies. Tests and tools may name other classes.
struct tEngineClasses
{
    const cClassDescriptor* texture = nullptr;
    const cClassDescriptor* group = nullptr;
    const cClassDescriptor* node = nullptr;

    // cTTexture, cTGroup and cTNode.
    static tEngineClasses FindRegistered();
};

class cTObjectManager
{
public:
    static constexpr uint32_t kNameIndexBuckets = 251;
    static constexpr uint32_t kObjectIndexBuckets = 5701;

    explicit cTObjectManager(const tEngineClasses& classes = tEngineClasses::FindRegistered());
    cTObjectManager(const cTObjectManager&) = delete;
    cTObjectManager& operator=(const cTObjectManager&) = delete;
    ~cTObjectManager();

    // A texture enters the texture index, a group the group index (whatever its name), every object
    // the object index; last the renderer gives the object's capabilities. Null is ignored.
    void Register(cTObject* object);
    // The renderer hears first (only for an object with capabilities); then the object leaves the
    // indexes. Null is ignored.
    void Unregister(cTObject* object);
    // Name changes of registered objects go out of the name index before and back in after. A group
    // named with "!!!" or "---" in front is not entered again; a texture is also entered again in the
    // object index (and taken out of it by RemoveFromNameIndex).
    void AddToNameIndex(cTObject* object);
    void RemoveFromNameIndex(cTObject* object);
    // The first group of that exact name for the group class; for any other class the first texture of
    // that normalised name. Null when there is none.
    tRefPtr<cTObject> Find(const cClassDescriptor* descriptor, const cString& name) const;

    // Handed to the next registered object; the counter then moves on.
    int32_t TakeNextSerial() { return m_NextSerial++; }
    int32_t GetNextSerial() const { return m_NextSerial; }

    const tEngineClasses& GetEngineClasses() const { return m_Classes; }
    // For a build whose classes are not those of the registry (tests, tools).
    void SetEngineClasses(const tEngineClasses& classes) { m_Classes = classes; }

    // The object index: entries per bucket (bucket = address modulo the bucket count), in the order
    // the bucket holds them. Empty until the first registration. Its order depends on addresses.
    const tArray<tPtrArray<cTObject*>>& GetObjectIndex() const { return m_ObjectIndex; }
    int32_t GetObjectCount() const { return m_ObjectCount; }
    const tStringHashMap<cTObject*>& GetGroupIndex() const { return m_GroupIndex; }
    const tStringHashMap<cTObject*>& GetTextureIndex() const { return m_TextureIndex; }

private:
    bool IsTexture(const cTObject* object) const;
    bool IsGroup(const cTObject* object) const;
    int32_t ObjectBucketOf(const cTObject* object) const;
    void AddToObjectIndex(cTObject* object);
    void RemoveFromObjectIndex(cTObject* object);
    void RemoveTexture(cTObject* object);

    tStringHashMap<cTObject*> m_GroupIndex{kNameIndexBuckets};
    tStringHashMap<cTObject*> m_TextureIndex{kNameIndexBuckets};
    tArray<tPtrArray<cTObject*>> m_ObjectIndex{1};
    int32_t m_ObjectCount = 0;
    int32_t m_NextSerial = 0;
    tEngineClasses m_Classes;
};
