/*
 * Holds a tree of named folders and items, mirrors it into a tree control and a view, and runs
 * registered commands on its nodes. Adding, moving, removing and renaming through the tree end in
 * Changed, which refills the attached control from scratch and then tells the view. Commands sit
 * in one process-wide table and are picked by pane and by the class path of the selected objects.
 * The plain bar is a view that keeps its own copy of the rows. Trees hold their control and view
 * as raw pointers, so both must be detached before they die.
 */
#include "Libs/Engine/Editor/SpeechActorObjectList.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Menu.h"

#include <map>

// Nodes

void cOLTNode::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cOLTNode;
    // A write through this property runs SetName alone: unlike RenameNode it neither checks the
    // siblings nor refreshes the control and the view.
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
}

QV_DEFINE_DESCRIPTOR(cOLTNode, cObject, NotCreatable, &cOLTNode::DescribeClass)
QV_DEFINE_DESCRIPTOR(cOLTFolder, cOLTNode, Creatable)
QV_DEFINE_DESCRIPTOR(cOLTItem, cOLTNode, Creatable)

cOLTNode::~cOLTNode()
{
    // A child does not take itself out of m_Children when it ends, so the index stays good through
    // the loop.
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->Destroy();
}

cOLTNode* cOLTNode::FindChild(const cString& name, const cClassDescriptor* kind) const
{
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
    {
        cOLTNode* child = m_Children[i];
        // The class must match exactly, so a folder and an item of the same name can stand side by
        // side, and a class derived from the wanted kind is passed over.
        if (child->GetDescriptor() == kind && child->GetName().GetLength() == name.GetLength() &&
            child->GetName() == name)
            return child;
    }
    return nullptr;
}

// The tree

namespace
{
// Tests each child before that child's own subtree, which makes the first match the topmost one in
// display order. The starting node itself is not tested.
cOLTItem* FindItemBelow(const cOLTNode* node, const cObject* object)
{
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        cOLTNode* child = node->GetChild(i);
        auto* item = dynamic_cast<cOLTItem*>(child);
        if (item != nullptr && item->GetObject() == object)
            return item;
        if (cOLTItem* found = FindItemBelow(child, object))
            return found;
    }
    return nullptr;
}

bool IsPathSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}
} // namespace

cObjectListTree::cObjectListTree() : m_Root(new cOLTFolder)
{
    // The root's parent stays null, and that is how RemoveNode and CanMoveObject recognise and
    // refuse it.
    m_Root->SetName("Root");
}

cObjectListTree::~cObjectListTree()
{
    // The control's items carry node addresses, so they go before the nodes do.
    if (m_Control != nullptr)
        m_Control->DeleteAllItems();
    m_Root->Destroy();
}

namespace
{
bool IsObjectListFolder(const cOLTNode* node)
{
    // Classes derived from cOLTFolder count as folders here, unlike in FindChild, which compares
    // the exact class.
    return node != nullptr && node->GetDescriptor()->IsKindOf(cOLTFolder::GetClassDescriptor());
}

// Inserts a node, then its subtree, and expands the item last, when its children are already there
// to be shown.
void FillObjectListItems(Platform::TreeControl& control, Platform::TreeItem parent, cOLTNode* node,
                         const std::map<const cOLTNode*, bool>& expanded)
{
    const Platform::TreeItem item = control.InsertItem(parent, node->GetName().GetText());
    SetObjectListItemNode(control, item, node);
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
        FillObjectListItems(control, item, node->GetChild(i), expanded);
    // As it was, without telling: nobody opened it now.
    if (auto found = expanded.find(node); found != expanded.end() && found->second)
        control.SetItemExpanded(item, true);
}
} // namespace

