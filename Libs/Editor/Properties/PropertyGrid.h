// cPropertyGrid: one reflected object as the rows of an outline grid control. Row 1 is "Root" (level 1),
// below it a row per shown property (level 2), owned objects' rows one level deeper than their owner's.
// Each data row is driven by a row editor (Libs/Editor/Properties/PropertyEditor.h) that the grid owns;
// the row's data is the editor's handle, never its address. A typed value goes into the object through
// the row's editor, then every property grid hears of the change through the message router and shows
// its rows again. The grid's colours come from the "PropertyEditor" settings, its column widths from the
// application profile. The window that holds the grid control routes the control's events to the
// handlers (AttachEvents does it for a grid that is the control's only user). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

namespace Platform
{
class Canvas;
class GridControl;
class Profile;
struct UiRect;
} // namespace Platform

class cObject;
class cProperty;
class cPropertyEditor;
class cRoutedMessage;

// The window that shows a property grid; a dialog window fills it in.
class IPropertyGridWindow
{
public:
    virtual ~IPropertyGridWindow() = default;
};

// The settings section of the grid's colours.
constexpr const char* kPropertyEditorColourSection = "PropertyEditor";

// Makes the nine colour settings of the grid (USER, LOCAL) with their defaults.
void RegisterPropertyEditorColors();

class cPropertyGrid : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPropertyGrid)

    // The control is not owned; the profile holds the column widths under profileSection (null: the
    // application's profile, when there is an application).
    cPropertyGrid(Platform::GridControl* control, const cString& profileSection, IPropertyGridWindow* owner,
                  Platform::Profile* profile = nullptr);
    cPropertyGrid(const cPropertyGrid&) = delete;
    cPropertyGrid& operator=(const cPropertyGrid&) = delete;
    ~cPropertyGrid() override;

    virtual void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    virtual bool IsReadOnly() const { return m_ReadOnly; }
    virtual void SetSorted(bool sorted) { m_Sorted = sorted; }
    virtual bool IsSorted() const { return m_Sorted; }
    virtual void SetExpandNodes(bool expand) { m_ExpandNodes = expand; }
    virtual bool GetExpandNodes() const { return m_ExpandNodes; }

    // Appends "Root" and the object's rows; the caller clears the grid first. Null shows only Root. A
    // shown cReferencedObject that dies clears the grid, so no row edits a dead object.
    void ShowObject(cObject* object);
    void Clear();
    // Deletes rows first .. end - 1 with their editors.
    void DeleteRows(int32_t first, int32_t end);
    // The rows of the object's shown properties at level from row on; row ends past them. context is the
    // editor of the row the object hangs under (null for the shown object).
    void AddObjectRows(cObject* object, int32_t level, int32_t& row, cPropertyEditor* context);
    // A row of the editor (null: no row data) at position (-1 appends); answers its index. AddRow's Value
    // cell is not edited in place, AddEditableRow's is.
    int32_t AddRow(const cString& name, int32_t level, cPropertyEditor* editor, int32_t position);
    int32_t AddEditableRow(const cString& name, int32_t level, cPropertyEditor* editor, int32_t position);
    // Takes ownership of an editor made for one of the grid's rows and gives it its handle.
    cPropertyEditor* Adopt(cPropertyEditor* editor);
    void SetRowEditable(int32_t row, int32_t value);
    int32_t IsRowEditable(int32_t row) const;
    // Colour references (red in the low byte); alpha 255 keeps the grid's colour.
    void SetNameColors(int32_t row, uint32_t background, uint32_t text);
    void SetEditorCellPicture(int32_t row, int32_t picture);
    // The in-place editor's choices for the next edit ("" free text), and the text the edit ended with.
    void SetEditList(const cString& text);
    cString GetEditListText() const;
    void RebuildRow(int32_t row);
    void RebuildEditor(cPropertyEditor* editor);
    void RemoveChildRows(cPropertyEditor* editor);
    void RefreshAll();
    cPropertyEditor* GetCurrentEditor() const;
    // The editor whose handle the row holds, or null (header, Root, outside the grid).
    cPropertyEditor* GetRowEditor(int32_t row) const;
    int32_t FindEditorRow(const cPropertyEditor* editor) const;
    void SetRedraw(bool on);
    void LoadColumnWidths(const cString& section);
    // Nothing is written before the grid was set up.
    void SaveColumnWidths(const cString& section);

    void OnBeforeEdit(int32_t row, int32_t column, bool& cancel);
    void OnAfterEdit(int32_t row, int32_t column);
    void OnDrawCell(Platform::Canvas& canvas, int32_t row, int32_t column, const Platform::UiRect& rect, bool& done);
    void OnNodeExpanded(int32_t row);
    void OnDoubleClick();
    // The row's button cell was pressed.
    void OnCellButton(int32_t row);
    // A command of the row's pop-up menu, run by the row's editor.
    void RunCommand(int32_t row, uint32_t command);
    // The selected block's first and last rows (first is where the selection started); false when none.
    bool GetSelectedRows(int32_t& first, int32_t& last) const;
    void OnPropertyChanged(cRoutedMessage* message);
    // Another grid inserted, removed or swapped list elements: a grid with rows of that list shows its
    // object again, as its element rows may hold removed elements.
    void OnListChanged(cRoutedMessage* message);
    // Routes the control's edit, draw, expand and double-click events to the handlers above.
    void AttachEvents();

    Platform::GridControl* GetControl() const { return m_Control; }
    IPropertyGridWindow* GetOwnerWindow() const { return m_Owner; }
    bool IsInitialised() const { return m_Initialised != 0; }
    // Editors alive (rows and those between a row's removal and its rebuild).
    size_t GetEditorCount() const { return m_Editors.size(); }
    // Editors whose rows went while an event ran; they die when the outermost event returns.
    size_t GetRetiredEditorCount() const { return m_Retired.size(); }

