/*
 * Runs a modal chooser over a tree of class descriptors. SetRootClass must come before DoModal,
 * which either answers at once or opens the window; OnInitDialog then fills the grid through
 * FillList and the recursive AddClassTree. m_RowClasses runs parallel to the grid's rows and turns
 * the selected row back into a descriptor when OnOK stores the result. Edits in the search field
 * arrive through WindowProc and move the grid's selection.
 */
#include "Libs/Editor/Controls/ClassSelectDialog.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"

namespace
{
constexpr int32_t kClassSelectLeftCentre = 1;

// Unsigned bytes; a name that begins another comes first.
bool ClassSelectNameLess(const std::string& a, const std::string& b)
{
    // Plain char may be signed, and then a byte such as 0xE9 would be negative and sort before
    // 'A'; the casts put it after the ASCII letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

std::string ClassSelectLowerAscii(std::string text)
{
    // Only A to Z change; bytes above 127 pass through whatever the locale, so accented letters
    // must match exactly in a search.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}
} // namespace

const Platform::DialogTemplate& cClassSelectDialog::GetTemplate()
{
    // Built on the first call and shared by later ones.
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made;
        made.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu | Platform::kStyleVisible;
        made.rect = {0, 0, 225, 200};
        made.caption = "Title";
        made.fontName = "MS Sans Serif";
        made.fontPoints = 8;
        // Rectangles are written as left, top, left + width, top + height, which keeps the sizes
        // readable.
        made.controls.push_back({"Grid", "", kGridId, {7, 7, 7 + 211, 7 + 128}, 0});
        made.controls.push_back({"Static", "Name", kNameLabelId, {23, 142, 23 + 20, 142 + 8}, 0});
        made.controls.push_back({"Edit", "", kNameId, {50, 139, 50 + 168, 139 + 13}, 0});
        made.controls.push_back({"Static", "Class", 0, {26, 161, 26 + 18, 161 + 8}, 0});
        made.controls.push_back({"Edit", "", kSearchId, {50, 159, 50 + 168, 159 + 14}, 0});
        made.controls.push_back({"Button", "OK", kDialogOk, {97, 180, 97 + 50, 180 + 14}, 0});
        made.controls.push_back({"Button", "Cancel", kDialogCancel, {156, 180, 156 + 50, 180 + 14}, 0});
        return made;
    }();
    return layout;
}

cString cClassSelectDialog::GetShownName(const cClassDescriptor* descriptor)
{
    // The cast gives null both for missing class data and for data of another type, and either way
    // the class name is used.
    if (const auto* name = dynamic_cast<const cNameAttribute*>(descriptor->GetClassData(kClassDataSelectionName)))
        return name->GetText();
    return descriptor->GetName();
}

void cClassSelectDialog::SetRootClass(cClassDescriptor* root)
{
    m_Root = root;
    m_Filled = false;
}

int32_t cClassSelectDialog::DoModal()
{
    // Without a root there is nothing to list, so this counts as cancelled. It also guarantees
    // FillList a root that is not null.
    if (m_Root == nullptr)
        return kDialogCancel;
    if (!m_WantName && m_Root->GetDerivedClasses().GetCount() == 0)
    {
        // No window opens on this path, so m_EnteredName keeps whatever it held before.
        m_Result = m_Root;
        return kDialogOk;
    }
    // A new window each run: the list fills again.
    m_Filled = false;
    return RunModal(GetTemplate(), kTemplateId);
}

cClassDescriptor* cClassSelectDialog::GetRowClass(int32_t row) const
{
    return row >= 0 && size_t(row) < m_RowClasses.size() ? m_RowClasses[size_t(row)] : nullptr;
}

void cClassSelectDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kGridId, m_Grid);
    exchange.Control(kNameLabelId, m_NameLabel);
    exchange.Control(kNameId, m_NameField);
    exchange.Control(kSearchId, m_SearchField);
    exchange.Control(kDialogOk, m_OkButton);
    exchange.Control(kDialogCancel, m_CancelButton);
}

