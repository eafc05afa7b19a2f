/*
 * Turns a property path typed by the user into a table of cells and applies bulk changes to a
 * selected block of them. Run collects the chosen scope's objects, executes the path over them and
 * hands the resulting table to m_Source, which the inherited grid then shows as its model. Do
 * passes the value box's text to the chosen operation, which reads and writes cells through that
 * model, and the grid is refilled afterwards. The combo boxes carry raw pointers to scopes and
 * operations owned by the dialog, so scopes must be added before Create fills the lists.
 */
#include "Libs/Editor/Windows/QueryTableDialog.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/WindowTypes.h"

namespace
{
// The number a value text starts with, blanks first skipped; 0 where none.
double QueryNumberOf(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    // std::from_chars accepts a minus sign but no leading plus, so "+5" would parse as nothing
    // without this skip.
    if (start < text.size() && text[start] == '+')
        ++start;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    (void)end;
    // Text after the number is ignored, so "12abc" gives 12. A number too large for a double, such
    // as "1e400", is reported as an error and gives 0 as well.
    return error == std::errc() ? number : 0.0;
}

// An integer cell's new value, or false when the result has no 32-bit integer.
bool QueryTruncatedInt(double result, int32_t& value)
{
    if (!std::isfinite(result))
        return false;
    const double whole = std::trunc(result);
    // The range is tested after truncation, so 2147483647.9 still fits as 2147483647 while
    // 2147483648.0 is refused. The test must come before the cast, because converting an
    // out-of-range double to int32_t is undefined behaviour.
    if (whole < double(INT32_MIN) || whole > double(INT32_MAX))
        return false;
    value = int32_t(whole);
    return true;
}

// Numeric operations that follow the cell's own kind rather than the kind of the typed value. A
// value text without a number counts as 0, so Add leaves the amount as it was, while Mul and Set
// turn a numeric cell into 0.
class cQueryArithmetic : public cQueryOperation
{
public:
    enum class Kind : uint8_t
    {
        Add,
        Mul,
        Set,
    };
    explicit cQueryArithmetic(Kind kind) : m_Kind(kind) {}
    cString GetName() const override { return m_Kind == Kind::Add ? "Add" : m_Kind == Kind::Mul ? "Mul" : "Set"; }
    void SetParameter(const cString& text) override
    {
        // Both forms are kept: numeric cells use the parsed number, and Set on a text cell uses
        // the characters exactly as typed. With "+5", an integer cell becomes 5 and a text cell
        // becomes "+5".
        m_Text.assign(text.GetText(), size_t(text.GetLength()));
        m_Number = QueryNumberOf(m_Text);
    }
    void Apply(Platform::Variant& value) const override
    {
        switch (value.GetKind())
        {
        case Platform::Variant::Kind::Int:
        {
            int32_t old = 0;
            value.ToInt(old);
            int32_t result = 0;
            // A double holds every 32-bit integer exactly, so nothing is lost before the
            // truncation. Mul by 0.5 turns 7 into 3 and -7 into -3; if the result does not fit,
            // value keeps its old content.
            if (QueryTruncatedInt(Combine(double(old)), result))
                value = Platform::Variant(result);
            break;
        }
        case Platform::Variant::Kind::Double:
        {
            double old = 0.0;
            value.ToDouble(old);
            value = Platform::Variant(Combine(old));
            break;
        }
        case Platform::Variant::Kind::Text:
            if (m_Kind == Kind::Set)
                value = Platform::Variant(std::string_view(m_Text));
            break;
        default:
            break;
        }
    }

private:
    double Combine(double old) const
    {
        return m_Kind == Kind::Add ? old + m_Number : m_Kind == Kind::Mul ? old * m_Number : m_Number;
    }

