/*
 * Keeps callback records on the heap and delays their deletion while a walk is using them.
 * MarkForRemoval only flags records; RemoveMarked deletes them when m_WalkDepth is 0, and both
 * AddRecord and Call finish by trying it. A callback can therefore add, mark or start another Call
 * while the outer walk goes on.
 */
#include "Libs/Engine/Editor/EditorCallbacks.h"

#include "Libs/Engine/Editor/EditorFrame.h"

cEditorCallbackList::~cEditorCallbackList()
{
    for (Record* record : m_Records)
        delete record;
    m_Records.Reserve(0);
}

void cEditorCallbackList::AddRecord(int32_t kind, cReferencedObject* owner, Thunk thunk)
{
    auto* record = new Record;
    record->kind = kind;
    record->owner = owner;
    record->thunk = thunk;
    m_Records.Add(record);
    RemoveMarked();
}

void cEditorCallbackList::MarkForRemoval(int32_t kind, const cReferencedObject* owner)
{
    for (Record* record : m_Records)
    {
        if (record->kind == kind && record->owner.Get() == owner)
            record->marked = true;
    }
}

void cEditorCallbackList::RemoveMarked()
{
    if (m_WalkDepth > 0)
        return;
    // Runs backwards, so RemoveAt shifts only entries that were already examined.
    for (int32_t i = m_Records.GetCount() - 1; i >= 0; --i)
    {
        Record* record = m_Records[i];
        // A record whose owner died is as good as marked.
        if (record->marked || record->owner.Get() == nullptr)
        {
            m_Records.RemoveAt(i);
            delete record;
        }
    }
}

void cEditorCallbackList::Call(int32_t kind)
{
    // A depth rather than a flag: when a callback starts a nested Call, that one ends at depth 1
    // and deletes nothing, and the outer Call cleans up at 0.
    ++m_WalkDepth;
    // Records added by a callback are not called by this walk.
    const int32_t count = m_Records.GetCount();
    for (int32_t i = 0; i < count && i < m_Records.GetCount(); ++i)
    {
        Record* record = m_Records[i];
        cReferencedObject* owner = record->owner.Get();
        // Tested at the moment of the call, so a record marked by an earlier callback of the same
        // walk is skipped.
        if (record->kind == kind && !record->marked && owner != nullptr)
            record->thunk(*owner);
    }
    --m_WalkDepth;
    RemoveMarked();
}

int32_t cEditorCallbackList::Count(int32_t kind, const cReferencedObject* owner) const
{
    int32_t count = 0;
    for (const Record* record : m_Records)
    {
        if (record->kind == kind && !record->marked && record->owner.Get() == owner)
            ++count;
    }
    return count;
}

cEditorCallbackList& GetEditorCallbacks()
{
    return GetEditorBlock()->GetCallbacks();
}
