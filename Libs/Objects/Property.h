// cProperty: one named, typed value of a reflected class, read and written on any object of the class
// through the class's own member functions. Every generic walk (archive, copy, check sum, property grid,
// scripts, network) goes descriptor -> property names -> property -> the typed operations here, and
// never touches members directly.
//
// Declaring properties: the class's describe function (the fourth argument of QV_DEFINE_DESCRIPTOR)
// makes one property per value with the initialiser of its kind, naming the accessors as template
// arguments, passes it to AddProperty and attaches attributes:
//
//     void cUnit::DescribeClass(cClassDescriptor& descriptor)
//     {
//         descriptor.AddProperty(cProperty::InitFloat<&cUnit::GetSpeed, &cUnit::SetSpeed>("Speed"))
//             ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 10.0f));
//     }
//     QV_DEFINE_DESCRIPTOR(cUnit, cIdentifiedObject, Creatable, &cUnit::DescribeClass)
//
// Getters are plain member functions; setters (and the Insert and RemoveAt of lists) are virtual
// operations of the class, declared in the order of the properties, so a subclass that overrides one is
// reached through the base's property. The initialisers check the accessors' types at compile time.
// Every operation checks at the call that the property is of that kind and that the object is of the
// property's class: a wrong call is reported on the debugger output and gives a zero value or false,
// never a call of a foreign accessor. Properties belong to their descriptor and never change once their
// attributes are attached. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <variant>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cAttribute;
// The time-keyed values; properties hand out their addresses.
class cKeyedArgb;
class cKeyedArgbF;
class cKeyedBool;
class cKeyedFloat;
class cKeyedInt;
class cKeyedVec2;
class cKeyedVec3;

// Value-kind codes; stored files and the editors rely on the numbers.
enum ePropertyKind : int32_t
{
    kPropertyUnknown = 0,
    kPropertyString = 1,
    kPropertyBool = 2,
    kPropertyInt = 3,
    kPropertyFloat = 4,
    kPropertyVec2 = 5,
    kPropertyVec3 = 6,
    kPropertyColor = 7,         // 32-bit colour word: alpha in the top byte, then red, green, blue
    kPropertyObjectPtr = 8,     // an owned cObject, may be null
    kPropertyObjectPtrList = 9, // a list of owned cObjects
    kPropertyQuat = 10,
    kPropertyObjectRef = 11,     // a tObjectRef
    kPropertyObjectRefList = 12, // a list of tObjectRefs
    kPropertyKeyedArgb = 13,
    kPropertyKeyedArgbF = 14,
    kPropertyKeyedBool = 15,
    kPropertyKeyedFloat = 16,
    kPropertyKeyedInt = 17,
    kPropertyKeyedVec2 = 18,
    kPropertyKeyedVec3 = 19,
};

// "Unknown", "String", "bool", "int", "float", "vec2", "vec3", "Color", "cObjectPtr", "Multi cObjectPtr",
// "quat", "cObjectRef", "KeyedARGB", "KeyedBool", ...; kinds 12 and 14 and unknown codes are "Unknown".
cString GetPropertyKindName(int32_t kind);

