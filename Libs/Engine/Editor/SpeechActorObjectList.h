// The least of the editor's object lists that the speech-actor editor stands on: the tree model
// (cObjectListTree: folders and items below the root folder "Root", each item showing one object), the
// process-wide table of tree commands that the editors register (cObjectListCommands), and the seam of the
// dock bar that shows a tree (cObjectListBarSeam). The editor library installs the maker of its dock bar
// (cObjectListBar, a Platform::TreeControl in a dialog bar); without one MakeObjectListBar gives the plain
// bar, a window whose lines list the tree. A tree attached to a tree control fills it and keeps it filled.
// The editor's property windows build their full object lists on these classes.
// A tree owns its nodes; a bar shows a tree it does not own and forgets it when the tree dies.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/TreeControl.h"
#include "Platform/Ui/TreeModel.h"

class cClassDescriptor;
class cObjectListTree;

class cOLTNode : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cOLTNode)

    cOLTNode() = default;
    // Deletes the children.
    ~cOLTNode() override;
    cOLTNode(const cOLTNode&) = delete;
    cOLTNode& operator=(const cOLTNode&) = delete;

    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    cOLTNode* GetParent() const { return m_Parent; }
    int32_t GetChildCount() const { return m_Children.GetCount(); }
    cOLTNode* GetChild(int32_t index) const { return m_Children.IsValidIndex(index) ? m_Children[index] : nullptr; }
    // The child of the same class with that name, or null.
    cOLTNode* FindChild(const cString& name, const cClassDescriptor* kind) const;

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    friend class cObjectListTree;

    cString m_Name;
    cOLTNode* m_Parent = nullptr;
    tPtrArray<cOLTNode*> m_Children{1};
};

class cOLTFolder : public cOLTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cOLTFolder)
};

class cOLTItem : public cOLTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cOLTItem)

    // The object the item shows; not owned.
    cObject* GetObject() const { return m_Object; }
    void SetObject(cObject* object) { m_Object = object; }

private:
    cObject* m_Object = nullptr;
};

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
    // Finds or makes the folders of the path below the root ('/' and '\' separate, empty pieces are
    // skipped, the empty path is the root) and adds an item showing the object with that text.
    bool AddObject(const cString& folderPath, cObject* object, const cString& itemText);
    // The first item, depth first, that shows the object; null when none does.
    cOLTItem* FindItem(const cObject* object) const;
    // A node with a parent: OnRemoveNode, then the node and its subtree go.
    void RemoveNode(cOLTNode* node);
    void RemoveObject(cObject* object);
    // Renames a node unless its parent holds a node of the same kind with that name; OnRenameNode follows.
    void RenameNode(cOLTNode* node, const cString& name);

    void SetView(IObjectListView* view) { m_View = view; }
    IObjectListView* GetView() const { return m_View; }

    // Keeps the control and a copy of the title, empties the control and fills it: one top item for the
    // root, below it an item per node with the node's name (SetObjectListItemNode). Null only forgets.
    virtual void AttachControl(Platform::TreeControl* control, const cString& title);
    // Forgets the control when it is the attached one.
    void DetachControl(Platform::TreeControl* control);
    Platform::TreeControl* GetControl() const { return m_Control; }
    // The title of the bar that shows the tree (the property windows' key).
    const cString& GetTitle() const { return m_Title; }
    // The item of the control that shows the node, 0 for none.
    Platform::TreeItem FindControlItem(const cOLTNode* node) const;

    // Whether the node may go into target: a folder that is neither the node nor below it nor its parent
    // now, holding no node of the node's kind and name. The root never moves.
    virtual bool CanMoveObject(cOLTNode* node, cOLTNode* target);
    // The node goes into target as its last child when CanMoveObject allows it.
    virtual bool MoveObject(cOLTNode* node, cOLTNode* target);
    // The bar's selection changed to these objects (folders' items, never folders).
    virtual void OnSelectionChanged(const tPtrArray<cObject*>& objects);

protected:
    // Before a node is unlinked.
    virtual void OnRemoveNode(cOLTNode* node);
    // After a node took its new name.
    virtual void OnRenameNode(cOLTNode* node, cString name);

private:
    void Changed();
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

// The tree commands that editors offer for the nodes of one class path of their lists ("New Actor"
// for "/cOLTNode/cOLTFolder/"), registered while the editor is active. A command may belong to one pane
// (its pane key, empty for every pane) and answer a key (a virtual key, 0 for none).
class cObjectListCommands
{
public:
    using Handler = std::function<void(cOLTNode* node)>;
    struct Command
    {
        cString name;
        cString idName;
        cString classPath;
        Handler handler;
        cString paneKey;
        uint32_t key = 0;
    };

    // Created on first use; destroyed by the exit list.
    static cObjectListCommands& GetInstance();

    // A command of a name already held replaces it.
    void Register(const cString& name, const cString& idName, const cString& classPath, Handler handler,
                  const cString& paneKey = cString(), uint32_t key = 0);
    void Unregister(const cString& name);
    const Command* Find(const cString& name) const;
    // False when no such command is registered.
    bool Run(const cString& name, cOLTNode* node) const;
    int32_t GetCount() const { return int32_t(m_Commands.size()); }

    // The commands of the pane (and of every pane) whose class path every object's class path holds
    // (a folder node is its own object); none for no objects. In registration order.
    std::vector<const Command*> FindCommands(const cString& paneKey, const tPtrArray<cObject*>& objects) const;
    // Runs the first such command answering the key on the first object's node. False when none does.
    bool RunKeyCommand(uint32_t key, const cString& paneKey, cObjectListTree* model,
                       const tPtrArray<cObject*>& objects) const;
    // Offers the commands as a menu at the pointer and runs the chosen one; false when none applies or
    // nothing was chosen.
    bool ShowContextMenu(Platform::WindowObject& owner, const cString& paneKey, cObjectListTree* model,
                         const tPtrArray<cObject*>& objects) const;

private:
    bool RunOn(const Command& command, cObjectListTree* model, const tPtrArray<cObject*>& objects) const;
    std::vector<Command> m_Commands;
};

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
