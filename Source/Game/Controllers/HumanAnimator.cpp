#include "Source/Game/Controllers/HumanAnimator.h"

#include "Libs/Engine/OwnedObjectList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

void cCommandEntry::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cCommandEntry;
    descriptor.AddProperty(cProperty::InitString<&C::GetCommand, &C::SetCommand>("Command"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeed, &C::SetSpeed>("Speed"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInterruptable, &C::SetInterruptable>("Interruptable"));
}

QV_DEFINE_DESCRIPTOR(cCommandEntry, cObject, Creatable, &cCommandEntry::DescribeClass)
QV_DEFINE_DESCRIPTOR(cAnimatorThread, cObject, NotCreatable)

void cAnimatorThread::Clear()
{
    Movement = nullptr;
    StartTime = FadeReference = TrackPosition = 0.0f;
}

void cAnimatorStatus::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cAnimatorStatus;
    descriptor.AddProperty(cProperty::InitBool<&C::GetInterruptable, &C::SetInterruptable>("Interruptable"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetCurrenttime, &C::SetCurrenttime>("Currenttime"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetCurrentNode, &C::SetCurrentNode>("CurrentNode"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetNextNode, &C::SetNextNode>("NextNode"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInterruptMovement, &C::SetInterruptMovement>("InterruptMovement"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInstantMovement, &C::SetInstantMovement>("InstantMovement"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetSetLastFrame, &C::SetSetLastFrame>("SetLastFrame"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetStopped, &C::SetStopped>("Stopped"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetNoMoreSetFrame, &C::SetNoMoreSetFrame>("NoMoreSetFrame"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&C::GetLastMovementName, &C::SetLastMovementName>("LastMovementName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetLastCommand, &C::SetLastCommand>("LastCommand"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetCommandCount, &C::GetCommandAt, &C::InsertCommand,
                                                        &C::RemoveCommandEntry, &C::SwapCommands>("CommandQueue"));
}

QV_DEFINE_DESCRIPTOR(cAnimatorStatus, cObject, Creatable, &cAnimatorStatus::DescribeClass)

cAnimatorStatus::~cAnimatorStatus()
{
    ClearCommandQueue();
}

void cAnimatorStatus::AddCommandEntry(cCommandEntry* entry, int32_t index)
{
    OwnedObjectList::Insert(m_CommandQueue, entry, index);
}

void cAnimatorStatus::InsertCommand(cObject* entry, int32_t index)
{
    auto* command = dynamic_cast<cCommandEntry*>(entry);
    if (command == nullptr)
    {
        // The queue holds command entries only; anything else read into it is dropped.
        if (entry != nullptr)
            entry->Delete();
        return;
    }
    AddCommandEntry(command, index);
}

void cAnimatorStatus::RemoveCommandEntry(int32_t index)
{
    OwnedObjectList::RemoveAt(m_CommandQueue, index);
}

void cAnimatorStatus::SwapCommands(int32_t i, int32_t j)
{
    OwnedObjectList::Swap(m_CommandQueue, i, j);
}

void cAnimatorStatus::ClearCommandQueue()
{
    OwnedObjectList::DeleteAll(m_CommandQueue);
}

void cAnimatorStatus::SetStopped(bool value)
{
    m_Stopped = value;
    if (!value)
        m_NoMoreSetFrame = false;
}

void cHumanAnimator::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(
            cProperty::InitObjectPtr<&cHumanAnimator::GetAnimatorStatus, &cHumanAnimator::SetAnimatorStatus>("AnimatorStatus"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cHumanAnimator, cObject, Creatable, &cHumanAnimator::DescribeClass)

cHumanAnimator::cHumanAnimator()
{
    Reset();
}

cHumanAnimator::~cHumanAnimator() = default;

void cHumanAnimator::AddMovement(cHumanMovement* movement, int32_t /*index*/)
{
    m_Movements.Add(movement);
}

void cHumanAnimator::RemoveMovementAt(int32_t index)
{
    if (!m_Movements.IsValidIndex(index))
        return;
    const int32_t last = m_Movements.GetCount() - 1;
    m_Movements[index] = m_Movements[last];
    m_Movements.RemoveAt(last);
}

void cHumanAnimator::SetModel(cTGroup* group)
{
    m_Group = tRefPtr<cTGroup>(group);
}

void cHumanAnimator::Reset()
{
    m_Status.SetCurrenttime(0.0f);
    m_Status.SetCurrentNode(0);
    m_Status.SetNextNode(0);
    m_Status.SetInterruptMovement(false);
    m_Status.SetInstantMovement(false);
    m_Status.SetSetLastFrame(false);
    m_Status.SetStopped(false);
    m_Status.SetNoMoreSetFrame(false);
    m_Status.SetInterruptable(true);
    m_Status.ThreadA.Clear();
    m_Status.ThreadB.Clear();
    m_Status.Current = &m_Status.ThreadA;
    m_Status.Other = &m_Status.ThreadB;
    m_SearchStamp = 0;
    m_Group = nullptr;
}

void cHumanAnimator::QueueCommand(const cString& command, float speed, bool force, bool interruptMovement,
                                  bool instantMovement, bool interruptable, bool setLastFrame)
{
    cAnimatorStatus& status = m_Status;
    const int32_t count = status.GetCommandCount();
    cCommandEntry* last = count > 0 ? status.GetCommandAt(count - 1) : nullptr;
    if (!force)
    {
        if (last != nullptr && last->GetCommand() == command)
            return;
        if (last == nullptr && status.GetLastCommand() == command)
            return;
        if (!status.GetInterruptable())
            return;
        if (status.GetInterruptMovement() && last != nullptr && !last->GetInterruptable())
            return;
    }
    if (interruptMovement)
        status.ClearCommandQueue();
    if (status.GetCommandCount() == 0)
    {
        status.SetInterruptMovement(interruptMovement);
        status.SetInstantMovement(instantMovement);
        status.SetSetLastFrame(setLastFrame);
        status.SetInterruptable(interruptable);
    }
    status.SetLastCommand(command);
    auto* entry = new cCommandEntry;
    entry->SetCommand(command);
    entry->SetSpeed(speed);
    entry->SetInterruptable(interruptable);
    status.AddCommandEntry(entry, -1);
}
