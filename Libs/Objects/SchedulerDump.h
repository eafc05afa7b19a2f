// Scheduler dumps: a snapshot of the scheduler's timers as a tree of reflected objects, so that the
// editor's object property window can show it like any other object: per time domain, per class of
// the objects that registered timers, per timer group (frequency and mode), the number of timers.
// The window keeps one cSchedulerDump and calls Refresh at every use. A dump is a snapshot: it holds
// no pointers into the scheduler, and destroying a dump destroys its whole subtree. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/TimerGroup.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

namespace SchedulerDumpDetail
{
// The owned elements of a list property. Insert at -1 (or at any index outside the list) appends.
template <typename T>
class tOwnedList
{
public:
    tOwnedList() = default;
    tOwnedList(const tOwnedList&) = delete;
    tOwnedList& operator=(const tOwnedList&) = delete;
    ~tOwnedList() { Clear(); }

    int32_t GetCount() const { return m_Elements.GetCount(); }
    T* GetAt(int32_t index) const { return m_Elements.IsValidIndex(index) ? m_Elements[index] : nullptr; }
    void Insert(T* element, int32_t index)
    {
        m_Elements.Insert(element, index);
    }
    // Takes the element out of the list (the later ones move down) and gives it to the caller.
    T* Take(int32_t index)
    {
        if (!m_Elements.IsValidIndex(index))
            return nullptr;
        T* element = m_Elements[index];
        m_Elements.RemoveAt(index);
        return element;
    }
    void Swap(int32_t i, int32_t j)
    {
        if (m_Elements.IsValidIndex(i) && m_Elements.IsValidIndex(j))
            m_Elements.Swap(i, j);
    }
    void Clear()
    {
        while (!m_Elements.IsEmpty())
        {
            T* element = Take(m_Elements.GetCount() - 1);
            if (element != nullptr)
                element->Destroy();
        }
    }

private:
    tArray<T*> m_Elements{1};
};
} // namespace SchedulerDumpDetail

// One timer group's share of a class: "TimerMode", "Frequency", "Number". Labelled by "Frequency".
class cTimerGroupDump : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTimerGroupDump)

    explicit cTimerGroupDump(int64_t groupKey) : m_GroupKey(groupKey) {}

    int64_t GetGroupKey() const { return m_GroupKey; }
    int32_t GetTimerMode() const { return m_TimerMode; }
    virtual void SetTimerMode(int32_t mode);
    float GetFrequency() const { return m_Frequency; }
    virtual void SetFrequency(float frequency);
    int32_t GetNumber() const { return m_Number; }
    virtual void SetNumber(int32_t number);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int64_t m_GroupKey;
    int32_t m_TimerMode = 0;
    float m_Frequency = 0.0f;
    int32_t m_Number = 0;
};

// The timers of one class in one domain: "ClassName" and "TimerGroups". Labelled by "ClassName".
class cTargetClassDump : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTargetClassDump)

    explicit cTargetClassDump(const cString& className);

    const cString& GetClassName() const { return m_ClassName; }
    virtual void SetClassName(const cString& className);
    int32_t GetTimerGroupCount() const { return m_TimerGroups.GetCount(); }
    cTimerGroupDump* GetTimerGroup(int32_t index) const { return m_TimerGroups.GetAt(index); }
    // Also enters the element in the index by its group key.
    virtual void InsertTimerGroup(cTimerGroupDump* group, int32_t index);
    // Destroys the element.
    virtual void RemoveTimerGroup(int32_t index);
    void SwapTimerGroups(int32_t i, int32_t j) { m_TimerGroups.Swap(i, j); }

    // The element of that group key and mode, or null.
    cTimerGroupDump* FindTimerGroup(int64_t groupKey, int32_t mode) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_ClassName;
    SchedulerDumpDetail::tOwnedList<cTimerGroupDump> m_TimerGroups;
    tIntHashMap<int64_t, cTimerGroupDump*> m_Index{31};
};

// One time domain: "TimeManagerName" and "TargetClasses". Labelled by "TimeManagerName".
class cVirtualTimeManagerDump : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cVirtualTimeManagerDump)

    cVirtualTimeManagerDump() = default;

    const cString& GetTimeManagerName() const { return m_TimeManagerName; }
    virtual void SetTimeManagerName(const cString& name);
    int32_t GetTargetClassCount() const { return m_TargetClasses.GetCount(); }
    cTargetClassDump* GetTargetClass(int32_t index) const { return m_TargetClasses.GetAt(index); }
    // Also enters the element in the index by its class name.
    virtual void InsertTargetClass(cTargetClassDump* targetClass, int32_t index);
    // Destroys the element.
    virtual void RemoveTargetClass(int32_t index);
    void SwapTargetClasses(int32_t i, int32_t j) { m_TargetClasses.Swap(i, j); }

    // Counts the active timers of the named domain (the domain is made if missing) into this empty dump.
    // Timers waiting for their group's next firing are not counted; removed ones not yet deleted are.
    void Fill(const cString& domainName);
    cTargetClassDump* FindTargetClass(const cString& className) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_TimeManagerName;
    SchedulerDumpDetail::tOwnedList<cTargetClassDump> m_TargetClasses;
    tStringHashMap<cTargetClassDump*> m_Index{31};
};

// The whole scheduler: "VirtualTimeManagers", one element per domain in update order.
class cSchedulerDump : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSchedulerDump)

    cSchedulerDump() = default;

    int32_t GetVirtualTimeManagerCount() const { return m_VirtualTimeManagers.GetCount(); }
    cVirtualTimeManagerDump* GetVirtualTimeManager(int32_t index) const { return m_VirtualTimeManagers.GetAt(index); }
    virtual void InsertVirtualTimeManager(cVirtualTimeManagerDump* domain, int32_t index);
    // Destroys the element.
    virtual void RemoveVirtualTimeManager(int32_t index);
    void SwapVirtualTimeManagers(int32_t i, int32_t j) { m_VirtualTimeManagers.Swap(i, j); }

    // Destroys the old tree and builds it anew from the scheduler (made if it does not exist yet).
    void Refresh();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    SchedulerDumpDetail::tOwnedList<cVirtualTimeManagerDump> m_VirtualTimeManagers;
};
