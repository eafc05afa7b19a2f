// cPropertyWindowManager: the one place through which the editor opens property windows. It finds the
// window that shows an object already or reuses an open window by name, makes new ones, destroys closed
// windows lazily at the next open, and keeps every named window's position, size and column widths, so a
// window opened again under its name comes back where it was closed. The placements go to and come from
// the settings under "Editor\PropertyWindows\<name>"; numbers read there that are not finite or lie
// outside the desktop give the default placement. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/WindowTypes.h"

class cPropertyWindow;
class cReferencedObject;

constexpr const char* kPropertyWindowsSection = "Editor\\PropertyWindows";
// The window name of the editor over several objects at once.
constexpr const char* kMultiObjectEditorName = "MULTIOBJECTEDITOR";

struct cPropertyWindowPlacement
{
    cString name;
    float x = 0;
    float y = 0;
    float width = 300;
    float height = 500;
    // Name, editor cell and Value columns in twips; all 0 leaves the grid's.
    float columns[3] = {0, 0, 0};
};

struct cPropertyWindowEntry
{
    cString name;
    std::unique_ptr<cPropertyWindow> window;
    bool closed = true;
    // The multi-object proxy the window owns; only an object handed to OpenMultiObjectEditor is ever
    // deleted, never one a caller opened under the same name.
    tObjectRef<cReferencedObject> proxy;
};

class cPropertyWindowManager
{
public:
    cPropertyWindowManager();
    cPropertyWindowManager(const cPropertyWindowManager&) = delete;
    cPropertyWindowManager& operator=(const cPropertyWindowManager&) = delete;
    // Open windows are hidden first, which records their placements.
    ~cPropertyWindowManager();

    cPropertyWindow* OpenWindow(const cString& name, cReferencedObject* object);
    // Never reuses a window by name.
    cPropertyWindow* OpenNewWindow(const cString& name, cReferencedObject* object);
    // The proxy is the window's: it is deleted when the window closes, or at once when no window opens.
    cPropertyWindow* OpenMultiObjectEditor(cReferencedObject* proxy);

    void SetWindowClosed(cPropertyWindow* window, bool closed);
    // A window the manager does not know counts as open.
    bool IsClosed(const cPropertyWindow* window) const;
    bool IsShowing(const cReferencedObject* object) const;
    void RefreshObject(cReferencedObject* object);
    void HideWindowsOf(cReferencedObject* object);

    // Through the program's settings store.
    void SavePlacements();
    void LoadPlacements();
    // The record of that name, or the default placement (at 0, 0, 300 by 500, the grid's columns).
    cPropertyWindowPlacement FindPlacement(const cString& name) const;
    // Placements outside this are not taken.
    static bool IsPlacementSound(const cPropertyWindowPlacement& placement);

    int32_t GetEntryCount() const { return int32_t(m_Entries.size()); }
    const cPropertyWindowEntry& GetEntry(int32_t i) const { return *m_Entries[size_t(i)]; }
    int32_t GetPlacementCount() const { return int32_t(m_Placements.size()); }
    const cPropertyWindowPlacement& GetPlacement(int32_t i) const { return m_Placements[size_t(i)]; }
    // Closes and destroys every window; placements stay.
    void CloseAll();

private:
    cPropertyWindow* Open(const cString& name, cReferencedObject* object, bool reuseByName,
                          cReferencedObject* proxy = nullptr);
    void Purge();
    cPropertyWindowEntry* FindEntry(const cPropertyWindow* window) const;
    void RecordPlacement(const cPropertyWindowEntry& entry);
    void StorePlacement(const cPropertyWindowPlacement& placement);

    std::vector<std::unique_ptr<cPropertyWindowEntry>> m_Entries;
    std::vector<cPropertyWindowPlacement> m_Placements;
};

// Made on first use; the exit list destroys it.
cPropertyWindowManager& GetPropertyWindowManager();
// Destroys the process's manager now (tests); the next GetPropertyWindowManager makes a new one.
void ResetPropertyWindowManager();
// The engine's property-window opener (debug keys, the in-game interface) opens these windows.
void InstallPropertyWindows();
// Told the window's caption each time a window opens or comes to the front (a run's report).
void SetPropertyWindowOpenReport(std::function<void(const cString& caption)> report);
// Told the row that becomes current in a property window, by its name column's text, and the screen point
// at the middle of its value cell (a run's report, for a person's script to aim at).
void SetPropertyRowReport(std::function<void(const std::string& row, Platform::UiPoint at)> report);
void ReportPropertyRow(const std::string& row, Platform::UiPoint at);
