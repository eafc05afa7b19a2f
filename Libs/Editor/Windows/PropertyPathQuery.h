// Property paths: a text such as "[Name].ComponentArray[#,$]" picks properties of objects and of the
// objects they own. Between brackets are columns: property names, "#" (the element's index in the list
// being walked) and "$" (the object's class name); ".Name" steps into an owned object or walks every
// element of an owned list. Each object gives one row per combination of list elements, depth first; a
// row that fails anywhere (a missing property, an empty list, no owned object) is dropped whole.
// A property cell keeps a tracked reference to its row's object and the way from it to the cell's object
// (each step's property and element index): reading or writing walks that way again, so a cell whose
// object died or whose way no longer leads to an object of the same class reads empty and writes
// nothing. cPathTableSource shows a table to a table window: a header row, then one grid row per table
// row. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Editor/Windows/TableModel.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"

class cClassDescriptor;
class cObject;
class cProperty;

// A step from an object to one it owns: an owned-object property (index -1) or an element of a list.
struct sPathStep
{
    // The class of the object the step leaves: a way through an object of another class is gone.
    const cClassDescriptor* from = nullptr;
    const cProperty* property = nullptr;
    int32_t index = -1;
};

struct sPathCell
{
    // Set for a property cell; a fixed-text cell has none of these.
    tObjectRef<> root;
    std::vector<sPathStep> steps;
    const cClassDescriptor* objectClass = nullptr;
    const cProperty* property = nullptr;
    cString header;
    cString text;

    bool IsPropertyCell() const { return property != nullptr; }
    // The object the cell's property is read from, or null when the way no longer leads there.
    cObject* ResolveObject() const;
};

using tPathRow = std::vector<sPathCell>;
using tPathTable = std::vector<tPathRow>;

// The messages of the two parse errors.
inline constexpr const char* kPathSyntaxError = "syntax error";
inline constexpr const char* kPathMissingBracket = "syntax error: missing ]";
// Member steps ("." and a name) a path may hold; more is a syntax error, so evaluation stays shallow.
constexpr int32_t kMaxPathSteps = 256;

// What a node is evaluated against: the object, the element index of the innermost list walked (0
// outside lists), the table being filled, and the way from the row's object to this one.
struct sPathContext
{
    cObject* object = nullptr;
    int32_t index = 0;
    tPathTable* table = nullptr;
    const tObjectRef<>* root = nullptr;
    std::vector<sPathStep>* steps = nullptr;
};

// A node of a parsed path: the root, a member step or a column. The tree is a chain: a node's children
// are its columns in the order written, then at most one member step.
class cPathNode
{
public:
    virtual ~cPathNode() = default;
    virtual bool Evaluate(sPathContext& context) = 0;
    virtual void AddChild(std::unique_ptr<cPathNode> child) { m_Children.push_back(std::move(child)); }
    const std::vector<std::unique_ptr<cPathNode>>& GetChildren() const { return m_Children; }

protected:
    bool EvaluateChildren(sPathContext& context);

private:
    std::vector<std::unique_ptr<cPathNode>> m_Children;
};

class cPropertyPathQuery
{
public:
    // The parse tree's root; throws a cParseException made with new on a syntax error.
    static std::unique_ptr<cPathNode> Parse(const cString& path);
    // The rows of every live object in order; null, with the message in error, when the path does not
    // parse (nothing is evaluated then).
    std::unique_ptr<tPathTable> Execute(const cString& path, const std::vector<tObjectRef<>>& objects,
                                        cString& error);
};

// A cell's value as a variant by its property's kind: text, 1/0 for bools, int, float, and the text
// forms of vectors and colours; empty for other kinds and for a cell whose object is gone.
Platform::Variant GetPathCellValue(const sPathCell& cell);
// Written through the property for kinds 1 to 7; false, and nothing written, for a fixed-text cell, a
// cell whose object is gone, another kind or a value that does not convert.
bool SetPathCellValue(const sPathCell& cell, const Platform::Variant& value);

class cPathTableSource : public cTableModel
{
public:
    // Takes the table; the one held before goes.
    void SetTable(std::unique_ptr<tPathTable> table) { m_Table = std::move(table); }
    const tPathTable* GetTable() const { return m_Table.get(); }

    bool IsReadOnly() const override { return false; }
    int32_t GetColumnCount() const override;
    int32_t GetRowCount() const override;
    // Row 0 gives the headers of the first table row; row r the value of table row r - 1.
    Platform::Variant GetCellValue(int32_t column, int32_t row) const override;
    void SetCellValue(int32_t column, int32_t row, const Platform::Variant& value) override;
    bool IsCellEditable(int32_t column, int32_t row) const override { return (void)column, row != 0; }
    int32_t GetFixedRowCount() const override { return 1; }
    int32_t GetFixedColumnCount() const override { return 0; }
    int32_t GetModelNumber() const override { return -1; }

private:
    const sPathCell* FindCell(int32_t column, int32_t tableRow) const;

    std::unique_ptr<tPathTable> m_Table;
};
