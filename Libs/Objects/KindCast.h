// The downcast of reflected classes through their descriptors: an object is a T when T's class id stands
// at T's depth in the object's ancestor ids, one comparison in place of the run-time type walk, which
// compares type names along deep entity trees and was most of the AI's time. A reflected class derives
// from its descriptor's base (tClassDescriptor checks it), so the answer is that of dynamic_cast for any
// T that declares its own descriptor; a T that only inherits one is refused at compile time.
#pragma once

#include <type_traits>

#include "Libs/Objects/ClassDescriptor.h"

// T declares its own descriptor (QV_DECLARE_DESCRIPTOR in T itself, not only in a base).
template <typename T>
concept cOwnDescriptorClass = requires { &std::remove_cv_t<T>::GetDescriptor; } &&
                              std::is_same_v<decltype(&std::remove_cv_t<T>::GetDescriptor),
                                             cClassDescriptor* (std::remove_cv_t<T>::*)() const>;

// The object as a T, or null when it is none (or null itself); T is const for a const object.
template <typename T, typename TFrom>
T* KindCast(TFrom* object)
{
    static_assert(cOwnDescriptorClass<T>, "the class declares its own descriptor");
    static_assert(std::is_base_of_v<cObject, std::remove_cv_t<TFrom>>, "the object is a reflected object");
    if (object == nullptr)
        return nullptr;
    const tArray<uint32_t>& own = object->GetDescriptor()->GetAncestorIds();
    const tArray<uint32_t>& wanted = std::remove_cv_t<T>::GetClassDescriptor()->GetAncestorIds();
    const int32_t depth = wanted.GetCount() - 1;
    if (depth >= own.GetCount() || own[depth] != wanted[depth])
        return nullptr;
    return static_cast<T*>(object);
}

// KindCast where T declares its own descriptor, the run-time cast otherwise (seams, classes made in code).
template <typename T, typename TFrom>
T* KindOrDynamicCast(TFrom* object)
{
    if constexpr (cOwnDescriptorClass<T>)
        return KindCast<T>(object);
    else
        return dynamic_cast<T*>(object);
}
