// Growable arrays of tracked references, alone (tObjectRefArray) or inside records (tRecordArray).
// A reference is entered in its target's referrers by address, so every change of storage copies each
// kept element into the new slots (entering the copies) and only then destroys the old ones (leaving
// the lists at the old addresses); nothing is ever moved bytewise. New slots are null references, and
// dropped slots leave their targets' lists.
#pragma once

#include <cassert>
#include <limits>
#include <new>
#include <utility>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"

// Element policy for records that hold tracked references.
template <typename TRecord>
struct tTrackedElement
{
    static void Construct(TRecord* slot) { ::new (static_cast<void*>(slot)) TRecord(); }

    template <typename U>
    static void Construct(TRecord* slot, U&& value)
    {
        ::new (static_cast<void*>(slot)) TRecord(std::forward<U>(value));
    }

    static void Destroy(TRecord* slot) { slot->~TRecord(); }

    template <typename U>
    static void Assign(TRecord& slot, U&& value)
    {
        slot = std::forward<U>(value);
    }

    static void Relocate(TRecord* to, TRecord* from, int32_t n)
    {
        int32_t copied = 0;
        try
        {
            for (; copied < n; ++copied)
                Construct(to + copied, static_cast<const TRecord&>(from[copied]));
        }
        catch (...)
        {
            // The old elements stay as they were; the copies made so far leave their targets again.
            for (int32_t i = 0; i < copied; ++i)
                Destroy(to + i);
            throw;
        }
        for (int32_t i = 0; i < n; ++i)
            Destroy(from + i);
    }
};

template <typename TRecord>
class tTrackedArray : public tArray<TRecord, tTrackedElement<TRecord>>
{
    using Base = tArray<TRecord, tTrackedElement<TRecord>>;

public:
    using Base::Base;

};

template <typename T = cReferencedObject>
using tObjectRefArray = tTrackedArray<tObjectRef<T>>;

// Records (structs) with one or more tracked references among their fields.
template <typename TRecord>
using tRecordArray = tTrackedArray<TRecord>;
