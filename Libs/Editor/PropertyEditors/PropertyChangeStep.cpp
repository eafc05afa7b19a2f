/*
 * Records one property change so that it can be applied and taken back. The constructor reads the
 * old value from the object, and Do and Undo both go through Apply, which finds the target and
 * property again, sets the value and refreshes the property windows. The undo stack is the one set
 * here or, failing that, the editor frame's.
 */
#include "Libs/Editor/PropertyEditors/PropertyChangeStep.h"

#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/PropertyEditors/PropertyValues.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"

namespace
{
cUndoStack* g_PropertyUndoStack = nullptr;
} // namespace

// Must be constructed before the property is changed, since the old value is read here.
cPropertyChangeStep::cPropertyChangeStep(cReferencedObject* object, const cString& propertyName,
                                         const Platform::Variant& newValue)
    : m_Object(object), m_PropertyName(propertyName), m_NewValue(newValue)
{
    if (object == nullptr)
        return;
    if (object->GetDescriptor()->IsKindOf(cEntity::GetClassDescriptor()))
        m_Identifier = static_cast<cEntity*>(object)->GetStringID();
    if (const cProperty* property = object->GetDescriptor()->FindProperty(propertyName))
        GetPropertyAsVariant(object, property, m_OldValue);
}

// The tracked object comes first. If it is gone, an entity can still be found by its string id in
// the current world; other objects have no id here and give null.
cReferencedObject* cPropertyChangeStep::FindTarget() const
{
    if (cReferencedObject* object = m_Object.Get())
        return object;
    const cWorld* world = cWorld::GetCurrent();
    if (m_Identifier.IsEmpty() || world == nullptr || world->GetRegistry() == nullptr)
        return nullptr;
    return world->GetRegistry()->FindByStringID(m_Identifier);
}

void cPropertyChangeStep::Apply(const Platform::Variant& value) const
{
    cReferencedObject* target = FindTarget();
    if (target == nullptr)
        return;
    const cProperty* property = target->GetDescriptor()->FindProperty(m_PropertyName);
    if (property == nullptr)
        return;
    SetPropertyFromVariant(target, property, value);
    GetPropertyWindowManager().RefreshObject(target);
}

bool cPropertyChangeStep::Do()
{
    Apply(m_NewValue);
    return cUndoStep::Do();
}

void cPropertyChangeStep::Undo()
{
    Apply(m_OldValue);
    cUndoStep::Undo();
}

cUndoStack* GetPropertyUndoStack()
{
    if (g_PropertyUndoStack != nullptr)
        return g_PropertyUndoStack;
    auto* frame = dynamic_cast<cEditorFrame*>(GetEditorFrame());
    return frame != nullptr ? &frame->GetUndoStack() : nullptr;
}

// Returns the former override so the caller can put it back; null restores the frame's stack.
cUndoStack* SetPropertyUndoStack(cUndoStack* stack)
{
    cUndoStack* previous = g_PropertyUndoStack;
    g_PropertyUndoStack = stack;
    return previous;
}
