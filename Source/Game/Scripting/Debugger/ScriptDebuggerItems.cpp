/*
 * Turns the symbol reports of a running script into reflected entries that a property window can
 * show and edit. A report makes an entry, names it and binds it to script addresses; values are
 * not copied, so each read or write of an entry goes to the machine at that moment. The dimensions
 * of an array arrive as separate range reports after its symbol, and m_LastArray carries the array
 * from one call to the next, so that order matters. Locals leave again when the stack is released
 * past them. The lists own their entries, and the script map at the end owns the items, one per
 * machine.
 */
#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

#include <bit>
#include <cstdio>
#include <string>

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

using Platform::Amx::Cell;
using Platform::Amx::Error;
using Platform::Amx::Machine;

namespace
{
// Texts this long or longer are left out of an array's display.
constexpr int32_t kShortText = 50;

void SetNameTags(cClassDescriptor& descriptor, const char* displayName, const char* principal)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(displayName));
    // A null principal leaves that tag unset, as the function entry does.
    if (principal != nullptr)
        descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute(principal));
}
} // namespace

std::string GetDebuggerText(const cString& text)
{
    // The length is passed along, so the copy does not depend on a terminating zero.
    return std::string(text.GetText(), size_t(text.GetLength()));
}

// The "Name" text of a reflected object; empty when it has none.
cString GetDebuggerObjectName(cObject* object)
{
    if (object == nullptr)
        return cString();
    const cProperty* property = object->GetDescriptor()->FindProperty("Name");
    // A "Name" of another kind counts as no name, so GetString only runs on a string property.
    if (property == nullptr || property->GetKind() != kPropertyString)
        return cString();
    return property->GetString(object);
}

// cZmScriptDebuggerSourceItem

