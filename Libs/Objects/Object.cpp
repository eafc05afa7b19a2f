/*
 * Gives reflected objects their default disposal, description, archiving, copying, check sum and
 * size measurement. Most of these hand the object on to a helper, while GetTotalSize walks the
 * descriptor's properties itself and recurses into owned objects. That walk shares one address
 * set, and each object enters it before its own properties are read, which keeps cycles finite.
 */
#include "Libs/Objects/Object.h"

#include <cinttypes>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/ObjectChecksum.h"
#include "Libs/Objects/ObjectCopy.h"
#include "Libs/Objects/Property.h"

// A count of zero or less becomes 1, so the modulo in BucketOf never divides by zero.
cObjectSet::cObjectSet(int32_t bucketCount) : m_BucketCount(bucketCount > 0 ? bucketCount : 1) {}

int32_t cObjectSet::BucketOf(const cObject* object) const
{
    // With 251 buckets, an object at address 4096 lands in bucket 80, since 16 * 251 is 4016.
    return int32_t(reinterpret_cast<uintptr_t>(object) % uintptr_t(m_BucketCount));
}

bool cObjectSet::Contains(const cObject* object) const
{
    // The buckets do not exist before the first Insert, so indexing them here would be out of
    // range.
    if (m_Buckets.IsEmpty())
        return false;
    for (const cObject* entry : m_Buckets[BucketOf(object)])
    {
        if (entry == object)
            return true;
    }
    return false;
}

bool cObjectSet::Insert(const cObject* object)
{
    if (Contains(object))
        return false;
    if (m_Buckets.IsEmpty())
    {
        m_Buckets.SetCount(m_BucketCount);
        for (tPtrArray<const cObject*>& bucket : m_Buckets)
            bucket.SetGrowMode(2);
    }
    m_Buckets[BucketOf(object)].Add(object);
    ++m_Count;
    return true;
}

cObject::~cObject() = default;

void cObject::Destroy()
{
    Delete();
}

bool cObject::IsZero(uint32_t value) const
{
    return value == 0;
}

void cObject::Delete()
{
    // Must come before the delete: the object is still whole, so an override of OnDelete can use
    // its derived members. Nothing may touch the object after the next line.
    OnDelete();
    delete this;
}

void cObject::OnDelete() {}

cString cObject::Describe() const
{
    // The address is pointer-sized here: eight digits at least, all of them when it needs more.
    cString text;
    text.Format("%s (0x%08" PRIxPTR ")", GetDescriptor()->GetName().GetText(), reinterpret_cast<uintptr_t>(this));
    return text;
}

void cObject::RegisterEditorCommands() {}

void cObject::Serialize(cInfArchiveContext& context)
{
    cInfArchive::Serialize(context, this);
}

void cObject::SaveToFile(const cString& fileName)
{
    cInfArchive::SaveToFile(this, fileName);
}

bool cObject::LoadFromFile(const cString& fileName)
{
    return cInfArchive::LoadFromFile(this, fileName);
}

cObject* cObject::Clone(uint32_t flags)
{
    return CloneByProperties(flags, *this);
}

void cObject::CopyPropertiesTo(uint32_t flags, cObject* destination)
{
    if (destination != nullptr)
        CopyObjectProperties(flags, *this, *destination);
}

uint32_t cObject::GetChecksum()
{
    return ComputeChecksum(this, true);
}

uint32_t cObject::GetTotalSize(cObjectSet& visited)
{
    // A second visit adds 0. If a 40-byte object holds the same 24-byte object in two properties,
    // the total is 64, not 88.
    if (!visited.Insert(this))
        return 0;
    cClassDescriptor* descriptor = GetDescriptor();
    uint32_t total = descriptor->GetObjectSize();
    for (const cString& name : descriptor->GetAllPropertyNames())
    {
        const cProperty* property = descriptor->FindProperty(name);
        if (property == nullptr)
            continue;
        // Only owning kinds are followed; an object held by a reference property is not added.
        if (property->GetKind() == kPropertyObjectPtr)
        {
            cObject* owned = property->GetObjectPtr(this);
            if (owned != nullptr && !visited.Contains(owned))
                total += owned->GetTotalSize(visited);
        }
        else if (property->GetKind() == kPropertyObjectPtrList)
        {
            const int32_t count = property->GetCount(this);
            for (int32_t i = 0; i < count; ++i)
            {
                cObject* owned = property->GetAt(this, i);
                if (owned != nullptr && !visited.Contains(owned))
                    total += owned->GetTotalSize(visited);
            }
        }
    }
    return total;
}

cObject* CloneObject(uint32_t flags, cObject* object)
{
    return object != nullptr ? object->Clone(flags) : nullptr;
}

// The root has no base. It is not offered as creatable, yet CreateInstance still makes a bare cObject.
QV_DEFINE_DESCRIPTOR(cObject, void, InstanceOnly)