    Kind m_Kind;
    std::string m_Text;
    double m_Number = 0.0;
};

// Text operations that act on text cells and leave other kinds untouched. Adding either appends
// the parameter or uses it as a pattern around the old text; removing deletes its occurrences.
class cQueryText : public cQueryOperation
{
public:
    explicit cQueryText(bool add) : m_Add(add) {}
    cString GetName() const override { return m_Add ? "AddStr" : "RemoveStr"; }
    void SetParameter(const cString& text) override { m_Text.assign(text.GetText(), size_t(text.GetLength())); }
    void Apply(Platform::Variant& value) const override
    {
        if (value.GetKind() != Platform::Variant::Kind::Text)
            return;
        const std::string old = value.Text();
        std::string result;
        if (m_Add)
        {
            // A text that holds the parameter already is left, so "Do" twice adds once.
            if (old.find(m_Text) != std::string::npos)
                return;
            // Without a percent sign the parameter is a suffix: "rock" with "_big" gives
            // "rock_big". With one, the parameter becomes the whole new text and each percent sign
            // is replaced by the old text: "big_%" gives "big_rock".
            if (m_Text.find('%') == std::string::npos)
                result = old + m_Text;
            else
                for (const char c : m_Text)
                    result += c == '%' ? old : std::string(1, c);
        }
        else
        {
            // An empty parameter would match at any position and advance by zero characters, so
            // the loop below would never end.
            if (m_Text.empty())
                return;
            // One pass from left to right over the old text; the result is not searched again.
            // Removing "ab" from "aabb" keeps the first "a", skips "ab", keeps the last "b" and so
            // leaves "ab".
            for (size_t at = 0; at < old.size();)
                if (old.compare(at, m_Text.size(), m_Text) == 0)
                    at += m_Text.size();
                else
                    result += old[at++];
        }
        value = Platform::Variant(std::string_view(result));
    }

private:
    bool m_Add;
    std::string m_Text;
};
} // namespace

// The order here is the order in the operation box, whose first entry Create selects.
std::vector<std::unique_ptr<cQueryOperation>> MakeQueryOperations()
{
    std::vector<std::unique_ptr<cQueryOperation>> operations;
    operations.push_back(std::make_unique<cQueryArithmetic>(cQueryArithmetic::Kind::Add));
    operations.push_back(std::make_unique<cQueryArithmetic>(cQueryArithmetic::Kind::Mul));
    operations.push_back(std::make_unique<cQueryArithmetic>(cQueryArithmetic::Kind::Set));
    operations.push_back(std::make_unique<cQueryText>(true));
    operations.push_back(std::make_unique<cQueryText>(false));
    return operations;
}

// The block's last row and column are included. The row and column numbers come from the grid, but
// values are read from and written to the model, so the caller has to refresh the grid afterwards.
void ApplyQueryOperation(const cQueryOperation& operation, cTableModel& model, const Platform::GridControl& grid,
                         const Platform::GridBlock& block)
{
    if (block.row < 0 || block.column < 0)
        return;
    for (int32_t row = block.row; row <= block.lastRow; ++row)
    {
        // Starts as the grid row itself, the same number ConfigureGrid first stores in the row's
        // RowNumber setting. The model is then addressed by the stored number, as FillCell does.
        int32_t modelRow = row;
        grid.GetCell(Platform::GridCellSetting::RowNumber, row, 0).ToInt(modelRow);
        for (int32_t column = block.column; column <= block.lastColumn; ++column)
        {
            Platform::Variant value = model.GetCellValue(column, modelRow);
            operation.Apply(value);
            // The write happens even when Apply left the value alone, so the model's setter is
            // called for each cell of the block.
            model.SetCellValue(column, modelRow, value);
        }
    }
}

// The list is emptied first, so a scope without a lister yields no objects rather than those of
// the previous call. The returned reference is to the scope's own member, whose content the next
// Collect replaces.
const std::vector<tObjectRef<>>& cListedQueryScope::Collect()
{
    m_Objects.clear();
    if (m_Lister)
        m_Lister(m_Objects);
    return m_Objects;
}

