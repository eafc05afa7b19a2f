// cPropertyWindow: the editor's modeless "Property Editor": one object's properties in a cPropertyGrid,
// the object named in the caption, a history of the objects shown with "<" and ">", the current row's
// description below the grid. Escape hides it, so does the death of the shown object; hiding marks it
// closed in the property window manager, which keeps its place. Windows are made, reused and placed by
// cPropertyWindowManager. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "Libs/Editor/Controls/ControlLayout.h"
#include "Libs/Editor/Properties/EditorDialog.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Resources.h"

class cProperty;

// The window's dialog template and its controls.
constexpr int32_t kPropertyWindowTemplate = 2021;
constexpr int32_t kPropertyWindowGridId = 2030;
constexpr int32_t kPropertyWindowHistoryId = 3001;
constexpr int32_t kPropertyWindowOlderId = 3002;
constexpr int32_t kPropertyWindowNewerId = 3003;
constexpr int32_t kPropertyWindowDescriptionId = 1003;

const Platform::DialogTemplate& PropertyWindowTemplate();

class cPropertyWindow : public cEditorDialog, public IPropertyGridWindow
{
public:
    cPropertyWindow(Platform::WindowId parent, int32_t templateId);
    ~cPropertyWindow() override;

    // The dialog with its grid and layout rules; false when the desktop refuses a window.
    bool Create(Platform::WindowId parent);

    cString GetProfileName() const override { return m_ProfileName; }
    virtual void SetTitle(const cString& title) { m_Title = title; }
    virtual const cString& GetTitle() const { return m_Title; }
    virtual void SetReadOnly(bool readOnly);
    virtual bool IsReadOnly() const;
    virtual void SetProfileName(const cString& name) { m_ProfileName = name; }
    virtual void SetSorted(bool sorted);
    bool IsSorted() const { return m_Sorted; }
    virtual void SetExpandNodes(bool expand);

    // Shows the object (null: none), keeping the node states when it is the one shown already.
    void SetObject(cReferencedObject* object);
    cReferencedObject* GetObject() const { return m_Shown.Get(); }
    // Column widths summing to 0 or less leave the grid's.
    void ShowAt(bool show, float x, float y, float width, float height, float column0, float column1, float column2);
    // The shown object's reference only (the manager's close).
    void DropObject() { m_Shown = nullptr; }

    void SaveState(Platform::Profile& profile) override;

    // "<" and ">": the next older and the next newer history entry.
    void ShowOlder();
    void ShowNewer();
    void OnHistoryChosen();

    cPropertyGrid* GetGrid() const { return m_Grid.get(); }
    Platform::GridControl& GetGridControl() { return m_GridControl; }
    Platform::ComboBoxControl& GetHistoryControl() { return m_History; }
    const std::string& GetDescription() const { return m_Description; }
    int32_t GetHistoryCount() const { return int32_t(m_HistoryEntries.size()); }
    const cString& GetHistoryText(int32_t entry) const { return m_HistoryEntries[size_t(entry)].text; }
    // The caption's history text of an object: class and identity, every bit of it.
    static cString HistoryText(const cReferencedObject& object);

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    class cWindowObjectRef : public tObjectRef<cReferencedObject>
    {
    public:
        explicit cWindowObjectRef(cPropertyWindow& window) : m_Window(window) {}
        using tObjectRef<cReferencedObject>::operator=;
        void OnTargetDying() override;

    private:
        cPropertyWindow& m_Window;
    };
    struct tHistoryEntry
    {
        cString text;
        tObjectRef<cReferencedObject> object;
    };

    void AttachGridEvents();
    // Every row's names from the root down, by row (empty for the header), in one pass over the rows.
    std::vector<std::string> NodePaths() const;
    void AddToHistory(cReferencedObject* object);
    void ShowHistoryLine(int32_t line);
    void OnCellChanged(int32_t oldRow, int32_t row);
    // The current row's pop-up menu at its cell (the menu key, or a right-click on the row); the chosen
    // command goes to the row.
    void ShowRowMenu();

    Platform::WindowId m_Parent;
    cString m_Title{"Properties"};
    bool m_Sorted = true;
    bool m_ExpandNodes = false;
    bool m_ReadOnly = false;
    cString m_ProfileName;
    CControlLayout m_Layout;
    // The node rows' states by their names from the root down.
    std::map<std::string, int32_t> m_NodeStates;
    Platform::GridControl m_GridControl;
    Platform::ComboBoxControl m_History;
    Platform::ButtonControl m_Older;
    Platform::ButtonControl m_Newer;
    Platform::EditControl m_DescriptionControl;
    std::string m_Description;
    std::vector<tHistoryEntry> m_HistoryEntries;
    cWindowObjectRef m_Shown{*this};
    std::unique_ptr<cPropertyGrid> m_Grid;
    // The editor whose cell button was pressed last; not owned.
};
