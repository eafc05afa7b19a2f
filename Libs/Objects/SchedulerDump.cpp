/*
 * Copies the scheduler's current timers into a tree of domain, class and group elements and
 * publishes that tree as editable properties. Refresh throws the old tree away, then makes one
 * domain element per scheduler domain and lets Fill count the timers into it. Fill sorts each
 * active entry by its class name and then by its group, creating elements on first sight. Class
 * and group elements sit both in an owning list, which gives the display order, and in an index
 * used for lookup, so inserting and removing go through a pair of helpers that change both
 * together.
 */
#include "Libs/Objects/SchedulerDump.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

namespace
{
using SchedulerDumpDetail::tOwnedList;

// Stores the name of the property that labels an object of the class; the name has to match one
// that the same DescribeClass registers.
void SetLabelProperty(cClassDescriptor& descriptor, const char* propertyName)
{
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute(propertyName));
}

// A list whose elements are also found through an index by a key of theirs (name or group key).
template <typename T, typename TIndex, typename TKeyOf>
void InsertIndexed(tOwnedList<T>& list, TIndex& index, T* element, int32_t position, TKeyOf keyOf)
{
    // A null element has no key to read, so it enters neither the list nor the index.
    if (element == nullptr)
        return;
    list.Insert(element, position);
    index.Insert(keyOf(*element), element);
}

// Does nothing for a position outside the list, because Take then returns null.
template <typename T, typename TIndex, typename TKeyOf>
void RemoveIndexed(tOwnedList<T>& list, TIndex& index, int32_t position, TKeyOf keyOf)
{
    if (T* element = list.Take(position))
    {
        // The key is read from the element itself, so the index entry has to go before Destroy.
        index.Remove(keyOf(*element), element);
        element->Destroy();
    }
}

int64_t GroupKeyOf(const cTimerGroupDump& group)
{
    return group.GetGroupKey();
}

const cString& ClassNameOf(const cTargetClassDump& targetClass)
{
    return targetClass.GetClassName();
}
} // namespace

// cTimerGroupDump

void cTimerGroupDump::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTimerGroupDump;
    SetLabelProperty(descriptor, "Frequency");
    descriptor.AddProperty(cProperty::InitInt<&T::GetTimerMode, &T::SetTimerMode>("TimerMode"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFrequency, &T::SetFrequency>("Frequency"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetNumber, &T::SetNumber>("Number"));
}

// Not creatable by the editor: the only constructor needs a group key, and no property supplies
// one.
QV_DEFINE_DESCRIPTOR(cTimerGroupDump, cObject, NotCreatable, &cTimerGroupDump::DescribeClass)

void cTimerGroupDump::SetTimerMode(int32_t mode)
{
    m_TimerMode = mode;
}

void cTimerGroupDump::SetFrequency(float frequency)
{
    m_Frequency = frequency;
}

void cTimerGroupDump::SetNumber(int32_t number)
{
    m_Number = number;
}

// cTargetClassDump

void cTargetClassDump::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTargetClassDump;
    SetLabelProperty(descriptor, "ClassName");
    descriptor.AddProperty(cProperty::InitString<&T::GetClassName, &T::SetClassName>("ClassName"));
    // Edits made through the property use the same insert and remove methods as Fill, which keeps
    // the index in step. Swapping leaves the index alone, since it maps keys to elements and not
    // to positions.
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetTimerGroupCount, &T::GetTimerGroup,
                                                        &T::InsertTimerGroup, &T::RemoveTimerGroup,
                                                        &T::SwapTimerGroups>("TimerGroups"));
}

QV_DEFINE_DESCRIPTOR(cTargetClassDump, cObject, NotCreatable, &cTargetClassDump::DescribeClass)

cTargetClassDump::cTargetClassDump(const cString& className) : m_ClassName(className) {}

void cTargetClassDump::SetClassName(const cString& className)
{
    m_ClassName = className;
}

void cTargetClassDump::InsertTimerGroup(cTimerGroupDump* group, int32_t index)
{
    InsertIndexed(m_TimerGroups, m_Index, group, index, &GroupKeyOf);
}

void cTargetClassDump::RemoveTimerGroup(int32_t index)
{
    RemoveIndexed(m_TimerGroups, m_Index, index, &GroupKeyOf);
}

cTimerGroupDump* cTargetClassDump::FindTimerGroup(int64_t groupKey, int32_t mode) const
{
    // The key alone does not decide: an element with an equal key but another mode is passed over,
    // so such groups are counted separately.
    return m_Index.FindIf(groupKey, [mode](const cTimerGroupDump* group) { return group->GetTimerMode() == mode; });
}

