/*
 * Keeps folders and items under one root and passes changes on to two optional followers: a tree
 * control, mirrored node by node, and a view that is told once a change is complete. An insertion
 * checks the name, links the node, mirrors it and then notifies; a removal unlinks the node and
 * destroys its subtree from the bottom up. Each node remembers its control item and the item's
 * data points back to the node, so a parent must be mirrored before its children. The rest makes
 * the dock bar, from an installed factory or as a plain one that redraws its own lines from the
 * tree whenever it is told of a change.
 */
#include "Libs/Editor/ObjectLists/ObjectListTree.h"

#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"

namespace
{
// Both slashes count, so "a/b\c" has three parts.
bool IsOLTPathSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}
} // namespace

// The tree

cObjectListTree::cObjectListTree() : m_Root(new cOLTFolder)
{
    m_Root->SetName("Root");
}

cObjectListTree::~cObjectListTree()
{
    // An attached control is still used here to drop the items, so a control that dies before the
    // tree must be detached first.
    DeleteNode(m_Root);
}

bool SetObjectListItemNode(Platform::TreeControl& control, Platform::TreeItem item, cOLTNode* node)
{
    // Folders show image 0 and items image 2; the same index is passed twice so the picture does
    // not change with the item's state.
    const int32_t image = AsOLTFolder(node) != nullptr ? 0 : 2;
    control.SetItemImage(item, image, image);
    // The item's data holds the node's bare address, which GetObjectListItemNode casts back; the
    // item must therefore go no later than the node.
    return control.SetItemData(item, reinterpret_cast<uintptr_t>(node));
}

cOLTNode* GetObjectListItemNode(const Platform::TreeControl& control, Platform::TreeItem item)
{
    return reinterpret_cast<cOLTNode*>(control.GetItemData(item));
}

void cObjectListTree::AttachControl(Platform::TreeControl* control, const cString& key)
{
    m_Control = control;
    // Passing null only lets go of the control and leaves the title as it was.
    if (control == nullptr)
        return;
    m_Title = key;
    FillControl();
}

void cObjectListTree::DetachControl()
{
    m_Control = nullptr;
}

void cObjectListTree::DetachControl(Platform::TreeControl* control)
{
    // Lets go only if this control is still the attached one, so an old control that signs off
    // late cannot cut off its successor.
    if (m_Control == control)
        m_Control = nullptr;
}

void cObjectListTree::FillControl()
{
    // Expects an attached control, which AttachControl has checked. Old items go first, since the
    // whole tree is inserted again.
    m_Control->DeleteAllItems();
    const Platform::TreeItem top = m_Control->InsertItem(Platform::kTreeRootItem, "");
    SetObjectListItemNode(*m_Control, top, m_Root);
    m_Control->SetItemText(top, m_Root->GetName().GetText());
    // The root's item must be stored before the walk, because Mirror hangs each node under the
    // item its parent holds.
    m_Root->SetTreeItem(top);
    WalkOLTNodes(m_Root, [this](cOLTNode* node) {
        if (node != m_Root)
            Mirror(node);
        return true;
    });
}

void cObjectListTree::Mirror(cOLTNode* node)
{
    // The root has no parent and is placed by FillControl; without a control there is nothing to
    // mirror.
    if (m_Control == nullptr || node->GetParent() == nullptr)
        return;
    const Platform::TreeItem item = m_Control->InsertItem(node->GetParent()->GetTreeItem(), node->GetName().GetText());
    SetObjectListItemNode(*m_Control, item, node);
    node->SetTreeItem(item);
}

Platform::TreeItem cObjectListTree::FindControlItem(const cOLTNode* node) const
{
    if (m_Control == nullptr || node == nullptr)
        return 0;
    const Platform::TreeItem item = node->GetTreeItem();
    // Detaching leaves the nodes' item handles in place, so a handle may stem from an earlier
    // control. It counts only when the item's data points back to this very node.
    return item != 0 && GetObjectListItemNode(*m_Control, item) == node ? item : 0;
}

