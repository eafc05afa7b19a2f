/*
 * Keeps objects in named groups and tells listeners about additions, removals and releases.
 * cObjectGroups maps a name to a cSelectorItem, which queues each such event in m_Events and sends
 * the queue through the message manager in FlushEvents. Add also registers a listener for the
 * object's release message, so that a release is announced as a removal; Remove withdraws it
 * again.
 */
#include "Libs/Engine/Entities/ObjectGroups.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
cObjectGroups* g_ObjectGroups = nullptr;

void DestroyObjectGroups()
{
    // Clearing the pointer as well keeps GetInstance from handing out the deleted table.
    delete g_ObjectGroups;
    g_ObjectGroups = nullptr;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSelectorEventEntry, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSelectorItem, cReferencedObject, NotCreatable)

cSelectorItem::cSelectorItem(const cString& name)
    : m_Members(cReferencedObject::GetClassDescriptor()), m_Name(name)
{
}

cSelectorItem::~cSelectorItem()
{
    // The listeners hold a pointer to this item; one left behind would be called on a deleted
    // object.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSelectorItem::OnMemberReleased>());
}

void cSelectorItem::Add(cReferencedObject* object)
{
    m_Members.Add(object);
    // There is no check for an existing member, so adding an object twice queues two events.
    m_Events.emplace_back(cSelectorEventEntry::kAdded, object);
    GetMessageManager()->AddListener(cMessageListener::Make<&cSelectorItem::OnMemberReleased>(
        this, cMessageListener::kFilterSenderAndType, object, int32_t(cEntity::GetClassDescriptor()->GetClassId()),
        kEntityMsgReleased));
    FlushEvents();
}

void cSelectorItem::Remove(cReferencedObject* object)
{
    m_Members.Remove(object);
    m_Events.emplace_back(cSelectorEventEntry::kRemoved, object);
    // The pattern has to repeat the filter, sender, class id and message type used in Add, or the
    // listener would not be matched. Change both together.
    cMessageListener pattern;
    pattern.InitEventCallback<cSelectorItem>(this, MessageCallback<&cSelectorItem::OnMemberReleased>(),
                                             cMessageListener::kFilterSenderAndType, object,
                                             int32_t(cEntity::GetClassDescriptor()->GetClassId()), kEntityMsgReleased,
                                             cString());
    GetMessageManager()->RemoveMatchingListeners(pattern);
    FlushEvents();
}

void cSelectorItem::Clear()
{
    m_Members.Clear();
}

void cSelectorItem::OnMemberReleased(cRoutedMessage* message)
{
    // m_Members is not touched here, because its tracked references let go of a dying object by
    // themselves.
    m_Events.emplace_back(cSelectorEventEntry::kRemoved, message->GetSender());
    FlushEvents();
}

void cSelectorItem::FlushEvents()
{
    if (m_Locked || m_Announcing)
        return;
    // A listener may call Add or Remove during Dispatch; the nested FlushEvents then returns at
    // once, and the loop below is not entered twice.
    m_Announcing = true;
    // Events a listener raises meanwhile queue behind these and wait for the next announcement.
    const size_t count = m_Events.size();
    const int32_t classId = int32_t(cSelectorEventEntry::GetClassDescriptor()->GetClassId());
    for (size_t i = 0; i < count; ++i)
    {
        // A copy, because an event queued by a listener can make the vector reallocate and leave a
        // reference dangling.
        const cSelectorEventEntry event = m_Events[i];
        tMessageParameter<cReferencedObject*> parameter(event.Member.Get());
        GetMessageManager()->Dispatch(this, classId, event.EventType, m_Name, &parameter);
    }
    // Only the announced events go: with two queued and one more raised meanwhile, the first two
    // are erased and the third stays.
    m_Events.erase(m_Events.begin(), m_Events.begin() + std::ptrdiff_t(count));
    m_Announcing = false;
}

cObjectGroups::cObjectGroups() = default;

cObjectGroups::~cObjectGroups()
{
    // The map holds plain pointers, so the table deletes its groups itself.
    for (cSelectorItem* group : m_Groups.TakeValues())
        delete group;
}

cObjectGroups* cObjectGroups::GetInstance()
{
    if (g_ObjectGroups == nullptr)
    {
        g_ObjectGroups = new cObjectGroups();
        RegisterAtExit(&DestroyObjectGroups);
    }
    return g_ObjectGroups;
}

cSelectorItem* cObjectGroups::GetGroup(const cString& name)
{
    if (cSelectorItem* group = FindGroup(name))
        return group;
    auto* group = new cSelectorItem(name);
    m_Groups.Insert(name, group);
    return group;
}

cSelectorItem* cObjectGroups::FindGroup(const cString& name) const
{
    return m_Groups.Find(name);
}

void cObjectGroups::Add(const cString& name, cReferencedObject* object)
{
    GetGroup(name)->Add(object);
}

void cObjectGroups::Remove(const cString& name, cReferencedObject* object)
{
    if (cSelectorItem* group = FindGroup(name))
        group->Remove(object);
}

int32_t cObjectGroups::GetCount(const cString& name)
{
    return GetGroup(name)->GetCount();
}

void cObjectGroups::Clear(const cString& name)
{
    if (cSelectorItem* group = FindGroup(name))
        group->Clear();
}
