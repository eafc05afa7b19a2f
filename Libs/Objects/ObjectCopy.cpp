/*
 * Moves values between two reflected objects one property at a time, and recurses wherever a
 * property owns other objects. CloneByProperties makes an empty instance and has the object fill
 * it; CopyObjectProperties pairs the properties of both classes, and CopyPropertyValue picks the
 * transfer by kind. Owned objects come back into these functions through CloneObject or
 * CopyPropertiesTo, so the call depth follows the depth of ownership. The g_Copying chain is
 * shared by all these nested calls and is what ends a cycle; nothing locks it.
 */
#include "Libs/Objects/ObjectCopy.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// The sources whose properties are being copied now, innermost first.
const cObjectWalkStep* g_Copying = nullptr;

void ReportSelfOwnership(const cObject& object, const char* operation)
{
    cString text;
    text.Format("%s::%s: the object owns itself through its properties; the inner copy is left out\n",
                object.GetDescriptor()->GetName().GetText(), operation);
    Platform::DebugOutput(text.GetText());
}

// Only the presence of the attribute counts; what it holds is not read.
bool HasAttribute(const cProperty& property, int32_t kind)
{
    return property.GetAttribute(kind) != nullptr;
}

// The destination takes the clone, or the clone goes: a setter that refuses it leaves nobody owning it.
void DestroyUnowned(cObject* copy, bool taken)
{
    // A null copy needs no cleaning up, whether or not the destination accepted it.
    if (!taken && copy != nullptr)
        copy->Destroy();
}

// The source property's attributes choose between sharing, filling in place and cloning. Sharing
// is tested first, so it wins where a property carries both marks.
void CopyOwnedObject(uint32_t flags, cObject* source, cObject* destination, const cProperty& from, const cProperty& to)
{
    cObject* owned = from.GetObjectPtr(source);
    if (HasAttribute(from, kAttributeSharedPointer))
    {
        // Both objects now point at the same one. A refusal by the setter is ignored here: nothing
        // was cloned, so there is nothing to destroy.
        to.SetObjectPtr(destination, owned);
        return;
    }
    if (HasAttribute(from, kAttributeFillInPlace))
    {
        cObject* existing = to.GetObjectPtr(destination);
        // Filling in place needs an object on both sides. If either is null the destination keeps
        // what it has: nothing is created and nothing is cleared.
        if (owned != nullptr && existing != nullptr)
            owned->CopyPropertiesTo(flags, existing);
        return;
    }
    cObject* copy = CloneObject(flags, owned);
    DestroyUnowned(copy, to.SetObjectPtr(destination, copy));
}

void CopyOwnedList(uint32_t flags, cObject* source, cObject* destination, const cProperty& from, const cProperty& to)
{
    if (HasAttribute(from, kAttributeFillInPlace))
    {
        const int32_t sourceCount = from.GetCount(source);
        const int32_t destinationCount = to.GetCount(destination);
        // Elements are paired by position and the list keeps its length. With 5 elements in the
        // source and 3 in the destination, the first 3 are filled and the other 2 are not copied;
        // with 3 and 5, the last 2 stay as they were.
        const int32_t count = sourceCount < destinationCount ? sourceCount : destinationCount;
        for (int32_t i = 0; i < count; ++i)
        {
            cObject* element = from.GetAt(source, i);
            cObject* existing = to.GetAt(destination, i);
            if (element != nullptr && existing != nullptr)
                element->CopyPropertiesTo(flags, existing);
        }
        return;
    }
    // A list whose removal fails or removes nothing would loop for ever: it keeps what it has.
    for (int32_t count = to.GetCount(destination); count > 0;)
    {
        if (!to.RemoveAt(destination, 0))
            return;
        // The count is read again because a true from cProperty::RemoveAt only says that the index
        // was valid and the accessor was called. From 3 elements the loop goes on if 2 are left,
        // but gives up if there are still 3, and then no clones are added either.
        const int32_t left = to.GetCount(destination);
        if (left >= count)
            return;
        count = left;
    }
    const int32_t count = from.GetCount(source);
    for (int32_t i = 0; i < count; ++i)
    {
        cObject* copy = CloneObject(flags, from.GetAt(source, i));
        // Index -1 appends, which keeps the source's order. A clone the list refuses is destroyed
        // at once.
        DestroyUnowned(copy, to.Insert(destination, copy, -1));
    }
}

// Limits and ranges, then the keys in order; the destination's user word stays.
template <typename TKeyed>
void CopyKeyed(const TKeyed* from, TKeyed* to)
{
    // Copying keys onto themselves has to stop here: the SetCount(0) below would empty the source
    // before it is read. Null arrives when a property's accessor failed.
    if (from == nullptr || to == nullptr || from == to)
        return;
    to->MinFrameLimit = from->MinFrameLimit;
    to->MaxFrameLimit = from->MaxFrameLimit;
    to->MinValueLimit = from->MinValueLimit;
    to->MaxValueLimit = from->MaxValueLimit;
    to->MinFrameRange = from->MinFrameRange;
    to->MaxFrameRange = from->MaxFrameRange;
    to->MinValueRange = from->MinValueRange;
    to->MaxValueRange = from->MaxValueRange;
    to->Keys.SetCount(0);
    for (const auto& key : from->Keys)
        to->Keys.Add(key);
}
} // namespace

