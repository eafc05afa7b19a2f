/*
 * Turns messages into bytes and back, and copies them in memory. A message is its class id, then
 * its property values in the descriptor's name order, then any extra data; neither names nor kinds
 * are sent, so both peers need the same class descriptions. Writing goes through WriteTo and
 * WriteNetworkObject. ReadNetworkMessage makes an object from the id and lets it read itself.
 * Lists hold whole objects, so both directions recurse. Errors gather in the reader or writer,
 * whose state is checked at the end.
 */
#include "Libs/Net/NetworkMessage.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"

namespace
{
using Network::cByteReader;
using Network::cByteWriter;

// The attribute's presence is enough; its value is not looked at.
bool IsTransient(const cProperty& property)
{
    return property.GetAttribute(kAttributeTransient) != nullptr;
}

// The property walk shared by every encoding: the class's names in order, transient ones left out.
template <typename TVisit>
void ForEachSentProperty(cClassDescriptor* descriptor, TVisit&& visit)
{
    // This order is the order on the wire. Reader and writer both walk it here, so a property left
    // out is left out on both sides.
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        cProperty* property = descriptor->FindProperty(names[i]);
        if (property != nullptr && !IsTransient(*property))
            visit(*property);
    }
}

// What a property of a plain object (not a message) writes; a message's own WriteProperty does the same.
bool WriteValue(cByteWriter& writer, cObject& object, cProperty& property)
{
    // Each kind must write just what cNetworkMessage::ReadProperty reads for it. A change to one
    // needs the same change in the other, or the values after it are read from the wrong place.
    switch (property.GetKind())
    {
    case kPropertyString:
        return writer.WriteString(property.GetString(&object));
    case kPropertyBool:
        return writer.WriteU8(property.GetBool(&object) ? 1 : 0);
    case kPropertyInt:
        // The bit pattern is sent, so a negative number survives: -1 goes as 0xFFFFFFFF.
        return writer.WriteU32(uint32_t(property.GetInt(&object)));
    case kPropertyFloat:
        return writer.WriteF32(property.GetFloat(&object));
    case kPropertyVec2:
    {
        const tVec2 value = property.GetVec2(&object);
        return writer.WriteF32(value.x) && writer.WriteF32(value.y);
    }
    case kPropertyVec3:
    {
        const tVec3 value = property.GetVec3(&object);
        return writer.WriteF32(value.x) && writer.WriteF32(value.y) && writer.WriteF32(value.z);
    }
    case kPropertyColor:
        return writer.WriteU32(property.GetColor(&object));
    case kPropertyObjectPtrList:
    {
        // The count goes first, then each element as a whole object with its own class id. Two
        // elements without properties or extra data take 12 bytes: 4 for the count and 4 for each
        // id.
        const int32_t count = property.GetCount(&object);
        if (!writer.WriteU32(uint32_t(count)))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            cObject* element = property.GetAt(&object, i);
            // An empty slot has no class to name; it goes as the bare message class, which reads back
            // as an object without properties.
            if (element == nullptr)
            {
                if (!writer.WriteU32(cNetworkMessage::GetClassDescriptor()->GetClassId()))
                    return false;
            }
            else if (!WriteNetworkObject(writer, *element))
                return false;
        }
        return true;
    }
    case kPropertyQuat:
    {
        const tQuat value = property.GetQuat(&object);
        return writer.WriteF32(value.x) && writer.WriteF32(value.y) && writer.WriteF32(value.z) &&
               writer.WriteF32(value.w);
    }
    default:
        // A kind without an encoding, such as a single object pointer, writes nothing.
        // ReadProperty takes nothing for it either, so the two stay in step, and WriteTo does not
        // treat it as an error.
        return false;
    }
}

// True when an element of that class may stand in the list property.
bool FitsList(const cProperty& property, const cObject& element)
{
    // Without the attribute every message fits. An attribute that names no class lets nothing in.
    const auto* required = dynamic_cast<const cClassAttribute*>(property.GetAttribute(kAttributeRequiredClass));
    if (required == nullptr)
        return true;
    const cClassDescriptor* wanted = required->GetClass();
    return wanted != nullptr && element.GetDescriptor()->IsKindOf(wanted);
}