bool SetObjectListItemNode(Platform::TreeControl& control, Platform::TreeItem item, cOLTNode* node)
{
    const int32_t image = IsObjectListFolder(node) ? 0 : 2;
    control.SetItemImage(item, image, image);
    // The item holds the bare address and does not keep the node alive. After a node dies the
    // address is stale until the next refill.
    return control.SetItemData(item, reinterpret_cast<uintptr_t>(node));
}

cOLTNode* GetObjectListItemNode(const Platform::TreeControl& control, Platform::TreeItem item)
{
    return reinterpret_cast<cOLTNode*>(control.GetItemData(item));
}

void cObjectListTree::AttachControl(Platform::TreeControl* control, const cString& title)
{
    m_Control = control;
    // Detaching with null leaves the title of the last control in place.
    if (control == nullptr)
        return;
    m_Title = title;
    // Emptied before FillControl looks for open folders, so items left in the control by another
    // tree are not taken into account and the new fill starts collapsed.
    control->DeleteAllItems();
    FillControl();
}

void cObjectListTree::DetachControl(Platform::TreeControl* control)
{
    // A late call for a control that has since been replaced changes nothing.
    if (m_Control == control)
        m_Control = nullptr;
}

void cObjectListTree::FillControl()
{
    if (m_Control == nullptr)
        return;
    // A refill keeps the folders open that were open.
    std::map<const cOLTNode*, bool> expanded;
    // The addresses serve as map keys and are not followed: after RemoveNode the control still
    // lists nodes that are already destroyed.
    for (Platform::TreeItem item : m_Control->GetAllItems())
        expanded[GetObjectListItemNode(*m_Control, item)] = m_Control->IsExpanded(item);
    m_Control->DeleteAllItems();
    FillObjectListItems(*m_Control, Platform::kTreeRootItem, m_Root, expanded);
}

// Searches all items of the control. Each refill makes new items, so a result must not be kept
// across a change of the tree.
Platform::TreeItem cObjectListTree::FindControlItem(const cOLTNode* node) const
{
    if (m_Control == nullptr || node == nullptr)
        return 0;
    for (Platform::TreeItem item : m_Control->GetAllItems())
        if (GetObjectListItemNode(*m_Control, item) == node)
            return item;
    return 0;
}

bool cObjectListTree::CanMoveObject(cOLTNode* node, cOLTNode* target)
{
    if (node == nullptr || node->m_Parent == nullptr || !IsObjectListFolder(target) || node->m_Parent == target)
        return false;
    // Walks from target up to the root. Moving A into its own child B meets B, then A, and is
    // refused; otherwise the branch would hang below itself, cut off from the root.
    for (const cOLTNode* above = target; above != nullptr; above = above->m_Parent)
        if (above == node)
            return false;
    return target->FindChild(node->GetName(), node->GetDescriptor()) == nullptr;
}

bool cObjectListTree::MoveObject(cOLTNode* node, cOLTNode* target)
{
    if (!CanMoveObject(node, target))
        return false;
    // Taken while m_Parent is still the old parent; the node has to leave that list before it
    // enters the target's, or two parents would destroy it.
    tPtrArray<cOLTNode*>& siblings = node->m_Parent->m_Children;
    for (int32_t i = 0; i < siblings.GetCount(); ++i)
    {
        if (siblings[i] == node)
        {
            siblings.RemoveAt(i);
            break;
        }
    }
    node->m_Parent = target;
    target->m_Children.Add(node);
    Changed();
    return true;
}

void cObjectListTree::OnSelectionChanged(const tPtrArray<cObject*>&) {}