// Replacing the control list drops the base template's full-size grid, so a grid with the same id
// has to be listed again: the base class binds its grid by that id.
Platform::DialogTemplate MakeQueryTableDialogTemplate()
{
    using Platform::DialogControlTemplate;
    // The table window's frame with controls of its own.
    Platform::DialogTemplate dialog = MakeTableEditorDialogTemplate();
    const uint32_t child = Platform::kStyleChild | Platform::kStyleVisible;
    // Combo boxes are closed boxes: the platform's combo grows over its list only while it is open.
    dialog.controls = {
        DialogControlTemplate{"Static", "Scope", -1, {4, 5, 30, 14}, child},
        DialogControlTemplate{"ComboBox", "", kQueryTableScopeId, {34, 3, 200, 15}, child},
        DialogControlTemplate{"Static", "Query", -1, {4, 23, 30, 32}, child},
        DialogControlTemplate{"Edit", "", kQueryTableQueryId, {34, 21, 290, 33}, child},
        DialogControlTemplate{"Button", "Run", kQueryTableRunId, {296, 20, 344, 34}, child},
        DialogControlTemplate{"Grid", "", kTableEditorGridId, {0, 41, 348, 171}, child},
        DialogControlTemplate{"Static", "Operation", kQueryTableOperationLabelId, {4, 177, 40, 186}, child},
        DialogControlTemplate{"ComboBox", "", kQueryTableOperationId, {44, 175, 120, 187}, child},
        DialogControlTemplate{"Static", "Value", kQueryTableValueLabelId, {126, 177, 150, 186}, child},
        DialogControlTemplate{"Edit", "", kQueryTableValueId, {154, 175, 260, 187}, child},
        DialogControlTemplate{"Button", "Do", kQueryTableDoId, {266, 174, 314, 188}, child},
    };
    return dialog;
}

// Operations exist from construction on, so GetOperations can be used before the window is
// created.
cQueryTableDialog::cQueryTableDialog() : m_Operations(MakeQueryOperations()) {}

// m_Source is a member of this class and is destroyed before the base class destructor runs; the
// base must not keep a pointer to it by then.
cQueryTableDialog::~cQueryTableDialog()
{
    // The grid shows the source's cells: it lets go of the model first.
    SetModel(nullptr);
}

// The parent argument is not used. CreateFrom has to succeed first, since the boxes and the layout
// below work on the created window.
bool cQueryTableDialog::Create(Platform::WindowId)
{
    static const Platform::DialogTemplate dialog = MakeQueryTableDialogTemplate();
    if (!CreateFrom(dialog, Platform::kNoWindow, kQueryTableTemplateId))
        return false;
    m_ScopeBox.SetDropDownList(true);
    m_OperationBox.SetDropDownList(true);
    m_Layout.Attach(GetHandle());
    using Platform::LayoutKind;
    using Platform::LayoutSide;
    // These five controls form the row under the grid and share one constraint, so they move
    // together. ResizeGrid leaves 40 pixels at the bottom for them.
    for (const int32_t id : {kQueryTableDoId, kQueryTableOperationId, kQueryTableValueId, kQueryTableOperationLabelId,
                             kQueryTableValueLabelId})
        m_Layout.SetConstraint(id, LayoutSide::Top, LayoutKind::Opposite, -30, Platform::kLayoutContainer);
    m_Layout.SetConstraint(kQueryTableRunId, LayoutSide::Right, LayoutKind::Same, 0, Platform::kLayoutContainer);
    m_Layout.SetConstraint(kQueryTableQueryId, LayoutSide::Right, LayoutKind::Opposite, -10, kQueryTableRunId);
    m_Layout.SetConstraint(kQueryTableQueryId, LayoutSide::Left, LayoutKind::Position, 100, Platform::kLayoutNoBase);
    m_Layout.SetConstraint(kQueryTableScopeId, LayoutSide::Right, LayoutKind::Same, 0, Platform::kLayoutContainer);
    m_Layout.SetConstraint(kQueryTableScopeId, LayoutSide::Left, LayoutKind::Position, 100, Platform::kLayoutNoBase);
    m_Layout.Apply();
    m_ScopeBox.ResetContent();
    for (const std::unique_ptr<cQueryScope>& scope : m_Scopes)
    {
        const int32_t item = m_ScopeBox.AddString(scope->GetName().GetText());
        // The item keeps a plain pointer while m_Scopes keeps ownership. The pointer is to the
        // scope, not to the vector's element, so growth of the vector does not invalidate it.
        m_ScopeBox.SetItemData(item, reinterpret_cast<uintptr_t>(scope.get()));
    }
    m_ScopeBox.SetCurSel(0);
    m_OperationBox.ResetContent();
    for (const std::unique_ptr<cQueryOperation>& operation : m_Operations)
    {
        const int32_t item = m_OperationBox.AddString(operation->GetName().GetText());
        m_OperationBox.SetItemData(item, reinterpret_cast<uintptr_t>(operation.get()));
    }
    m_OperationBox.SetCurSel(0);
    return true;
}

