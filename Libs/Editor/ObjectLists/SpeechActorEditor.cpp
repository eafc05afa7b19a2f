#include "Libs/Editor/ObjectLists/SpeechActorEditor.h"

#include <new>
#include <string>

#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Engine/Editor/SpeechActorList.h"
#include "Libs/Objects/ClassDescriptor.h"

// The tree

namespace
{
// The object an actor's item shows, or null for folders and empty items.
cObject* GetItemObject(cOLTNode* node)
{
    cOLTItem* item = AsOLTItem(node);
    return item != nullptr ? item->GetObject() : nullptr;
}

// The folder the command was chosen on: the selection's first object, when that is a folder.
cOLTFolder* FirstFolder(const cOLTCommandArgs& args)
{
    if (args.objects == nullptr || args.objects->GetCount() == 0)
        return nullptr;
    cObject* first = (*args.objects)[0];
    if (first == nullptr || !first->GetDescriptor()->IsKindOf(cOLTFolder::GetClassDescriptor()))
        return nullptr;
    return static_cast<cOLTFolder*>(first);
}

// "NewActor", else the first "NewActor<n>" from 2 that no actor bears, case ignored as in file names: a
// second actor of one name would be refused by the tree, and both would be saved to one file.
cString FreeNewActorName()
{
    const tSpeechActorList& actors = SpeechActorList();
    for (int32_t number = 1;; ++number)
    {
        const cString name = number == 1 ? cString(kNewActorName)
                                         : cString((std::string(kNewActorName) + std::to_string(number)).c_str());
        bool taken = false;
        for (int32_t i = 0; i < actors.GetCount() && !taken; ++i)
            taken = GetSpeechActorName(actors[i]).CompareNoCase(name) == 0;
        if (!taken)
            return name;
    }
}
} // namespace

void cSpeechActorTree::Fill()
{
    tSpeechActorList& actors = SpeechActorList();
    for (int32_t i = 0; i < actors.GetCount(); ++i)
    {
        cReferencedObject* actor = actors[i];
        AddObject(cString(), actor, GetSpeechActorName(actor));
    }
}

void cSpeechActorTree::OnNodeRemoved(cOLTNode* node)
{
    cObject* object = GetItemObject(node);
    if (object == nullptr)
        return;
    tSpeechActorList& actors = SpeechActorList();
    for (int32_t i = 0; i < actors.GetCount(); ++i)
    {
        if (actors[i] != object)
            continue;
        // Off the list first: the actor's end must not find itself still listed.
        actors.RemoveAtSwap(i);
        object->Destroy();
        return;
    }
}

void cSpeechActorTree::OnNodeRenamed(cOLTNode* node, cString name)
{
    // Only an object that has a "Name" takes it: the item may show anything.
    SetSpeechActorName(GetItemObject(node), name);
}

// The command provider

cSpeechActorCommands::~cSpeechActorCommands()
{
    UnregisterCommands();
}

void cSpeechActorCommands::RegisterCommands()
{
    cSpeechActorEditor* editor = &m_Editor;
    cOLTCommandTable::GetInstance().Add(new cOLTCommand(kFolderClassPath, kNewActorCommandId, kNewActorCommand,
                                                        [editor](const cOLTCommandArgs& args) { editor->NewActor(FirstFolder(args)); },
                                                        1000, false, 0));
    m_Registered = true;
}

void cSpeechActorCommands::UnregisterCommands()
{
    if (!m_Registered)
        return;
    m_Registered = false;
    if (cOLTCommand* command = cOLTCommandTable::GetInstance().Remove(kNewActorCommandId))
        command->Destroy();
}

// The editor

cSpeechActorEditor::cSpeechActorEditor(Platform::WindowObject* parent)
{
    m_Tree = new cSpeechActorTree;
    m_Tree->Fill();
    m_Bar = MakeObjectListBar(parent, kSpeechActorBarTitle, kSpeechActorBarKey);
    m_Bar->Create(parent, kSpeechActorBarExtent, kSpeechActorBarStyle, kSpeechActorBarId);
    m_Bar->AttachTree(m_Tree);
    m_Bar->SetBarText("SpeechActor");
    m_Commands = new cSpeechActorCommands(*this);
}

cSpeechActorEditor::~cSpeechActorEditor()
{
    if (m_Tree != nullptr)
        m_Tree->Destroy();
    delete m_Bar;
    delete m_Commands;
}

const Platform::RuntimeClass* cSpeechActorEditor::ThisRuntimeClass()
{
    static const Platform::RuntimeClass record{"cSpeechActorEditor", Platform::kNoSchema,
                                               &cSpeechActorEditor::CreateObject,
                                               Platform::CommandTarget::ThisRuntimeClass()};
    return &record;
}

Platform::CommandTarget* cSpeechActorEditor::CreateObject()
{
    return new (std::nothrow) cSpeechActorEditor();
}

const Platform::MessageMapBase* cSpeechActorEditor::ThisMessageMap()
{
    using Map = Platform::MessageMap<cSpeechActorEditor>;
    static const Map map(Platform::CommandTarget::ThisMessageMap(),
                         {
                             Map::Command(kCommandViewSpeechActors,
                                          [](cSpeechActorEditor& self, uint32_t) { self.OnViewSpeechActors(); }),
                             // The item keeps its state: enabled and unchecked.
                             Map::Update(kCommandViewSpeechActors, [](cSpeechActorEditor&, Platform::CommandUpdate&) {}),
                         });
    return &map;
}

void cSpeechActorEditor::OnViewSpeechActors()
{
    // An editor made from its run-time class has no bar to toggle.
    if (m_Bar != nullptr)
        ShowBar(!m_Bar->IsWindowVisible());
}

void cSpeechActorEditor::ShowBar(bool show)
{
    if (m_Bar == nullptr)
        return;
    if (show)
        m_Bar->Show();
    else
        m_Bar->Hide();
}

void cSpeechActorEditor::RegisterCommands()
{
    if (m_Commands != nullptr)
        m_Commands->RegisterCommands();
}

void cSpeechActorEditor::UnregisterCommands()
{
    if (m_Commands != nullptr)
        m_Commands->UnregisterCommands();
}

void cSpeechActorEditor::NewActor(cOLTFolder* folder)
{
    cReferencedObject* actor = CreateSpeechActor();
    if (actor == nullptr)
        return;
    SetSpeechActorName(actor, FreeNewActorName());
    SpeechActorList().Add(actor);
    if (m_Tree == nullptr)
        return;
    // A folder of another pane's tree (the command is offered on every folder) files it under the root.
    cOLTFolder* root = m_Tree->GetRoot();
    if (folder == nullptr || (folder != root && !root->Contains(folder)))
        folder = root;
    m_Tree->AddItem(folder, actor, GetSpeechActorName(actor));
}
