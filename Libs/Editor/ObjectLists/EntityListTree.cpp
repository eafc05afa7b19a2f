/*
 * Keeps a list of entities whose item colours show the locked and hidden flags, and ties each
 * entity's life to its item. Adding, attaching a control and explicit requests all end in one
 * colouring routine, which does nothing without a control. Removing a node destroys the entities
 * under it, after taking their models out of the editor's selection.
 */
#include "Libs/Editor/ObjectLists/EntityListTree.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Scene/TGroup.h"

uint32_t GetEntityItemColour(bool locked, bool hidden)
{
    if (locked)
        return hidden ? kEntityItemColourLockedHidden : kEntityItemColourLocked;
    return hidden ? kEntityItemColourHidden : kEntityItemColourPlain;
}

uint32_t GetEntityItemColour(const cEntity& entity)
{
    // The extension is only looked for, not made, so colouring a list adds nothing to the scene;
    // an entity without one counts as neither locked nor hidden.
    const cTEditorExt* ext = entity.GetModel() ? FindEditorExt(*entity.GetModel()) : nullptr;
    return ext != nullptr ? GetEntityItemColour(ext->m_Locked, ext->m_Hidden) : kEntityItemColourPlain;
}

bool cEntityListTree::AddEntity(cEntity* entity)
{
    if (entity == nullptr || !AddObject(entity->GetEditorHierarchyPath(), entity, entity->GetStringID()))
        return false;
    // AddObject tells no hook; black is every new item's colour already, and only a flagged entity pays
    // for the search of its item.
    if (GetEntityItemColour(*entity) != kEntityItemColourPlain)
        ColourEntityItem(*entity);
    return true;
}

void cEntityListTree::OnNodeAdded(cOLTNode* node, cOLTFolder*)
{
    ColourItem(node);
}

void cEntityListTree::ColourItem(cOLTNode* node)
{
    Platform::TreeControl* control = GetControl();
    // Folders and objects that are no entities give null here and keep their colour.
    const auto* entity = node != nullptr ? dynamic_cast<const cEntity*>(node->GetObject()) : nullptr;
    if (control == nullptr || entity == nullptr)
        return;
    if (const Platform::TreeItem item = FindControlItem(node))
        control->SetItemColor(item, GetEntityItemColour(*entity));
}

void cEntityListTree::RemoveObjectFromList(cObject* object)
{
    if (object == nullptr)
        return;
    if (cOLTItem* item = FindItemByObject(object))
    {
        // A listed entity is destroyed through OnNodeRemoved. One without an item would not reach
        // that hook, so it is destroyed directly below.
        RemoveNode(item);
        return;
    }
    if (auto* entity = dynamic_cast<cEntity*>(object))
        DestroyEntity(*entity);
}

void cEntityListTree::ColourEntityItem(const cEntity& entity)
{
    Platform::TreeControl* control = GetControl();
    // Tested here as well as in ColourItem, to spare the search for the item when there is nothing
    // to colour.
    if (control == nullptr)
        return;
    ColourItem(FindItemByObject(&entity));
}

void cEntityListTree::AttachControl(Platform::TreeControl* control, const cString& key)
{
    // The base class goes first, because ColourItem needs the control in place and the nodes'
    // items in it.
    cObjectListTree::AttachControl(control, key);
    if (control == nullptr)
        return;
    // By node: a search by object for each would make a refill of thousands slow.
    tPtrArray<cOLTItem*> items{1};
    CollectItems(GetRoot(), items);
    for (cOLTItem* item : items)
        ColourItem(item);
}

void cEntityListTree::OnNodeRemoved(cOLTNode* node)
{
    tPtrArray<cObject*> objects{1};
    // Takes in everything below the node, so removing a folder destroys the entities inside it.
    // They are all gathered before the first is destroyed.
    CollectObjects(node, objects);
    // Tracked: destroying one entity may take another along (a crew with its vehicle).
    tObjectRefArray<cEntity> entities{1};
    for (cObject* object : objects)
        if (auto* entity = dynamic_cast<cEntity*>(object))
            entities.Add(tObjectRef<cEntity>(entity));
    for (int32_t i = 0; i < entities.GetCount(); ++i)
        if (cEntity* entity = entities[i].Get())
            DestroyEntity(*entity);
}

void cEntityListTree::DestroyEntity(cEntity& entity)
{
    // Deselected while the model can still be reached, so the selection does not keep the node of
    // a destroyed entity.
    if (cEditorCtrl* ctrl = cEditorCtrl::GetActive())
        if (entity.GetModel())
            ctrl->Deselect(entity.GetModel().Get());
    // The entity may be gone after this call, so callers must not use their reference again.
    entity.Release();
}
