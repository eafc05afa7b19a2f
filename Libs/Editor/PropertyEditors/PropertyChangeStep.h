// The undo step of a value a person committed in a property row: it keeps the object by tracked reference,
// and an entity's StringID as well, so an entity deleted and made again under its name (an undone delete)
// is found again in the running world. Both values are the rows' cell values (PropertyValues.h); the old
// one is read when the step is made. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Variant.h"

class cObject;
class cReferencedObject;

class cPropertyChangeStep : public cUndoStep
{
public:
    cPropertyChangeStep(cReferencedObject* object, const cString& propertyName, const Platform::Variant& newValue);

    bool Do() override;
    void Undo() override;
    cString GetName() const override { return "Property change"; }

    // The tracked object, else the running world's entity of the kept StringID (not kept), else null.
    cReferencedObject* FindTarget() const;
    const cString& GetIdentifier() const { return m_Identifier; }
    const Platform::Variant& GetOldValue() const { return m_OldValue; }
    const Platform::Variant& GetNewValue() const { return m_NewValue; }

private:
    void Apply(const Platform::Variant& value) const;

    tObjectRef<> m_Object;
    cString m_Identifier;
    cString m_PropertyName;
    Platform::Variant m_NewValue;
    Platform::Variant m_OldValue;
};

// The history property commits go to: the one set here, else the level editor frame's (made on first
// use); null where the program has no level editor frame.
cUndoStack* GetPropertyUndoStack();
// Null goes back to the editor frame's. Answers the one set before.
cUndoStack* SetPropertyUndoStack(cUndoStack* stack);
