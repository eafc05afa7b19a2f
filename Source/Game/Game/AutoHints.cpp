/*
 * Picks a hint by name or by the current selection, hands its two texts to the hint window and
 * remembers that it was shown. A process-wide table, filled on the first activation, turns
 * lower-case names into texts; each cAutoHints keeps its own list of shown hints and a lookup over
 * the same strings. Named requests come in through ShowAutoHint, selection changes through a
 * message listener, and both end in Present. The window can be replaced, with a default made on
 * demand, and the table and that default are deleted at exit.
 */
#include "Source/Game/Game/AutoHints.h"

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"

namespace
{
cHintTable* g_HintTable = nullptr;
cHintWindowSeam* g_DefaultHintWindow = nullptr;
// The replacement window, borrowed and never deleted here; null means the default is used.
cHintWindowSeam* g_HintWindow = nullptr;

void DestroyHintTable()
{
    delete g_HintTable;
    // Cleared so that a later GetInstance makes a new table and does not return the deleted one.
    g_HintTable = nullptr;
}

void DestroyDefaultHintWindow()
{
    delete g_DefaultHintWindow;
    g_DefaultHintWindow = nullptr;
    g_HintWindow = nullptr;
}

cString Lowered(const cString& text)
{
    // Works on a copy, leaving the caller's name as it was. Load, Find and FirstMissOf must all
    // use this form, or their keys would not match.
    cString lowered = text;
    lowered.MakeLower();
    return lowered;
}

bool HintsSwitchedOn()
{
    // Read on each call, so a changed option counts from the next hint on.
    return ReadProfileInt(ProfileKeys::kHints) != 0;
}
} // namespace

cHintTable* cHintTable::GetInstance()
{
    if (g_HintTable == nullptr)
    {
        g_HintTable = new cHintTable();
        RegisterAtExit(&DestroyHintTable);
    }
    return g_HintTable;
}

void cHintTable::Load(const cString& fileName)
{
    // Set before reading, so a file that fails is not tried again on every activation.
    m_Loaded = true;
    try
    {
        cInfFile file(fileName);
        cInfSection& root = file.GetRoot();
        for (int32_t i = 0; i < root.GetEntryCount(); ++i)
        {
            const cInfEntry* entry = root.GetEntry(i);
            if (entry->GetValueCount() != 2)
                continue;
            const cString name = Lowered(entry->Name);
            m_Hints.Add(sNamedHint{name, sHintRecord{entry->GetValue(0).Text, entry->GetValue(1).Text}});
            // Taken after the Add, so the count is the new index plus one: the first hint is
            // stored as 1, and Find subtracts the one again.
            m_Index.Insert(name, m_Hints.GetCount());
        }
    }
    catch (cException* error)
    {
        Platform::DebugOutput(error->GetText().GetText());
        // The exception is thrown by pointer, so the handler must delete it. Hints added before
        // the throw stay in the table.
        delete error;
    }
}

const sHintRecord* cHintTable::Find(const cString& name) const
{
    const int32_t index = m_Index.Find(Lowered(name));
    // An absent name gives 0 and so null; a stored 3 gives m_Hints[2].
    return index > 0 && index <= m_Hints.GetCount() ? &m_Hints[index - 1].Record : nullptr;
}

bool cHintTable::FirstMissOf(const cString& name)
{
    const cString key = Lowered(name);
    if (m_Missed.Find(key) != 0)
        return false;
    m_Missed.Insert(key, 1);
    return true;
}

cHintWindowSeam* GetHintWindow()
{
    if (g_HintWindow != nullptr)
        return g_HintWindow;
    if (g_DefaultHintWindow == nullptr)
    {
        g_DefaultHintWindow = new cHintWindowSeam();
        RegisterAtExit(&DestroyDefaultHintWindow);
    }
    return g_DefaultHintWindow;
}

void SetHintWindow(cHintWindowSeam* window)
{
    g_HintWindow = window;
}

void cAutoHints::DescribeClass(cClassDescriptor& descriptor)
{
    using A = cAutoHints;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&A::GetShownHintCount, &A::GetShownHint, &A::InsertShownHint,
                                                        &A::RemoveShownHintAt, &A::SwapShownHints>("ShownHints"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetActive, &A::SetActive>("Active"));
}

QV_DEFINE_DESCRIPTOR(cAutoHints, cReferencedObject, Creatable, &cAutoHints::DescribeClass)

