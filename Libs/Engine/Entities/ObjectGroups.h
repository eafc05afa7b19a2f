// cObjectGroups: the process-wide table of named object groups ("Entities", "Selection", "SelectionGroup%d",
// "REC_Corpses", ...) through which game code collects and counts objects by name. A group is made empty on
// first use and lives as long as the table; it holds its members through tracked references, so objects that
// die leave their groups by themselves. The table is made on first use; its deletion is in the exit list.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cRoutedMessage;

// One change of a group: type 0 a member was added, 1 removed. The member is a tracked reference, so a
// member that died before its event was announced is announced as null. Its class id is the one under
// which the events go out.
class cSelectorEventEntry : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSelectorEventEntry)

    static constexpr int32_t kAdded = 0;
    static constexpr int32_t kRemoved = 1;

    cSelectorEventEntry() = default;
    cSelectorEventEntry(int32_t type, cReferencedObject* member) : EventType(type), Member(member) {}

    int32_t EventType = kAdded;
    tObjectRef<> Member;
};

// One named group with change announcements: every add and remove, and the release of a member, is
// queued and then dispatched through the message router by the item (class id of cSelectorEventEntry,
// the event type, the group's name, a parameter holding the member). While the item is locked, or while
// it is announcing (a listener adds or removes), events stay queued for the next announcement.
class cSelectorItem : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSelectorItem)

    explicit cSelectorItem(const cString& name);
    cSelectorItem(const cSelectorItem&) = delete;
    cSelectorItem& operator=(const cSelectorItem&) = delete;
    // Withdraws the release listeners.
    ~cSelectorItem() override;

    virtual void Add(cReferencedObject* object);
    virtual void Remove(cReferencedObject* object);
    // Drops every member; announces nothing and keeps the release listeners.
    virtual void Clear();
    void FlushEvents();
    void OnMemberReleased(cRoutedMessage* message);

    // Nothing in the item changes it; unlocking announces nothing until the next announcement.
    void SetLocked(bool locked) { m_Locked = locked; }
    bool IsLocked() const { return m_Locked; }
    int32_t GetQueuedCount() const { return int32_t(m_Events.size()); }
    int32_t GetCount() const { return m_Members.CountAll(); }

    const cString& GetName() const { return m_Name; }
    const cClassObjectSet& GetMembers() const { return m_Members; }

private:
    std::vector<cSelectorEventEntry> m_Events;
    cClassObjectSet m_Members;
    bool m_Locked = false;
    bool m_Announcing = false;
    cString m_Name;
};

class cObjectGroups : public cReferencedObject
{
public:
    cObjectGroups();
    cObjectGroups(const cObjectGroups&) = delete;
    cObjectGroups& operator=(const cObjectGroups&) = delete;
    ~cObjectGroups() override;

    // The one table, made on first use.
    static cObjectGroups* GetInstance();

    // A missing group is made empty and entered under the name.
    cSelectorItem* GetGroup(const cString& name);
    // Null for a name never used; makes nothing.
    cSelectorItem* FindGroup(const cString& name) const;
    void Add(const cString& name, cReferencedObject* object);
    // A missing group is not made.
    void Remove(const cString& name, cReferencedObject* object);
    // The group is made when missing.
    int32_t GetCount(const cString& name);
    // Drops every member of an existing group; the group stays.
    void Clear(const cString& name);

private:
    tStringHashMap<cSelectorItem*> m_Groups{31};
};
