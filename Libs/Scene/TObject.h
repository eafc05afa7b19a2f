// cTObject: the base of every engine object (nodes, models, materials, textures, buffers, lights,
// extensions). An engine object is counted: tRefPtr holds it, and the release that leaves its count
// below 1 unregisters it from the object manager and deletes it (cTObject::Destroy). Nobody deletes an
// engine object directly. tNodeRef is the tracked, non-owning reference that reads null once its
// target has died. The resource pattern: Find by class and name in the manager; when missing,
// construct, take into a tRefPtr, Register, SetName, RequestLoad. Objects take the running engine's
// manager when constructed, so the engine is started first. Main thread only; counts are plain ints.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cTObject;
class cTObjectManager;
class cTFileLoader;
template <typename T>
class tNodeRef;

// The common reflected ancestor of the engine classes; no data, no operations of its own.
class cTDummy : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTDummy)
};

// The renderer's private record of one engine object: made, owned and deleted by the renderer.
class cTRenderItem
{
public:
    virtual ~cTRenderItem() = default;
};

// Counts the new object, stores it, then releases the old one, destroying it when its count falls
// below 1; storing an object in its own slot leaves the count as it was. A template over the slot's
// type, so that a cTNode*& slot of tRefPtrArray<cTNode> binds; found by argument-dependent lookup.
template <typename T>
    requires std::derived_from<T, cTObject>
void AssignTObjectRef(T*& slot, std::type_identity_t<T>* object);

// The counted reference. One pointer wide; null or an object it holds one count of.
template <typename T = cTObject>
class tRefPtr
{
public:
    tRefPtr() noexcept = default;
    tRefPtr(std::nullptr_t) noexcept {}
    tRefPtr(T* object) { AssignTObjectRef(m_Object, object); }
    tRefPtr(const tRefPtr& other) { AssignTObjectRef(m_Object, other.m_Object); }
    tRefPtr(tRefPtr&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    template <typename U>
        requires std::convertible_to<U*, T*>
    tRefPtr(const tRefPtr<U>& other)
    {
        AssignTObjectRef(m_Object, other.Get());
    }
    ~tRefPtr() { AssignTObjectRef(m_Object, nullptr); }

    tRefPtr& operator=(const tRefPtr& other)
    {
        AssignTObjectRef(m_Object, other.m_Object);
        return *this;
    }
    tRefPtr& operator=(tRefPtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = m_Object;
            m_Object = other.m_Object;
            other.m_Object = nullptr;
            if (old != nullptr)
                AssignTObjectRef(old, nullptr);
        }
        return *this;
    }
    tRefPtr& operator=(T* object)
    {
        AssignTObjectRef(m_Object, object);
        return *this;
    }

    T* Get() const noexcept { return m_Object; }
    T* operator->() const noexcept { return m_Object; }
    T& operator*() const noexcept { return *m_Object; }
    explicit operator bool() const noexcept { return m_Object != nullptr; }
    friend bool operator==(const tRefPtr& a, const tRefPtr& b) noexcept { return a.m_Object == b.m_Object; }

private:
    T* m_Object = nullptr;
};

class cTObject : public cTDummy
{
public:
    QV_DECLARE_DESCRIPTOR(cTObject)

    // The serial of an object that is not registered.
    static constexpr int32_t kUnregistered = -1;
    // An object whose content came from a file through this request accepts no further request.
    static constexpr uint32_t kRequestFromFile = 2;

    cTObject();
    cTObject(const cTObject&) = delete;
    cTObject& operator=(const cTObject&) = delete;
    // Every tracked reference still pointing here reads null afterwards. Neither unregisters nor
    // releases anything else.
    ~cTObject() override;

    // A new registered object of the same class with the same name and content; null for an object
    // whose content came from a file. Clones count one generation more than their source.
    virtual tRefPtr<cTObject> Clone();
    virtual cString GetInfoText();
    // Clone here; nodes copy their whole subtree.
    virtual tRefPtr<cTObject> Copy();

    // Enters the object in its manager and gives it the manager's next serial. An object already
    // registered stays as it is: a second entry would outlive the object in the indexes.
    void Register();
    // A registered object moves in the manager's name index with its name.
    void SetName(const cString& name);
    // 0 when refused (the object came from a file, or the renderer takes no such request); otherwise
    // the request becomes the state and the answer is the renderer's.
    int32_t RequestLoad(uint32_t request);
    // Unregisters and deletes the object. Only the last release calls it; also reached through
    // cObject::Destroy, which for an engine object must not skip the manager.
    void Destroy() override;