// cVirtualTimeManagerDump

void cVirtualTimeManagerDump::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cVirtualTimeManagerDump;
    SetLabelProperty(descriptor, "TimeManagerName");
    descriptor.AddProperty(cProperty::InitString<&T::GetTimeManagerName, &T::SetTimeManagerName>("TimeManagerName"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetTargetClassCount, &T::GetTargetClass,
                                                        &T::InsertTargetClass, &T::RemoveTargetClass,
                                                        &T::SwapTargetClasses>("TargetClasses"));
}

QV_DEFINE_DESCRIPTOR(cVirtualTimeManagerDump, cObject, Creatable, &cVirtualTimeManagerDump::DescribeClass)

void cVirtualTimeManagerDump::SetTimeManagerName(const cString& name)
{
    m_TimeManagerName = name;
}

void cVirtualTimeManagerDump::InsertTargetClass(cTargetClassDump* targetClass, int32_t index)
{
    InsertIndexed(m_TargetClasses, m_Index, targetClass, index, &ClassNameOf);
}

void cVirtualTimeManagerDump::RemoveTargetClass(int32_t index)
{
    RemoveIndexed(m_TargetClasses, m_Index, index, &ClassNameOf);
}

cTargetClassDump* cVirtualTimeManagerDump::FindTargetClass(const cString& className) const
{
    return m_Index.Find(className);
}

// Works by find-or-create, one step per active entry. For example, three entries of one class in a
// first group and one in a second give a single class element with two group elements, numbered 3
// and 1.
void cVirtualTimeManagerDump::Fill(const cString& domainName)
{
    const cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(domainName);
    for (const cTimerGroup* group = domain->GetFirstGroup(); group != nullptr; group = group->GetNext())
    {
        const int64_t key = group->GetKey();
        for (const cTimerEntry* entry : group->GetActiveEntries())
        {
            cTargetClassDump* targetClass = FindTargetClass(entry->GetClassName());
            // The lookup covers the whole domain element, so a class met again in a later group
            // reuses its element.
            if (targetClass == nullptr)
            {
                targetClass = new cTargetClassDump(entry->GetClassName());
                InsertTargetClass(targetClass, -1);
            }
            cTimerGroupDump* groupDump = targetClass->FindTimerGroup(key, group->GetMode());
            if (groupDump == nullptr)
            {
                groupDump = new cTimerGroupDump(key);
                groupDump->SetTimerMode(group->GetMode());
                groupDump->SetFrequency(group->GetFrequency());
                // Starts at 0 because the increment below also counts the entry that caused the
                // creation.
                groupDump->SetNumber(0);
                targetClass->InsertTimerGroup(groupDump, -1);
            }
            groupDump->SetNumber(groupDump->GetNumber() + 1);
        }
    }
}

// cSchedulerDump

void cSchedulerDump::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSchedulerDump;
    // The root has no name property to serve as a label, so it gets a fixed display name.
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Scheduler dump"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetVirtualTimeManagerCount, &T::GetVirtualTimeManager,
                                                        &T::InsertVirtualTimeManager, &T::RemoveVirtualTimeManager,
                                                        &T::SwapVirtualTimeManagers>("VirtualTimeManagers"));
}

QV_DEFINE_DESCRIPTOR(cSchedulerDump, cReferencedObject, Creatable, &cSchedulerDump::DescribeClass)

void cSchedulerDump::InsertVirtualTimeManager(cVirtualTimeManagerDump* domain, int32_t index)
{
    if (domain != nullptr)
        m_VirtualTimeManagers.Insert(domain, index);
}

void cSchedulerDump::RemoveVirtualTimeManager(int32_t index)
{
    if (cVirtualTimeManagerDump* domain = m_VirtualTimeManagers.Take(index))
        domain->Destroy();
}

void cSchedulerDump::Refresh()
{
    // Destroys the old domain elements and their subtrees first, so that the counts start from
    // nothing.
    m_VirtualTimeManagers.Clear();
    for (const cString& name : GetTimeManager()->GetDomainNames())
    {
        auto* domain = new cVirtualTimeManagerDump;
        // Inserting first gives the list ownership before the element is filled.
        InsertVirtualTimeManager(domain, -1);
        domain->SetTimeManagerName(name);
        domain->Fill(name);
    }
}
