// The property editors' clipboard of whole objects: a copy holds clones, so later changes to the copied
// objects do not reach it, and every paste takes a fresh clone, so one copy pastes any number of times.
// Entries may be empty (an empty list element copied). One for the program, made on first use and
// destroyed at exit. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Runtime/Array.h"

class cObject;

class cObjectClipboard
{
public:
    static cObjectClipboard& Instance();

    // Replaces the content by clones of the list's objects, in order; a null element gives an empty entry.
    bool SetList(const tPtrArray<cObject*>& list);
    bool SetObject(cObject* object);

    int32_t GetCount() const { return int32_t(m_Objects.size()); }
    // The held object (still the clipboard's), or null.
    cObject* Get(int32_t index) const;
    // A new clone owned by the caller, or null for an empty entry or an index out of range.
    cObject* GetCopy(int32_t index) const;
    void Clear() { m_Objects.clear(); }

private:
    std::vector<std::unique_ptr<cObject>> m_Objects;
};
