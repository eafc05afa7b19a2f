// Message classes of the tests, fuzz targets and benchmarks: one property of every value kind, lists
// of any message and of one class, a transient value, an extra payload, an empty and an abstract
// class. Header-only, so that each program includes it once.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Net/NetworkMessage.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"

namespace QvNetTest
{
// The smallest message with content, one int. The tests tell messages apart by this value, and the
// delayed queue uses it as the key.
class cSamplePart : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSamplePart)
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cSamplePart::GetValue, &cSamplePart::SetValue>("Value"));
    }

private:
    int32_t m_Value = 0;
};

// Carries a string and no int, so it differs from cSamplePart in both its class and the kind of
// its property. A list of cSamplePart cannot take it, while a list of cNetworkMessage can.
class cOtherPart : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cOtherPart)
    const cString& GetLabel() const { return m_Label; }
    virtual void SetLabel(const cString& label) { m_Label = label; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitString<&cOtherPart::GetLabel, &cOtherPart::SetLabel>("Label"));
    }

private:
    cString m_Label;
};

// Owns its elements; Insert takes any element its parameter type accepts.
template <typename T>
class tPartList
{
public:
    tPartList() = default;
    // A copy would hold the same raw pointers, and both destructors would release them. This also
    // keeps a cSampleMessage from being copied, as it holds two such lists.
    tPartList(const tPartList&) = delete;
    ~tPartList() { Clear(); }
    int32_t Count() const { return int32_t(m_Items.size()); }
    // The pointer is borrowed: no reference is added, so it lasts as long as the element stays in
    // the list. The index is not checked here, nor in RemoveAt and Swap, so callers keep it within
    // 0 and Count() - 1.
    T* At(int32_t i) const { return m_Items[size_t(i)]; }
    // Takes over the caller's reference without adding one. An index outside the list appends:
    // with three elements, -1 and 3 both put the item last, while 1 puts it second and moves the
    // rest up.
    void Insert(T* item, int32_t index)
    {
        if (index < 0 || index >= Count())
            m_Items.push_back(item);
        else
            m_Items.insert(m_Items.begin() + index, item);
    }
    // The element is released while its pointer is still in the vector, then the slot is closed,
    // so later elements move down by one index.
    void RemoveAt(int32_t index)
    {
        m_Items[size_t(index)]->Release();
        m_Items.erase(m_Items.begin() + index);
    }
    void Swap(int32_t i, int32_t j) { std::swap(m_Items[size_t(i)], m_Items[size_t(j)]); }
    // Releases the one reference held for each element before the pointers are forgotten. The
    // destructor relies on this, and the list can be filled again afterwards.
    void Clear()
    {
        for (T* item : m_Items)
            item->Release();
        m_Items.clear();
    }

private:
    // Each pointer stands for one reference that this list must release exactly once, in RemoveAt
    // or Clear. Swap just exchanges places and leaves the references as they are.
    std::vector<T*> m_Items;
};

