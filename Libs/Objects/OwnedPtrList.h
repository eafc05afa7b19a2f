// A list that owns the objects it holds: the destructor deletes every element that is not null, first
// to last, then releases the array. Elements are deleted through T's (virtual) destructor. The list is
// not copyable, so no element is ever owned twice.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"

template <typename T>
class tOwnedPtrList {
public:
    tOwnedPtrList() = default;
    tOwnedPtrList(const tOwnedPtrList&) = delete;
    tOwnedPtrList& operator=(const tOwnedPtrList&) = delete;

    virtual ~tOwnedPtrList() {
        for (int32_t i = 0; i < Elements.GetCount(); ++i) {
            T* element = Elements[i];
            if (element != nullptr) {
                Elements[i] = nullptr;  // the slot is empty before the element's destructor runs
                delete element;
            }
        }
        Elements.Reserve(0);
    }

    tArray<T*> Elements{1};
    int32_t UserValue = 0;  // left to the list's users
};