// Folders and items are checked separately, so a folder "A" and an item "A" can share a parent,
// but two items "A" cannot.
bool cObjectListTree::CanInsert(const cOLTNode* node, const cOLTFolder* parent, const cString& name) const
{
    if (AsOLTFolder(node) != nullptr)
        return parent != nullptr && parent->FindSubfolder(name) == nullptr;
    if (AsOLTItem(const_cast<cOLTNode*>(node)) != nullptr)
        return parent != nullptr && parent->FindItem(name) == nullptr;
    return true;
}

bool cObjectListTree::InsertNode(cOLTNode* node, cOLTFolder* parent)
{
    // On false the tree has not taken the node and the caller still has to destroy it.
    if (node == nullptr || parent == nullptr || !CanInsert(node, parent, node->GetName()))
        return false;
    // Linking comes before mirroring because Mirror reads the node's parent; the hook and the view
    // then find the node in place.
    parent->AddChild(node);
    Mirror(node);
    OnNodeAdded(node, parent);
    Changed();
    return true;
}

bool cObjectListTree::AddFolder(cOLTFolder* parent, const cString& name)
{
    auto* folder = new cOLTFolder;
    folder->SetName(name);
    if (InsertNode(folder, parent))
        return true;
    // The refused folder belongs to nobody else, so it is destroyed here.
    folder->Destroy();
    return false;
}

bool cObjectListTree::AddItem(cOLTFolder* parent, cObject* object, const cString& name)
{
    auto* item = new cOLTItem;
    item->SetName(name);
    item->SetObject(object);
    if (InsertNode(item, parent))
        return true;
    item->Destroy();
    return false;
}

// Walks the path from the root, makes the folders that are missing and puts the item into the last
// one. With "A" present, the path "A/B" reuses A and creates B; an empty path puts the item
// directly under the root.
bool cObjectListTree::AddObject(const cString& path, cObject* object, const cString& name)
{
    cOLTFolder* folder = m_Root;
    const char* text = path.GetText();
    const int32_t length = path.GetLength();
    bool descending = true;
    bool made = false;
    for (int32_t start = 0; start < length;)
    {
        int32_t end = start;
        while (end < length && !IsOLTPathSeparator(text[end]))
            ++end;
        // Leading, doubled and closing separators give empty parts, which are skipped: "/a//b/"
        // leads to a and then b.
        if (end > start)
        {
            const cString part = path.Mid(start, end - start);
            cOLTFolder* next = descending ? folder->FindSubfolder(part) : nullptr;
            if (next == nullptr)
            {
                // Once one part is missing every later one is new.
                descending = false;
                next = new cOLTFolder;
                next->SetName(part);
                // Linked directly and not through InsertNode, so OnNodeAdded is not called and the
                // view is told once at the end, not for each folder.
                folder->AddChild(next);
                Mirror(next);
                made = true;
            }
            folder = next;
        }
        start = end + 1;
    }
    auto* item = new cOLTItem;
    item->SetName(name);
    item->SetObject(object);
    // The name must be free among the folder's items: adding it twice under one path keeps the
    // first item and returns false.
    if (!CanInsert(item, folder, name))
    {
        item->Destroy();
        if (made)
            Changed();
        return false;
    }
    folder->AddChild(item);
    Mirror(item);
    Changed();
    return true;
}

bool cObjectListTree::CanMoveNode(cOLTNode* node, cOLTNode* target)
{
    cOLTFolder* folder = AsOLTFolder(target);
    // The root, having no parent, cannot move, and only a folder can be a target.
    if (node == nullptr || folder == nullptr || node == target || node->GetParent() == nullptr)
        return false;
    // A folder may not go into its own subtree, which would cut the branch off from the root. A
    // move to the present parent is refused too, because the node's own name is found there.
    if (const cOLTFolder* moving = AsOLTFolder(node))
        return folder->FindSubfolder(node->GetName()) == nullptr && !moving->Contains(folder);
    return folder->FindItem(node->GetName()) == nullptr;
}

