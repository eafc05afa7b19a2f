/*
 * Turns a path text into a chain of nodes, runs the chain over a list of objects and gathers a
 * table of cells that can be read and written later. Execute parses once, then evaluates the tree
 * for one object at a time into a separate row list, so a failing object cannot disturb the rows
 * of others. During evaluation the nodes share the table and the stack of steps through
 * sPathContext. Column cells copy that stack, and ResolveObject walks the copy again at each read
 * or write.
 */
#include "Libs/Editor/Windows/PropertyPathQuery.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ValueConversion.h"
#include "Libs/Runtime/Exception.h"

namespace
{
// Starts the rows of one object. SetObject must be called before Evaluate, as the tree is reused
// from object to object.
class cPathRootNode : public cPathNode
{
public:
    void SetObject(cObject* object) { m_Object = object; }
    bool Evaluate(sPathContext& context) override
    {
        if (m_Object == nullptr)
            return false;
        // Columns append to the last row, so an empty one must exist before the children run.
        context.table->emplace_back();
        sPathContext inner = context;
        inner.object = m_Object;
        inner.index = 0;
        if (EvaluateChildren(inner))
            return true;
        // The table holds just this object's rows, so clearing it drops nothing of the objects
        // before.
        context.table->clear();
        return false;
    }

private:
    cObject* m_Object = nullptr;
};

// Appends one cell to the last row. Failing on an unknown property, rather than adding a blank
// cell, keeps the surviving rows equally long.
class cPathColumnNode : public cPathNode
{
public:
    explicit cPathColumnNode(const cString& name) : m_Name(name) {}
    // A column has no children.
    void AddChild(std::unique_ptr<cPathNode>) override {}
    bool Evaluate(sPathContext& context) override
    {
        if (context.object == nullptr || context.table->empty())
            return false;
        sPathCell cell;
        if (m_Name == "#")
        {
            char text[16];
            std::snprintf(text, sizeof text, "%d", int(context.index));
            cell.header = "#";
            cell.text = text;
        }
        else if (m_Name == "$")
        {
            cell.header = "<object>";
            cell.text = context.object->GetDescriptor()->GetName();
        }
        else
        {
            const cClassDescriptor* descriptor = context.object->GetDescriptor();
            const cProperty* property = descriptor->FindProperty(m_Name);
            if (property == nullptr)
                return false;
            // The cell takes its own copy of the steps, because the shared stack is popped as the
            // walk moves on.
            cell.root.AssignFrom(*context.root);
            cell.steps = *context.steps;
            cell.objectClass = descriptor;
            cell.property = property;
            cell.header = m_Name;
        }
        context.table->back().push_back(std::move(cell));
        return true;
    }

private:
    cString m_Name;
};

// Steps from the context's object to what the named property holds. An owned object continues the
// current row; a list of n elements turns it into up to n rows. Other property kinds fail.
class cPathMemberNode : public cPathNode
{
public:
    explicit cPathMemberNode(const cString& name) : m_Name(name) {}
    bool Evaluate(sPathContext& context) override
    {
        if (context.object == nullptr)
            return false;
        const cClassDescriptor* descriptor = context.object->GetDescriptor();
        const cProperty* property = descriptor->FindProperty(m_Name);
        if (property == nullptr)
            return false;
        if (property->GetKind() == kPropertyObjectPtr)
        {
            // The index is inherited, so "#" after a step into an owned object still gives the
            // position in the enclosing list.
            sPathContext inner = context;
            inner.object = property->GetObjectPtr(context.object);
            context.steps->push_back({descriptor, property, -1});
            const bool done = EvaluateChildren(inner);
            // Popped on success and failure alike, so the stack is balanced for the next element
            // or object.
            context.steps->pop_back();
            return done;
        }
        if (property->GetKind() != kPropertyObjectPtrList)
            return false;
        tPathTable& table = *context.table;
        // The columns before this step have already filled the last row; the copy lets later
        // elements start from the same cells. With "[Name].List[#]" and three elements, the rows
        // are Name,0 then Name,1 then Name,2.
        const tPathRow prefix = table.empty() ? tPathRow() : table.back();
        const int32_t count = property->GetCount(context.object);
        if (count <= 0)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            sPathContext inner = context;
            inner.object = property->GetAt(context.object, i);
            inner.index = i;
            // The first element goes on in the row already there; later ones need a new row.
            if (i > 0)
                table.push_back(prefix);
            context.steps->push_back({descriptor, property, i});
            const bool done = EvaluateChildren(inner);
            context.steps->pop_back();
            // Drops the half-filled row of a failed element. The table can already be empty here
            // when a nested list has removed its last row itself, hence the check.
            if (!done && !table.empty())
                table.pop_back();
        }
        // Rows left by earlier elements of an outer list count too. That is intended to hold
        // together with the pop above: true tells the outer list that its row has been dealt with,
        // so it pops nothing more.
        return !table.empty();
    }

private:
    cString m_Name;
};

