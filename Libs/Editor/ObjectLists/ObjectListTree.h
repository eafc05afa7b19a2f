// The editor's object lists: the tree model (cObjectListTree: folders and items below the root folder
// "Root", each item showing one object, every change mirrored at once in a bound tree control) and the
// seam of the dock bar that shows a tree (cObjectListBarSeam); the commands are in ObjectListCommands.h.
// The editor installs the maker of its dock bar (cObjectListBar, a Platform::TreeControl in a dialog bar);
// without one MakeObjectListBar gives the plain bar, a window whose lines list the tree.
// A tree owns its nodes; a bar shows a tree it does not own and forgets it when the tree dies.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Engine/Editor/ObjectListNodes.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/TreeControl.h"
#include "Platform/Ui/TreeModel.h"

class cSettings;

// What shows a tree: told after every change of the model.
class IObjectListView
{
public:
    virtual ~IObjectListView() = default;
    virtual void OnTreeChanged() = 0;
};

class cObjectListTree : public cReferencedObject
{
public:
    // Makes the root folder "Root".
    cObjectListTree();
    ~cObjectListTree() override;
    cObjectListTree(const cObjectListTree&) = delete;
    cObjectListTree& operator=(const cObjectListTree&) = delete;

    cOLTFolder* GetRoot() const { return m_Root; }

    // Keeps the control and the key, empties the control and fills it: a top item "Root", below each
    // folder's item its subfolders' items, then its items'. Null only forgets.
    virtual void AttachControl(Platform::TreeControl* control, const cString& key);
    // Forgets the control (its items stay as they are); with an argument only when it is the bound one.
    void DetachControl();
    void DetachControl(Platform::TreeControl* control);
    Platform::TreeControl* GetControl() const { return m_Control; }
    // The key given with the control (the bar's title).
    const cString& GetTitle() const { return m_Title; }
    // The item of the bound control that shows the node, 0 for none.
    Platform::TreeItem FindControlItem(const cOLTNode* node) const;

    // Splits the path at '/' and '\' (empty parts dropped), descends the folders there are, makes the
    // rest unchecked and untold, then adds the item under the name rule. False keeps the new folders.
    bool AddObject(const cString& path, cObject* object, const cString& name);
    // Make the node and insert it; a refused one is deleted.
    bool AddFolder(cOLTFolder* parent, const cString& name);
    bool AddItem(cOLTFolder* parent, cObject* object, const cString& name);
    // The name rule, then the node is the parent's, mirrored, and OnNodeAdded follows.
    bool InsertNode(cOLTNode* node, cOLTFolder* parent);
    // A folder needs a parent without a subfolder of that name, an item one without an item of that
    // name; the node itself counts.
    bool CanInsert(const cOLTNode* node, const cOLTFolder* parent, const cString& name) const;
    void MoveNode(cOLTNode* node, cOLTNode* newParent);
    void RenameNode(cOLTNode* node, const cString& name);
    // OnNodeRemoved first, then the node and its subtree go; never the root.
    void RemoveNode(cOLTNode* node);
    void RemoveObject(cObject* object);
    // Depth first, a folder's subfolders before its items.
    cOLTItem* FindItemByObject(const cObject* object) const;
    void CollectItems(cOLTNode* node, tPtrArray<cOLTItem*>& out) const;
    // Dead objects are skipped.
    void CollectObjects(cOLTNode* node, tPtrArray<cObject*>& out) const;
    // Everything below the root goes, untold.
    void Clear();
    // The node, its subtree and their control items go, untold and left in the parent's lists.
    void DeleteNode(cOLTNode* node);
    // Every setting of the store that may be seen, under its "EditorHierarchyPath" by its "StringID".
    void AddVisibleSettings();
    void AddVisibleSettings(cSettings& settings);

    // An item into a folder without an item of its name; a folder into a folder without a subfolder of its
    // name that it does not contain. Never into the node itself or a non-folder.
    virtual bool CanMoveNode(cOLTNode* node, cOLTNode* target);
    // The bar's selection changed to these objects.
    virtual void OnSelectObjects(const tPtrArray<cObject*>& objects);

