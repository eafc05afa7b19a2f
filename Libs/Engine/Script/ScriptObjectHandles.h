// The handles by which scripts hold engine objects. A script cell has 32 bits and a host address 64,
// and a script may hand back any number: so natives give a script a handle from this table, never an
// address, and turn a handle back into an object only through Resolve. Handles start at kFirstHandle, so
// natives that take any number below it for no object keep that meaning. A handle names one object for
// the program's run: it is never given to another object, and once its object has died, or for a
// number this table never gave out, Resolve answers null. Handles are numbered in the order objects
// are first handed out, so they are the same in every run. Process-wide, made on first use and
// destroyed by the exit list. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"

class cScriptObjectHandles
{
public:
    using Handle = int32_t;
    static constexpr Handle kFirstHandle = 512;

    static cScriptObjectHandles* GetInstance();

    cScriptObjectHandles() = default;
    cScriptObjectHandles(const cScriptObjectHandles&) = delete;
    cScriptObjectHandles& operator=(const cScriptObjectHandles&) = delete;
    ~cScriptObjectHandles();

    // The object's handle, the same on every call while it lives; 0 for null (and when the table has
    // given out every positive number).
    Handle GetHandle(cReferencedObject* object);
    // The living object of the handle, or null.
    cReferencedObject* Resolve(Handle handle) const;
    // The object of the handle when it is of the class or derives from it, else null.
    template <typename T>
    T* ResolveAs(Handle handle) const
    {
        cReferencedObject* object = Resolve(handle);
        return object != nullptr && object->GetDescriptor()->IsKindOf(T::GetClassDescriptor()) ? static_cast<T*>(object)
                                                                                                 : nullptr;
    }
    // Handles whose objects still live.
    int32_t GetLiveCount() const;

private:
    // Counts its table's dead entries, which the next GetHandle sweeps.
    class cEntryRef : public tObjectRef<>
    {
    public:
        cEntryRef(cReferencedObject* target, cScriptObjectHandles& table) : tObjectRef<>(target), m_Table(table) {}
        void OnTargetDying() override { ++m_Table.m_DeadCount; }

    private:
        cScriptObjectHandles& m_Table;
    };

    void SweepDeadEntries();

    std::map<Handle, std::unique_ptr<cEntryRef>> m_Objects;
    // Lookup only, never walked: the order of addresses changes nothing.
    std::unordered_map<const cReferencedObject*, Handle> m_Handles;
    Handle m_LastHandle = kFirstHandle - 1;
    int32_t m_DeadCount = 0;
};
