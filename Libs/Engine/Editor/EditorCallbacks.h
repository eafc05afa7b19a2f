// The callback list of the editor's logic-blocking object (the editor frame of EditorFrame.h, which owns
// it): member callbacks of objects, each under a kind, that the editor calls while it blocks the game
// logic. A record dies with its owner. Removal marks records; marked records go at the next Add or
// RemoveMarked, never while the list is being walked. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"

class cEditorCallbackList
{
public:
    using Thunk = void (*)(cReferencedObject& owner);

    cEditorCallbackList() = default;
    cEditorCallbackList(const cEditorCallbackList&) = delete;
    cEditorCallbackList& operator=(const cEditorCallbackList&) = delete;
    ~cEditorCallbackList();

    // Appends the record, then removes the marked ones unless the list is being walked.
    template <auto Function>
    void Add(int32_t kind, PropertyDetail::ClassOf<Function>* owner)
    {
        AddRecord(kind, owner, [](cReferencedObject& object) {
            (static_cast<PropertyDetail::ClassOf<Function>&>(object).*Function)();
        });
    }
    // Marks every record of the kind and owner.
    void MarkForRemoval(int32_t kind, const cReferencedObject* owner);
    void RemoveMarked();
    // Calls the unmarked records of the kind whose owner lives, in list order.
    void Call(int32_t kind);
    // Unmarked records of the kind and owner.
    int32_t Count(int32_t kind, const cReferencedObject* owner) const;
    int32_t GetRecordCount() const { return m_Records.GetCount(); }

private:
    struct Record
    {
        int32_t kind = 0;
        bool marked = false;
        tObjectRef<> owner;
        Thunk thunk = nullptr;
    };

    void AddRecord(int32_t kind, cReferencedObject* owner, Thunk thunk);

    tPtrArray<Record*> m_Records{1};
    int32_t m_WalkDepth = 0;
};

// The list of the editor frame (GetEditorBlock), made on first use.
cEditorCallbackList& GetEditorCallbacks();