    const cString& GetName() const { return m_Name; }
    uint32_t GetCapabilities() const { return m_Capabilities; }
    int32_t GetReferenceCount() const { return m_ReferenceCount; }
    uint32_t GetState() const { return m_State; }
    int32_t GetCloneGeneration() const { return m_CloneGeneration; }
    int32_t GetSerial() const { return m_Serial; }
    bool IsRegistered() const { return m_Serial != kUnregistered; }
    cTObjectManager* GetManager() const { return m_Manager; }
    cTRenderItem* GetRenderItem() const { return m_RenderItem; }
    void SetRenderItem(cTRenderItem* item) { m_RenderItem = item; }
    // The number of tracked references pointing here now.
    int32_t GetReferrerCount() const { return m_Referrers.GetCount(); }

protected:
    void SetCloneGeneration(int32_t generation) { m_CloneGeneration = generation; }
    // The common steps of every Clone: register the new object, give it this name and the next
    // generation.
    void InitClone(cTObject& clone);

private:
    template <typename T>
        requires std::derived_from<T, cTObject>
    friend void AssignTObjectRef(T*& slot, std::type_identity_t<T>* object);
    template <typename T>
    friend class tNodeRef;
    friend class cTObjectManager; // sets the capabilities and forgets itself when deleted
    friend class cTFileLoader;    // marks the objects of its file cache

    void AddReference() { ++m_ReferenceCount; }
    void ReleaseReference()
    {
        if (--m_ReferenceCount < 1)
            Destroy();
    }
    void AddReferrer(cTObject** cell) { m_Referrers.Add(cell); }
    // The list's last entry takes the freed place.
    void RemoveReferrer(cTObject** cell);

    uint32_t m_Capabilities = 0;
    int32_t m_ReferenceCount = 0;
    cString m_Name;
    uint32_t m_State = 0;
    int32_t m_CloneGeneration = 0;
    int32_t m_Serial = kUnregistered;
    cTObjectManager* m_Manager = nullptr;
    cTRenderItem* m_RenderItem = nullptr;
    tPtrArray<cTObject**> m_Referrers{2};
    // Set by the file loader on what its cache loaded since the last level start. Kept apart from the
    // serial: an unregistered object's serial -1 already has every bit set.
    bool m_CacheMark = false;
};

template <typename T>
    requires std::derived_from<T, cTObject>
void AssignTObjectRef(T*& slot, std::type_identity_t<T>* object)
{
    // Count first, so that storing the object already held cannot destroy it.
    if (object != nullptr)
        static_cast<cTObject*>(object)->AddReference();
    T* old = slot;
    slot = object;
    if (old != nullptr)
        static_cast<cTObject*>(old)->ReleaseReference();
}

// The tracked reference: holds no count. Its target keeps the address of the reference's cell and
// writes null into it when it dies. A copy enters its own cell, so arrays of them may grow and move.
template <typename T = cTObject>
class tNodeRef
{
public:
    tNodeRef() noexcept = default;
    tNodeRef(T* target) { Assign(target); }
    tNodeRef(const tNodeRef& other) { Assign(other.Get()); }
    ~tNodeRef() { Assign(nullptr); }
    tNodeRef& operator=(const tNodeRef& other)
    {
        Assign(other.Get());
        return *this;
    }
    tNodeRef& operator=(T* target)
    {
        Assign(target);
        return *this;
    }

    // Leaves the old target's referrers and enters the new one's.
    void Assign(T* target)
    {
        cTObject* object = target;
        if (object == m_Cell)
            return;
        if (m_Cell != nullptr)
            m_Cell->RemoveReferrer(&m_Cell);
        m_Cell = object;
        if (object != nullptr)
            object->AddReferrer(&m_Cell);
    }

    T* Get() const noexcept { return static_cast<T*>(m_Cell); }
    T* operator->() const noexcept { return Get(); }
    explicit operator bool() const noexcept { return m_Cell != nullptr; }

private:
    cTObject* m_Cell = nullptr; // of the base type, so that the dying target writes it as what it is
};