bool cClassSelectDialog::OnInitDialog()
{
    if (!cModalDialog::OnInitDialog())
        return false;
    // Filled when the window first shows, once per run.
    if (!m_Filled)
    {
        FillList();
        m_Filled = true;
        SetWindowText(m_Caption.GetText());
        // The disabled bit is cleared first and set again only when no name is wanted, so the
        // outcome does not depend on the field's earlier style.
        const uint32_t style = m_NameField.GetStyle() & ~Platform::kStyleDisabled;
        m_NameField.SetStyle(m_WantName ? style : style | Platform::kStyleDisabled);
    }
    return true;
}

void cClassSelectDialog::FillList()
{
    // Must be emptied together with the grid, or old descriptors would answer for new rows.
    m_RowClasses.clear();
    m_Grid.SetRedraw(false);
    m_Grid.SetRowCount(0);
    m_Grid.SetColumnCount(0);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRows(1);
    m_Grid.SetColumnCount(1);
    m_Grid.SetFixedColumns(0);
    m_Grid.SetOutlineColumn(0);
    m_Grid.SetText(0, 0, "Name");
    // Row 0 is the heading; its null entry keeps the vector's index equal to the grid row and
    // makes OnOK refuse it.
    m_RowClasses.push_back(nullptr);
    AddClassTree(m_Root, 1);
    if (m_Grid.GetRowCount() > 1)
        m_Grid.SetNodeState(1, Platform::kGridNodeExpanded);
    m_Grid.SetRedraw(true);
}

// Adds one class and then its whole subtree, depth first, so descendants directly follow their
// parent with a higher outline level. A root with children B and A, where A has child C, gives the
// rows root 1, A 2, C 3, B 2.
void cClassSelectDialog::AddClassTree(cClassDescriptor* descriptor, int32_t level)
{
    const int32_t row = m_Grid.AddItem(GetShownName(descriptor).GetText());
    m_Grid.SetOutlineLevel(row, level);
    m_Grid.SetCell(Platform::GridCellSetting::Alignment, row, 0, Platform::Variant(kClassSelectLeftCentre));
    m_Grid.SetRowData(row, Platform::Variant(row));
    m_RowClasses.resize(size_t(row) + 1, nullptr);
    m_RowClasses[size_t(row)] = descriptor;

    std::vector<std::pair<std::string, cClassDescriptor*>> derived;
    for (cClassDescriptor* child : descriptor->GetDerivedClasses())
        derived.emplace_back(GetShownName(child).GetText(), child);
    // Stable, so classes with equal shown names stay in the order the descriptor lists them.
    std::stable_sort(derived.begin(), derived.end(),
                     [](const auto& a, const auto& b) { return ClassSelectNameLess(a.first, b.first); });
    for (const auto& [name, child] : derived)
        AddClassTree(child, level + 1);
}

void cClassSelectDialog::Search()
{
    const std::string typed = ClassSelectLowerAscii(m_SearchField.GetWindowText());
    // Starts below the heading. An empty search text is found in any name and so selects row 1,
    // the root; with no match the selection stays where it was.
    for (int32_t row = 1; row < m_Grid.GetRowCount(); ++row)
    {
        if (ClassSelectLowerAscii(m_Grid.GetText(row, 0)).find(typed) != std::string::npos)
        {
            m_Grid.SetCurrentCell(row, 0);
            m_Grid.ShowCell(row, 0);
            return;
        }
    }
}

void cClassSelectDialog::OnOK()
{
    const int32_t row = m_Grid.GetRow();
    // GetRow may give no usable row, so both bounds are checked before the descriptor is looked
    // up.
    if (row >= m_Grid.GetFixedRows() && row < m_Grid.GetRowCount() && GetRowClass(row) != nullptr)
    {
        m_Result = GetRowClass(row);
        m_EnteredName = cString(m_NameField.GetWindowText().c_str());
        EndDialog(kDialogOk);
        return;
    }
    // EndDialog is not called here, so the dialog stays open for another choice.
    Platform::ShowMessageBox(Platform::kNoWindow, "No class selected", "", Platform::kBoxOk);
}

intptr_t cClassSelectDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A command message carries the control id in the low 16 bits of wParam and the notification
    // code in the bits above; both must match, or other events of the field would start a search.
    if (message == Platform::kMessageCommand && (wParam & 0xFFFF) == uint32_t(kSearchId) &&
        (wParam >> 16) == uint32_t(Platform::kEditChange))
    {
        Search();
        return 0;
    }
    return cModalDialog::WindowProc(message, wParam, lParam);
}
