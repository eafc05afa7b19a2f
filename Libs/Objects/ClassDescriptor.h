// Class descriptors: every reflected class has exactly one cClassDescriptor that knows the class's
// name, its place in the class tree, its properties by name and a few pieces of class data for the
// editors, and can make a new instance of the class. A descriptor is built the first time its
// class's descriptor getter is called: base first, then its class id from one global counter, so ids
// depend only on the order of first use. That order is fixed by each library's registration list
// (Libs/Objects/ClassRegistration.h), which the program runs before anything else. Descriptors are
// owned by cClassRegistry and live until cClassRegistry::Destroy. Main thread only; no lock.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

// Defined by the property system; descriptors own their properties and hold references to the
// attribute objects of their class data.
class cProperty;
class cAttribute;

class cClassDescriptor
{
public:
    cClassDescriptor(const cClassDescriptor&) = delete;
    cClassDescriptor& operator=(const cClassDescriptor&) = delete;

    // The descriptor of the direct base class, null for cObject.
    virtual cClassDescriptor* GetBase() const = 0;
    // The names of all properties, the root class's first, each class's in declaration order.
    // Built once and kept until the property table changes.
    virtual const tArray<cString>& GetAllPropertyNames();
    // Own properties before inherited ones; null when neither the class nor a base has the name.
    virtual cProperty* FindProperty(const cString& name) const;
    // Gives the class its own copy of an inherited (or own) property; null, and nothing changes,
    // when there is no property of that name.
    virtual cProperty* OverrideProperty(const cString& name);
    // The class name exactly as declared, e.g. "cObject".
    virtual cString GetName() const = 0;
    // "/cReferencedObject/cIdentifiedObject": the bases' names below cObject, then the class's own.
    virtual cString GetPath() const;
    virtual bool IsCreatable() const;
    // A new default-constructed instance, or null for a class that cannot be instantiated.
    virtual cObject* CreateInstance() const = 0;
    virtual uint32_t GetObjectSize() const = 0;
    virtual ~cClassDescriptor();

    // Takes the next class id from the global counter.
    static uint32_t NewClassId();
    uint32_t GetClassId() const { return m_ClassId; }
    // The ids of the bases from cObject down, the class's own id last.
    const tArray<uint32_t>& GetAncestorIds() const { return m_AncestorIds; }
    // True when this class is the other class or derives from it.
    bool IsKindOf(const cClassDescriptor* other) const;
    // The classes derived directly from this one, in the order in which they were built.
    const tArray<cClassDescriptor*>& GetDerivedClasses() const { return m_DerivedClasses; }
    void AddDerivedClass(cClassDescriptor* descriptor);

    // The descriptor takes ownership; returns the property, so attributes can be attached to it. A
    // second property of a name already held is kept but never found.
    cProperty* AddProperty(cProperty* property);
    // Forgets every property without deleting it: the caller owns them (the editor's multi-selection view).
    void ClearProperties();

    // Class data: small facts for the editors under a 32-bit key, each a counted attribute object.
    cAttribute* GetClassData(int32_t key) const;
    void SetClassData(int32_t key, cAttribute* object);
    // The class data becomes a copy of the base's; the class's own keys are set afterwards.
    void InheritClassData(const cClassDescriptor* base);

protected:
    cClassDescriptor();

    // Steps of the build between making the descriptor and registering it: class data and ancestor
    // ids from the base, a new class id, entry in the base's derived classes.
    void AttachToBase(cClassDescriptor* base);

private:
    struct PropertyRecord
    {
        uint32_t hash;
        cString name;
        cProperty* property;
    };
    struct ClassDataRecord
    {
        int32_t key;
        cAttribute* object;
    };

    friend class cClassRegistry; // restarts the id counter when it destroys every descriptor

    cProperty* FindOwnProperty(const cString& name) const;
    void ReleaseClassData();

    static uint32_t s_NextClassId;

    uint32_t m_ClassId = 0;
    tArray<uint32_t> m_AncestorIds{2};
    tArray<cClassDescriptor*> m_DerivedClasses{2};
    tArray<PropertyRecord> m_Properties{2};
    tArray<cString> m_OwnPropertyNames{2};
    tArray<cString> m_AllPropertyNames{2};
    bool m_NamesCached = false;
    tArray<ClassDataRecord> m_ClassData{2};
};