// Each property is a getter and setter pair that DescribeClass binds by member pointer, so a
// changed signature here must still suit the Init call below. The two lists show the difference in
// element type: Parts takes any network message, Typed takes cSamplePart and classes derived from
// it.
class cSampleMessage : public cGameMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cSampleMessage)

    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& value) { m_Name = value; }
    bool GetFlag() const { return m_Flag; }
    virtual void SetFlag(bool value) { m_Flag = value; }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t value) { m_Count = value; }
    float GetRatio() const { return m_Ratio; }
    virtual void SetRatio(float value) { m_Ratio = value; }
    tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(const tVec2& value) { m_Offset = value; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& value) { m_Position = value; }
    uint32_t GetTint() const { return m_Tint; }
    virtual void SetTint(const uint32_t& value) { m_Tint = value; }
    int32_t GetPartCount() const { return m_Parts.Count(); }
    cNetworkMessage* GetPart(int32_t i) const { return m_Parts.At(i); }
    virtual void InsertPart(cNetworkMessage* part, int32_t index) { m_Parts.Insert(part, index); }
    virtual void RemovePart(int32_t index) { m_Parts.RemoveAt(index); }
    void SwapParts(int32_t i, int32_t j) { m_Parts.Swap(i, j); }
    tQuat GetTurn() const { return m_Turn; }
    virtual void SetTurn(const tQuat& value) { m_Turn = value; }
    int32_t GetLocal() const { return m_Local; }
    virtual void SetLocal(int32_t value) { m_Local = value; }
    // Returns the address of the member itself, not a copy, so a caller can also change the
    // reference through it without going through SetTarget.
    tObjectRef<cReferencedObject>* GetTarget() { return &m_Target; }
    virtual void SetTarget(const tObjectRef<cReferencedObject>& target) { m_Target = target; }
    int32_t GetTypedCount() const { return m_Typed.Count(); }
    cSamplePart* GetTyped(int32_t i) const { return m_Typed.At(i); }
    virtual void InsertTyped(cSamplePart* part, int32_t index) { m_Typed.Insert(part, index); }
    virtual void RemoveTyped(int32_t index) { m_Typed.RemoveAt(index); }
    void SwapTyped(int32_t i, int32_t j) { m_Typed.Swap(i, j); }

    // A member becomes a property just by being added here; a new field without a line in this
    // method stays unknown to the descriptor.
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cSampleMessage;
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitBool<&T::GetFlag, &T::SetFlag>("Flag"));
        d.AddProperty(cProperty::InitInt<&T::GetCount, &T::SetCount>("Count"));
        d.AddProperty(cProperty::InitFloat<&T::GetRatio, &T::SetRatio>("Ratio"));
        d.AddProperty(cProperty::InitVec2<&T::GetOffset, &T::SetOffset>("Offset"));
        d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
        d.AddProperty(cProperty::InitColor<&T::GetTint, &T::SetTint>("Tint"));
        d.AddProperty(cProperty::InitObjectPtrList<&T::GetPartCount, &T::GetPart, &T::InsertPart, &T::RemovePart,
                                                   &T::SwapParts>("Parts"));
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        // AddProperty returns the property, which lets the transient attribute be set in the same
        // statement. Local is the one property here that carries it.
        d.AddProperty(cProperty::InitInt<&T::GetLocal, &T::SetLocal>("Local"))
            ->SetAttribute(kAttributeTransient, new cAttribute);
        d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
        d.AddProperty(cProperty::InitObjectPtrList<&T::GetTypedCount, &T::GetTyped, &T::InsertTyped, &T::RemoveTyped,
                                                   &T::SwapTyped>("Typed"));
    }

private:
    cString m_Name;
    bool m_Flag = false;
    int32_t m_Count = 0;
    float m_Ratio = 0.0f;
    tVec2 m_Offset;
    tVec3 m_Position;
    uint32_t m_Tint = 0;
    tPartList<cNetworkMessage> m_Parts;
    tQuat m_Turn;
    // Starts at 7 rather than zero, so a value left alone can be told from one that was
    // overwritten with zero.
    int32_t m_Local = 7;
    tObjectRef<cReferencedObject> m_Target;
    tPartList<cSamplePart> m_Typed;
};

// No properties: its encoding is its class id alone.
class cEmptyMessage : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cEmptyMessage)
};

// Can be constructed in C++ like the others; what sets it apart is its descriptor, registered
// below as NotCreatable.
class cAbstractMessage : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cAbstractMessage)
};

