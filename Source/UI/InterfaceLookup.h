// The screens and widgets the in-game interface finds by name. A name the layout lacks is reported once
// (to the debugger output) and the caller skips its step: a cut layout costs a feature, never the game.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Event.h"
#include "Libs/Runtime/String.h"

class cTViewport;
class cVitrelScreen;
class cVitrelWidget;

cVitrelScreen* FindInterfaceScreen(const cString& screen);
cVitrelWidget* FindInterfaceWidget(const cString& screen, const cString& widget);
// Activates or deactivates the screen when it exists.
void SetInterfaceScreenActive(const cString& screen, bool active);
// Forgets what was reported, so a new layout is reported afresh.
void ForgetInterfaceReports();
// The widget when the root and it exist, nothing reported: for taking handlers away at the end.
cVitrelWidget* FindExistingInterfaceWidget(const cString& screen, const cString& widget);
// The viewport of "MainViewport"'s "MainScene", whose rays the selection box and the compass use.
cTViewport* FindMainSceneViewport();
// Withdraws every handler of the event list that calls into the target, whatever its kind.
void RemoveInterfaceHandlersOf(cEventListenerList& list, const cObject* target);
// Reports once that the layout has no such thing ("shortcut \"Enter\" on the screen \"MessageWindow\"").
void ReportMissingInterfaceName(const cString& what);

// Withdraws the handlers of the event that call Member on the target (a widget's or the root's list).
template <auto Member>
void RemoveInterfaceHandlers(cEventListenerList& list, int32_t event, const cObject* target)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        cEventListener* entry = list.GetAt(i);
        auto* call = entry->IsRemoved() ? nullptr : dynamic_cast<cEvent::cCallBackVoid*>(entry->GetCallback());
        if (call != nullptr && entry->GetEventId() == event && call->GetTarget() == target &&
            call->GetFunction() == cEvent::Function<Member>())
            entry->Remove();
    }
    list.PurgeRemovedEntries();
}