namespace PropertyDetail
{
// What a member-function pointer is made of.
template <typename F>
struct tMember;
template <typename C, typename R, typename... A>
struct tMember<R (C::*)(A...)>
{
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
};
template <typename C, typename R, typename... A>
struct tMember<R (C::*)(A...) const> : tMember<R (C::*)(A...)>
{
};
template <typename C, typename R, typename... A>
struct tMember<R (C::*)(A...) noexcept> : tMember<R (C::*)(A...)>
{
};
template <typename C, typename R, typename... A>
struct tMember<R (C::*)(A...) const noexcept> : tMember<R (C::*)(A...)>
{
};

template <auto F>
using ClassOf = typename tMember<decltype(F)>::Class;
template <auto F>
using ResultOf = std::remove_cvref_t<typename tMember<decltype(F)>::Result>;
template <auto F, size_t I>
using ArgOf = std::remove_cvref_t<std::tuple_element_t<I, typename tMember<decltype(F)>::Args>>;
template <auto F>
constexpr size_t kArity = std::tuple_size_v<typename tMember<decltype(F)>::Args>;

// The most derived of the accessors' classes: the class whose objects the property serves (a getter
// may be inherited from a base).
template <typename A, typename... Rest>
struct tOwner
{
    using Type = A;
};
template <typename A, typename B, typename... Rest>
struct tOwner<A, B, Rest...>
{
    static_assert(std::is_base_of_v<A, B> || std::is_base_of_v<B, A>, "the accessors of a property belong to one class");
    using Type = typename tOwner<std::conditional_t<std::is_base_of_v<A, B>, B, A>, Rest...>::Type;
};

template <typename C>
bool IsOwner(const cObject& object)
{
    return dynamic_cast<const C*>(&object) != nullptr;
}

// The value types an accessor may use for a kind's value V: V itself, or an enum type for int.
template <typename V, typename T>
constexpr bool kValueMatches = std::is_same_v<T, V> || (std::is_same_v<V, int32_t> && std::is_enum_v<T>);

template <typename P>
constexpr bool kIsObjectPointer = std::is_pointer_v<P> && std::is_base_of_v<cObject, std::remove_cv_t<std::remove_pointer_t<P>>>;

// The target class of a reference accessor's parameter: T of a T* or of a tObjectRef<T>.
template <typename P>
struct tRefTarget
{
    using Type = typename P::TargetType;
};
template <typename T>
struct tRefTarget<T*>
{
    using Type = T;
};
template <typename P>
constexpr bool kIsRefParameter =
    (std::is_pointer_v<P> && std::is_base_of_v<cReferencedObject, std::remove_pointer_t<P>>) ||
    std::is_base_of_v<tObjectRef<>, P>;

// An owned object of the accessor's parameter type, or null; ok turns false for an object of another class.
template <typename P>
P CastObject(cObject* object, bool& ok)
{
    if constexpr (std::is_same_v<P, cObject*>)
        return object;
    else
    {
        P cast = dynamic_cast<P>(object);
        ok = object == nullptr || cast != nullptr;
        return cast;
    }
}

// The target as the accessor's parameter (a typed reference or a target pointer); ok as above.
template <typename P>
auto CastTarget(cReferencedObject* target, bool& ok)
{
    using T = typename tRefTarget<P>::Type;
    T* cast = dynamic_cast<T*>(target);
    ok = target == nullptr || cast != nullptr;
    if constexpr (std::is_pointer_v<P>)
        return cast;
    else
        return tObjectRef<T>(cast);
}

template <typename R>
auto* AddressOf(R&& result)
{
    if constexpr (std::is_pointer_v<std::remove_cvref_t<R>>)
        return result;
    else
        return &result;
}

// The accessor gives the address of a member of type T (a pointer or an lvalue reference, never a copy).
template <typename T, auto F>
constexpr bool kGivesAddressOf = (std::is_pointer_v<typename tMember<decltype(F)>::Result> ||
                                  std::is_lvalue_reference_v<typename tMember<decltype(F)>::Result>) &&
                                 std::is_base_of_v<T, std::remove_cvref_t<std::remove_pointer_t<ResultOf<F>>>> &&
                                 !std::is_const_v<std::remove_reference_t<std::remove_pointer_t<typename tMember<decltype(F)>::Result>>>;

// The thunks: plain functions made per class and member function, called with an object whose class
// the property has checked.
template <auto Getter, typename V>
V GetValue(cObject& object)
{
    return static_cast<V>(std::invoke(Getter, static_cast<ClassOf<Getter>&>(object)));
}

template <auto Setter, typename V>
bool SetValue(cObject& object, const V& value)
{
    using P = ArgOf<Setter, 0>;
    auto& owner = static_cast<ClassOf<Setter>&>(object);
    if constexpr (std::is_same_v<P, V>)
        std::invoke(Setter, owner, value);
    else if constexpr (std::is_pointer_v<P>)
    {
        bool ok = true;
        P cast = CastObject<P>(value, ok);
        if (!ok)
            return false;
        std::invoke(Setter, owner, cast);
    }
    else
        std::invoke(Setter, owner, static_cast<P>(value));
    return true;
}

template <auto Getter>
tObjectRef<>* GetRef(cObject& object)
{
    return AddressOf(std::invoke(Getter, static_cast<ClassOf<Getter>&>(object)));
}

template <auto Setter>
bool SetRef(cObject& object, const tObjectRef<>& reference)
{
    bool ok = true;
    auto target = CastTarget<ArgOf<Setter, 0>>(reference.Get(), ok);
    if (!ok)
        return false;
    std::invoke(Setter, static_cast<ClassOf<Setter>&>(object), target);
    return true;
}

template <auto F>
int32_t GetCount(cObject& object)
{
    return int32_t(std::invoke(F, static_cast<ClassOf<F>&>(object)));
}

template <auto F>
cObject* GetObjectAt(cObject& object, int32_t index)
{
    return std::invoke(F, static_cast<ClassOf<F>&>(object), index);
}

template <auto F>
bool InsertObject(cObject& object, cObject* element, int32_t index)
{
    bool ok = true;
    auto cast = CastObject<ArgOf<F, 0>>(element, ok);
    if (!ok)
        return false;
    std::invoke(F, static_cast<ClassOf<F>&>(object), cast, index);
    return true;
}

template <auto F>
tObjectRef<>* GetRefAt(cObject& object, int32_t index)
{
    return AddressOf(std::invoke(F, static_cast<ClassOf<F>&>(object), index));
}

template <auto F>
bool InsertRef(cObject& object, const tObjectRef<>& reference, int32_t index)
{
    bool ok = true;
    auto target = CastTarget<ArgOf<F, 0>>(reference.Get(), ok);
    if (!ok)
        return false;
    std::invoke(F, static_cast<ClassOf<F>&>(object), target, index);
    return true;
}

template <auto F>
void RemoveAt(cObject& object, int32_t index)
{
    std::invoke(F, static_cast<ClassOf<F>&>(object), index);
}

template <auto F>
void Swap(cObject& object, int32_t i, int32_t j)
{
    std::invoke(F, static_cast<ClassOf<F>&>(object), i, j);
}

template <auto Getter, typename K>
K* GetKeyed(cObject& object)
{
    return AddressOf(std::invoke(Getter, static_cast<ClassOf<Getter>&>(object)));
}

// The accessors of each kind, as thunks.
template <typename V>
struct tValueAccess
{
    V (*get)(cObject&);
    bool (*set)(cObject&, const V&);
};
struct cObjectListAccess
{
    int32_t (*count)(cObject&);
    cObject* (*getAt)(cObject&, int32_t);
    bool (*insert)(cObject&, cObject*, int32_t);
    void (*removeAt)(cObject&, int32_t);
    void (*swap)(cObject&, int32_t, int32_t);
};
struct cRefAccess
{
    tObjectRef<>* (*get)(cObject&);
    bool (*set)(cObject&, const tObjectRef<>&);
};
struct cRefListAccess
{
    int32_t (*count)(cObject&);
    tObjectRef<>* (*getAt)(cObject&, int32_t);
    bool (*insert)(cObject&, const tObjectRef<>&, int32_t);
    void (*removeAt)(cObject&, int32_t);
    void (*swap)(cObject&, int32_t, int32_t);
};
template <typename K>
struct tKeyedAccess
{
    K* (*get)(cObject&);
};

// One alternative per kind, at the index of its kind code; a property made by cProperty::Init holds none.
using tAccess = std::variant<std::monostate, tValueAccess<cString>, tValueAccess<bool>, tValueAccess<int32_t>,
                             tValueAccess<float>, tValueAccess<tVec2>, tValueAccess<tVec3>, tValueAccess<uint32_t>,
                             tValueAccess<cObject*>, cObjectListAccess, tValueAccess<tQuat>, cRefAccess, cRefListAccess,
                             tKeyedAccess<cKeyedArgb>, tKeyedAccess<cKeyedArgbF>, tKeyedAccess<cKeyedBool>,
                             tKeyedAccess<cKeyedFloat>, tKeyedAccess<cKeyedInt>, tKeyedAccess<cKeyedVec2>,
                             tKeyedAccess<cKeyedVec3>>;
static_assert(std::variant_size_v<tAccess> == kPropertyKeyedVec3 + 1);
} // namespace PropertyDetail

