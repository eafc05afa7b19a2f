// The least of the editor's object lists that the speech-actor editor stands on: the tree model
// (cObjectListTree: folders and items below the root folder "Root", each item showing one object), the
// process-wide table of tree commands that the editors register (cObjectListCommands), and the dock bar
// that shows a tree (cObjectListBar, a window of the framework whose tree control is a Platform::TreeModel,
// the model the script debugger's tree uses too). The editor's property windows build their full object lists on these classes.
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

protected:
    // Before a node is unlinked.
    virtual void OnRemoveNode(cOLTNode* node);
    // After a node took its new name.
    virtual void OnRenameNode(cOLTNode* node, cString name);

private:
    void Changed();

    cOLTFolder* m_Root;
    IObjectListView* m_View = nullptr;
};

// The tree commands that editors offer for the nodes of one class path of their lists ("New Actor"
// for "/cOLTNode/cOLTFolder/"), registered while the editor is active.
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
    };

    // Created on first use; destroyed by the exit list.
    static cObjectListCommands& GetInstance();

    // A command of a name already held replaces it.
    void Register(const cString& name, const cString& idName, const cString& classPath, Handler handler);
    void Unregister(const cString& name);
    const Command* Find(const cString& name) const;
    // False when no such command is registered.
    bool Run(const cString& name, cOLTNode* node) const;
    int32_t GetCount() const { return int32_t(m_Commands.size()); }

private:
    std::vector<Command> m_Commands;
};

class cObjectListBar : public Platform::WindowObject, public IObjectListView
{
public:
    cObjectListBar(Platform::WindowObject* parent, const cString& title, const cString& settingsKey);
    ~cObjectListBar() override;

    // A child window of the parent (a top-level one without parent) titled by the bar's title, shown.
    // extent and barStyle are kept for the docking layout.
    bool Create(Platform::WindowObject* parent, int32_t extent, uint32_t barStyle, int32_t childId);
    // Shows the tree; null shows nothing.
    void AttachTree(cObjectListTree* tree);
    void Show();
    void Hide();

    virtual void SetBarText(const cString& text) { m_BarText = text; }
    virtual cString* GetBarText() { return &m_BarText; }

    const cString& GetTitle() const { return m_Title; }
    const cString& GetSettingsKey() const { return m_SettingsKey; }
    int32_t GetExtent() const { return m_Extent; }
    uint32_t GetBarStyle() const { return m_BarStyle; }
    // The tree control: the nodes below the root, each with its node as data.
    const Platform::TreeModel<cOLTNode*>& GetControl() const { return m_Control; }
    // The control's lines: one per node, depth first, indented by two blanks a level.
    const std::vector<std::string>& GetLines() const { return m_Lines; }

    void OnTreeChanged() override;

private:
    cString m_Title;
    cString m_SettingsKey;
    cString m_BarText;
    int32_t m_Extent = 0;
    uint32_t m_BarStyle = 0;
    tObjectRef<cObjectListTree> m_Tree;
    Platform::TreeModel<cOLTNode*> m_Control;
    std::vector<std::string> m_Lines;
};
