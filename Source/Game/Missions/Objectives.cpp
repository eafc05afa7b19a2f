/*
 * Turns objective states into lines for the player and a message for listeners, and keeps the
 * mission's list and its name index in step. The constructor and SetState both end in Store, the
 * one place that writes the state, tells the player and dispatches. In cObjectives, Insert enters
 * a pointer in both containers and RemoveAt takes it out of both; the list owns the objects, the
 * index only finds them.
 */
#include "Source/Game/Missions/Objectives.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/GameSeams.h"

namespace
{
void AddLine(const cString& text)
{
    GetIngameInterface()->AddMessageLine(cWString(text.GetText()));
}

// The line of a state, or null: states 0 and 1 and unknown types have none, a hidden objective only its
// completion.
const char* StateLine(int32_t type, int32_t state)
{
    static const char* const kLines[3][3] = {
        {"#iPRIMARY_OBJECTIVE_COMPLETED# ", "#c255,0,0##iPRIMARY_OBJECTIVE_FAILED# ", "#iPRIMARY_OBJECTIVE_CANCELLED# "},
        {"#iSECONDARY_OBJECTIVE_COMPLETED# ", "#c255,0,0##iSECONDARY_OBJECTIVE_FAILED# ",
         "#iSECONDARY_OBJECTIVE_CANCELLED# "},
        {"#iHIDDEN_OBJECTIVE_COMPLETED# ", nullptr, nullptr},
    };
    if (type < 0 || type > 2 || state < kObjectiveCompleted || state > kObjectiveCancelled)
        return nullptr;
    // The columns start at the completed state: a failed secondary objective (type 1, state 3)
    // reads kLines[1][1].
    return kLines[type][state - kObjectiveCompleted];
}
} // namespace

void cObjective::DescribeClass(cClassDescriptor& descriptor)
{
    using O = cObjective;
    descriptor.AddProperty(cProperty::InitString<&O::GetName, &O::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitInt<&O::GetType, &O::SetType>("Type"));
    descriptor.AddProperty(cProperty::InitInt<&O::GetState, &O::SetStateProperty>("State"));
    descriptor.AddProperty(cProperty::InitString<&O::GetShortDescription, &O::SetShortDescription>("ShortDescription"));
    descriptor.AddProperty(cProperty::InitString<&O::GetLongDescription, &O::SetLongDescription>("LongDescription"));
    descriptor.AddProperty(cProperty::InitBool<&O::GetShown, &O::SetShown>("shown"));
}

QV_DEFINE_DESCRIPTOR(cObjective, cReferencedObject, Creatable, &cObjective::DescribeClass)

cObjective::cObjective(int32_t type, const cString& shortDescription, const cString& longDescription, int32_t state,
                       bool shown)
    : m_Type(type), m_ShortDescription(shortDescription), m_LongDescription(longDescription), m_Shown(shown)
{
    // Goes past SetState, whose test for an equal state would drop an initial state of 0, the
    // value m_State already has.
    Store(state, true);
}

void cObjective::SetState(int32_t state, bool announce)
{
    if (state == m_State)
        return;

    Store(state, announce);
}

void cObjective::Store(int32_t state, bool announce)
{
    // Stored before anything is told, so a receiver of message 0 already reads the new state.
    m_State = state;
    if (announce)
    {
        // An objective that goes straight from 0 to completed gives two lines, first as new, then
        // as completed. Setting m_Shown keeps the first from coming again. A hidden objective
        // skips this block and its flag stays as it was.
        if (!m_Shown && state != kObjectiveNotGiven && m_Type != kObjectiveHidden)
        {
            m_Shown = true;
            AddLine(cString(m_Type == kObjectivePrimary ? "#iNEW_PRIMARY_OBJECTIVE#: #c128,255,128#"
                                                        : "#iNEW_SECONDARY_OBJECTIVE#: #c128,255,128#") +
                    m_ShortDescription);
            if (!m_LongDescription.IsEmpty())
                GetIngameInterface()->ShowObjectiveText(m_LongDescription);
        }
        if (const char* line = StateLine(m_Type, state))
            AddLine(cString(line) + m_ShortDescription);
    }
    // Outside the announce test: a silent change still reaches the listeners.
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), 0);
}

void cObjectives::DescribeClass(cClassDescriptor& descriptor)
{
    using O = cObjectives;
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&O::GetCount, &O::GetAt, &O::Insert, &O::RemoveAt, &O::Swap>("Objectives"));
}

QV_DEFINE_DESCRIPTOR(cObjectives, cReferencedObject, Creatable, &cObjectives::DescribeClass)

cObjectives::~cObjectives()
{
    for (cObjective* objective : m_List)
        delete objective;
    m_List.SetCount(0);
    m_Index.Clear();
}

void cObjectives::Add(const cString& name, cObjective* objective)
{
    if (objective == nullptr)
        return;
    // The name must be set before Insert, which files the objective in the index under the name it
    // has at that moment.
    objective->SetName(name);
    Insert(objective, -1);
    // Sent from here and not from Insert, so objectives inserted through the "Objectives" property
    // raise no message.
    GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), 0);
}

void cObjectives::Insert(cObjective* objective, int32_t index)
{
    if (objective == nullptr)
        return;
    m_Index.Insert(objective->GetName(), objective);
    if (index == -1)
        m_List.Add(objective);
    else
        m_List.Insert(objective, index);
}

void cObjectives::RemoveAt(int32_t index)
{
    if (index < 0 || index >= m_List.GetCount())
        return;
    if (cObjective* objective = m_List[index])
    {
        // Must come before the delete, since the name is read from the objective. The pointer goes
        // along because several objectives can share a name.
        m_Index.Remove(objective->GetName(), objective);
        delete objective;
    }
    // Runs for a null entry as well, so the slot goes even when there was nothing to destroy.
    m_List.RemoveAt(index);
}

cObjective* cObjectives::Find(const cString& name) const
{
    return m_Index.Find(name);
}
