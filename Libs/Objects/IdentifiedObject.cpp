/*
 * Gives objects a numeric id and a text id. Ordinary construction, copying and AssignNewId take
 * the number from one lazily made generator, which keeps a counter per class and puts the class id
 * above the serial. Ids set by hand go through Reserve, which leaves a floor under the counter
 * that SetCounter and SetCounters respect and ResetCounters removes. SetState is the exception: it
 * writes counters and floors back as they were saved.
 */
#include "Libs/Objects/IdentifiedObject.h"

#include <algorithm>
#include <iterator>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/DebugOutput.h"

namespace
{
cIdGenerator* g_IdGenerator = nullptr;

void DeleteIdGenerator()
{
    delete g_IdGenerator;
    // Nulling the pointer lets a later GetIdGenerator call make a new generator instead of using
    // the deleted one.
    g_IdGenerator = nullptr;
}
} // namespace

void cIdentifiedObject::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cIdentifiedObject::GetStringID, &cIdentifiedObject::SetStringID>("StringID"))
        ->SetAttribute(kAttributeNotCopied, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cIdentifiedObject, cReferencedObject, Creatable, &cIdentifiedObject::DescribeClass)

cIdentifiedObject::cIdentifiedObject() : m_Id(GetIdGenerator().NextId(*this)) {}

cIdentifiedObject::cIdentifiedObject(tNoId) : m_Id(cIdGenerator::kNoId) {}

cIdentifiedObject::cIdentifiedObject(const cIdentifiedObject& other)
    : cReferencedObject(other), m_Id(GetIdGenerator().NextId(*this))
{
}

// Assignment hands only the base part over: the target keeps both its number and its StringID.
cIdentifiedObject& cIdentifiedObject::operator=(const cIdentifiedObject& other)
{
    cReferencedObject::operator=(other);
    return *this;
}

cIdentifiedObject::~cIdentifiedObject() = default;

void cIdentifiedObject::SetId(uint32_t id)
{
    m_Id = id;
    GetIdGenerator().Reserve(id);
}

void cIdentifiedObject::SetStringID(const cString& text)
{
    m_StringId = text;
}

void cIdentifiedObject::AssignNewId()
{
    m_Id = GetIdGenerator().NextId(*this);
}

cIdGenerator::~cIdGenerator() = default;

bool cIdGenerator::HasCounter(const cClassDescriptor* descriptor) const
{
    return descriptor != nullptr && descriptor->GetClassId() < uint32_t(kClassCount);
}

uint32_t cIdGenerator::NextId(const cObject& object)
{
    const cClassDescriptor* descriptor = object.GetDescriptor();
    const uint32_t classId = descriptor->GetClassId();
    if (classId == 0)
        return kNoId;
    // A counter of 2097152 would spill into the class bits: (3 << 21) + 2097152 equals 4 << 21,
    // the first id of class 4. The range test comes first so that m_Counters is not indexed past
    // its end.
    if (classId >= uint32_t(kClassCount) || m_Counters[classId] >= kSerialCount)
    {
        // Without a counter (or with all serial numbers used) any id would collide with another
        // class's; report once and give none.
        // Class 0 takes no ids, so its flag serves the classes beyond the counters.
        const uint32_t flag = classId < uint32_t(kClassCount) ? classId : 0;
        if (!m_Reported[flag])
        {
            m_Reported[flag] = true;
            cString text;
            if (classId >= uint32_t(kClassCount))
                text.Format("cIdGenerator: class %s has id %u, beyond the %d classes that take ids\n",
                            descriptor->GetName().GetText(), classId, kClassCount);
            else
                text.Format("cIdGenerator: the %u ids of class %s are used up until its counter is reset\n",
                            kSerialCount, descriptor->GetName().GetText());
            Platform::DebugOutput(text.GetText());
        }
        return kNoId;
    }
    // Class 3 with its counter at 5 gets 6291456 + 5 = 6291461, and the counter is left at 6.
    return (classId << kSerialBits) + m_Counters[classId]++;
}

void cIdGenerator::Reserve(uint32_t id)
{
    const uint32_t classId = id >> kSerialBits;
    if (id == kNoId || classId >= uint32_t(kClassCount))
        return;
    // For id 6291461 the low 21 bits are 5, so next is 6 for class 3. Taking the maximum means a
    // lower id cannot pull a counter back.
    const uint32_t next = (id & (kSerialCount - 1)) + 1;
    m_Reserved[classId] = std::max(m_Reserved[classId], next);
    m_Counters[classId] = std::max(m_Counters[classId], next);
}

void cIdGenerator::ResetCounters(const cClassDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    for (const cClassDescriptor* derived : descriptor->GetDerivedClasses())
        ResetCounters(derived);
    // The reservation has to go first, because SetCounter raises its value to m_Reserved and would
    // otherwise not reach 0.
    if (HasCounter(descriptor))
        m_Reserved[descriptor->GetClassId()] = 0;
    SetCounter(descriptor, 0);
}

void cIdGenerator::SetCounter(const cClassDescriptor* descriptor, uint32_t value)
{
    if (!HasCounter(descriptor))
        return;
    const uint32_t classId = descriptor->GetClassId();
    m_Counters[classId] = std::max(value, m_Reserved[classId]);
    m_Reported[classId] = false;
}

uint32_t cIdGenerator::GetCounter(const cClassDescriptor* descriptor) const
{
    return HasCounter(descriptor) ? m_Counters[descriptor->GetClassId()] : 0;
}

std::vector<uint32_t> cIdGenerator::GetCounters() const
{
    return std::vector<uint32_t>(std::begin(m_Counters), std::end(m_Counters));
}

void cIdGenerator::SetCounters(const std::vector<uint32_t>& counters)
{
    // A shorter list leaves the remaining counters as they are, and values past the last class are
    // ignored.
    for (int32_t i = 0; i < kClassCount && size_t(i) < counters.size(); ++i)
    {
        m_Counters[i] = std::max(counters[size_t(i)], m_Reserved[i]);
        m_Reported[i] = false;
    }
}

cIdGenerator::sState cIdGenerator::GetState() const
{
    return sState{GetCounters(), std::vector<uint32_t>(std::begin(m_Reserved), std::end(m_Reserved))};
}

void cIdGenerator::SetState(const sState& state)
{
    // Unlike SetCounters this covers all classes: those past the end of a list go to 0, and the
    // counter is not raised to the reservation.
    for (int32_t i = 0; i < kClassCount; ++i)
    {
        m_Reserved[i] = size_t(i) < state.reserved.size() ? state.reserved[size_t(i)] : 0;
        m_Counters[i] = size_t(i) < state.counters.size() ? state.counters[size_t(i)] : 0;
        m_Reported[i] = false;
    }
}

cIdGenerator& GetIdGenerator()
{
    if (g_IdGenerator == nullptr)
    {
        g_IdGenerator = new cIdGenerator;
        RegisterAtExit(&DeleteIdGenerator);
    }
    return *g_IdGenerator;
}
