// The object list of the level's entities: each entity is an item named by its "StringID" in the folders of
// its "EditorHierarchyPath", its text coloured by its editor flags (locked red, hidden grey, both pink).
// Taking an item out of the list destroys its entities, after they left the 3D selection; the undo steps
// of the entity list (EntityListSteps.h) list and unlist entities through it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/ObjectLists/ObjectListTree.h"

class cEntity;

// Text colours of an entity's item, as 0x00BBGGRR.
constexpr uint32_t kEntityItemColourPlain = 0x000000;
constexpr uint32_t kEntityItemColourLocked = 0x0000FF;
constexpr uint32_t kEntityItemColourHidden = 0xA0A0A0;
constexpr uint32_t kEntityItemColourLockedHidden = 0x8080FF;
uint32_t GetEntityItemColour(bool locked, bool hidden);
// From the entity's editor extension; plain for an entity without a scene node.
uint32_t GetEntityItemColour(const cEntity& entity);

class cEntityListTree : public cObjectListTree
{
public:
    // Under its "EditorHierarchyPath" by its "StringID", coloured by its flags; false when the name rule
    // refuses the item (the entity stays as it is).
    virtual bool AddEntity(cEntity* entity);
    // The object's item goes, and with it the object (OnNodeRemoved). An entity no item shows is destroyed
    // all the same: whoever asks has saved it and counts on its being gone.
    virtual void RemoveObjectFromList(cObject* object);
    // Sets the colour of the entity's item in the bound control; nothing without either.
    void ColourEntityItem(const cEntity& entity);

    // Every entity item keeps its colour across a refill.
    void AttachControl(Platform::TreeControl* control, const cString& key) override;

protected:
    // An entity item inserted by node takes its entity's colour.
    void OnNodeAdded(cOLTNode* node, cOLTFolder* parent) override;
    void ColourItem(cOLTNode* node);
    // Every entity at or below the node leaves the active editor control's selection, then dies.
    void OnNodeRemoved(cOLTNode* node) override;
    // Leaves the selection, then released.
    static void DestroyEntity(cEntity& entity);
};