// The base call binds the grid; the rest binds the controls this dialog adds to it.
void cQueryTableDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    cTableEditor::DoDataExchange(exchange);
    exchange.Control(kQueryTableScopeId, m_ScopeBox);
    exchange.Control(kQueryTableQueryId, m_QueryEdit);
    exchange.Control(kQueryTableOperationId, m_OperationBox);
    exchange.Control(kQueryTableValueId, m_ValueEdit);
    exchange.Control(kQueryTableRunId, m_RunButton);
    exchange.Control(kQueryTableDoId, m_DoButton);
}

// The high word of wParam holds the notification and the low word the control id, so a click with
// low word 2001 starts Run. Other commands go on to the base class.
bool cQueryTableDialog::OnCommand(uintptr_t wParam, intptr_t lParam)
{
    if (Platform::HighWord(wParam) == Platform::kButtonClicked)
    {
        if (Platform::LowWord(wParam) == kQueryTableRunId)
        {
            Run();
            return true;
        }
        if (Platform::LowWord(wParam) == kQueryTableDoId)
        {
            Do();
            return true;
        }
    }
    return cTableEditor::OnCommand(wParam, lParam);
}

void cQueryTableDialog::ResizeGrid()
{
    Platform::GridControl& grid = GetGrid();
    // A size message can reach WindowProc before the grid has been bound to its control.
    if (grid.GetHandle() == Platform::kNoWindow)
        return;
    Platform::UiRect client;
    Platform::UiRect query;
    if (!GetClientRect(client) || !m_QueryEdit.GetClientRect(query))
        return;
    // The query box contributes its height, not its position. With a box 20 pixels high and a
    // client area 400 high, the grid starts at 80 and is 400 - 40 - 80 = 280 high, ending at 360.
    const int32_t top = (query.bottom - query.top) + 60;
    grid.SetWindowPosition(Platform::kNoWindow, 0, top, client.right - client.left,
                           (client.bottom - client.top) - 40 - top, 0);
}

// Everything that can fail happens before the model is touched, so an early return leaves the
// present table on show.
void cQueryTableDialog::Run()
{
    const int32_t selected = m_ScopeBox.GetCurSel();
    auto* scope = selected >= 0 ? reinterpret_cast<cQueryScope*>(m_ScopeBox.GetItemData(selected)) : nullptr;
    if (scope == nullptr)
        return;
    const std::string path = m_QueryEdit.GetWindowText();
    const std::vector<tObjectRef<>>& objects = scope->Collect();
    cString error;
    std::unique_ptr<tPathTable> table = cPropertyPathQuery().Execute(cString(path.c_str()), objects, error);
    if (table == nullptr)
    {
        Platform::ShowMessageBox(GetHandle(), error.GetText(), "", Platform::kBoxOk);
        return;
    }
    // The grid lets go of the old cells before they go.
    SetModel(nullptr);
    m_Source.SetTable(std::move(table));
    // The pointer is the same as for an earlier run, but SetModel resets the fill state
    // regardless, which makes the grid take the new table's row and column counts.
    SetModel(&m_Source);
    // The grid has no constraint in m_Layout, so it is placed separately, after the layout has
    // settled the query box whose height ResizeGrid reads.
    m_Layout.Apply();
    ResizeGrid();
}

void cQueryTableDialog::Do()
{
    const int32_t selected = m_OperationBox.GetCurSel();
    auto* operation = selected >= 0 ? reinterpret_cast<cQueryOperation*>(m_OperationBox.GetItemData(selected)) : nullptr;
    // Before the first successful Run there is no model, and Do has nothing to change.
    if (operation == nullptr || GetModel() == nullptr)
        return;
    const std::string value = m_ValueEdit.GetWindowText();
    operation->SetParameter(cString(value.c_str()));
    ApplyQueryOperation(*operation, *GetModel(), GetGrid(), GetGrid().GetSelection());
    // The operation wrote to the model and left the grid's texts as they were.
    RefreshAllCells();
}
