// Several objects edited as one in a property window ("MULTIOBJECTEDITOR"): cMultiObject carries a
// descriptor of its own, made per multi-object and never registered, whose properties forward to the
// same-named property of every object. Only strings, bools, ints, floats and set owned objects are
// offered; a property whose kind differs between the objects is not. Values that differ read as empty,
// 0, false or 0.0; writes go to every object. The descriptor is no kind of any class, so the rows'
// commits set the objects directly, without undo steps. The selected objects are held by tracked
// reference where they are referenced objects, and an owned object through its owner each time, so an
// object that died is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cMultiProperty;

class cMultiObject : public cReferencedObject
{
public:
    // The registered class, for the class lists; an instance answers its own descriptor.
    static cClassDescriptor* GetClassDescriptor();
    cClassDescriptor* GetDescriptor() const override;

    cMultiObject();
    ~cMultiObject() override;
    cMultiObject(const cMultiObject&) = delete;
    cMultiObject& operator=(const cMultiObject&) = delete;

    // Appends a selected object (null keeps an empty entry).
    void AddObject(cObject* object);
    // The objects, then BuildProperties; false when they share nothing.
    bool Build(const tPtrArray<cObject*>& objects);
    // The common properties of the objects; true when there is at least one.
    bool BuildProperties();
    // The objects become the first element of the class id in each object's list of that name; false,
    // with the objects left, when no object has one.
    bool SelectListElements(const cString& listName, uint32_t classId);

    int32_t GetObjectCount() const { return int32_t(m_Entries.size()); }
    // The object of entry i, or null when it is empty or died.
    cObject* GetObjectAt(int32_t index) const;

private:
    friend class cMultiProperty;
    struct tEntry
    {
        cObject* plain = nullptr;
        // Referenced objects are tracked; held by pointer, as a reference is entered in its target.
        std::unique_ptr<tObjectRef<>> tracked;
        // An owned object is read through its owner, entry ownerIndex of the parent, each time.
        int32_t ownerIndex = -1;
    };

    void ClearOwnProperties();

    std::unique_ptr<cClassDescriptor> m_Descriptor;
    std::vector<tEntry> m_Entries;
    // For a nested multi-object: the multi-object of the owners and the owned object's property name.
    cMultiObject* m_Parent = nullptr;
    cString m_ParentProperty;
    std::vector<std::unique_ptr<cMultiProperty>> m_Properties;
    std::vector<std::unique_ptr<cMultiObject>> m_Nested;
};
