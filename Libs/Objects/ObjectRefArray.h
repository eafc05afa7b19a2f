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

    // Grows by the growth step when the count has reached the capacity.
    void GrowIfFull()
    {
        if (this->GetCount() < this->GetCapacity())
            return;
        const int32_t step = this->GetGrowBy();
        if (this->GetCapacity() > std::numeric_limits<int32_t>::max() - step)
            throw std::bad_alloc();
        this->Reserve(this->GetCapacity() + step);
    }

    // Inserts before index, keeping the order; -1 (or any index outside 0 .. count) appends.
    TRecord* Insert(const TRecord& value, int32_t index)
    {
        const int32_t count = this->GetCount();
        if (index < 0 || index >= count)
            return this->Add(value);
        TRecord kept(value); // the value may be an element that is about to shift
        this->Add(static_cast<const TRecord&>((*this)[count - 1]));
        for (int32_t i = count - 1; i > index; --i)
            (*this)[i] = (*this)[i - 1];
        (*this)[index] = kept;
        return &(*this)[index];
    }

    // Exchanges two elements; their references re-register at the other address.
    void Swap(int32_t i, int32_t j)
    {
        assert(this->IsValidIndex(i) && this->IsValidIndex(j));
        if (i == j)
            return;
        TRecord kept((*this)[i]);
        (*this)[i] = (*this)[j];
        (*this)[j] = kept;
    }
};

template <typename T = cReferencedObject>
using tObjectRefArray = tTrackedArray<tObjectRef<T>>;

// Records (structs) with one or more tracked references among their fields.
template <typename TRecord>
using tRecordArray = tTrackedArray<TRecord>;