bool cObjectListTree::AddObject(const cString& folderPath, cObject* object, const cString& itemText)
{
    cOLTNode* folder = m_Root;
    const char* text = folderPath.GetText();
    const int32_t length = folderPath.GetLength();
    // For "a//b" the pieces start at 0, 2 and 3: "a", an empty one that is skipped, and "b". The
    // next start, 5, is past the length 4 and ends the loop.
    for (int32_t start = 0; start < length;)
    {
        int32_t end = start;
        while (end < length && !IsPathSeparator(text[end]))
            ++end;
        if (end > start)
        {
            const cString piece = folderPath.Mid(start, end - start);
            // Only a folder can continue the path, so an item named like the piece does not stop a
            // folder of that name from being made.
            cOLTNode* next = folder->FindChild(piece, cOLTFolder::GetClassDescriptor());
            if (next == nullptr)
            {
                next = new cOLTFolder;
                next->SetName(piece);
                next->m_Parent = folder;
                folder->m_Children.Add(next);
            }
            folder = next;
        }
        start = end + 1;
    }
    // No check for duplicates: adding the same object twice gives two items, and FindItem then
    // returns the one that comes first in the tree.
    auto* item = new cOLTItem;
    item->SetName(itemText);
    item->SetObject(object);
    item->m_Parent = folder;
    folder->m_Children.Add(item);
    Changed();
    return true;
}

cOLTItem* cObjectListTree::FindItem(const cObject* object) const
{
    return FindItemBelow(m_Root, object);
}

void cObjectListTree::RemoveNode(cOLTNode* node)
{
    if (node == nullptr || node->m_Parent == nullptr)
        return;
    // The hook runs while the node still has its parent and children, so an override can read its
    // place in the tree.
    OnRemoveNode(node);
    tPtrArray<cOLTNode*>& siblings = node->m_Parent->m_Children;
    for (int32_t i = 0; i < siblings.GetCount(); ++i)
    {
        if (siblings[i] == node)
        {
            siblings.RemoveAt(i);
            break;
        }
    }
    // Unlinked before it is destroyed, so neither the old parent nor the refill in Changed can
    // reach the dead node.
    node->m_Parent = nullptr;
    node->Destroy();
    Changed();
}

void cObjectListTree::RemoveObject(cObject* object)
{
    // Takes away one item per call. An object that no item shows gives null, which RemoveNode
    // ignores.
    RemoveNode(FindItem(object));
}

void cObjectListTree::RenameNode(cOLTNode* node, const cString& name)
{
    if (node == nullptr)
        return;
    // Giving a node the name it already has finds a node too, often itself, so nothing is
    // refreshed and OnRenameNode is not called. The root has no siblings to check and can be
    // renamed.
    if (node->m_Parent != nullptr && node->m_Parent->FindChild(name, node->GetDescriptor()) != nullptr)
        return;
    node->SetName(name);
    Changed();
    // Called after the refill, so an override already finds the new name in the control.
    OnRenameNode(node, name);
}

void cObjectListTree::OnRemoveNode(cOLTNode*) {}

void cObjectListTree::OnRenameNode(cOLTNode*, cString) {}

void cObjectListTree::Changed()
{
    // The control comes first, so a view that looks at it in OnTreeChanged sees the new rows.
    FillControl();
    if (m_View != nullptr)
        m_View->OnTreeChanged();
}

// Tree commands

namespace
{
cObjectListCommands* g_Commands = nullptr;

void DestroyCommands()
{
    delete g_Commands;
    // Reset so that a later GetInstance makes a new table and registers its release again.
    g_Commands = nullptr;
}
} // namespace

cObjectListCommands& cObjectListCommands::GetInstance()
{
    if (g_Commands == nullptr)
    {
        g_Commands = new cObjectListCommands;
        RegisterAtExit(&DestroyCommands);
    }
    return *g_Commands;
}

void cObjectListCommands::Register(const cString& name, const cString& idName, const cString& classPath,
                                   Handler handler, const cString& paneKey, uint32_t key)
{
    // Keeps names unique, which Find relies on. A replaced command loses its old place and goes to
    // the end of the order.
    Unregister(name);
    m_Commands.push_back(Command{name, idName, classPath, std::move(handler), paneKey, key});
}