class cProperty
{
public:
    cProperty(const cProperty&) = delete;
    cProperty& operator=(const cProperty&) = delete;
    // Releases every attribute it holds.
    virtual ~cProperty();

    virtual int32_t GetKind() const { return m_Kind; }
    virtual cString GetKindName() const { return GetPropertyKindName(m_Kind); }
    virtual cString GetName() const { return m_Name; }

    // Single values. A Get of the wrong kind or object gives a zero value, a Set false.
    virtual cString GetString(cObject* object) const;
    virtual bool SetString(cObject* object, const cString& value) const;
    virtual int32_t GetInt(cObject* object) const;
    virtual bool SetInt(cObject* object, int32_t value) const;
    virtual bool GetBool(cObject* object) const;
    virtual bool SetBool(cObject* object, bool value) const;
    virtual float GetFloat(cObject* object) const;
    virtual bool SetFloat(cObject* object, float value) const;
    virtual tVec2 GetVec2(cObject* object) const;
    virtual bool SetVec2(cObject* object, const tVec2& value) const;
    virtual tVec3 GetVec3(cObject* object) const;
    virtual bool SetVec3(cObject* object, const tVec3& value) const;
    virtual uint32_t GetColor(cObject* object) const;
    virtual bool SetColor(cObject* object, const uint32_t& value) const;
    // An owned object; a Set with an object of a class the setter does not take gives false.
    virtual cObject* GetObjectPtr(cObject* object) const;
    virtual bool SetObjectPtr(cObject* object, cObject* value) const;

