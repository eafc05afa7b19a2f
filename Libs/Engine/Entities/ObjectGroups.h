// cObjectGroups: the process-wide table of named object groups ("Entities", "Selection", "SelectionGroup%d",
// "REC_Corpses", ...) through which game code collects and counts objects by name. A group is made empty on
// first use and lives as long as the table; it holds its members through tracked references, so objects that
// die leave their groups by themselves. The table is made on first use; its deletion is in the exit list.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

// One named group. The interface library gives groups their own behaviour later; the table relies only on
// add, remove, clear and the member count.
class cSelectorItem
{
public:
    explicit cSelectorItem(const cString& name);
    cSelectorItem(const cSelectorItem&) = delete;
    cSelectorItem& operator=(const cSelectorItem&) = delete;
    virtual ~cSelectorItem() = default;

    virtual void Add(cReferencedObject* object);
    virtual void Remove(cReferencedObject* object);
    virtual void Clear();
    int32_t GetCount() const { return m_Members.CountAll(); }

    const cString& GetName() const { return m_Name; }
    const cClassObjectSet& GetMembers() const { return m_Members; }

private:
    cString m_Name;
    cClassObjectSet m_Members;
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
