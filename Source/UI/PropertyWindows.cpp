/*
 * Opens two property windows on request: one on a snapshot of the scheduler, one on the selected
 * entities. The timers window and its snapshot are made on first use, kept in file-level pointers
 * and reused by later calls. An exit function registered along with the window frees both.
 */
#include "Source/UI/PropertyWindows.h"

#include "Libs/Engine/Editor/PropertyWindow.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/SchedulerDump.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
cHeadlessPropertyWindow* g_TimersWindow = nullptr;
cSchedulerDump* g_TimersSnapshot = nullptr;

void DestroyTimersWindow()
{
    // The window goes first because it still shows the snapshot. Both pointers are nulled
    // afterwards, so GetTimersWindow answers null from then on.
    delete g_TimersWindow;
    g_TimersWindow = nullptr;
    if (g_TimersSnapshot != nullptr)
        g_TimersSnapshot->Delete();
    g_TimersSnapshot = nullptr;
}
} // namespace

cHeadlessPropertyWindow* GetTimersWindow() { return g_TimersWindow; }

void ShowTimersWindow()
{
    if (g_TimersWindow == nullptr)
    {
        g_TimersWindow = new cHeadlessPropertyWindow(nullptr, kTimersWindowId);
        g_TimersWindow->Create(nullptr);
        g_TimersWindow->SetCaption(cString("Timers"));
        g_TimersWindow->SetGridOptions(false, true);
        RegisterAtExit(&DestroyTimersWindow);
    }
    // A window that has lost its object gets the existing snapshot back; a new one is made just
    // when there is none.
    if (g_TimersWindow->GetObject() == nullptr)
    {
        if (g_TimersSnapshot == nullptr)
            g_TimersSnapshot = new cSchedulerDump();
        g_TimersWindow->SetObject(g_TimersSnapshot);
    }
    g_TimersSnapshot->Refresh();
    g_TimersWindow->SetObject(g_TimersSnapshot);
    if (!g_TimersWindow->IsVisible())
        g_TimersWindow->Show(true, 100, 100, 300, 300, 0, 0, 0);
}

void OpenSelectionPropertyWindow()
{
    tArray<cReferencedObject*> selected{1};
    if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Selection")))
        for (tClassSetIterator<cEntity> it(group->GetMembers(), cEntity::GetClassDescriptor()); cEntity* entity = it.Next();)
            selected.Add(entity);
    // The cast holds because the iterator was limited to cEntity when the list was filled.
    if (selected.GetCount() == 1)
        GetDoubleListSingleton()->OpenForObject(static_cast<cEntity*>(selected[0])->GetName(), selected[0]);
    else if (selected.GetCount() > 1)
        GetDoubleListSingleton()->OpenMultiObjectEditor(selected, cString(), 0);
}
