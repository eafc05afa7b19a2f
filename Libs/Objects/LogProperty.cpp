/*
 * Exposes a log channel's settings to reflection and carries changes through to the channel they
 * belong to. Switches and limits go through one template, which stores the value and then calls
 * the channel's ApplyProperty; the ID, names, failure flag and channel pointer are only stored.
 * Until SetChannel supplies a channel, changes just wait in the fields.
 */
#include "Libs/Objects/LogProperty.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Property.h"

void cLogProperty::DescribeClass(cClassDescriptor& descriptor)
{
    using P = cLogProperty;
    descriptor.AddProperty(cProperty::InitString<&P::GetID, &P::SetID>("ID"));
    descriptor.AddProperty(cProperty::InitString<&P::GetName, &P::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitInt<&P::GetState, &P::SetState>("State"));
    descriptor.AddProperty(cProperty::InitBool<&P::GetWriteToFile, &P::SetWriteToFile>("WriteToFile"));
    descriptor.AddProperty(cProperty::InitBool<&P::GetWriteToMem, &P::SetWriteToMem>("WriteToMem"));
    descriptor.AddProperty(cProperty::InitBool<&P::GetTimeStampNeeded, &P::SetTimeStampNeeded>("TimeStampNeeded"));
    descriptor.AddProperty(cProperty::InitBool<&P::GetClearFileAtStart, &P::SetClearFileAtStart>("ClearFileAtStart"));
    descriptor.AddProperty(cProperty::InitFloat<&P::GetAutoFlushTime, &P::SetAutoFlushTime>("AutoFlushTime"));
    descriptor.AddProperty(cProperty::InitInt<&P::GetMaxMemLength, &P::SetMaxMemLength>("MaxMemLength"));
}

// Creatable lets reflection make a property from its class name.
QV_DEFINE_DESCRIPTOR(cLogProperty, cReferencedObject, Creatable, &cLogProperty::DescribeClass)

template <typename T>
void cLogProperty::StoreAndApply(T& field, T value)
{
    // Stored first, because ApplyProperty takes no argument and works from what the property holds
    // by then.
    field = value;
    if (m_Channel != nullptr)
        m_Channel->ApplyProperty();
}

// Does not refile the property with the manager, though the channel's GetFileName builds on the
// new ID.
void cLogProperty::SetID(const cString& id)
{
    m_ID = id;
}

void cLogProperty::SetParentID(const cString& id)
{
    m_ParentID = id;
}

void cLogProperty::SetName(const cString& name)
{
    m_Name = name;
}

void cLogProperty::SetState(int32_t state)
{
    StoreAndApply(m_State, state);
}

void cLogProperty::SetWriteToFile(bool on)
{
    StoreAndApply(m_WriteToFile, on);
}

void cLogProperty::SetWriteToMem(bool on)
{
    StoreAndApply(m_WriteToMem, on);
}

void cLogProperty::SetTimeStampNeeded(bool on)
{
    StoreAndApply(m_TimeStampNeeded, on);
}

void cLogProperty::SetClearFileAtStart(bool on)
{
    StoreAndApply(m_ClearFileAtStart, on);
}

void cLogProperty::SetAutoFlushTime(float milliseconds)
{
    StoreAndApply(m_AutoFlushTime, milliseconds);
}

// The count is not clamped here; a ring limit of 0 or less keeps no line.
void cLogProperty::SetMaxMemLength(int32_t lines)
{
    StoreAndApply(m_MaxMemLength, lines);
}

void cLogProperty::SetFileFailed(bool failed)
{
    m_FileFailed = failed;
}

// Applies nothing itself; passing null makes later setters plain stores again.
void cLogProperty::SetChannel(cLogChannel* channel)
{
    m_Channel = channel;
}
