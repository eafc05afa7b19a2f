/*
 * Folds an object's property values into one 32-bit sum that depends on both the values and their
 * order. ComputeChecksum walks the property names, GetPropertyChecksum reduces each value
 * according to its kind, and owned objects lead back into the walk through their own GetChecksum.
 * References add only the target's string id, not its contents. Nested calls share the chain in
 * g_Summing, which ends cycles.
 */
#include "Libs/Objects/ObjectChecksum.h"

#include <bit>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ValueConversion.h"

namespace
{
// The objects being summed now, innermost first.
const cObjectWalkStep* g_Summing = nullptr;

// The lowest bit wraps to the top, so none is lost: 6 becomes 3, and 1 becomes 0x80000000.
constexpr uint32_t RotateRight(uint32_t h)
{
    return (h >> 1) | (h << 31);
}

// Takes the exact bit pattern, so 0.0 and -0.0 give different sums although they compare equal.
uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// Only identified objects have a text identity that is the same on every peer.
const cIdentifiedObject* IdentifiedTarget(const tObjectRef<>* reference)
{
    return reference != nullptr ? dynamic_cast<const cIdentifiedObject*>(reference->Get()) : nullptr;
}

// An empty reference and a target without a string identity both give 0.
uint32_t TargetChecksum(const tObjectRef<>* reference)
{
    const cIdentifiedObject* target = IdentifiedTarget(reference);
    return target != nullptr ? GetTextChecksum(target->GetStringID()) : 0;
}

uint32_t ClassIdOf(const cObject& object)
{
    return object.GetDescriptor()->GetClassId();
}

uint32_t OwnedListChecksum(const cProperty& property, cObject* object)
{
    uint32_t h = 0;
    // The count is read again after each element.
    for (int32_t i = 0; i < property.GetCount(object); ++i)
    {
        cObject* element = property.GetAt(object, i);
        if (element == nullptr)
            continue;
        // The position counts even after skipped nulls: an element of class id 5 contributes 5 in
        // first place but 10 when a null precedes it.
        const uint32_t t = (ClassIdOf(*element) * uint32_t(i + 1)) ^ RotateRight(h);
        h = element->GetChecksum() ^ RotateRight(t);
    }
    return h;
}

uint32_t ReferenceListChecksum(const cProperty& property, cObject* object)
{
    uint32_t h = 0;
    for (int32_t i = 0; i < property.GetCount(object); ++i)
    {
        // Unlike in the owned list, a skipped entry leaves no trace, so a null followed by X sums
        // the same as X alone.
        if (const cIdentifiedObject* target = IdentifiedTarget(property.GetRefAt(object, i)))
            h = RotateRight(h) ^ GetTextChecksum(target->GetStringID());
    }
    return h;
}
} // namespace

uint32_t GetTextChecksum(const cString& text)
{
    uint32_t x = 0;
    const char* bytes = text.GetText();
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        // Bytes 128-255 widen as signed values (0xFFFFFF80 to 0xFFFFFFFF): peers rely on it.
        const uint32_t b = uint32_t(int32_t(static_cast<signed char>(bytes[i])));
        // Bytes cycle through the four byte positions of the word. For "AB", x is 0x41 after the
        // first byte, rotates to 0x80000020, and XOR with 0x4200 gives 0x80004220.
        x = RotateRight(x) ^ (b << (8 * (i % 4)));
    }
    return x;
}

uint32_t GetPropertyChecksum(const cProperty& property, cObject* object)
{
    // Numbers and flags are weighted by the name's length plus one.
    const uint32_t n = uint32_t(property.GetName().GetLength()) + 1;
    switch (property.GetKind())
    {
    case kPropertyString: return GetTextChecksum(property.GetString(object));
    case kPropertyBool: return (property.GetBool(object) ? 1u : 0u) * n;
    // The unsigned product wraps: -1 under a five-letter name is multiplied by 6 and gives
    // 0xFFFFFFFA.
    case kPropertyInt: return uint32_t(property.GetInt(object)) * n;
    case kPropertyFloat: return Bits(property.GetFloat(object));
    case kPropertyVec2:
    {
        const tVec2 v = property.GetVec2(object);
        return RotateRight(Bits(v.x)) ^ Bits(v.y);
    }
    case kPropertyVec3:
    {
        const tVec3 v = property.GetVec3(object);
        return RotateRight(RotateRight(Bits(v.x)) ^ Bits(v.y)) ^ Bits(v.z);
    }
    case kPropertyColor: return ColorSwapRedBlue(property.GetColor(object));
    case kPropertyObjectPtr:
    {
        cObject* owned = property.GetObjectPtr(object);
        // Mixing in the class id keeps owned objects of different classes apart even when their
        // property sums are equal.
        return owned != nullptr ? owned->GetChecksum() ^ RotateRight(ClassIdOf(*owned)) : 0;
    }
    case kPropertyObjectPtrList: return OwnedListChecksum(property, object);
    case kPropertyQuat:
    {
        const tQuat q = property.GetQuat(object);
        return RotateRight(RotateRight(RotateRight(Bits(q.x)) ^ Bits(q.y)) ^ Bits(q.z)) ^ Bits(q.w);
    }
    case kPropertyObjectRef: return TargetChecksum(property.GetObjectRef(object));
    case kPropertyObjectRefList: return ReferenceListChecksum(property, object);
    default: return 0; // time-keyed values never enter the sum
    }
}

uint32_t ComputeChecksum(cObject* object, bool skipTransient)
{
    // Only objects still being summed further out give 0; one reached twice along separate
    // branches is summed both times.
    if (object == nullptr || cObjectWalkStep::IsVisiting(g_Summing, object))
        return 0;
    // Needs to be a named local: it stays on the chain until this function returns, covering all
    // nested calls below.
    const cObjectWalkStep step(g_Summing, object);
    cClassDescriptor* descriptor = object->GetDescriptor();
    uint32_t h = 0;
    for (const cString& name : descriptor->GetAllPropertyNames())
    {
        const cProperty* property = descriptor->FindProperty(name);
        if (property == nullptr || property->GetAttribute(kAttributeUnchecked) != nullptr ||
            (skipTransient && property->GetAttribute(kAttributeTransient) != nullptr))
            continue;
        // Rotating first makes order matter: values 4 then 3 give 1, while 3 then 4 give
        // 0x80000005. Properties skipped above do not rotate the sum, so they have no effect on
        // it.
        h = RotateRight(h) ^ GetPropertyChecksum(*property, object);
    }
    return h;
}