bool ReadList(cByteReader& reader, cObject& object, cProperty& property)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return false;
    // Every element takes at least its class id: a larger count cannot be in the payload.
    if (count > reader.GetLeft() / 4)
    {
        // With 10 bytes left, 10 / 4 allows 2 elements; a count of 3 is refused before any element
        // is made.
        reader.Fail();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        cNetworkMessage* element = ReadNetworkMessage(reader);
        // The reader is already marked as failed by the nested read.
        if (element == nullptr)
            return false;
        if (!FitsList(property, *element) || !property.Insert(&object, element, -1))
        {
            // The list has not taken the element, so its reference is dropped here.
            element->Release();
            reader.Fail();
            return false;
        }
    }
    return true;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cNetworkMessage, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cGameMessage, cNetworkMessage, Creatable)

void cNetworkMessage::ReadExtra(cByteReader&) {}

// A class that writes extra data must read the same bytes back in ReadExtra, or whatever follows
// the message in a list is read from the wrong place.
void cNetworkMessage::WriteExtra(cByteWriter&) {}

bool cNetworkMessage::AcceptFrom(int32_t)
{
    return true;
}

void cNetworkMessage::OnAddRef() {}

void cNetworkMessage::OnRelease() {}

void cNetworkMessage::InitFrom(cNetworkMessage& other)
{
    // The copy starts with one reference of its own, however many holders the other message has.
    m_RefCount = 1;
    other.CopyPropertiesTo(0, this);
}

bool cNetworkMessage::ReadProperty(cByteReader& reader, cProperty& property)
{
    switch (property.GetKind())
    {
    case kPropertyString:
    {
        cString value;
        // The comma expression sets the property only after a full read and then yields true. The
        // other kinds work alike, so a vector cut off halfway is never stored.
        return reader.ReadString(value) && (property.SetString(this, value), true);
    }
    case kPropertyBool:
    {
        uint8_t value = 0;
        return reader.ReadU8(value) && (property.SetBool(this, value != 0), true);
    }
    case kPropertyInt:
    {
        int32_t value = 0;
        return reader.ReadI32(value) && (property.SetInt(this, value), true);
    }
    case kPropertyFloat:
    {
        float value = 0.0f;
        return reader.ReadF32(value) && (property.SetFloat(this, value), true);
    }
    case kPropertyVec2:
    {
        tVec2 value;
        return reader.ReadF32(value.x) && reader.ReadF32(value.y) && (property.SetVec2(this, value), true);
    }
    case kPropertyVec3:
    {
        tVec3 value;
        return reader.ReadF32(value.x) && reader.ReadF32(value.y) && reader.ReadF32(value.z) &&
               (property.SetVec3(this, value), true);
    }
    case kPropertyColor:
    {
        uint32_t value = 0;
        return reader.ReadU32(value) && (property.SetColor(this, value), true);
    }
    case kPropertyObjectPtrList:
        return ReadList(reader, *this, property);
    case kPropertyQuat:
    {
        tQuat value;
        return reader.ReadF32(value.x) && reader.ReadF32(value.y) && reader.ReadF32(value.z) &&
               reader.ReadF32(value.w) && (property.SetQuat(this, value), true);
    }
    default:
        return false;
    }
}

bool cNetworkMessage::WriteProperty(cByteWriter& writer, cProperty& property)
{
    return WriteValue(writer, *this, property);
}

void cNetworkMessage::AddRef()
{
    // The hook runs before the count changes, here and in Release, so on the last release it still
    // finds the object whole.
    OnAddRef();
    ++m_RefCount;
}

bool cNetworkMessage::Release()
{
    OnRelease();
    if (--m_RefCount > 0)
        return false;
    Delete();
    // True tells the caller that the object is gone and its pointer must not be used again.
    return true;
}

uint32_t cNetworkMessage::GetClassId() const
{
    return GetDescriptor()->GetClassId();
}

bool cNetworkMessage::WriteTo(cByteWriter& writer)
{
    cClassDescriptor* descriptor = GetDescriptor();
    // ReadFrom does not read the id back: ReadNetworkMessage takes it first, to know which class
    // to make.
    writer.WriteU32(descriptor->GetClassId());
    ForEachSentProperty(descriptor, [&](cProperty& property) { WriteProperty(writer, property); });
    WriteExtra(writer);
    // The results of the single writes are not checked on the way; the writer's overflow state
    // answers for all of them.
    return !writer.HasOverflowed();
}

bool cNetworkMessage::ReadFrom(cByteReader& reader)
{
    ForEachSentProperty(GetDescriptor(), [&](cProperty& property) {
        // The walk cannot be broken off, so after a failure the remaining properties are passed
        // over and keep their initial values.
        if (!reader.HasFailed())
            ReadProperty(reader, property);
    });
    return !reader.HasFailed();
}