void cObjectListTree::MoveNode(cOLTNode* node, cOLTNode* newParent)
{
    if (!CanMoveNode(node, newParent))
        return;
    cOLTFolder* target = AsOLTFolder(newParent);
    if (m_Control != nullptr)
        m_Control->MoveItem(node->GetTreeItem(), target->GetTreeItem());
    // RemoveChild only unlinks the node, which is still whole when it joins the target.
    node->GetParent()->RemoveChild(node);
    target->AddChild(node);
    OnNodeMoved(node, target);
    Changed();
}

void cObjectListTree::RenameNode(cOLTNode* node, const cString& name)
{
    // The search covers the node itself, so renaming to the present name is refused and nobody is
    // notified.
    if (node == nullptr || !CanInsert(node, node->GetParent(), name) || node->GetParent() == nullptr)
        return;
    node->SetName(name);
    if (m_Control != nullptr)
    {
        m_Control->SetItemText(node->GetTreeItem(), name.GetText());
        // Repaints at once instead of waiting for the next paint message.
        m_Control->UpdateWindow();
    }
    OnNodeRenamed(node, name);
    Changed();
}

void cObjectListTree::RemoveNode(cOLTNode* node)
{
    if (node == nullptr || node->GetParent() == nullptr)
        return;
    // Called while the node is still linked, so an override can read its parent and its place in
    // the tree.
    OnNodeRemoved(node);
    // The hook may have removed it already.
    if (node->GetParent() == nullptr)
        return;
    // Unlinked before it is destroyed, or the parent would keep a pointer to a dead node.
    node->GetParent()->RemoveChild(node);
    DeleteNode(node);
    Changed();
}

void cObjectListTree::RemoveObject(cObject* object)
{
    // An object that is not listed gives null, which RemoveNode ignores; of several items holding
    // the object only the first found goes.
    RemoveNode(FindItemByObject(object));
}

cOLTItem* cObjectListTree::FindItemByObject(const cObject* object) const
{
    cOLTItem* found = nullptr;
    if (object == nullptr)
        return nullptr;
    WalkOLTItems(m_Root, [&](cOLTItem* item) {
        if (item->GetObject() != object)
            return true;
        found = item;
        // Returning false ends the walk, so the first match in walk order wins.
        return false;
    });
    return found;
}

void cObjectListTree::CollectItems(cOLTNode* node, tPtrArray<cOLTItem*>& out) const
{
    if (node == nullptr)
        return;
    WalkOLTItems(node, [&](cOLTItem* item) {
        // Appends to whatever the caller's array holds already; it is not emptied first.
        out.Add(item);
        return true;
    });
}

void cObjectListTree::CollectObjects(cOLTNode* node, tPtrArray<cObject*>& out) const
{
    if (node == nullptr)
        return;
    WalkOLTItems(node, [&](cOLTItem* item) {
        // Items without an object are left out, so this can yield fewer entries than CollectItems.
        if (cObject* object = item->GetObject())
            out.Add(object);
        return true;
    });
}

void cObjectListTree::Clear()
{
    // The children are noted before the root's arrays are emptied, since those arrays are the only
    // way to reach them. The root itself stays, and OnNodeRemoved is not called for the nodes that
    // go.
    std::vector<cOLTNode*> below;
    for (int32_t i = 0; i < m_Root->GetChildCount(); ++i)
        below.push_back(m_Root->GetChild(i));
    m_Root->m_Subfolders.SetCount(0);
    m_Root->m_Items.SetCount(0);
    for (cOLTNode* node : below)
        DeleteNode(node);
    Changed();
}