    // Lists (kinds 9 and 12). Indexes are checked against GetCount; index -1 of an Insert appends.
    // An inserted object belongs to the owner once the Insert answered true.
    virtual int32_t GetCount(cObject* object) const;
    virtual cObject* GetAt(cObject* object, int32_t index) const;
    virtual bool Insert(cObject* object, cObject* element, int32_t index) const;
    virtual tObjectRef<>* GetRefAt(cObject* object, int32_t index) const;
    virtual bool InsertRef(cObject* object, const tObjectRef<>& reference, int32_t index) const;
    // Kind 9 destroys the removed object.
    virtual bool RemoveAt(cObject* object, int32_t index) const;
    virtual bool Swap(cObject* object, int32_t i, int32_t j) const;

    virtual tQuat GetQuat(cObject* object) const;
    virtual bool SetQuat(cObject* object, const tQuat& value) const;
    // The address of the member reference; the Set points the member at the given reference's target.
    virtual tObjectRef<>* GetObjectRef(cObject* object) const;
    virtual bool SetObjectRef(cObject* object, const tObjectRef<>& reference) const;

    // The addresses of time-keyed values.
    virtual cKeyedArgb* GetKeyedArgb(cObject* object) const;
    virtual cKeyedArgbF* GetKeyedArgbF(cObject* object) const;
    virtual cKeyedBool* GetKeyedBool(cObject* object) const;
    virtual cKeyedFloat* GetKeyedFloat(cObject* object) const;
    virtual cKeyedInt* GetKeyedInt(cObject* object) const;
    virtual cKeyedVec2* GetKeyedVec2(cObject* object) const;
    virtual cKeyedVec3* GetKeyedVec3(cObject* object) const;
    // The number of keys of a time-keyed value; 0 for every other kind.
    virtual int32_t GetKeyCount(cObject* object) const;

