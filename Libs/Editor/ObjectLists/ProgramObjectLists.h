// Object lists over the program's collections: named objects handed over one by one (the game, the world,
// the nationalities), every entity template of the template holder, and the level's script setups. Each
// fills its tree from its collection and carries a person's edits of the tree over to the objects. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cEntityBase;
class cRoutedMessage;

// Objects listed under the names their owner gave, each in the folders of its "EditorHierarchyPath" when
// its class has one. Nothing moves.
class cNamedObjectListTree : public cObjectListTree
{
public:
    // Appends the entry, also under a name listed already; the tree waits for Rebuild.
    void Add(const cString& name, cObject* object);
    // Empties the entries and the tree.
    void ClearAll();
    // The tree anew from the living entries, in their order; a name taken in its folder lists only the first.
    void Rebuild();
    int32_t GetEntryCount() const { return int32_t(m_Entries.size()); }

    bool CanMoveNode(cOLTNode*, cOLTNode*) override { return false; }

private:
    struct sEntry
    {
        cString name;
        tObjectRef<> object;
        cObject* plain = nullptr;
    };
    std::vector<sEntry> m_Entries;
    tStringHashMap<int32_t> m_Index{251};
};

// Every entity template of the holder, by "StringID" in the folders of its "EditorHierarchyPath". Moves and
// renames are written to the templates; removing an item or folder destroys the entities made of its
// templates (through the entity list, when one is given) and then the templates.
class cEntityBaseListTree : public cObjectListTree
{
public:
    // Listens for property changes, so a template renamed in a property window is renamed here.
    cEntityBaseListTree();
    ~cEntityBaseListTree() override;

    // entities: where the entities of a removed template are unlisted; null destroys them directly.
    void SetEntityList(cEntityListTree* entities) { m_EntityList.Assign(entities); }
    void Rebuild();
    cEntityBase* GetSelectedBase() const;

    void OnSelectObjects(const tPtrArray<cObject*>& objects) override;
    // A template's "StringID" changed: its item takes the new name.
    void OnPropertyChanged(cRoutedMessage* message);

protected:
    void OnNodeMoved(cOLTNode* node, cOLTFolder* newParent) override;
    void OnNodeRenamed(cOLTNode* node, cString name) override;
    void OnNodeRemoved(cOLTNode* node) override;

private:
    void UpdateTemplates(cOLTNode* node);

    tObjectRef<> m_Selected;
    tObjectRef<cEntityListTree> m_EntityList;
};

// The level's script setups, one item each below the root by "StringID". Removing an item takes the setup
// out of its holder and deletes its file; nothing moves.
class cScriptSetupListTree : public cObjectListTree
{
public:
    void Fill();
    // BasePath of "Script\Setup" + name + ".inf"; empty for a name that would leave that folder.
    static cString GetSetupFileName(const cString& name);

    bool CanMoveNode(cOLTNode*, cOLTNode*) override { return false; }

protected:
    void OnNodeRemoved(cOLTNode* node) override;
};