// Words and the single separators "[", "]", "," and "."; nothing is trimmed.
struct sPathToken
{
    char separator = 0; // 0 for a word
    cString word;
};

// For example "[#,$].A" gives "[", "#", ",", "$", "]", "." and "A". Empty words are not stored,
// and two words are never neighbours, since a word ends only at a separator or the end. Spaces
// stay: "[A, B]" asks for a property named " B".
std::vector<sPathToken> SplitPropertyPath(const cString& path)
{
    std::vector<sPathToken> tokens;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            tokens.push_back({0, cString(word.c_str())});
        word.clear();
    };
    const char* text = path.GetText();
    for (int32_t i = 0; i < path.GetLength(); ++i)
    {
        const char c = text[i];
        if (c == '[' || c == ']' || c == ',' || c == '.')
        {
            flush();
            tokens.push_back({c, cString()});
        }
        else
            word += c;
    }
    flush();
    return tokens;
}

[[noreturn]] void ThrowPathError(const char* message)
{
    // Thrown as a pointer, so whoever catches it must delete it, as Execute does.
    throw new cParseException(message);
}
} // namespace

// Stops at the first failure. Order matters: columns come before the member step, so they are in
// the row before a list copies it.
bool cPathNode::EvaluateChildren(sPathContext& context)
{
    for (const std::unique_ptr<cPathNode>& child : m_Children)
        if (!child->Evaluate(context))
            return false;
    return true;
}

// Columns are added to the current node, and a member step becomes the current node for what
// follows. An empty path gives a root without children, which yields one row without cells per
// object.
std::unique_ptr<cPathNode> cPropertyPathQuery::Parse(const cString& path)
{
    const std::vector<sPathToken> tokens = SplitPropertyPath(path);
    auto root = std::make_unique<cPathRootNode>();
    cPathNode* current = root.get();
    int32_t steps = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const sPathToken& token = tokens[i];
        if (token.separator == '.')
        {
            // A dot needs a word right after it. The 256th step is still accepted, the 257th
            // throws.
            if (i + 1 >= tokens.size() || tokens[i + 1].separator != 0 || ++steps > kMaxPathSteps)
                ThrowPathError(kPathSyntaxError);
            auto member = std::make_unique<cPathMemberNode>(tokens[++i].word);
            // The raw pointer is taken before the move; the parent owns the node from then on.
            cPathNode* next = member.get();
            current->AddChild(std::move(member));
            current = next;
        }
        else if (token.separator == '[')
        {
            // Leaves i on the closing bracket, which the outer loop then steps over. Commas are
            // simply passed, so "[A,,B]" equals "[A,B]".
            for (++i;; ++i)
            {
                if (i >= tokens.size())
                    ThrowPathError(kPathMissingBracket);
                const sPathToken& item = tokens[i];
                if (item.separator == ']')
                    break;
                if (item.separator == '[' || item.separator == '.')
                    ThrowPathError(kPathSyntaxError);
                if (item.separator == 0)
                    current->AddChild(std::make_unique<cPathColumnNode>(item.word));
            }
        }
        else
            ThrowPathError(kPathSyntaxError);
    }
    return root;
}

std::unique_ptr<tPathTable> cPropertyPathQuery::Execute(const cString& path, const std::vector<tObjectRef<>>& objects,
                                                        cString& error)
{
    std::unique_ptr<cPathNode> tree;
    try
    {
        tree = Parse(path);
    }
    catch (cException* exception)
    {
        error = exception->GetText();
        delete exception;
        return nullptr;
    }
    // Parse makes its root as a cPathRootNode, which is what allows this cast.
    auto* root = static_cast<cPathRootNode*>(tree.get());
    auto result = std::make_unique<tPathTable>();
    std::vector<sPathStep> steps;
    for (const tObjectRef<>& reference : objects)
    {
        if (reference.Get() == nullptr)
            continue;
        root->SetObject(reference.Get());
        tPathTable rows;
        sPathContext context{nullptr, 0, &rows, &reference, &steps};
        // The result can be ignored: on failure the root has emptied rows, and nothing is moved
        // below.
        root->Evaluate(context);
        for (tPathRow& row : rows)
            result->push_back(std::move(row));
    }
    return result;
}

cObject* sPathCell::ResolveObject() const
{
    if (property == nullptr)
        return nullptr;
    cObject* object = root.Get();
    for (const sPathStep& step : steps)
    {
        // The class must match exactly, a derived one fails too, because the step's property was
        // looked up in that class.
        if (object == nullptr || object->GetDescriptor() != step.from)
            return nullptr;
        if (step.index < 0)
            object = step.property->GetObjectPtr(object);
        else if (step.index < step.property->GetCount(object))
            object = step.property->GetAt(object, step.index);
        else
            return nullptr;
    }
    return object != nullptr && object->GetDescriptor() == objectClass ? object : nullptr;
}

