// cTableEditor: the editors' spreadsheet window, a modeless resizable tool window whose client area is one
// grid (1002). It knows no table: everything it shows comes from the cTableModel its owner attaches, and
// every edit goes back to that model. The grid is built from a newly attached model at the first paint
// (a hidden window paints when shown; a shown one at once); column widths are kept as "ColWidth%d" under
// the window's section, saved just before each rebuild. Subclasses name their own section. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "Libs/Editor/Windows/TableModel.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/Grid.h"

namespace Platform
{
class Profile;
}

constexpr int32_t kTableEditorTemplateId = 157;
constexpr int32_t kTableEditorGridId = 1002;
// The width a column takes when the profile holds none, in the grid's twips.
constexpr int32_t kTableEditorDefaultColumnWidth = 2000;

// Template 157: 348 x 193 units, "Table editor", the grid over all of it.
Platform::DialogTemplate MakeTableEditorDialogTemplate();

class cTableEditor : public Platform::DialogWindow
{
public:
    cTableEditor() = default;
    ~cTableEditor() override;

    // The modeless window from template 157 owned by parent, hidden. False when a window is refused.
    virtual bool Create(Platform::WindowId parent);

    // Records the model (not owned) and rebuilds at the next paint.
    void SetModel(cTableModel* model);
    cTableModel* GetModel() const { return m_Model; }
    // Fills the grid from the model when a model came since the last fill: what a paint does.
    void OnPaint();
    // Every cell again from the model, rows outer, without a rebuild.
    void RefreshAllCells();
    void FillCell(int32_t column, int32_t row);
    // The edited text (the cell's own when the editor's was cleared) into the model.
    void ApplyCellEdit(int32_t column, int32_t row);
    bool IsFilled() const { return m_Filled; }

    // The screen rectangle and visibility under the section; a stored rectangle of zeros moves nothing.
    void SaveWindowState(Platform::Profile& profile) const;
    void RestoreWindowState(const Platform::Profile& profile);

    virtual void SetModified(bool modified) { m_Modified = modified; }
    virtual bool& IsModified() { return m_Modified; }
    virtual cString GetSectionName() const { return "TableEditor"; }
    // Once filled, the grid covers the client area.
    virtual void ResizeGrid();

    // The profile column widths go to (null: the application's).
    void SetProfile(Platform::Profile* profile) { m_Profile = profile; }
    Platform::GridControl& GetGrid() { return m_Grid; }

    // The grid's edit events.
    void OnBeforeEdit(int32_t row, int32_t column, bool& cancel);
    void OnAfterEdit(int32_t row, int32_t column);

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    // The window from a template of the subclass's (its grid is 1002 as well).
    bool CreateFrom(const Platform::DialogTemplate& dialog, Platform::WindowId parent, int32_t templateId);
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    Platform::Profile* GetColumnProfile() const;
    void ConfigureGrid();
    void SaveColumnWidths();
    void LoadColumnWidths();
    int32_t GetModelRow(int32_t row) const;

    bool m_GridConfigured = false;
    bool m_Filled = false;
    int32_t m_ColumnCount = -1;
    int32_t m_RowCount = -1;
    cTableModel* m_Model = nullptr;
    bool m_Modified = false;
    Platform::GridControl m_Grid;
    Platform::Profile* m_Profile = nullptr;
    std::string m_EditStartText;
};