void cZmScriptDebuggerSourceItem::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cZmScriptDebuggerSourceItem;
    SetNameTags(descriptor, "FileName", "FileName");
    descriptor.AddProperty(cProperty::InitString<&S::GetFileName, &S::SetFileName>("FileName"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cZmScriptDebuggerSourceItem, cObject, NotCreatable, &cZmScriptDebuggerSourceItem::DescribeClass)

// cZMScriptDebuggerVariable

void cZMScriptDebuggerVariable::DescribeClass(cClassDescriptor& descriptor)
{
    using V = cZMScriptDebuggerVariable;
    SetNameTags(descriptor, "Variable", "Name");
    // The getter is virtual: each derived entry shows its own text under "Name", while SetName
    // stores the raw name that text is built from.
    descriptor.AddProperty(cProperty::InitString<&V::GetDisplayText, &V::SetName>("Name"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&V::GetDbPointer, &V::SetDbPointer>("DbPointer"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute)
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cZMScriptDebuggerVariable, cObject, NotCreatable, &cZMScriptDebuggerVariable::DescribeClass)

cString cZMScriptDebuggerVariable::GetDisplayText() const
{
    return m_Name;
}

void cZMScriptDebuggerVariable::Bind(Machine* machine, Cell own, Cell value)
{
    // DbPointer is only the number shown as a property. Reads and writes go by m_Own, so changing
    // DbPointer later does not move the entry to another cell.
    m_Machine = machine;
    m_Own = own;
    m_Value = value;
    m_DbPointer = own;
}

Cell cZMScriptDebuggerVariable::ReadOwnCell() const
{
    Cell value = 0;
    // An unbound entry and an address the machine refuses both read as 0, so a caller cannot tell
    // them from a cell that holds 0.
    if (m_Machine == nullptr || m_Machine->ReadCell(m_Own, value) != Error::None)
        return 0;
    return value;
}

bool cZMScriptDebuggerVariable::WriteOwnCell(Cell value) const
{
    return m_Machine != nullptr && m_Machine->WriteCell(m_Own, value) == Error::None;
}

// cZMScriptDebuggerCellVariable

void cZMScriptDebuggerCellVariable::DescribeClass(cClassDescriptor& descriptor)
{
    using V = cZMScriptDebuggerCellVariable;
    descriptor.AddProperty(cProperty::InitInt<&V::GetCellValue, &V::SetCellValue>("CellValue"));
}

QV_DEFINE_DESCRIPTOR(cZMScriptDebuggerCellVariable, cZMScriptDebuggerVariable, NotCreatable,
                     &cZMScriptDebuggerCellVariable::DescribeClass)

cString cZMScriptDebuggerCellVariable::GetDisplayText() const
{
    const Cell value = ReadOwnCell();
    // 0 is also what a failed read gives, so an entry whose cell is gone falls back to its bare
    // name without a handle lookup.
    if (value == 0)
        return GetRawName();
    // Scripts hold world objects by handle; a handle of a living named object shows its name.
    const cString objectName = GetDebuggerObjectName(cScriptObjectHandles::GetInstance()->Resolve(value));
    if (objectName.IsEmpty())
        return GetRawName();
    // A cell named "target" whose handle resolves to an object named "Door" shows as "target
    // (Door)".
    const std::string text = GetDebuggerText(GetRawName()) + " (" + GetDebuggerText(objectName) + ")";
    return cString(text.c_str());
}

// cZMScriptDebuggerFloatVariable

void cZMScriptDebuggerFloatVariable::DescribeClass(cClassDescriptor& descriptor)
{
    using V = cZMScriptDebuggerFloatVariable;
    descriptor.AddProperty(cProperty::InitFloat<&V::GetFloatValue, &V::SetFloatValue>("FloatValue"));
}

QV_DEFINE_DESCRIPTOR(cZMScriptDebuggerFloatVariable, cZMScriptDebuggerCellVariable, NotCreatable,
                     &cZMScriptDebuggerFloatVariable::DescribeClass)

void cZMScriptDebuggerFloatVariable::SetFloatValue(float value)
{
    // The bits are stored, not a converted number: 1.0 goes into the cell as 1065353216
    // (0x3F800000). Going through SetCellValue keeps the machine's address check on the write.
    SetCellValue(std::bit_cast<int32_t>(value));
}

float cZMScriptDebuggerFloatVariable::GetFloatValue() const
{
    return std::bit_cast<float>(GetCellValue());
}

// cZMScriptDebuggerCellArrayVariable

void cZMScriptDebuggerCellArrayVariable::DescribeClass(cClassDescriptor& descriptor)
{
    using V = cZMScriptDebuggerCellArrayVariable;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&V::GetElementCount, &V::GetElement, &V::AddElement,
                                                        &V::RemoveElement, &V::SwapElements>("Elements"));
}

QV_DEFINE_DESCRIPTOR(cZMScriptDebuggerCellArrayVariable, cZMScriptDebuggerVariable, NotCreatable,
                     &cZMScriptDebuggerCellArrayVariable::DescribeClass)

void cZMScriptDebuggerCellArrayVariable::AddElement(cObject* element, int32_t index)
{
    if (element == nullptr)
        return;
    // A negative index or one past the end appends: with three elements, -1 and 7 both insert at
    // 3. The list takes ownership.
    m_Elements.Insert(element, index < 0 || index > m_Elements.GetCount() ? m_Elements.GetCount() : index);
}

void cZMScriptDebuggerCellArrayVariable::RemoveElement(int32_t index)
{
    // The element leaves the list before it is destroyed, so the list never holds a dead pointer.
    // An index that yields no element does nothing.
    if (cObject* element = m_Elements.Take(index))
        element->Destroy();
}

cString cZMScriptDebuggerCellArrayVariable::GetDisplayText() const
{
    Machine* machine = GetMachine();
    int32_t length = 0;
    // The length is measured before any text is fetched, so a long array costs no copy: 49
    // characters are still shown, 50 are not. An array without a readable text shows its name
    // alone.
    if (!IsArray() || machine == nullptr || machine->StrLen(GetValueAddress(), length) != Error::None ||
        length >= kShortText)
        return GetRawName();
    std::string text;
    if (!machine->GetString(GetValueAddress(), text))
        return GetRawName();
    const std::string shown = GetDebuggerText(GetRawName()) + " \"" + text + "\"";
    return cString(shown.c_str(), int32_t(shown.size()));
}

// Adds no properties of its own. What sets it apart is the array flag from its constructor,
// without which GetDisplayText never looks for a text.
QV_DEFINE_DESCRIPTOR(cZMScriptDebuggerFloatArrayVariable, cZMScriptDebuggerCellArrayVariable, NotCreatable)

// cZMScriptDebuggerFunctionVariable

void cZMScriptDebuggerFunctionVariable::DescribeClass(cClassDescriptor& descriptor)
{
    SetNameTags(descriptor, "Function", nullptr);
}

QV_DEFINE_DESCRIPTOR(cZMScriptDebuggerFunctionVariable, cZMScriptDebuggerVariable, NotCreatable,
                     &cZMScriptDebuggerFunctionVariable::DescribeClass)

// cZmScriptDebuggerItem

void cZmScriptDebuggerItem::DescribeClass(cClassDescriptor& descriptor)
{
    using I = cZmScriptDebuggerItem;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&I::GetLocalCount, &I::GetLocal, &I::AddLocal, &I::RemoveLocal,
                                                        &I::SwapLocals>("LocalVariables"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&I::GetGlobalCount, &I::GetGlobal, &I::AddGlobal,
                                                        &I::RemoveGlobal, &I::SwapGlobals>("GlobalVariables"));
    // Functions and sources carry the hidden attribute, unlike the locals and globals above, but
    // stay reachable through reflection.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&I::GetFunctionCount, &I::GetFunction, &I::AddFunction,
                                                  &I::RemoveFunction, &I::SwapFunctions>("Functions"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&I::GetSourceCount, &I::GetSource, &I::AddSource, &I::RemoveSource,
                                                  &I::SwapSources>("Sources"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cZmScriptDebuggerItem, cReferencedObject, NotCreatable, &cZmScriptDebuggerItem::DescribeClass)

cZmScriptDebuggerItem::cZmScriptDebuggerItem(const cString& name, cScript* script, Machine* machine)
    : m_Name(name), m_Script(script), m_Machine(machine)
{
}

void cZmScriptDebuggerItem::Release(tList& list, int32_t index)
{
    if (cObject* element = list.Take(index))
        element->Destroy();
}

void cZmScriptDebuggerItem::AddSource(cObject* source, int32_t index)
{
    // GetSourceItem casts without a check, so any other class has to be turned away here. A
    // refused object is not taken over and stays with the caller.
    if (source == nullptr || !source->GetDescriptor()->IsKindOf(cZmScriptDebuggerSourceItem::GetClassDescriptor()))
        return;
    m_Sources.Insert(source, ClampIndex(m_Sources, index));
}

void cZmScriptDebuggerItem::RemoveSource(int32_t index)
{
    Release(m_Sources, index);
}

cZmScriptDebuggerSourceItem* cZmScriptDebuggerItem::GetSourceItem(int32_t index) const
{
    return static_cast<cZmScriptDebuggerSourceItem*>(m_Sources.GetAt(index));
}

cZmScriptDebuggerSourceItem* cZmScriptDebuggerItem::FindSource(int32_t fileNumber) const
{
    // A source whose number was never set holds -1, so asking for -1 finds the first such source.
    for (int32_t i = 0; i < m_Sources.GetCount(); ++i)
        if (GetSourceItem(i)->GetFileNumber() == fileNumber)
            return GetSourceItem(i);
    return nullptr;
}

cString cZmScriptDebuggerItem::GetLabel() const
{
    // An item without a script passes null on, which gives an empty name and so the "No ID" label.
    const cString owner = GetDebuggerObjectName(m_Script != nullptr ? m_Script->GetSelf() : nullptr);
    if (!owner.IsEmpty())
        return owner;
    const std::string label = "No ID (" + GetDebuggerText(m_Name) + ")";
    return cString(label.c_str(), int32_t(label.size()));
}

bool cZmScriptDebuggerItem::HasBreakpoints() const
{
    for (int32_t i = 0; i < m_Sources.GetCount(); ++i)
        if (!GetSourceItem(i)->GetBreakpoints().empty())
            return true;
    return false;
}

cZMScriptDebuggerVariable* cZmScriptDebuggerItem::FindByValue(const tList& list, Cell valueAddress) const
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        // The cast is unchecked: whatever is added to the locals or globals must be a variable
        // entry. The first match in list order wins.
        auto* entry = static_cast<cZMScriptDebuggerVariable*>(list.GetAt(i));
        if (entry->GetMachine() == m_Machine && entry->GetValueAddress() == valueAddress)
            return entry;
    }
    return nullptr;
}

void cZmScriptDebuggerItem::OnSymbol(const cString& name, Cell address, Cell valueAddress, int32_t kind)
{
    cString shown = name;
    // Differing addresses mean a reference. If "target" refers to the value of a global "door", it
    // is shown as "target - RefG: door", with door's display text at this moment; the result
    // becomes the stored name and does not follow later changes. Globals are searched before
    // locals, and a reference to an unknown cell keeps its plain name.
    if (address != valueAddress)
    {
        const char* form = " - RefG: ";
        cZMScriptDebuggerVariable* referred = FindByValue(m_Globals, valueAddress);
        if (referred == nullptr)
        {
            referred = FindByValue(m_Locals, valueAddress);
            form = " - RefL: ";
        }
        if (referred != nullptr)
        {
            // An array reference shows the text it refers to itself: the name alone, or it is shown twice.
            const bool array = kind == kSymbolLocalArray || kind == kSymbolGlobalArray;
            const std::string text = GetDebuggerText(name) + form +
                                     GetDebuggerText(array ? referred->GetRawName() : referred->GetDisplayText());
            shown = cString(text.c_str(), int32_t(text.size()));
        }
    }
    cZMScriptDebuggerVariable* entry = nullptr;
    switch (kind)
    {
    case kSymbolLocal:
    case kSymbolGlobal:
        // Float entries derive from cell entries, so one entry offers the same cell both as an
        // integer and as a float.
        entry = new cZMScriptDebuggerFloatVariable;
        break;
    case kSymbolLocalArray:
    case kSymbolGlobalArray:
        entry = new cZMScriptDebuggerFloatArrayVariable;
        break;
    case kSymbolFunction:
        entry = new cZMScriptDebuggerFunctionVariable;
        break;
    default:
        // Unknown kinds leave before anything is allocated, so the default branch of the second
        // switch sees globals and global arrays only.
        return;
    }
    entry->SetName(shown);
    entry->Bind(m_Machine, address, valueAddress);
    switch (kind)
    {
    case kSymbolFunction:
        AddFunction(entry, -1);
        break;
    case kSymbolLocal:
        AddLocal(entry, -1);
        break;
    case kSymbolLocalArray:
        AddLocal(entry, -1);
        // A borrowed pointer, since the list owns the entry. It must be cleared before the entry
        // is destroyed, as OnClearSymbols does.
        m_LastArray = static_cast<cZMScriptDebuggerCellArrayVariable*>(entry);
        break;
    default:
        // Globals are reported at every browse pass: one entry per cell.
        if (FindByValue(m_Globals, valueAddress) != nullptr)
        {
            // The entry already listed stays, with its elements and dimensions. Clearing
            // m_LastArray makes the range reports that follow a repeated array go nowhere;
            // otherwise they would add dimensions to whichever array was reported before it.
            entry->Destroy();
            if (kind == kSymbolGlobalArray)
                m_LastArray = nullptr;
            return;
        }
        AddGlobal(entry, -1);
        if (kind == kSymbolGlobalArray)
            m_LastArray = static_cast<cZMScriptDebuggerCellArrayVariable*>(entry);
        break;
    }
}

void cZmScriptDebuggerItem::OnClearSymbols(Cell stackPointer)
{
    // Runs backwards because a removal shifts the entries behind it.
    for (int32_t i = m_Locals.GetCount() - 1; i >= 0; --i)
    {
        auto* entry = static_cast<cZMScriptDebuggerVariable*>(m_Locals.GetAt(i));
        // The stack grows downwards, so locals below the pointer are released. With locals at 100,
        // 80 and 60 and the pointer at 80, only the one at 60 goes.
        if (entry->GetOwnAddress() < stackPointer)
        {
            if (entry == m_LastArray)
                m_LastArray = nullptr;
            RemoveLocal(i);
        }
    }
}

void cZmScriptDebuggerItem::OnSymbolRange(int32_t length)
{
    cZMScriptDebuggerCellArrayVariable* array = m_LastArray;
    if (array == nullptr)
        return;
    // Each further range changes the layout of the whole array, so the elements made for the
    // earlier ranges are dropped and built anew. The dimensions themselves add up from call to
    // call.
    for (int32_t i = array->GetElementCount() - 1; i >= 0; --i)
        array->RemoveElement(i);
    std::vector<int32_t>& dimensions = array->GetDimensions();
    dimensions.push_back(length);
    // A broken program may report any length: the elements stay within the memory the machine has.
    const auto addElement = [&](Cell cell, const std::string& name) {
        auto* element = new cZMScriptDebuggerFloatVariable;
        element->SetName(cString(name.c_str(), int32_t(name.size())));
        element->Bind(m_Machine, cell, cell);
        array->AddElement(element, -1);
    };
    // The limit is counted in cells. Without a machine it is 0, so no elements are made.
    const int64_t limit = m_Machine != nullptr ? int64_t(m_Machine->GetStackTop()) / Platform::Amx::kCellBytes : 0;
    // A negative length counts as 0. The 64-bit type keeps the product below from overflowing with
    // two full 32-bit lengths.
    const int64_t first = std::max(0, dimensions[0]);
    char name[32];
    if (dimensions.size() > 1)
    {
        const int64_t second = std::max(0, dimensions[1]);
        // The extra 1 counts the row table in front of the data: 3 rows of 4 take 3 * (4 + 1) = 15
        // cells. An array over the limit stays in the list, but without elements.
        if (first * (second + 1) > limit)
            return;
        // Skips the row table, one cell per row, so that the first element is the first data cell.
        // The data follows row by row, and the cell address simply runs on through both loops.
        Cell cell = array->GetValueAddress() + Cell(first) * Platform::Amx::kCellBytes;
        for (int64_t i = 0; i < first; ++i)
            for (int64_t j = 0; j < second; ++j, cell += Platform::Amx::kCellBytes)
            {
                // Row, then column: 3 by 4 gives "0 : 0" to "2 : 3". Two 10-digit numbers with the
                // separator and the final zero take 24 bytes, which fit the buffer.
                std::snprintf(name, sizeof name, "%u : %u", unsigned(i), unsigned(j));
                addElement(cell, name);
            }
        return;
    }
    // This bounds the number of entries, not where they lie; an element whose address is invalid
    // is caught when it is read.
    if (first > limit)
        return;
    Cell cell = array->GetValueAddress();
    for (int64_t i = 0; i < first; ++i, cell += Platform::Amx::kCellBytes)
    {
        std::snprintf(name, sizeof name, "%u", unsigned(i));
        addElement(cell, name);
    }
}

// cDebuggerScriptMap

cZmScriptDebuggerItem* cDebuggerScriptMap::Find(const Machine* machine) const
{
    for (cZmScriptDebuggerItem* item : m_Items)
        if (item->GetMachine() == machine)
            return item;
    return nullptr;
}

cZmScriptDebuggerItem* cDebuggerScriptMap::Take(const Machine* machine)
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i]->GetMachine() == machine)
        {
            cZmScriptDebuggerItem* item = m_Items[i];
            // Erasing in place keeps the registration order of the others. The map no longer owns
            // the returned item.
            m_Items.erase(m_Items.begin() + std::ptrdiff_t(i));
            return item;
        }
    return nullptr;
}

void cDebuggerScriptMap::Clear()
{
    while (!m_Items.empty())
    {
        cZmScriptDebuggerItem* item = m_Items.back();
        // The item leaves the list before it is deleted, so a lookup made during the deletion
        // cannot find it.
        m_Items.pop_back();
        item->Delete();
    }
}