void cGameMessage::Execute() {}

void cGameMessage::OnExecuted() {}

// Gives every string property a buffer of its own, going down into owned objects and list
// elements. Unlike the walk for sending, it includes transient properties, because a copy in
// memory may carry them too.
void UnshareStrings(cObject& object)
{
    cClassDescriptor* descriptor = object.GetDescriptor();
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        const cProperty* property = descriptor->FindProperty(names[i]);
        if (property == nullptr)
            continue;
        switch (property->GetKind())
        {
        case kPropertyString:
        {
            const cString value = property->GetString(&object);
            // The empty string's buffer is never counted.
            if (!value.IsEmpty())
                property->SetString(&object, cString(value.GetText(), value.GetLength()));
            break;
        }
        case kPropertyObjectPtr:
            // A pointer marked as shared refers to an object that is not this one's own, so its
            // strings are left alone.
            if (cObject* owned = property->GetObjectPtr(&object);
                owned != nullptr && property->GetAttribute(kAttributeSharedPointer) == nullptr)
                UnshareStrings(*owned);
            break;
        case kPropertyObjectPtrList:
            for (int32_t k = 0, count = property->GetCount(&object); k < count; ++k)
                if (cObject* element = property->GetAt(&object, k))
                    UnshareStrings(*element);
            break;
        default:
            break;
        }
    }
}

cNetworkMessage* CopyMessage(cNetworkMessage& message)
{
    // Made through the descriptor, so the copy has the message's real class, not just the base.
    cObject* made = message.GetDescriptor()->CreateInstance();
    auto* copy = dynamic_cast<cNetworkMessage*>(made);
    if (copy == nullptr)
    {
        // An object that is no message has no Release to call, so it is destroyed directly.
        if (made != nullptr)
            made->Destroy();
        return nullptr;
    }
    copy->InitFrom(message);
    UnshareStrings(*copy);
    // The caller holds the copy's single reference and must release it.
    return copy;
}

cNetworkMessage* ReadNetworkMessage(cByteReader& reader)
{
    uint32_t classId = 0;
    // The outermost message is read at depth 0 and each nested list adds one, so the limit keeps a
    // deeply nested payload from using up the stack.
    if (reader.Depth >= cNetworkMessage::kMaxMessageDepth || !reader.ReadU32(classId))
    {
        reader.Fail();
        return nullptr;
    }
    // Only a class that is a creatable kind of message may be made from a peer's number.
    cClassDescriptor* descriptor = cClassRegistry::GetClassById(classId);
    if (descriptor == nullptr || !descriptor->IsCreatable() ||
        !descriptor->IsKindOf(cNetworkMessage::GetClassDescriptor()))
    {
        reader.Fail();
        return nullptr;
    }
    cObject* object = descriptor->CreateInstance();
    if (object == nullptr)
    {
        reader.Fail();
        return nullptr;
    }
    // The descriptor is a kind of the message class, so its objects derive from it.
    auto* message = static_cast<cNetworkMessage*>(object);
    ++reader.Depth;
    message->ReadFrom(reader);
    if (!reader.HasFailed())
        message->ReadExtra(reader);
    // Lowered before the failure check, so both ways out leave the depth as it was on entry.
    --reader.Depth;
    if (reader.HasFailed())
    {
        // The caller gets null and never sees a message that was only partly read.
        message->Release();
        return nullptr;
    }
    return message;
}

cNetworkMessage* ReadNetworkMessage(const uint8_t*& cursor, const uint8_t* end)
{
    cByteReader reader(cursor, end);
    cNetworkMessage* message = ReadNetworkMessage(reader);
    // The cursor moves after a failure too, so the caller must look at the result before reading
    // on.
    cursor = reader.GetPosition();
    return message;
}

bool WriteNetworkObject(cByteWriter& writer, cObject& object)
{
    // A descriptor that is a kind of the message class belongs to a class derived from it.
    cClassDescriptor* descriptor = object.GetDescriptor();
    if (descriptor->IsKindOf(cNetworkMessage::GetClassDescriptor()))
        return static_cast<cNetworkMessage&>(object).WriteTo(writer);
    writer.WriteU32(descriptor->GetClassId());
    // A plain object has no WriteExtra, so its property values end it.
    ForEachSentProperty(descriptor, [&](cProperty& property) { WriteValue(writer, object, property); });
    return !writer.HasOverflowed();
}
