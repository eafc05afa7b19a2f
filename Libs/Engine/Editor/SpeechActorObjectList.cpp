#include "Libs/Engine/Editor/SpeechActorObjectList.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/ExitList.h"

// Nodes

void cOLTNode::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cOLTNode;
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
}

QV_DEFINE_DESCRIPTOR(cOLTNode, cObject, NotCreatable, &cOLTNode::DescribeClass)
QV_DEFINE_DESCRIPTOR(cOLTFolder, cOLTNode, Creatable)
QV_DEFINE_DESCRIPTOR(cOLTItem, cOLTNode, Creatable)

cOLTNode::~cOLTNode()
{
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        m_Children[i]->Destroy();
}

cOLTNode* cOLTNode::FindChild(const cString& name, const cClassDescriptor* kind) const
{
    for (int32_t i = 0; i < m_Children.GetCount(); ++i)
    {
        cOLTNode* child = m_Children[i];
        if (child->GetDescriptor() == kind && child->GetName().GetLength() == name.GetLength() &&
            child->GetName() == name)
            return child;
    }
    return nullptr;
}

// The tree

namespace
{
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
    m_Root->SetName("Root");
}

cObjectListTree::~cObjectListTree()
{
    m_Root->Destroy();
}

bool cObjectListTree::AddObject(const cString& folderPath, cObject* object, const cString& itemText)
{
    cOLTNode* folder = m_Root;
    const char* text = folderPath.GetText();
    const int32_t length = folderPath.GetLength();
    for (int32_t start = 0; start < length;)
    {
        int32_t end = start;
        while (end < length && !IsPathSeparator(text[end]))
            ++end;
        if (end > start)
        {
            const cString piece = folderPath.Mid(start, end - start);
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
    node->m_Parent = nullptr;
    node->Destroy();
    Changed();
}

void cObjectListTree::RemoveObject(cObject* object)
{
    RemoveNode(FindItem(object));
}

void cObjectListTree::RenameNode(cOLTNode* node, const cString& name)
{
    if (node == nullptr)
        return;
    if (node->m_Parent != nullptr && node->m_Parent->FindChild(name, node->GetDescriptor()) != nullptr)
        return;
    node->SetName(name);
    Changed();
    OnRenameNode(node, name);
}

void cObjectListTree::OnRemoveNode(cOLTNode*) {}

void cObjectListTree::OnRenameNode(cOLTNode*, cString) {}

void cObjectListTree::Changed()
{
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
                                   Handler handler)
{
    Unregister(name);
    m_Commands.push_back(Command{name, idName, classPath, std::move(handler)});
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

cObjectListBar::cObjectListBar(Platform::WindowObject*, const cString& title, const cString& settingsKey)
    : m_Title(title), m_SettingsKey(settingsKey)
{
}

cObjectListBar::~cObjectListBar()
{
    AttachTree(nullptr);
}

bool cObjectListBar::Create(Platform::WindowObject* parent, int32_t extent, uint32_t barStyle, int32_t childId)
{
    m_Extent = extent;
    m_BarStyle = barStyle;
    Platform::WindowCreation creation;
    creation.text = m_Title.GetText();
    creation.style = Platform::kStyleVisible;
    creation.id = childId;
    if (parent != nullptr && parent->GetHandle() != Platform::kNoWindow)
    {
        creation.parent = parent->GetHandle();
        creation.style |= Platform::kStyleChild;
    }
    creation.rect = {0, 0, extent, extent};
    return WindowObject::Create(creation);
}

void cObjectListBar::AttachTree(cObjectListTree* tree)
{
    if (cObjectListTree* old = m_Tree.Get(); old != nullptr && old->GetView() == this)
        old->SetView(nullptr);
    m_Tree = tree;
    if (tree != nullptr)
        tree->SetView(this);
    OnTreeChanged();
}

void cObjectListBar::Show()
{
    ShowWindow(Platform::kShowShow);
}

void cObjectListBar::Hide()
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
        AddNodes(child, control.Insert(parent, child->GetName().GetText(), 0, child), control);
    }
}
} // namespace

void cObjectListBar::OnTreeChanged()
{
    m_Control.DeleteAll();
    if (cObjectListTree* tree = m_Tree.Get())
        AddNodes(tree->GetRoot(), 0, m_Control);
    m_Lines = m_Control.GetIndentedLines();
}
