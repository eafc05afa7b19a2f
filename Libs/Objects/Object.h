// cObject: the root of every reflected class. It holds no data, only the virtual operations that every
// generic walk uses: disposal, description, reading and writing through the object archive, copies,
// the class descriptor, a check sum and a measure of memory. Each reflected class answers its class
// descriptor through GetDescriptor, which it overrides with its own descriptor getter: declare it with
// QV_DECLARE_DESCRIPTOR in the public part of the class and define it with QV_DEFINE_DESCRIPTOR
// (Libs/Objects/ClassDescriptor.h) in the class's source file. Objects live on the heap and end through
// Destroy or Delete, which give OnDelete a last word. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cClassDescriptor;
class cObject;
struct cInfArchiveContext; // {archive, current section, direction}: what Serialize receives

// Declares the descriptor getter of a reflected class and its GetDescriptor override.
#define QV_DECLARE_DESCRIPTOR(Class)                  \
    static cClassDescriptor* GetClassDescriptor();    \
    cClassDescriptor* GetDescriptor() const override { return Class::GetClassDescriptor(); }

// The objects already counted by one GetTotalSize measurement, by address. The caller makes it and
// passes it to every call of the measurement.
class cObjectSet
{
public:
    explicit cObjectSet(int32_t bucketCount = 251);

    bool Contains(const cObject* object) const;
    // False when the object was already in the set.
    bool Insert(const cObject* object);
    int32_t GetCount() const { return m_Count; }

private:
    int32_t BucketOf(const cObject* object) const;

    int32_t m_BucketCount;
    int32_t m_Count = 0;
    tArray<tPtrArray<const cObject*>> m_Buckets{1}; // made on the first entry
};

// One object of a recursive walk over owned objects (copy, check sum), kept on the walker's stack while
// the object is visited. The walk asks whether an object is being visited further out already, so that
// an object that owns itself through its properties is not walked without end.
class cObjectWalkStep
{
public:
    // Enters the object; innermost is the walk's own chain, which the step restores when it ends.
    cObjectWalkStep(const cObjectWalkStep*& innermost, const cObject* object)
        : m_Innermost(innermost), m_Outer(innermost), m_Object(object)
    {
        innermost = this;
    }
    ~cObjectWalkStep() { m_Innermost = m_Outer; }
    cObjectWalkStep(const cObjectWalkStep&) = delete;
    cObjectWalkStep& operator=(const cObjectWalkStep&) = delete;

    static bool IsVisiting(const cObjectWalkStep* innermost, const cObject* object)
    {
        for (const cObjectWalkStep* step = innermost; step != nullptr; step = step->m_Outer)
        {
            if (step->m_Object == object)
                return true;
        }
        return false;
    }

private:
    const cObjectWalkStep*& m_Innermost;
    const cObjectWalkStep* m_Outer;
    const cObject* m_Object;
};

class cObject
{
public:
    cObject() = default;
    cObject(const cObject&) = default;
    cObject& operator=(const cObject&) = default;

    // Disposes of the object: Delete.
    virtual void Destroy();
    virtual ~cObject();
    virtual bool IsZero(uint32_t value) const;
    // OnDelete, then the destructor; the object must have been made with new.
    virtual void Delete();
    virtual void OnDelete();
    // "cSender (0x00012340)": the class name and the object's address, at least eight hex digits.
    virtual cString Describe() const;
    // Lets the editors register the commands of their object lists; nothing in cObject.
    virtual void RegisterEditorCommands();

    // Reads (direction 0) or writes the object's properties through the object archive.
    virtual void Serialize(cInfArchiveContext& context);
    // Writes the object into a new text-format file.
    virtual void SaveToFile(const cString& fileName);
    // Reads the object's properties from a text-format file; false when there is none to read.
    virtual bool LoadFromFile(const cString& fileName);
    // A new object of the same class with the same property values (ObjectCopy.h), or null when the
    // class cannot be created. flags travel unchanged to every nested copy.
    virtual cObject* Clone(uint32_t flags);
    // Copies every property that the destination has under the same name and kind; nothing for null.
    virtual void CopyPropertiesTo(uint32_t flags, cObject* destination);

    // The descriptor getter of cObject: class id 0, no base, no properties.
    static cClassDescriptor* GetClassDescriptor();
    virtual cClassDescriptor* GetDescriptor() const { return cObject::GetClassDescriptor(); }

    // Check sum of the property values, deep through owned objects, the same in every run and on every
    // peer for the same values (ObjectChecksum.h). Transient and unchecked properties are left out.
    virtual uint32_t GetChecksum();
    // Bytes of the object and of the objects it owns (object-pointer properties and lists), each
    // counted once per measurement.
    virtual uint32_t GetTotalSize(cObjectSet& visited);
};

// Null for a null object, otherwise the object's Clone(flags).
cObject* CloneObject(uint32_t flags, cObject* object);