namespace
{
// "/cObject/cOLTNode/cOLTFolder/": the class and its bases, the first base first.
std::string ObjectListClassPath(const cObject* object)
{
    std::vector<std::string> names;
    // The walk goes from the object's class up to its bases, so the names are joined in reverse
    // below.
    for (const cClassDescriptor* kind = object->GetDescriptor(); kind != nullptr; kind = kind->GetBase())
        names.emplace_back(kind->GetName().GetText());
    std::string path = "/";
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path.append(*name).append("/");
    return path;
}
} // namespace

std::vector<const cObjectListCommands::Command*> cObjectListCommands::FindCommands(const cString& paneKey,
                                                                                   const tPtrArray<cObject*>& objects) const
{
    // The results point into m_Commands and hold only until the next Register or Unregister.
    std::vector<const Command*> found;
    if (objects.GetCount() == 0)
        return found;
    std::vector<std::string> paths;
    // A null object gets an empty path, which no command with a class path matches, so one null in
    // the selection rules all of those out.
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        paths.push_back(objects[i] != nullptr ? ObjectListClassPath(objects[i]) : std::string());
    for (const Command& command : m_Commands)
    {
        if (command.paneKey.GetLength() != 0 && !(command.paneKey == paneKey))
            continue;
        // A plain substring test; the slashes at both ends make it match whole class names.
        // "/cOLTNode/cOLTFolder/" is found in "/cObject/cOLTNode/cOLTFolder/" but not in
        // "/cObject/cOLTNode/cOLTItem/", while "/cOLTNode/" is found in both.
        const std::string wanted = command.classPath.GetText();
        bool all = true;
        for (const std::string& path : paths)
            all = all && path.find(wanted) != std::string::npos;
        if (all)
            found.push_back(&command);
    }
    return found;
}

bool cObjectListCommands::RunOn(const Command& command, cObjectListTree* model, const tPtrArray<cObject*>& objects) const
{
    // Only the first object decides the node, even when several are selected. It is either a node
    // itself or an object that an item of the model shows.
    cObject* first = objects.GetCount() > 0 ? objects[0] : nullptr;
    cOLTNode* node = dynamic_cast<cOLTNode*>(first);
    if (node == nullptr && model != nullptr)
        node = model->FindItem(first);
    // A copy: the handler may unregister its own command.
    const Handler handler = command.handler;
    if (!handler)
        return false;
    // The node is null when the first object is neither, so handlers have to expect null.
    handler(node);
    return true;
}

bool cObjectListCommands::RunKeyCommand(uint32_t key, const cString& paneKey, cObjectListTree* model,
                                        const tPtrArray<cObject*>& objects) const
{
    for (const Command* command : FindCommands(paneKey, objects))
        if (command->key != 0 && command->key == key)
            return RunOn(*command, model, objects);
    return false;
}

bool cObjectListCommands::ShowContextMenu(Platform::WindowObject& owner, const cString& paneKey,
                                          cObjectListTree* model, const tPtrArray<cObject*>& objects) const
{
    const std::vector<const Command*> commands = FindCommands(paneKey, objects);
    if (commands.empty())
        return false;
    Platform::Menu menu;
    // Menu ids are the index plus one, which leaves 0 free to mean that nothing was chosen.
    for (size_t i = 0; i < commands.size(); ++i)
        menu.AppendItem(uint32_t(i + 1), commands[i]->name.GetText());
    const int32_t chosen = Platform::TrackPopupMenu(menu, Platform::kTrackReturnCommand,
                                                    Platform::GetDesktop().GetCursorPosition(), owner.GetHandle());
    if (chosen <= 0 || size_t(chosen) > commands.size())
        return false;
    // The command chosen may have gone while the menu was open.
    const Command* command = Find(commands[size_t(chosen - 1)]->name);
    return command != nullptr && RunOn(*command, model, objects);
}

void cObjectListCommands::Unregister(const cString& name)
{
    for (auto it = m_Commands.begin(); it != m_Commands.end(); ++it)
    {
        if (it->name == name)
        {
            m_Commands.erase(it);
            return;
        }
    }
}