void cObjectListTree::DeleteNode(cOLTNode* node)
{
    if (node == nullptr)
        return;
    // Children before parents, so no folder destroys what is still due here.
    std::vector<cOLTNode*> order;
    WalkOLTNodes(node, [&](cOLTNode* each) {
        order.push_back(each);
        return true;
    });
    // The control drops the subtree with its top item: one call, not one a node.
    if (m_Control != nullptr && FindControlItem(node) != 0)
        m_Control->DeleteItem(node->GetTreeItem());
    // The walk lists a folder before its contents: F, a, b is destroyed as b, a, F.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        cOLTNode* each = *it;
        if (cOLTFolder* folder = AsOLTFolder(each))
        {
            // The children are destroyed by now, so the folder must forget them before its own
            // destruction could touch them.
            folder->m_Subfolders.SetCount(0);
            folder->m_Items.SetCount(0);
        }
        each->Destroy();
    }
}

void cObjectListTree::AddVisibleSettings()
{
    AddVisibleSettings(*GetSettings());
}

void cObjectListTree::AddVisibleSettings(cSettings& store)
{
    cSettingSectionIterator settings(store, cString(), true);
    while (settings.Next())
    {
        cSetting* setting = settings.GetCurrent();
        if (setting == nullptr || setting->GetViewState() == kSettingNotVisible)
            continue;
        // The setting's own path decides the folder. Of two settings with the same path and name
        // only the first is listed.
        AddObject(setting->GetEditorHierarchyPath(), setting, setting->GetStringID());
    }
}

// This and the hooks below do nothing by default; derived trees override them to follow changes.
// Added, moved and renamed come after the change, removed before it.
void cObjectListTree::OnSelectObjects(const tPtrArray<cObject*>&) {}

void cObjectListTree::OnNodeAdded(cOLTNode*, cOLTFolder*) {}

void cObjectListTree::OnNodeMoved(cOLTNode*, cOLTFolder*) {}

void cObjectListTree::OnNodeRemoved(cOLTNode*) {}

void cObjectListTree::OnNodeRenamed(cOLTNode*, cString) {}

void cObjectListTree::Changed()
{
    // Tells the view only; the control has been updated step by step by the callers.
    if (m_View != nullptr)
        m_View->OnTreeChanged();
}

// The bar

namespace
{
tObjectListBarFactory g_ObjectListBarFactory = nullptr;
} // namespace

tObjectListBarFactory SetObjectListBarFactory(tObjectListBarFactory factory)
{
    // The former factory is handed back so that a caller can reinstall it later.
    const tObjectListBarFactory previous = g_ObjectListBarFactory;
    g_ObjectListBarFactory = factory;
    return previous;
}

cObjectListBarSeam* MakeObjectListBar(Platform::WindowObject* owner, const cString& title, const cString& settingsKey)
{
    // With no factory, or one that returns null, the plain bar is used, so callers always get a
    // bar.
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
    // Clears the tree's pointer to this view, which would otherwise be called after the bar is
    // gone.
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
    // Without a parent window the bar becomes a window of its own, without the child style.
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
    // Another bar may have become the old tree's view in the meantime; that link must stay.
    if (cObjectListTree* old = m_Tree.Get(); old != nullptr && old->GetView() == this)
        old->SetView(nullptr);
    m_Tree = tree;
    if (tree != nullptr)
        tree->SetView(this);
    // Also runs for a null tree, which empties the lines.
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
void AddNodes(cOLTNode* node, Platform::TreeNodeId parent, Platform::TreeModel<cOLTNode*>& control)
{
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        cOLTNode* child = node->GetChild(i);
        // The child is inserted first, because the id it gets is the parent of everything below
        // it.
        AddNodes(child, control.Insert(parent, child->GetName().GetText(), 0, child), control);
    }
}
} // namespace

void cPlainObjectListBar::OnTreeChanged()
{
    // Rebuilt from nothing at each change. The root is not inserted: its children stand at the top
    // level, under parent 0.
    m_Control.DeleteAll();
    if (cObjectListTree* tree = m_Tree.Get())
        AddNodes(tree->GetRoot(), 0, m_Control);
    // A copy of the state at this point, taken after the rebuild so that it matches the tree.
    m_Lines = m_Control.GetIndentedLines();
}