private:
    class cShownObjectRef : public tObjectRef<>
    {
    public:
        explicit cShownObjectRef(cPropertyGrid& grid) : m_Grid(grid) {}
        void OnTargetDying() override { m_Grid.Clear(); }

    private:
        cPropertyGrid& m_Grid;
    };

    // While one lives, removed editors are kept: the editor whose code runs may have rebuilt its own rows.
    class cEventScope
    {
    public:
        explicit cEventScope(cPropertyGrid& grid) : m_Grid(grid) { ++m_Grid.m_EventDepth; }
        cEventScope(const cEventScope&) = delete;
        cEventScope& operator=(const cEventScope&) = delete;
        ~cEventScope();

    private:
        cPropertyGrid& m_Grid;
    };

    void InitGrid();
    bool HasWindow() const;
    Platform::Profile* GetProfile() const;
    int32_t InsertRow(const cString& name, int32_t level, cPropertyEditor* editor, int32_t position, bool editable);
    void DeleteRowEditor(int32_t row);
    void SetNodeState(int32_t row, int32_t state);

    Platform::GridControl* m_Control;
    cString m_ProfileSection;
    bool m_ReadOnly = false;
    bool m_Sorted = true;
    bool m_ExpandNodes = false;
    IPropertyGridWindow* m_Owner;
    int32_t m_Initialised = 0;
    Platform::Profile* m_Profile;
    bool m_EventsAttached = false;
    bool m_SettingNodes = false;
    // Handles count up and are never reused, so a stale row data finds nothing.
    int32_t m_NextHandle = 1;
    std::unordered_map<int32_t, std::unique_ptr<cPropertyEditor>> m_Editors;
    int32_t m_EventDepth = 0;
    std::vector<std::unique_ptr<cPropertyEditor>> m_Retired;
    cShownObjectRef m_Shown{*this};
};
