/*
 * Finds interface screens and widgets by name and gives null when the layout lacks them. The
 * reporting lookups share one set of texts already printed, so a missing name reaches the debugger
 * output once until that set is cleared. Widget lookup goes through screen lookup, so a missing
 * screen is reported as a screen and its widget is not mentioned. The lookups for teardown and for
 * the scene viewport report nothing and accept a missing root.
 */
#include "Source/UI/InterfaceLookup.h"

#include <set>
#include <string>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScene.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Game/GameInterface.h"

namespace
{
std::set<std::string>& ReportedLookups()
{
    static std::set<std::string> reported;
    return reported;
}

void ReportMissingOnce(const std::string& what)
{
    // insert() gives false in second when the text is already in the set, so a lookup repeated
    // each frame prints one line.
    if (!ReportedLookups().insert(what).second)
        return;
    const std::string line = "Qv interface: the layout has no " + what + "\n";
    Platform::DebugOutput(line.c_str());
}
} // namespace

cVitrelScreen* FindInterfaceScreen(const cString& screen)
{
    cVitrelScreen* found = GetInterfaceRoot()->FindScreen(screen);
    if (found == nullptr)
        ReportMissingOnce(std::string("screen \"") + screen.GetText() + "\"");
    return found;
}

cVitrelWidget* FindInterfaceWidget(const cString& screen, const cString& widget)
{
    cVitrelScreen* found = FindInterfaceScreen(screen);
    if (found == nullptr)
        return nullptr;
    cVitrelWidget* item = found->FindWidget(widget);
    if (item == nullptr)
        ReportMissingOnce(std::string("widget \"") + widget.GetText() + "\" on the screen \"" + screen.GetText() + "\"");
    return item;
}

void SetInterfaceScreenActive(const cString& screen, bool active)
{
    if (cVitrelScreen* found = FindInterfaceScreen(screen))
    {
        if (active)
            GetInterfaceRoot()->ActivateScreen(found);
        else
            GetInterfaceRoot()->DeactivateScreen(found);
    }
}

void ForgetInterfaceReports() { ReportedLookups().clear(); }

cVitrelWidget* FindExistingInterfaceWidget(const cString& screen, const cString& widget)
{
    cVitrel* root = FindInterfaceRoot();
    return root != nullptr ? root->FindWidget(screen, widget) : nullptr;
}

cTViewport* FindMainSceneViewport()
{
    cVitrel* root = FindInterfaceRoot();
    // A missing root, a missing widget and a widget of another class all end as null here.
    auto* scene = root != nullptr ? dynamic_cast<cVitrelScene*>(root->FindWidget(cString("MainViewport"),
                                                                                 cString("MainScene")))
                                  : nullptr;
    return scene != nullptr ? scene->GetViewport() : nullptr;
}

void RemoveInterfaceHandlersOf(cEventListenerList& list, const cObject* target)
{
    // Entries are marked in the loop and purged after it, so no index shifts during the walk.
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        cEventListener* entry = list.GetAt(i);
        if (!entry->IsRemoved() && entry->GetCallback() != nullptr && entry->GetCallback()->GetTarget() == target)
            entry->Remove();
    }
    list.PurgeRemovedEntries();
}

void ReportMissingInterfaceName(const cString& what) { ReportMissingOnce(what.GetText()); }
