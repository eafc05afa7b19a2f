// The downcast of reflected classes through their descriptors: an object is a T when T's class id stands
// at T's depth in the object's ancestor ids, one comparison in place of the run-time type walk, which
// compares type names along deep entity trees and was most of the AI's time. A reflected class derives
// from its descriptor's base (tClassDescriptor checks it), so the answer is that of dynamic_cast for any
// T that declares its own descriptor.
#pragma once

#include <type_traits>

#include "Libs/Objects/ClassDescriptor.h"

// The object as a T, or null when it is none (or null itself); T is const for a const object.
template <typename T, typename TFrom>
T* KindCast(TFrom* object)
{
    static_assert(std::is_base_of_v<cObject, std::remove_cv_t<TFrom>>, "the object is a reflected object");
    if (object == nullptr)
        return nullptr;
    const tArray<uint32_t>& own = object->GetDescriptor()->GetAncestorIds();
    const tArray<uint32_t>& wanted = T::GetClassDescriptor()->GetAncestorIds();
    const int32_t depth = wanted.GetCount() - 1;
    if (depth >= own.GetCount() || own[depth] != wanted[depth])
        return nullptr;
    return static_cast<T*>(object);
}
