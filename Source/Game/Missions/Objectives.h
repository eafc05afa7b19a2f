// A mission's objectives: cObjective is one (type 0 primary, 1 secondary, 2 hidden; state 0 not yet given, 1
// given, 2 completed, 3 failed, 4 cancelled), cObjectives the mission's ordered list with an index by name.
// Every change of an objective's state is told to the player as a line of the message list and announced as
// cObjective's message 0; adding one announces cObjectives' message 0. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

enum eObjectiveType : int32_t
{
    kObjectivePrimary = 0,
    kObjectiveSecondary = 1,
    kObjectiveHidden = 2,
};

enum eObjectiveState : int32_t
{
    kObjectiveNotGiven = 0,
    kObjectiveGiven = 1,
    kObjectiveCompleted = 2,
    kObjectiveFailed = 3,
    kObjectiveCancelled = 4,
};

class cObjective : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cObjective)

    // Made by class name: a primary objective not yet given, not shown.
    cObjective() = default;
    // Applies the first state as a change: it is always stored, told and announced.
    cObjective(int32_t type, const cString& shortDescription, const cString& longDescription, int32_t state,
               bool shown);

    // An equal state changes nothing; otherwise stores it and, when told to, tells the player (as new on the
    // first non-zero state of a primary or secondary objective, then the state's own line); message 0 always.
    void SetState(int32_t state, bool announce);

    virtual void SetName(cString name) { m_Name = name; }
    virtual void SetType(int32_t type) { m_Type = type; }
    // Through reflection too: a state read from a file is told like one set by a script.
    virtual void SetStateProperty(int32_t state) { SetState(state, true); }
    virtual void SetShortDescription(cString text) { m_ShortDescription = text; }
    virtual void SetLongDescription(cString text) { m_LongDescription = text; }
    virtual void SetShown(bool shown) { m_Shown = shown; }

    cString GetName() const { return m_Name; }
    int32_t GetType() const { return m_Type; }
    int32_t GetState() const { return m_State; }
    cString GetShortDescription() const { return m_ShortDescription; }
    cString GetLongDescription() const { return m_LongDescription; }
    bool GetShown() const { return m_Shown; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void Store(int32_t state, bool announce);

    cString m_Name;
    int32_t m_Type = kObjectivePrimary;
    int32_t m_State = kObjectiveNotGiven;
    cString m_ShortDescription;
    cString m_LongDescription;
    bool m_Shown = false;
};

class cObjectives : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cObjectives)
    static constexpr int32_t kNameBuckets = 31;

    cObjectives() = default;
    ~cObjectives() override;
    cObjectives(const cObjectives&) = delete;
    cObjectives& operator=(const cObjectives&) = delete;

    // Names the objective, appends it (the list owns it) and announces message 0.
    void Add(const cString& name, cObjective* objective);
    // Enters the objective under its current name (a name already present stays too) and inserts it at the
    // index; -1 appends.
    virtual void Insert(cObjective* objective, int32_t index);
    // Destroys the objective at the index and closes the gap; an index outside the list changes nothing.
    virtual void RemoveAt(int32_t index);
    // The first objective of the name's bucket with exactly that name, or null.
    cObjective* Find(const cString& name) const;

    int32_t GetCount() const { return m_List.GetCount(); }
    cObjective* GetAt(int32_t index) const { return m_List[index]; }
    void Swap(int32_t i, int32_t j) { m_List.Swap(i, j); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tPtrArray<cObjective*> m_List{1};
    tStringHashMap<cObjective*> m_Index{kNameBuckets};
};