    void SetView(IObjectListView* view) { m_View = view; }
    IObjectListView* GetView() const { return m_View; }

protected:
    virtual void OnNodeAdded(cOLTNode* node, cOLTFolder* parent);
    virtual void OnNodeMoved(cOLTNode* node, cOLTFolder* newParent);
    // Before the node is unlinked, its subtree whole.
    virtual void OnNodeRemoved(cOLTNode* node);
    virtual void OnNodeRenamed(cOLTNode* node, cString name);

private:
    void Changed();
    void Mirror(cOLTNode* node);
    void FillControl();

    cOLTFolder* m_Root;
    IObjectListView* m_View = nullptr;
    Platform::TreeControl* m_Control = nullptr;
    cString m_Title;
};

// Gives a control's item its node: image 0 (also when selected) for a folder, 2 for anything else, and the
// node as the item's data. False when the item is not the control's.
bool SetObjectListItemNode(Platform::TreeControl& control, Platform::TreeItem item, cOLTNode* node);
// The node an item of an object-list control shows, null for none.
cOLTNode* GetObjectListItemNode(const Platform::TreeControl& control, Platform::TreeItem item);

// What a pane asks of the dock bar that shows its tree.
class cObjectListBarSeam
{
public:
    cObjectListBarSeam(const cString& title, const cString& settingsKey) : m_Title(title), m_SettingsKey(settingsKey) {}
    virtual ~cObjectListBarSeam() = default;
    cObjectListBarSeam(const cObjectListBarSeam&) = delete;
    cObjectListBarSeam& operator=(const cObjectListBarSeam&) = delete;

    // The bar's window in the parent (templateId names its dialog, controlId its child id).
    virtual bool Create(Platform::WindowObject* parent, int32_t templateId, uint32_t barStyle, int32_t controlId) = 0;
    // Shows the tree; null shows nothing.
    virtual void AttachTree(cObjectListTree* tree) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual Platform::WindowObject& GetWindow() = 0;
    // One line per row the bar shows, two blanks a level below the first.
    virtual std::vector<std::string> GetLines() const = 0;

    bool IsWindowVisible() { return GetWindow().IsWindowVisible(); }
    Platform::WindowId GetHandle() { return GetWindow().GetHandle(); }
    Platform::WindowId GetParent() { return GetWindow().GetParent(); }
    virtual void SetBarText(const cString& text) { m_BarText = text; }
    virtual cString* GetBarText() { return &m_BarText; }
    const cString& GetTitle() const { return m_Title; }
    const cString& GetSettingsKey() const { return m_SettingsKey; }

private:
    cString m_Title;
    cString m_SettingsKey;
    cString m_BarText;
};

using tObjectListBarFactory = cObjectListBarSeam* (*)(Platform::WindowObject* owner, const cString& title,
                                                     const cString& settingsKey);
// The editor library installs the maker of its bar; returns the one installed before. Null: none.
tObjectListBarFactory SetObjectListBarFactory(tObjectListBarFactory factory);
// The installed maker's bar, else a plain one.
cObjectListBarSeam* MakeObjectListBar(Platform::WindowObject* owner, const cString& title, const cString& settingsKey);

// The plain bar: a window of the framework whose lines list the tree.
class cPlainObjectListBar : public cObjectListBarSeam, public Platform::WindowObject, public IObjectListView
{
public:
    cPlainObjectListBar(Platform::WindowObject* parent, const cString& title, const cString& settingsKey);
    ~cPlainObjectListBar() override;

    // A child window of the parent (a top-level one without parent) titled by the bar's title, shown.
    // extent and barStyle are kept for the docking layout.
    bool Create(Platform::WindowObject* parent, int32_t extent, uint32_t barStyle, int32_t childId) override;
    void AttachTree(cObjectListTree* tree) override;
    void Show() override;
    void Hide() override;
    Platform::WindowObject& GetWindow() override { return *this; }
    std::vector<std::string> GetLines() const override { return m_Lines; }
    using cObjectListBarSeam::GetHandle;
    using cObjectListBarSeam::GetParent;
    using cObjectListBarSeam::IsWindowVisible;

    int32_t GetExtent() const { return m_Extent; }
    uint32_t GetBarStyle() const { return m_BarStyle; }
    // The tree control: the nodes below the root, each with its node as data.
    const Platform::TreeModel<cOLTNode*>& GetControl() const { return m_Control; }

    void OnTreeChanged() override;

private:
    int32_t m_Extent = 0;
    uint32_t m_BarStyle = 0;
    tObjectRef<cObjectListTree> m_Tree;
    Platform::TreeModel<cOLTNode*> m_Control;
    std::vector<std::string> m_Lines;
};