cAutoHints::cAutoHints()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cAutoHints::OnSelectionChanged>(
        this, cMessageListener::kFilterType, nullptr, GetSelectionMessageClassId(), kSelectionMsgChanged));
}

cAutoHints::~cAutoHints()
{
    // The router drops the listener with its receiver.
    for (cStringo* hint : m_ShownHints)
        delete hint;
    // The strings were owned by this list; emptying it leaves no pointers to deleted ones.
    m_ShownHints.SetCount(0);
}

void cAutoHints::Activate()
{
    SetActive(true);
    cHintTable* table = cHintTable::GetInstance();
    // The loaded flag belongs to the shared table, so a second game mode activates without reading
    // the file again.
    if (!table->IsLoaded())
        table->Load(kAutoHintsFile);
}

void cAutoHints::ShowHint(const cString& name, bool force)
{
    if (!m_Active)
        return;
    // Forcing skips only this test; an inactive state or a hint already shown still stops it.
    if (!force && !HintsSwitchedOn())
        return;
    cHintTable* table = cHintTable::GetInstance();
    const sHintRecord* record = table->Find(name);
    if (record == nullptr)
    {
        if (table->FirstMissOf(name))
        {
            const cString report = "AutoHints: no hint \"" + name + "\" in " + kAutoHintsFile;
            Platform::DebugOutput(report.GetText());
        }
        return;
    }
    // The key is made of the texts, not the name, so two names with the same texts count as one
    // hint.
    if (WasShown(ShownKey(*record)))
        return;
    Present(*record);
}

void cAutoHints::OnSelectionChanged(cRoutedMessage*)
{
    if (!m_Active || !HintsSwitchedOn())
        return;
    // Leaves an open hint on the screen. Nothing is marked as shown here, so the skipped hint can
    // still come with a later selection.
    if (GetHintWindow()->IsScreenActive())
        return;
    const cHintTable* table = cHintTable::GetInstance();
    cSelectorItem* selection = cObjectGroups::GetInstance()->GetGroup("Selection");
    tClassSetIterator<cReferencedObject> members(selection->GetMembers(), cReferencedObject::GetClassDescriptor());
    while (cReferencedObject* member = members.Next())
    {
        const auto* entity = dynamic_cast<const cEntity*>(member);
        if (entity == nullptr)
            continue;
        // Find ignores case, so a base name "Tank" looks up "entity_tank". Unlike in ShowHint, a
        // miss is not reported.
        const sHintRecord* record = table->Find(kHintEntityPrefix + entity->GetEntityBaseName());
        if (record == nullptr || WasShown(ShownKey(*record)))
            continue;
        Present(*record);
        return;
    }
}

void cAutoHints::Present(const sHintRecord& record)
{
    GetHintWindow()->ShowHint(record.First, record.Second);
    // The list takes ownership of the new string; -1 appends it, which keeps the order shown.
    InsertShownHint(new cStringo(ShownKey(record)), -1);
}

void cAutoHints::ResetShownHints()
{
    // Goes through RemoveShownHintAt so that list, lookup and strings stay in step. An override of
    // it must really remove the element, or this loop does not end.
    while (GetShownHintCount() > 0)
        RemoveShownHintAt(0);
}

void cAutoHints::Archive(cInfArchiveContext& context)
{
    if (context.Direction == cInfArchiveContext::kWriting)
        context.Archive->WriteObject(context, this);
    else
        context.Archive->ReadObject(context, this);
}

void cAutoHints::InsertShownHint(cStringo* hint, int32_t index)
{
    if (hint == nullptr)
        return;
    m_ShownHints.Insert(hint, index);
    // The lookup shares the list's pointer and does not own it.
    m_ShownIndex.Insert(hint->GetValue(), hint);
}

void cAutoHints::RemoveShownHintAt(int32_t index)
{
    if (!m_ShownHints.IsValidIndex(index))
        return;
    cStringo* hint = m_ShownHints[index];
    m_ShownHints.RemoveAt(index);
    // The string supplies its own key here, so the delete has to come last.
    m_ShownIndex.Remove(hint->GetValue(), hint);
    delete hint;
}

void ShowAutoHint(const cString& name, bool force)
{
    cQVGame* game = cQVGame::FindInstance();
    // Without a game or a game mode the request is dropped.
    cGameModeSeam* mode = game != nullptr ? game->GetGameMode() : nullptr;
    if (mode != nullptr)
        mode->GetAutoHints()->ShowHint(name, force);
}
