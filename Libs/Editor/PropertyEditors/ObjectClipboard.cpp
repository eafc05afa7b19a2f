/*
 * Keeps the single clipboard behind a plain pointer that the first Instance call fills. Both
 * setters finish their clones before replacing the old content, and GetCopy clones the held object
 * once more, so what a caller pastes is never the clipboard's own object.
 */
#include "Libs/Editor/PropertyEditors/ObjectClipboard.h"

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
cObjectClipboard* g_ObjectClipboard = nullptr;

void DestroyObjectClipboard()
{
    delete g_ObjectClipboard;
    // Set to null so that an Instance call after this makes a new clipboard instead of returning
    // the freed one.
    g_ObjectClipboard = nullptr;
}
} // namespace

cObjectClipboard& cObjectClipboard::Instance()
{
    if (g_ObjectClipboard == nullptr)
    {
        g_ObjectClipboard = new cObjectClipboard;
        // Registered only where the object is made, so each one made has one matching deletion.
        RegisterAtExit(&DestroyObjectClipboard);
    }
    return *g_ObjectClipboard;
}

bool cObjectClipboard::SetList(const tPtrArray<cObject*>& list)
{
    // Cloned before the old content goes: the list may hold a pasted clone's own copy.
    std::vector<std::unique_ptr<cObject>> clones;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        clones.emplace_back(CloneObject(0, list[i]));
    m_Objects = std::move(clones);
    return true;
}

bool cObjectClipboard::SetObject(cObject* object)
{
    std::vector<std::unique_ptr<cObject>> clones;
    clones.emplace_back(CloneObject(0, object));
    m_Objects = std::move(clones);
    return true;
}

cObject* cObjectClipboard::Get(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_Objects[size_t(index)].get() : nullptr;
}

cObject* cObjectClipboard::GetCopy(int32_t index) const
{
    cObject* held = Get(index);
    return held != nullptr ? held->Clone(0) : nullptr;
}
