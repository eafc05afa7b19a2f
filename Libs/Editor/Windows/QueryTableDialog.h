// The query table: a table window (template 134) where a designer picks a scope of objects, types a
// property path, runs it into a table of one row per object (or element), selects a block of cells and
// applies an operation with a value to every cell of it ("Do"), which writes the results into the objects.
// The frame enters the scopes before Create; the five operations are the dialog's own. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/PropertyPathQuery.h"
#include "Libs/Editor/Windows/TableEditor.h"
#include "Platform/Ui/Controls.h"
#include "Platform/Ui/LayoutManager.h"

constexpr int32_t kQueryTableTemplateId = 134;
constexpr int32_t kQueryTableScopeId = 2000;
constexpr int32_t kQueryTableRunId = 2001;
constexpr int32_t kQueryTableOperationId = 2002;
constexpr int32_t kQueryTableValueId = 2003;
constexpr int32_t kQueryTableValueLabelId = 2004;
constexpr int32_t kQueryTableOperationLabelId = 2005;
constexpr int32_t kQueryTableDoId = 2006;
constexpr int32_t kQueryTableQueryId = 2007;

Platform::DialogTemplate MakeQueryTableDialogTemplate();

// A set of objects a query runs over.
class cQueryScope
{
public:
    virtual ~cQueryScope() = default;
    virtual cString GetName() const = 0;
    // Fills the scope's own references with the objects in scope now, and gives them.
    virtual const std::vector<tObjectRef<>>& Collect() = 0;

protected:
    std::vector<tObjectRef<>> m_Objects;
};

// A scope whose objects a function lists (the frame's selections, the world's entities, the templates).
class cListedQueryScope : public cQueryScope
{
public:
    using tLister = std::function<void(std::vector<tObjectRef<>>& objects)>;
    cListedQueryScope(const cString& name, tLister lister) : m_Name(name), m_Lister(std::move(lister)) {}
    cString GetName() const override { return m_Name; }
    const std::vector<tObjectRef<>>& Collect() override;

private:
    cString m_Name;
    tLister m_Lister;
};

// One change applied to each cell value in place. Integers stay integers (truncated toward zero; a result
// outside 32 bits leaves the cell), floats stay floats, texts stay texts; other values are left alone.
class cQueryOperation
{
public:
    virtual ~cQueryOperation() = default;
    virtual cString GetName() const = 0;
    virtual void Apply(Platform::Variant& value) const = 0;
    // The value box's text, before the cells are done.
    virtual void SetParameter(const cString& text) = 0;
};

// "Add", "Mul", "Set", "AddStr" and "RemoveStr", in list order.
std::vector<std::unique_ptr<cQueryOperation>> MakeQueryOperations();

// The operation over each cell of the block, rows outer: each row's model row from the grid, the value
// read from the model, changed, written back. Nothing for an empty block.
void ApplyQueryOperation(const cQueryOperation& operation, cTableModel& model, const Platform::GridControl& grid,
                         const Platform::GridBlock& block);

class cQueryTableDialog : public cTableEditor
{
public:
    cQueryTableDialog();
    ~cQueryTableDialog() override;

    // Before Create.
    void AddScope(std::unique_ptr<cQueryScope> scope) { m_Scopes.push_back(std::move(scope)); }
    const std::vector<std::unique_ptr<cQueryScope>>& GetScopes() const { return m_Scopes; }
    const std::vector<std::unique_ptr<cQueryOperation>>& GetOperations() const { return m_Operations; }

    // From template 134 without an owner, hidden; the layout and both lists, each at its first entry.
    bool Create(Platform::WindowId parent) override;
    // The grid below the query box, down to 40 pixels above the bottom.
    void ResizeGrid() override;

    // The query over the selected scope; a path that does not parse shows its error and keeps the table.
    void Run();
    // The selected operation with the value box's text over the grid's selected block.
    void Do();

    cPathTableSource& GetSource() { return m_Source; }
    Platform::ComboBoxControl& GetScopeBox() { return m_ScopeBox; }
    Platform::ComboBoxControl& GetOperationBox() { return m_OperationBox; }
    Platform::EditControl& GetQueryEdit() { return m_QueryEdit; }
    Platform::EditControl& GetValueEdit() { return m_ValueEdit; }
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    Platform::ComboBoxControl m_ScopeBox;
    Platform::EditControl m_QueryEdit;
    Platform::ComboBoxControl m_OperationBox;
    Platform::EditControl m_ValueEdit;
    Platform::ButtonControl m_RunButton;
    Platform::ButtonControl m_DoButton;
    Platform::ConstraintLayout m_Layout;
    cPathTableSource m_Source;
    std::vector<std::unique_ptr<cQueryScope>> m_Scopes;
    std::vector<std::unique_ptr<cQueryOperation>> m_Operations;
};