    // The attribute of the first record of the kind, or null.
    virtual cAttribute* GetAttribute(int32_t kind) const;
    // Replaces the attribute of the last record of the kind, or appends one; the property holds a
    // reference. Returns the property, so that attributes can be attached in a row.
    virtual cProperty* SetAttribute(int32_t kind, cAttribute* attribute);

    // The value as the editor shows it: strings as they are, "true"/"false", "%d" (or the enumeration
    // label), "%.4f", the vector, quaternion and colour text forms, "NULL" or the object's description,
    // "NULL" or the target's class name (and " : " StringID); lists and keyed values give "".
    virtual cString GetValueAsText(cObject* object) const;
    // Sets a string, bool ("true" in any case, or "1"), int, float, vector or colour from its text; every
    // other kind (a quaternion too, although it has a text to show) is left as it is, with false.
    virtual bool SetFromText(cObject* object, const cString& text) const;

    // A plain property with the same name, kind, accessors and attributes (each gaining a reference).
    cProperty* Clone() const;

    // A property of any kind without accessors, for classes derived from cProperty (and keyed ints).
    static cProperty* Init(const cString& name, int32_t kind) { return new cProperty(name, kind); }

    // Initialisers, one per kind; the accessors are member-function pointers given as template arguments.
    template <auto Getter, auto Setter>
    static cProperty* InitString(const cString& name) { return MakeValue<cString, kPropertyString, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitBool(const cString& name) { return MakeValue<bool, kPropertyBool, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitInt(const cString& name) { return MakeValue<int32_t, kPropertyInt, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitFloat(const cString& name) { return MakeValue<float, kPropertyFloat, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitVec2(const cString& name) { return MakeValue<tVec2, kPropertyVec2, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitVec3(const cString& name) { return MakeValue<tVec3, kPropertyVec3, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitColor(const cString& name) { return MakeValue<uint32_t, kPropertyColor, Getter, Setter>(name); }
    template <auto Getter, auto Setter>
    static cProperty* InitQuat(const cString& name) { return MakeValue<tQuat, kPropertyQuat, Getter, Setter>(name); }

    // Getter returns a pointer to a cObject class, setter takes one (null allowed).
    template <auto Getter, auto Setter>
    static cProperty* InitObjectPtr(const cString& name)
    {
        namespace D = PropertyDetail;
        static_assert(D::kArity<Getter> == 0 && D::kIsObjectPointer<D::ResultOf<Getter>>,
                      "the getter returns a pointer to a cObject");
        static_assert(D::kArity<Setter> == 1 && D::kIsObjectPointer<D::ArgOf<Setter, 0>>,
                      "the setter takes a pointer to a cObject");
        using Owner = typename D::tOwner<D::ClassOf<Getter>, D::ClassOf<Setter>>::Type;
        return new cProperty(name, kPropertyObjectPtr,
                             D::tValueAccess<cObject*>{&D::GetValue<Getter, cObject*>, &D::SetValue<Setter, cObject*>},
                             &D::IsOwner<Owner>);
    }

    // Count(), GetAt(index) -> object pointer, virtual Insert(object, index), virtual RemoveAt(index)
    // (which destroys the object), Swap(i, j).
    template <auto CountFn, auto GetAtFn, auto InsertFn, auto RemoveAtFn, auto SwapFn>
    static cProperty* InitObjectPtrList(const cString& name)
    {
        namespace D = PropertyDetail;
        CheckListAccessors<CountFn, GetAtFn, RemoveAtFn, SwapFn>();
        static_assert(D::kIsObjectPointer<D::ResultOf<GetAtFn>>, "GetAt returns a pointer to a cObject");
        static_assert(D::kArity<InsertFn> == 2 && D::kIsObjectPointer<D::ArgOf<InsertFn, 0>>,
                      "Insert takes a cObject pointer and an index");
        using Owner = typename D::tOwner<D::ClassOf<CountFn>, D::ClassOf<GetAtFn>, D::ClassOf<InsertFn>,
                                         D::ClassOf<RemoveAtFn>, D::ClassOf<SwapFn>>::Type;
        return new cProperty(name, kPropertyObjectPtrList,
                             D::cObjectListAccess{&D::GetCount<CountFn>, &D::GetObjectAt<GetAtFn>,
                                                  &D::InsertObject<InsertFn>, &D::RemoveAt<RemoveAtFn>, &D::Swap<SwapFn>},
                             &D::IsOwner<Owner>);
    }

    // Getter returns the member tObjectRef<T> (address or reference); setter takes a tObjectRef<T> or a T*.
    template <auto Getter, auto Setter>
    static cProperty* InitObjectRef(const cString& name)
    {
        namespace D = PropertyDetail;
        static_assert(D::kGivesAddressOf<tObjectRef<>, Getter>, "the getter gives the member tObjectRef");
        static_assert(D::kArity<Setter> == 1 && D::kIsRefParameter<D::ArgOf<Setter, 0>>,
                      "the setter takes a tObjectRef or a target pointer");
        using Owner = typename D::tOwner<D::ClassOf<Getter>, D::ClassOf<Setter>>::Type;
        return new cProperty(name, kPropertyObjectRef, D::cRefAccess{&D::GetRef<Getter>, &D::SetRef<Setter>},
                             &D::IsOwner<Owner>);
    }

    // Count(), GetAt(index) -> the element's tObjectRef<T> (address or reference), virtual
    // Insert(tObjectRef<T> or T*, index), virtual RemoveAt(index), Swap(i, j).
    template <auto CountFn, auto GetAtFn, auto InsertFn, auto RemoveAtFn, auto SwapFn>
    static cProperty* InitObjectRefList(const cString& name)
    {
        namespace D = PropertyDetail;
        CheckListAccessors<CountFn, GetAtFn, RemoveAtFn, SwapFn>();
        static_assert(D::kGivesAddressOf<tObjectRef<>, GetAtFn>, "GetAt gives the element's tObjectRef");
        static_assert(D::kArity<InsertFn> == 2 && D::kIsRefParameter<D::ArgOf<InsertFn, 0>>,
                      "Insert takes a reference and an index");
        using Owner = typename D::tOwner<D::ClassOf<CountFn>, D::ClassOf<GetAtFn>, D::ClassOf<InsertFn>,
                                         D::ClassOf<RemoveAtFn>, D::ClassOf<SwapFn>>::Type;
        return new cProperty(name, kPropertyObjectRefList,
                             D::cRefListAccess{&D::GetCount<CountFn>, &D::GetRefAt<GetAtFn>, &D::InsertRef<InsertFn>,
                                               &D::RemoveAt<RemoveAtFn>, &D::Swap<SwapFn>},
                             &D::IsOwner<Owner>);
    }

    // The accessor returns the member keyed value (address or reference).
    template <auto Getter>
    static cProperty* InitKeyedArgb(const cString& name) { return MakeKeyed<cKeyedArgb, kPropertyKeyedArgb, Getter>(name); }
    template <auto Getter>
    static cProperty* InitKeyedArgbF(const cString& name) { return MakeKeyed<cKeyedArgbF, kPropertyKeyedArgbF, Getter>(name); }
    template <auto Getter>
    static cProperty* InitKeyedBool(const cString& name) { return MakeKeyed<cKeyedBool, kPropertyKeyedBool, Getter>(name); }
    template <auto Getter>
    static cProperty* InitKeyedFloat(const cString& name) { return MakeKeyed<cKeyedFloat, kPropertyKeyedFloat, Getter>(name); }
    template <auto Getter>
    static cProperty* InitKeyedInt(const cString& name) { return MakeKeyed<cKeyedInt, kPropertyKeyedInt, Getter>(name); }
    template <auto Getter>
    static cProperty* InitKeyedVec2(const cString& name) { return MakeKeyed<cKeyedVec2, kPropertyKeyedVec2, Getter>(name); }
    template <auto Getter>
    static cProperty* InitKeyedVec3(const cString& name) { return MakeKeyed<cKeyedVec3, kPropertyKeyedVec3, Getter>(name); }

protected:
    // For derived property classes, which override the Get and Set operations.
    cProperty(const cString& name, int32_t kind) : m_Name(name), m_Kind(kind) {}

private:
    using IsOwnerFunction = bool (*)(const cObject&);
    struct AttributeRecord
    {
        int32_t kind;
        cAttribute* attribute;
    };

    cProperty(const cString& name, int32_t kind, const PropertyDetail::tAccess& access, IsOwnerFunction isOwner)
        : m_Name(name), m_Kind(kind), m_Access(access), m_IsOwner(isOwner)
    {
    }

    template <typename V, int32_t Kind, auto Getter, auto Setter>
    static cProperty* MakeValue(const cString& name)
    {
        namespace D = PropertyDetail;
        static_assert(D::kArity<Getter> == 0 && D::kValueMatches<V, D::ResultOf<Getter>>,
                      "the getter takes nothing and returns the kind's value type");
        static_assert(D::kArity<Setter> == 1 && D::kValueMatches<V, D::ArgOf<Setter, 0>>,
                      "the setter takes the kind's value type");
        using Owner = typename D::tOwner<D::ClassOf<Getter>, D::ClassOf<Setter>>::Type;
        return new cProperty(name, Kind, D::tValueAccess<V>{&D::GetValue<Getter, V>, &D::SetValue<Setter, V>},
                             &D::IsOwner<Owner>);
    }

    template <typename K, int32_t Kind, auto Getter>
    static cProperty* MakeKeyed(const cString& name)
    {
        namespace D = PropertyDetail;
        static_assert(D::kArity<Getter> == 0 && D::kGivesAddressOf<K, Getter> &&
                          std::is_same_v<std::remove_pointer_t<D::ResultOf<Getter>>, K>,
                      "the accessor gives the member keyed value");
        return new cProperty(name, Kind, D::tKeyedAccess<K>{&D::GetKeyed<Getter, K>}, &D::IsOwner<D::ClassOf<Getter>>);
    }

    template <auto CountFn, auto GetAtFn, auto RemoveAtFn, auto SwapFn>
    static constexpr void CheckListAccessors()
    {
        namespace D = PropertyDetail;
        static_assert(D::kArity<CountFn> == 0 && std::is_integral_v<D::ResultOf<CountFn>>,
                      "Count takes nothing and gives a number");
        static_assert(D::kArity<GetAtFn> == 1 && std::is_integral_v<D::ArgOf<GetAtFn, 0>>, "GetAt takes an index");
        static_assert(D::kArity<RemoveAtFn> == 1 && std::is_integral_v<D::ArgOf<RemoveAtFn, 0>>,
                      "RemoveAt takes an index");
        static_assert(D::kArity<SwapFn> == 2, "Swap takes two indexes");
    }

    // The accessors of type A when the property holds them and the object is of its class; else a report
    // naming the operation, and null.
    template <typename A>
    const A* Access(const cObject* object, const char* operation) const;
    // Calls call(accessors) with the accessors of either list kind; false for a wrong call.
    template <typename F>
    bool WithList(cObject* object, const char* operation, F&& call) const;
    bool CheckIndex(cObject* object, int32_t index, bool allowEnd, const char* operation) const;
    void Report(const char* operation, const char* problem) const;

    cString m_Name;
    int32_t m_Kind = kPropertyUnknown;
    PropertyDetail::tAccess m_Access;
    IsOwnerFunction m_IsOwner = nullptr;
    tArray<AttributeRecord> m_Attributes{2};
};

// The label of the object's current value of an enumerated int property; "<unknown>" when the object
// is null or the property is missing, not an int, or has no enumeration; "" when no item matches.
cString GetEnumValueText(cObject* object, const cString& propertyName);