const cObjectListCommands::Command* cObjectListCommands::Find(const cString& name) const
{
    for (const Command& command : m_Commands)
    {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// Runs by name alone: neither the pane nor the class path is checked, and the node is passed on as
// given, null included.
bool cObjectListCommands::Run(const cString& name, cOLTNode* node) const
{
    const Command* command = Find(name);
    if (command == nullptr || !command->handler)
        return false;
    // A copy: the handler may unregister its own command.
    const Handler handler = command->handler;
    handler(node);
    return true;
}

// The bar

namespace
{
tObjectListBarFactory g_ObjectListBarFactory = nullptr;
} // namespace

tObjectListBarFactory SetObjectListBarFactory(tObjectListBarFactory factory)
{
    // The previous maker is returned so that a caller can put it back later.
    const tObjectListBarFactory previous = g_ObjectListBarFactory;
    g_ObjectListBarFactory = factory;
    return previous;
}

cObjectListBarSeam* MakeObjectListBar(Platform::WindowObject* owner, const cString& title, const cString& settingsKey)
{
    if (g_ObjectListBarFactory != nullptr)
        if (cObjectListBarSeam* bar = g_ObjectListBarFactory(owner, title, settingsKey))
            return bar;
    return new cPlainObjectListBar(owner, title, settingsKey);
}

cPlainObjectListBar::cPlainObjectListBar(Platform::WindowObject*, const cString& title, const cString& settingsKey)
    : cObjectListBarSeam(title, settingsKey)
{
}

cPlainObjectListBar::~cPlainObjectListBar()
{
    // Clears the tree's pointer to this view, which the tree would otherwise still call on its
    // next change.
    AttachTree(nullptr);
}

bool cPlainObjectListBar::Create(Platform::WindowObject* parent, int32_t extent, uint32_t barStyle, int32_t childId)
{
    m_Extent = extent;
    m_BarStyle = barStyle;
    Platform::WindowCreation creation;
    creation.text = GetTitle().GetText();
    creation.style = Platform::kStyleVisible;
    creation.id = childId;
    // A parent whose window does not exist yet is treated like no parent, and the bar becomes a
    // top-level window.
    if (parent != nullptr && parent->GetHandle() != Platform::kNoWindow)
    {
        creation.parent = parent->GetHandle();
        creation.style |= Platform::kStyleChild;
    }
    creation.rect = {0, 0, extent, extent};
    return WindowObject::Create(creation);
}

void cPlainObjectListBar::AttachTree(cObjectListTree* tree)
{
    // Another bar may have become the old tree's view since, and its link must stay.
    if (cObjectListTree* old = m_Tree.Get(); old != nullptr && old->GetView() == this)
        old->SetView(nullptr);
    m_Tree = tree;
    if (tree != nullptr)
        tree->SetView(this);
    OnTreeChanged();
}

void cPlainObjectListBar::Show()
{
    ShowWindow(Platform::kShowShow);
}

void cPlainObjectListBar::Hide()
{
    ShowWindow(Platform::kShowHide);
}

namespace
{
// Lists the children only, so the root gets no row here, while FillObjectListItems shows it as the
// top item. The id from Insert becomes the parent of the next level.
void AddNodes(cOLTNode* node, Platform::TreeNodeId parent, Platform::TreeModel<cOLTNode*>& control)
{
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        cOLTNode* child = node->GetChild(i);
        AddNodes(child, control.Insert(parent, child->GetName().GetText(), 0, child), control);
    }
}
} // namespace

void cPlainObjectListBar::OnTreeChanged()
{
    m_Control.DeleteAll();
    if (cObjectListTree* tree = m_Tree.Get())
        AddNodes(tree->GetRoot(), 0, m_Control);
    // A copy of the rows as they are now; GetLines returns it until the next change.
    m_Lines = m_Control.GetIndentedLines();
}