// How a reflected class answers IsCreatable and CreateInstance.
enum class eClassCreation
{
    Creatable,    // offered as creatable; CreateInstance makes a default-constructed instance
    NotCreatable, // abstract: CreateInstance gives null
    InstanceOnly, // not offered as creatable, but CreateInstance still makes one (the root)
};

// The one descriptor class of reflected class T with base TBase (void for cObject). Its Get is
// T's descriptor getter; use it through QV_DEFINE_DESCRIPTOR.
template <typename T, typename TBase, eClassCreation Creation>
class tClassDescriptor final : public cClassDescriptor
{
    static_assert(std::is_void_v<TBase> || std::is_base_of_v<TBase, T>, "a reflected class derives from its base");
    static_assert(Creation == eClassCreation::NotCreatable || std::is_default_constructible_v<T>,
                  "a class whose descriptor makes instances needs a default constructor");

public:
    // Called once, after registration, to add the class's own class data and properties.
    using DescribeFunction = void (*)(cClassDescriptor& descriptor);

    static cClassDescriptor* Get(const char* name, DescribeFunction describe = nullptr)
    {
        if (s_Instance == nullptr)
        {
            auto* descriptor = new tClassDescriptor(name);
            descriptor->AttachToBase(descriptor->GetBase());
            cClassRegistry::Register(descriptor);
            // Stored before the class describes itself, so that a property naming its own class
            // finds this descriptor instead of building a second one.
            s_Instance = descriptor;
            if (describe != nullptr)
                describe(*descriptor);
        }
        return s_Instance;
    }

    ~tClassDescriptor() override
    {
        // A later request builds the class again instead of answering a deleted descriptor.
        if (s_Instance == this)
            s_Instance = nullptr;
    }

    cClassDescriptor* GetBase() const override
    {
        if constexpr (std::is_void_v<TBase>)
            return nullptr;
        else
            return TBase::GetClassDescriptor();
    }

    cString GetName() const override { return m_Name; }

    cString GetPath() const override
    {
        if constexpr (std::is_void_v<TBase>)
            return cClassDescriptor::GetPath();
        else
            return GetBase()->GetPath() + "/" + m_Name;
    }

    bool IsCreatable() const override { return Creation == eClassCreation::Creatable; }

    cObject* CreateInstance() const override
    {
        if constexpr (Creation == eClassCreation::NotCreatable)
            return nullptr;
        else if constexpr (requires { T::MakeInstance(); })
            // A class whose instances a later library refines (the effect framework's template) makes
            // them through its own maker.
            return T::MakeInstance();
        else
        {
            T* instance = new T();
            // Classes that finish their set-up through virtual calls (entities) do it here, once the
            // object is whole.
            if constexpr (requires(T& object) { object.OnCreated(); })
                instance->OnCreated();
            return instance;
        }
    }

    uint32_t GetObjectSize() const override { return static_cast<uint32_t>(sizeof(T)); }

private:
    explicit tClassDescriptor(const char* name) : m_Name(name) {}

    static inline tClassDescriptor* s_Instance = nullptr;

    cString m_Name;
};

// Defines the descriptor getter declared by QV_DECLARE_DESCRIPTOR. Creation is one of the names of
// eClassCreation; an optional fourth argument is the class's describe function, which adds its class
// data and properties (Libs/Objects/Property.h):
//     QV_DEFINE_DESCRIPTOR(cSender, cObject, Creatable)
//     QV_DEFINE_DESCRIPTOR(cIdentifiedObject, cReferencedObject, Creatable, &cIdentifiedObject::DescribeClass)
#define QV_DEFINE_DESCRIPTOR(Class, Base, Creation, ...)                                                 \
    cClassDescriptor* Class::GetClassDescriptor()                                                        \
    {                                                                                                    \
        return tClassDescriptor<Class, Base, eClassCreation::Creation>::Get(#Class __VA_OPT__(, ) __VA_ARGS__); \
    }