// An extra payload after the properties: a u32 byte count, then the bytes.
class cExtraMessage : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(cExtraMessage)
    static constexpr uint32_t kMaxBlob = 1024;

    // The count comes from the data, so it is checked before Blob grows. A count of 2000 is
    // refused for passing kMaxBlob even if 2000 bytes follow, and a count of 10 with 6 bytes left
    // is refused for the missing data. On refusal Blob keeps its old content.
    void ReadExtra(Network::cByteReader& reader) override
    {
        uint32_t count = 0;
        if (!reader.ReadU32(count) || count > kMaxBlob || count > reader.GetLeft())
        {
            // The method returns nothing, so the reader's failed state is what tells the caller.
            reader.Fail();
            return;
        }
        Blob.resize(count);
        reader.ReadBytes(Blob.data(), count);
    }
    // Mirrors ReadExtra field by field, so the two must change together. Blob has to stay within
    // kMaxBlob bytes for ReadExtra to accept the result.
    void WriteExtra(Network::cByteWriter& writer) override
    {
        writer.WriteU32(uint32_t(Blob.size()));
        writer.WriteBytes(Blob.data(), Blob.size());
    }

    std::vector<uint8_t> Blob;
};

// The template arguments name the class, its base and whether it can be created; the base must
// agree with the C++ declaration. The functions stand after the classes and are inline, because a
// header may be included in more than one source file.
inline cClassDescriptor* cSamplePart::GetClassDescriptor()
{
    return tClassDescriptor<cSamplePart, cNetworkMessage, eClassCreation::Creatable>::Get("cSamplePart",
                                                                                         &cSamplePart::DescribeClass);
}
inline cClassDescriptor* cOtherPart::GetClassDescriptor()
{
    return tClassDescriptor<cOtherPart, cNetworkMessage, eClassCreation::Creatable>::Get("cOtherPart",
                                                                                        &cOtherPart::DescribeClass);
}
// The base is cGameMessage, not cNetworkMessage as for the other classes here.
inline cClassDescriptor* cSampleMessage::GetClassDescriptor()
{
    return tClassDescriptor<cSampleMessage, cGameMessage, eClassCreation::Creatable>::Get(
        "cSampleMessage", &cSampleMessage::DescribeClass);
}
// No describe function is passed, as the class adds no properties of its own.
inline cClassDescriptor* cEmptyMessage::GetClassDescriptor()
{
    return tClassDescriptor<cEmptyMessage, cNetworkMessage, eClassCreation::Creatable>::Get("cEmptyMessage");
}
inline cClassDescriptor* cAbstractMessage::GetClassDescriptor()
{
    return tClassDescriptor<cAbstractMessage, cNetworkMessage, eClassCreation::NotCreatable>::Get("cAbstractMessage");
}
// Blob is not a property and the descriptor gets no describe function: the bytes travel through
// ReadExtra and WriteExtra alone.
inline cClassDescriptor* cExtraMessage::GetClassDescriptor()
{
    return tClassDescriptor<cExtraMessage, cNetworkMessage, eClassCreation::Creatable>::Get("cExtraMessage");
}

// After the object and network libraries' lists.
inline void RegisterSampleMessages()
{
    // The names returned are not used; the calls count for what they do to the descriptors. A
    // class added to this header needs its own entry in this list.
    for (cClassDescriptor* descriptor :
         {cSamplePart::GetClassDescriptor(), cOtherPart::GetClassDescriptor(), cSampleMessage::GetClassDescriptor(),
          cEmptyMessage::GetClassDescriptor(), cAbstractMessage::GetClassDescriptor(),
          cExtraMessage::GetClassDescriptor()})
        descriptor->GetAllPropertyNames();
}

// The encoding of a message as a byte string.
inline std::vector<uint8_t> Encode(cNetworkMessage& message)
{
    // The writer gets the bounds of a fixed 64 KiB buffer, so the encoding has to fit in 65536
    // bytes. The buffer is then cut to the length written. The message is not released here and
    // stays the caller's.
    std::vector<uint8_t> bytes(65536);
    Network::cByteWriter writer(bytes.data(), bytes.data() + bytes.size());
    message.WriteTo(writer);
    bytes.resize(writer.GetWritten());
    return bytes;
}
} // namespace QvNetTest