cObject* CloneByProperties(uint32_t flags, cObject& object)
{
    // Tested before the instance is created, so an inner clone is null and not an empty object. If
    // A owns B and B owns A, cloning A enters A, then B, and meets A again: the copy of B is then
    // given null in place of A.
    if (cObjectWalkStep::IsVisiting(g_Copying, &object))
    {
        ReportSelfOwnership(object, "Clone");
        return nullptr;
    }
    cObject* copy = object.GetDescriptor()->CreateInstance();
    if (copy != nullptr)
        object.CopyPropertiesTo(flags, copy);
    return copy;
}

void CopyObjectProperties(uint32_t flags, cObject& source, cObject& destination)
{
    if (&source == &destination)
        return;
    if (cObjectWalkStep::IsVisiting(g_Copying, &source))
    {
        ReportSelfOwnership(source, "CopyPropertiesTo");
        return;
    }
    // The source joins the chain only after the test above, which would otherwise find the source
    // itself and copy nothing.
    const cObjectWalkStep step(g_Copying, &source);
    cClassDescriptor* from = source.GetDescriptor();
    const cClassDescriptor* to = destination.GetDescriptor();
    for (const cString& name : from->GetAllPropertyNames())
    {
        const cProperty* sourceProperty = from->FindProperty(name);
        const cProperty* destinationProperty = to->FindProperty(name);
        // A property missing from the destination's class, or of another kind there, is passed
        // over without a report, so objects of different classes can exchange what they share.
        if (sourceProperty == nullptr || destinationProperty == nullptr ||
            sourceProperty->GetKind() != destinationProperty->GetKind())
            continue;
        CopyPropertyValue(flags, &source, &destination, *sourceProperty, *destinationProperty);
    }
}

void CopyPropertyValue(uint32_t flags, cObject* source, cObject* destination, const cProperty& sourceProperty,
                       const cProperty& destinationProperty)
{
    // The mark is looked up on the source's property only; the same mark on the destination's
    // property has no effect.
    if (source == nullptr || destination == nullptr || source == destination ||
        HasAttribute(sourceProperty, kAttributeNotCopied))
        return;
    const cProperty& from = sourceProperty;
    const cProperty& to = destinationProperty;
    // The destination's kind is not tested here. Were it different, the setter would find no
    // matching accessor, report it and write nothing.
    switch (from.GetKind())
    {
    case kPropertyString: to.SetString(destination, from.GetString(source)); break;
    case kPropertyBool: to.SetBool(destination, from.GetBool(source)); break;
    case kPropertyInt: to.SetInt(destination, from.GetInt(source)); break;
    case kPropertyFloat: to.SetFloat(destination, from.GetFloat(source)); break;
    case kPropertyVec2: to.SetVec2(destination, from.GetVec2(source)); break;
    case kPropertyVec3: to.SetVec3(destination, from.GetVec3(source)); break;
    case kPropertyColor: to.SetColor(destination, from.GetColor(source)); break;
    case kPropertyQuat: to.SetQuat(destination, from.GetQuat(source)); break;
    case kPropertyObjectPtr: CopyOwnedObject(flags, source, destination, from, to); break;
    case kPropertyObjectPtrList: CopyOwnedList(flags, source, destination, from, to); break;
    case kPropertyObjectRef:
        if (const tObjectRef<>* reference = from.GetObjectRef(source))
            to.SetObjectRef(destination, *reference);
        break;
    // The keyed getters hand out the objects' own key storage, so CopyKeyed writes straight into
    // the destination and no setter runs.
    case kPropertyKeyedArgb: CopyKeyed(from.GetKeyedArgb(source), to.GetKeyedArgb(destination)); break;
    case kPropertyKeyedArgbF: CopyKeyed(from.GetKeyedArgbF(source), to.GetKeyedArgbF(destination)); break;
    case kPropertyKeyedBool: CopyKeyed(from.GetKeyedBool(source), to.GetKeyedBool(destination)); break;
    case kPropertyKeyedFloat: CopyKeyed(from.GetKeyedFloat(source), to.GetKeyedFloat(destination)); break;
    case kPropertyKeyedInt: CopyKeyed(from.GetKeyedInt(source), to.GetKeyedInt(destination)); break;
    case kPropertyKeyedVec2: CopyKeyed(from.GetKeyedVec2(source), to.GetKeyedVec2(destination)); break;
    case kPropertyKeyedVec3: CopyKeyed(from.GetKeyedVec3(source), to.GetKeyedVec3(destination)); break;
    default: break; // lists of tracked references are left as they are, and so are unknown kinds
    }
}
