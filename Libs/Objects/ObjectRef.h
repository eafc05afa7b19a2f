// tObjectRef: a tracked, non-owning reference to a cReferencedObject. While it points at an object it
// is entered, by its own address, in that object's referrers; when the object dies the reference reads
// null. tObjectRef<> is the untyped reference; tObjectRef<T> adds only the target type. Because the
// target holds the reference's address, a reference is copied into new storage and the old one
// destroyed, never moved bytewise: keep references in tObjectRefArray or tRecordArray
// (Libs/Objects/ObjectRefArray.h) or in any container that copies its elements.
// Classes derived from tObjectRef learn of their target's death through the two dying operations.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Libs/Objects/ReferencedObject.h"

template <>
class tObjectRef<cReferencedObject>
{
public:
    using TargetType = cReferencedObject;

    tObjectRef() = default;
    explicit tObjectRef(cReferencedObject* target) { ConstructForTarget(target); }
    tObjectRef(const tObjectRef& other) { CopyConstruct(other); }
    tObjectRef& operator=(const tObjectRef& other)
    {
        AssignFrom(other);
        return *this;
    }
    tObjectRef& operator=(cReferencedObject* target)
    {
        Assign(target);
        return *this;
    }

    // Called by the dying target just before it clears the reference; empty here.
    virtual void OnTargetDying() {}
    virtual ~tObjectRef() { Assign(nullptr); }
    // Called by the dying target before OnTargetDying; empty here.
    virtual void OnTargetDyingFirst() {}

    void ConstructForTarget(cReferencedObject* target)
    {
        m_Target = target;
        if (target != nullptr)
            target->AddReferrer(this);
    }
    void CopyConstruct(const tObjectRef& other) { ConstructForTarget(other.m_Target); }
    // Leaves the old target's referrers and enters the new one's.
    void Assign(cReferencedObject* target)
    {
        if (target == m_Target)
            return;
        if (m_Target != nullptr)
            m_Target->RemoveReferrer(this);
        m_Target = target;
        if (target != nullptr)
            target->AddReferrer(this);
    }
    void SetTarget(cReferencedObject* target) { Assign(target); }
    void AssignFrom(const tObjectRef& other) { Assign(other.m_Target); }

    // Null when there is no target or the target has died.
    cReferencedObject* Get() const { return m_Target; }
    explicit operator bool() const { return m_Target != nullptr; }

private:
    friend class cReferencedObject; // clears the target while it dies, keeps m_Slot

    cReferencedObject* m_Target = nullptr;
    // Where this reference stands in its target's referrers, so that leaving them costs no search.
    int32_t m_Slot = -1;
};

template <typename T>
class tObjectRef : public tObjectRef<cReferencedObject>
{
    static_assert(std::is_base_of_v<cReferencedObject, T>, "a tracked reference points at a cReferencedObject");
    using Base = tObjectRef<cReferencedObject>;

public:
    using TargetType = T;

    tObjectRef() = default;
    explicit tObjectRef(T* target) : Base(target) {}
    tObjectRef(const tObjectRef& other) = default;
    tObjectRef& operator=(const tObjectRef& other) = default;
    tObjectRef& operator=(T* target)
    {
        Base::Assign(target);
        return *this;
    }

    void Assign(T* target) { Base::Assign(target); }
    void SetTarget(T* target) { Base::Assign(target); }

    T* Get() const { return static_cast<T*>(Base::Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
};
