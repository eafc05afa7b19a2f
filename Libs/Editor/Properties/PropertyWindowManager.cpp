/*
 * Opens, reuses, hides and destroys the editor's property windows, and carries their placements to
 * and from the settings. Opening goes through Open, which clears out closed entries, looks for a
 * window to reuse, and otherwise builds one at the placement stored under its name. Closing
 * arrives at SetWindowClosed, which records the placement and lets go of the object but leaves the
 * window alive until the next Open or CloseAll. Placements thus outlive their windows, in a list
 * keyed by name that LoadPlacements fills and SavePlacements writes out.
 */
#include "Libs/Editor/Properties/PropertyWindowManager.h"

#include <cmath>
#include <memory>

#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/PropertyEditors/MultiObject.h"
#include "Libs/Engine/Editor/PropertyWindow.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/Desktop.h"

namespace
{
cPropertyWindowManager* g_PropertyWindowManager = nullptr;
// Empty until SetPropertyWindowOpenReport sets it; an empty function turns the report off.
std::function<void(const cString&)> g_OpenReport;

void ReportOpened(const cPropertyWindow& window)
{
    if (g_OpenReport)
        g_OpenReport(cString(window.GetWindowText().c_str()));
}

void DestroyPropertyWindowManager()
{
    // The pointer is cleared only after the destructor has run, so a window that asks
    // GetPropertyWindowManager while it is being closed gets this manager and not a fresh one. A
    // second call deletes null, which does nothing; that happens when a reset comes before the
    // exit list runs.
    delete g_PropertyWindowManager;
    g_PropertyWindowManager = nullptr;
}

// Parallel to the fields in PlacementField: index 5 is "colsizey" here and columns[1] there.
// Reordering one without the other would load saved numbers into the wrong fields.
const char* const kPlacementKeys[7] = {"posx", "posy", "sizex", "sizey", "colsizex", "colsizey", "colsizez"};

// The index must be 0 to 6; it is not checked. The pointer goes into the caller's placement, so
// the same function serves reading and writing.
float* PlacementField(cPropertyWindowPlacement& placement, int32_t i)
{
    float* fields[7] = {&placement.x,          &placement.y,          &placement.width,     &placement.height,
                        &placement.columns[0], &placement.columns[1], &placement.columns[2]};
    return fields[i];
}

cString PlacementSection(const cString& name)
{
    cString section = kPropertyWindowsSection;
    section += "\\";
    section += name;
    return section;
}

// Brought to the top as well: a window opened again may lie under the editor's.
void ActivatePropertyWindow(cPropertyWindow& window)
{
    // The zeros are ignored because of the no-move and no-size flags; only the stacking order
    // changes.
    window.SetWindowPosition(Platform::kPlaceTop, 0, 0, 0, 0, Platform::kPlaceNoMove | Platform::kPlaceNoSize);
    Platform::GetDesktop().SetActiveWindow(window.GetHandle());
}

bool SameWindowName(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
} // namespace

// Made at the first open, long after the settings were loaded: the grids' colours can be registered now.
cPropertyWindowManager::cPropertyWindowManager() { RegisterPropertyEditorColors(); }

cPropertyWindowManager::~cPropertyWindowManager() { CloseAll(); }

void cPropertyWindowManager::CloseAll()
{
    for (const auto& entry : m_Entries)
        if (!entry->closed && entry->window)
            entry->window->ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
    // A window's destruction calls back into the manager: take the list out first.
    std::vector<std::unique_ptr<cPropertyWindowEntry>> entries;
    // With m_Entries already empty, FindEntry returns null for a window being destroyed, and
    // SetWindowClosed then does nothing.
    entries.swap(m_Entries);
    entries.clear();
}

void cPropertyWindowManager::Purge()
{
    // Closed entries are moved out before any is destroyed, so a callback from a dying window
    // meets a complete list without it, and the loop's iterator is not disturbed.
    std::vector<std::unique_ptr<cPropertyWindowEntry>> closed;
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        if ((*it)->closed)
        {
            closed.push_back(std::move(*it));
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    closed.clear();
}

cPropertyWindowEntry* cPropertyWindowManager::FindEntry(const cPropertyWindow* window) const
{
    for (const auto& entry : m_Entries)
        if (entry->window.get() == window)
            return entry.get();
    return nullptr;
}

cPropertyWindow* cPropertyWindowManager::OpenWindow(const cString& name, cReferencedObject* object)
{
    return Open(name, object, true);
}

cPropertyWindow* cPropertyWindowManager::OpenNewWindow(const cString& name, cReferencedObject* object)
{
    return Open(name, object, false);
}

cPropertyWindow* cPropertyWindowManager::OpenMultiObjectEditor(cReferencedObject* proxy)
{
    if (proxy == nullptr)
        return nullptr;
    // The proxy is passed twice: as the object to show, and as the one the entry must delete
    // later.
    cPropertyWindow* window = Open(kMultiObjectEditorName, proxy, true, proxy);
    // No window took the proxy: it goes now, as it would with the window.
    if (window == nullptr)
        delete proxy;
    return window;
}

cPropertyWindow* cPropertyWindowManager::Open(const cString& name, cReferencedObject* object, bool reuseByName,
                                              cReferencedObject* proxy)
{
    // From here on the list holds only open windows, so neither search below can hand back a
    // closed one.
    Purge();
    if (object != nullptr)
    {
        // An object already on show wins over the name, even for OpenNewWindow: its window comes
        // to the front and no second one is made.
        for (const auto& entry : m_Entries)
        {
            if (entry->window->GetObject() == object)
            {
                ActivatePropertyWindow(*entry->window);
                ReportOpened(*entry->window);
                return entry->window.get();
            }
        }
    }
    if (reuseByName)
    {
        for (const auto& entry : m_Entries)
        {
            if (SameWindowName(entry->name, name))
            {
                // The proxy shown before goes when another takes its place.
                cReferencedObject* previous = entry->proxy.Get();
                // The order matters. The window moves to the new object before the old proxy is
                // deleted, because the death of a shown object hides its window. OpenWindow under
                // this name passes no proxy, so the old one is still deleted but the new object is
                // not owned.
                entry->proxy = proxy;
                entry->window->SetObject(object);
                if (previous != nullptr && previous != proxy)
                    previous->Delete();
                ActivatePropertyWindow(*entry->window);
                ReportOpened(*entry->window);
                return entry->window.get();
            }
        }
    }
    auto entry = std::make_unique<cPropertyWindowEntry>();
    entry->name = name;
    entry->window = std::make_unique<cPropertyWindow>(Platform::kNoWindow, kPropertyWindowTemplate);
    cPropertyWindow* window = entry->window.get();
    // On failure the local entry takes the window with it, and nothing has been added to the list.
    if (!window->Create(Platform::kNoWindow))
        return nullptr;
    window->SetSorted(false);
    window->SetReadOnly(false);
    window->SetObject(object);
    entry->closed = true;
    entry->proxy = proxy;
    // The entry has to be listed before ShowAt, since SetWindowClosed finds windows through the
    // list. It starts as closed, and one still marked so at the next Open would be purged.
    m_Entries.push_back(std::move(entry));
    const cPropertyWindowPlacement placement = FindPlacement(name);
    window->ShowAt(true, placement.x, placement.y, placement.width, placement.height, placement.columns[0],
                   placement.columns[1], placement.columns[2]);
    ActivatePropertyWindow(*window);
    ReportOpened(*window);
    return window;
}

bool cPropertyWindowManager::IsClosed(const cPropertyWindow* window) const
{
    const cPropertyWindowEntry* entry = FindEntry(window);
    return entry != nullptr && entry->closed;
}

void cPropertyWindowManager::SetWindowClosed(cPropertyWindow* window, bool closed)
{
    cPropertyWindowEntry* entry = FindEntry(window);
    // Repeated calls stop here, so a nested close during the steps below cannot delete the proxy
    // twice.
    if (entry == nullptr || entry->closed == closed)
        return;
    entry->closed = closed;
    if (!closed)
        return;
    if (cReferencedObject* proxy = entry->proxy.Get())
    {
        // The entry and the window both let go of the proxy before it is deleted, so its death
        // does not reach a window still showing it. The window may have moved on to another
        // object, which is then left in place.
        entry->proxy = nullptr;
        if (window->GetObject() == proxy)
            window->SetObject(nullptr);
        proxy->Delete();
    }
    // The window is only emptied here, not destroyed, because the call can come from its own
    // hiding code.
    RecordPlacement(*entry);
    window->DropObject();
}

bool cPropertyWindowManager::IsShowing(const cReferencedObject* object) const
{
    for (const auto& entry : m_Entries)
        if (!entry->closed && object != nullptr && entry->window->GetObject() == object)
            return true;
    return false;
}

void cPropertyWindowManager::RefreshObject(cReferencedObject* object)
{
    // Setting the same object again rebuilds the view while keeping its node states.
    for (const auto& entry : m_Entries)
        if (object != nullptr && entry->window->GetObject() == object)
            entry->window->SetObject(object);
}

void cPropertyWindowManager::HideWindowsOf(cReferencedObject* object)
{
    // Goes by index and reads the size each time, because hiding a window calls back into the
    // manager.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (object != nullptr && m_Entries[i]->window->GetObject() == object)
            m_Entries[i]->window->ShowAt(false, 0, 0, 0, 0, 0, 0, 0);
}

void cPropertyWindowManager::RecordPlacement(const cPropertyWindowEntry& entry)
{
    cPropertyWindow& window = *entry.window;
    // Without a handle there is nothing to measure, and the earlier record stays.
    if (window.GetHandle() == Platform::kNoWindow)
        return;
    Platform::UiRect rect;
    window.GetWindowRect(rect);
    cPropertyWindowPlacement placement;
    placement.name = entry.name;
    placement.x = float(rect.left);
    placement.y = float(rect.top);
    placement.width = float(rect.Width());
    placement.height = float(rect.Height());
    for (int32_t column = 0; column < 3; ++column)
        placement.columns[column] = float(window.GetGridControl().GetColumnWidth(column));
    StorePlacement(placement);
}

void cPropertyWindowManager::StorePlacement(const cPropertyWindowPlacement& placement)
{
    // Keeps one record per name. Windows opened under the same name share it, and the last one
    // stored wins.
    for (cPropertyWindowPlacement& record : m_Placements)
    {
        if (SameWindowName(record.name, placement.name))
        {
            record = placement;
            return;
        }
    }
    m_Placements.push_back(placement);
}

bool cPropertyWindowManager::IsPlacementSound(const cPropertyWindowPlacement& placement)
{
    // Whole numbers the desktop takes; a cast of anything else to int is undefined.
    const float extent = float(Platform::kMaxWindowExtent);
    // Both limits are included and NaN or infinity fails: a width of 0 passes, -1 does not.
    // Positions may be negative, sizes and columns may not.
    auto within = [](float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; };
    if (!within(placement.x, -extent, extent) || !within(placement.y, -extent, extent))
        return false;
    if (!within(placement.width, 0, extent) || !within(placement.height, 0, extent))
        return false;
    for (const float column : placement.columns)
        if (!within(column, 0, 60000))
            return false;
    return true;
}

cPropertyWindowPlacement cPropertyWindowManager::FindPlacement(const cString& name) const
{
    // Soundness is checked here, on use, so records loaded from the settings can be stored as they
    // were read.
    for (const cPropertyWindowPlacement& record : m_Placements)
        if (SameWindowName(record.name, name) && IsPlacementSound(record))
            return record;
    cPropertyWindowPlacement fallback;
    fallback.name = name;
    return fallback;
}

void cPropertyWindowManager::SavePlacements()
{
    // Open windows have moved since their last record, if they have one, so they are measured
    // again first.
    for (const auto& entry : m_Entries)
        RecordPlacement(*entry);
    cSettings* settings = GetSettings();
    for (cPropertyWindowPlacement& record : m_Placements)
    {
        const cString section = PlacementSection(record.name);
        // The name is saved as a value of its own, so loading need not recover it from the section
        // path.
        settings->SetString(section, "id", record.name, kSettingNotVisible, kSettingLocal, kStringSettingPlain);
        for (int32_t i = 0; i < 7; ++i)
            settings->SetNumber(section, kPlacementKeys[i], *PlacementField(record, i), kSettingNotVisible,
                                kSettingLocal);
    }
}

void cPropertyWindowManager::LoadPlacements()
{
    cSettings* settings = GetSettings();
    std::vector<cString> names;
    // The prefix is lowered to match the hierarchy path. Its closing backslash keeps out settings
    // in the parent section itself and in sections whose names merely begin alike.
    cString prefix = kPropertyWindowsSection;
    prefix += "\\";
    prefix.MakeLower();
    for (cSettingSectionIterator it(*settings, kPropertyWindowsSection, true); it.Next();)
    {
        cSetting* setting = it.GetCurrent();
        const cString& path = setting->GetEditorHierarchyPath();
        if (setting->GetStringID().CompareNoCase("id") != 0 || path.GetLength() < prefix.GetLength() ||
            path.Left(prefix.GetLength()).Compare(prefix) != 0)
            continue;
        if (auto* text = dynamic_cast<cStringSetting*>(setting))
            names.push_back(text->GetValue());
    }
    // The numbers are read only after the walk over the settings has ended.
    for (const cString& name : names)
    {
        cPropertyWindowPlacement placement;
        placement.name = name;
        const cString section = PlacementSection(name);
        for (int32_t i = 0; i < 7; ++i)
            *PlacementField(placement, i) = settings->GetNumber(section, kPlacementKeys[i]);
        StorePlacement(placement);
    }
}

cPropertyWindowManager& GetPropertyWindowManager()
{
    if (g_PropertyWindowManager == nullptr)
    {
        g_PropertyWindowManager = new cPropertyWindowManager();
        // Registered each time a manager is made, so also after a reset; the extra calls at exit
        // find null.
        RegisterAtExit(&DestroyPropertyWindowManager);
    }
    return *g_PropertyWindowManager;
}

void ResetPropertyWindowManager() { DestroyPropertyWindowManager(); }

void SetPropertyWindowOpenReport(std::function<void(const cString& caption)> report) { g_OpenReport = std::move(report); }

namespace
{
std::function<void(const std::string&, Platform::UiPoint)>& PropertyRowReport()
{
    // Made on first call, so it is ready whenever a caller sets or reads it.
    static std::function<void(const std::string&, Platform::UiPoint)> report;
    return report;
}
} // namespace

void SetPropertyRowReport(std::function<void(const std::string& row, Platform::UiPoint at)> report)
{
    PropertyRowReport() = std::move(report);
}

void ReportPropertyRow(const std::string& row, Platform::UiPoint at)
{
    if (PropertyRowReport())
        PropertyRowReport()(row, at);
}

void InstallPropertyWindows()
{
    InstallPropertyWindowOpener(
        [](const cString& name, cReferencedObject* object) { GetPropertyWindowManager().OpenWindow(name, object); });
    // Several objects go to the window "MULTIOBJECTEDITOR" as one, when they share a property.
    InstallMultiObjectEditorOpener([](const tArray<cReferencedObject*>& objects) {
        auto multi = std::make_unique<cMultiObject>();
        for (cReferencedObject* object : objects)
            multi->AddObject(object);
        if (!multi->BuildProperties())
            return false;
        // Ownership passes with release(): from here the manager deletes the object, even when no
        // window opens. Before this point the unique_ptr frees it, as when BuildProperties fails.
        return GetPropertyWindowManager().OpenMultiObjectEditor(multi.release()) != nullptr;
    });
}