Platform::Variant GetPathCellValue(const sPathCell& cell)
{
    if (!cell.IsPropertyCell())
        return Platform::Variant(std::string_view(cell.text.GetText(), size_t(cell.text.GetLength())));
    cObject* object = cell.ResolveObject();
    if (object == nullptr)
        return Platform::Variant();
    const cProperty& property = *cell.property;
    const auto text = [](const cString& value) {
        return Platform::Variant(std::string_view(value.GetText(), size_t(value.GetLength())));
    };
    switch (property.GetKind())
    {
    case kPropertyString:
        return text(property.GetString(object));
    case kPropertyBool:
        return Platform::Variant(int32_t(property.GetBool(object) ? 1 : 0));
    case kPropertyInt:
        return Platform::Variant(property.GetInt(object));
    case kPropertyFloat:
        return Platform::Variant(double(property.GetFloat(object)));
    case kPropertyVec2:
        return text(Vec2ToText(property.GetVec2(object)));
    case kPropertyVec3:
        return text(Vec3ToText(property.GetVec3(object)));
    case kPropertyColor:
        return text(ColorToText(property.GetColor(object)));
    default:
        return Platform::Variant();
    }
}

bool SetPathCellValue(const sPathCell& cell, const Platform::Variant& value)
{
    cObject* object = cell.ResolveObject();
    // Covers fixed-text cells as well, since ResolveObject gives null without a property;
    // cell.property is therefore set below.
    if (object == nullptr)
        return false;
    const cProperty& property = *cell.property;
    std::string text;
    int32_t number = 0;
    double real = 0.0;
    switch (property.GetKind())
    {
    case kPropertyString:
        // Here and in the cases below the conversion comes first, so a value that does not convert
        // leaves the property untouched.
        return value.ToText(text) && property.SetString(object, cString(text.c_str()));
    case kPropertyBool:
        // Any nonzero number becomes true, 5 as well as 1.
        return value.ToInt(number) && property.SetBool(object, number != 0);
    case kPropertyInt:
        return value.ToInt(number) && property.SetInt(object, number);
    case kPropertyFloat:
        // A double past the float's range has no float to become.
        return value.ToDouble(real) && std::isfinite(real) && std::fabs(real) <= double(FLT_MAX) &&
               property.SetFloat(object, float(real));
    case kPropertyVec2:
        return value.ToText(text) && property.SetVec2(object, ParseVec2(cString(text.c_str())));
    case kPropertyVec3:
        return value.ToText(text) && property.SetVec3(object, ParseVec3(cString(text.c_str())));
    case kPropertyColor:
        return value.ToText(text) && property.SetColor(object, ParseColor(cString(text.c_str())));
    default:
        return false;
    }
}

// Takes a row of the table, without the header row. The pointer reaches into the table and is good
// only until SetTable replaces it.
const sPathCell* cPathTableSource::FindCell(int32_t column, int32_t tableRow) const
{
    if (m_Table == nullptr || tableRow < 0 || size_t(tableRow) >= m_Table->size())
        return nullptr;
    const tPathRow& row = (*m_Table)[size_t(tableRow)];
    return column >= 0 && size_t(column) < row.size() ? &row[size_t(column)] : nullptr;
}

int32_t cPathTableSource::GetColumnCount() const
{
    // The first row speaks for the rest, as rows of one path have the same columns.
    return m_Table == nullptr || m_Table->empty() ? 0 : int32_t(m_Table->front().size());
}

int32_t cPathTableSource::GetRowCount() const
{
    // The header row is counted even without a table, so three table rows give 4 and no table
    // gives 1.
    return (m_Table == nullptr ? 0 : int32_t(m_Table->size())) + 1;
}

Platform::Variant cPathTableSource::GetCellValue(int32_t column, int32_t row) const
{
    if (row == 0)
    {
        // Headers are stored in the cells, so an empty table has blank headers.
        const sPathCell* cell = FindCell(column, 0);
        return cell != nullptr ? Platform::Variant(std::string_view(cell->header.GetText(), size_t(cell->header.GetLength())))
                               : Platform::Variant(std::string_view());
    }
    const sPathCell* cell = FindCell(column, row - 1);
    if (cell == nullptr)
        return Platform::Variant(std::string_view());
    Platform::Variant value = GetPathCellValue(*cell);
    // An unreadable value is shown as empty text instead of being passed on as an empty variant.
    if (value.IsEmpty())
        return Platform::Variant(std::string_view());
    return value;
}

void cPathTableSource::SetCellValue(int32_t column, int32_t row, const Platform::Variant& value)
{
    if (row <= 0)
        return;
    // A write to a "#" or "$" cell is dropped here, and a refused conversion is not reported to
    // the caller.
    if (const sPathCell* cell = FindCell(column, row - 1); cell != nullptr && cell->IsPropertyCell())
        SetPathCellValue(*cell, value);
}
