// The rows of a list of owned objects and of its elements (cArrayPropertyEditor, cArrayElementPropertyEditor).
#include <algorithm>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/PropertyEditors/ObjectClipboard.h"
#include "Libs/Editor/PropertyEditors/ObjectFiles.h"
#include "Libs/Editor/PropertyEditors/PropertyValues.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"

namespace
{
// Null when the object is null, the class data is absent or it is not a name attribute; callers
// need just one test.
const cNameAttribute* ObjectListClassName(const cObject* object, int32_t key)
{
    return object != nullptr ? dynamic_cast<const cNameAttribute*>(object->GetDescriptor()->GetClassData(key)) : nullptr;
}

// The element's property named by its class data, or null.
const cProperty* ObjectListNamedProperty(const cObject* element, int32_t key)
{
    const cNameAttribute* name = ObjectListClassName(element, key);
    return name != nullptr ? element->GetDescriptor()->FindProperty(name->GetText()) : nullptr;
}
} // namespace

// On return, row is the first free row after the list and its elements. If the grid refuses the
// header row, row and m_ElementRows stay as they were.
void cArrayPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    const int32_t count = m_Property != nullptr && m_Object != nullptr ? m_Property->GetCount(m_Object) : 0;
    cString label;
    label.Format("%s(%d)", m_Property != nullptr ? m_Property->GetName().GetText() : "", count);
    const int32_t index = m_Grid->AddRow(label, level, this, row);
    if (index < 0)
        return;
    row = index + 1;
    m_ElementRows.SetCount(0);
    for (int32_t i = 0; i < count; ++i)
    {
        // Noted before the element adds its rows, because that call moves row past the element and
        // its properties. GetSelectedElements and DeleteSelected depend on these numbers.
        m_ElementRows.Add(row);
        cPropertyEditor* element = m_Grid->Adopt(new cArrayElementPropertyEditor(m_Grid, m_Property, m_Object, this, i));
        element->AddRows(level + 1, row);
    }
}

void cArrayPropertyEditor::Refresh(int32_t row, Platform::GridControl&)
{
    ApplyRowColors(row, m_Object);
    UpdateCellButton(row);
}

std::unique_ptr<Platform::Menu> cArrayPropertyEditor::GetContextMenu()
{
    return MakePropertyMenu(kPropertyMenuList, m_ReadOnly);
}

// The read-only test is made here because OnCommand makes none of its own.
void cArrayPropertyEditor::DefaultAction()
{
    if (!m_ReadOnly)
        OnCommand(kPropertyCommandAdd);
}

// Sends the change, with the owning object and the property, through the message manager. Only
// SwapElements passes positions.
void cArrayPropertyEditor::Tell(int32_t number, int32_t first, int32_t second)
{
    tPropertyMessageRecord record;
    record.object = m_Object;
    record.property = m_Property;
    record.first = first;
    record.second = second;
    cPropertyMessage parameter(record);
    GetMessageManager()->Dispatch(m_Grid, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), number,
                                  cString(), &parameter);
}

void cArrayPropertyEditor::Rebuild()
{
    m_Grid->RemoveChildRows(this);
    m_Grid->RebuildEditor(this);
}

// Nothing happens when no instance was made. If the list refuses the instance, it still belongs to
// this method and is deleted; the rows are rebuilt and the message sent only after a successful
// insert.
void cArrayPropertyEditor::AddChosenClass()
{
    cObject* instance = CreateChosenInstance(m_Property);
    if (instance == nullptr)
        return;
    if (!m_Property->Insert(m_Object, instance, -1))
    {
        delete instance;
        return;
    }
    Rebuild();
    Tell(kPropertyMsgElementsInserted);
}

void cArrayPropertyEditor::OnCommand(uint32_t command)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    switch (command)
    {
    case kPropertyCommandAdd: AddChosenClass(); break;
    case kPropertyCommandPasteFirst: PasteAt(0); break;
    case kPropertyCommandPasteLast: PasteAt(-1); break;
    case kPropertyCommandLoad:
    {
        // The empty path makes the loader ask the user for a file.
        cObject* loaded = LoadObjectFromFile(cString());
        if (loaded == nullptr)
            return;
        // The class is checked before the insert; after either refusal the loaded object is still
        // ours to delete.
        if (!CheckRequiredClass(m_Property, loaded) || !m_Property->Insert(m_Object, loaded, -1))
        {
            delete loaded;
            return;
        }
        Rebuild();
        Tell(kPropertyMsgElementsInserted);
        break;
    }
    default: break;
    }
}

// Turns the selected grid rows into element positions. With element rows 5, 8, 11 and rows 6 to 11
// selected, the result is 1 and 2; rows of the elements' own properties match nothing and are
// skipped.
std::vector<int32_t> cArrayPropertyEditor::GetSelectedElements() const
{
    std::vector<int32_t> elements;
    int32_t first = 0;
    int32_t last = 0;
    if (!m_Grid->GetSelectedRows(first, last))
        return elements;
    const int32_t span = std::abs(last - first) + 1;
    for (int32_t row = first; row < first + span; ++row)
    {
        for (int32_t position = 0; position < m_ElementRows.GetCount(); ++position)
            if (m_ElementRows[position] == row)
                elements.push_back(position);
    }
    return elements;
}

// An empty selection leaves the clipboard as it was. Empty list elements are copied too, as null
// entries.
void cArrayPropertyEditor::CopySelected()
{
    const std::vector<int32_t> selected = GetSelectedElements();
    if (selected.empty())
        return;
    tPtrArray<cObject*> list{1};
    for (const int32_t index : selected)
        list.Add(m_Property->GetAt(m_Object, index));
    cObjectClipboard::Instance().SetList(list);
}

// Removes by row number, not by position, since each removal shifts the positions behind it. With
// element rows 5, 8, 11 and positions 0 and 2 selected, the rows are 5 and 11; once 5 is gone, row
// 11 is found at position 1, where its element now stands.
void cArrayPropertyEditor::DeleteSelected()
{
    // Read before the child rows are removed, as the selection refers to those rows.
    const std::vector<int32_t> selected = GetSelectedElements();
    // Positions of the element rows, which move down as elements go, so later ones keep matching.
    std::vector<int32_t> rows;
    for (const int32_t index : selected)
        rows.push_back(m_ElementRows[index]);
    m_Grid->RemoveChildRows(this);
    int32_t removed = 0;
    for (const int32_t row : rows)
    {
        for (int32_t position = 0; position < m_ElementRows.GetCount(); ++position)
        {
            if (m_ElementRows[position] != row)
                continue;
            if (m_Property->RemoveAt(m_Object, position))
                ++removed;
            // Kept in step with the list, so that a position in m_ElementRows is also the
            // element's position in the property.
            m_ElementRows.RemoveAt(position);
            break;
        }
    }
    m_Grid->RebuildEditor(this);
    if (removed > 0)
        Tell(kPropertyMsgElementsRemoved);
}

// The copy must come first, because it clones the elements that the deletion takes out. Copying
// leaves the rows alone, so both calls see the same selection.
void cArrayPropertyEditor::CutSelected()
{
    CopySelected();
    DeleteSelected();
}

// Inserts the clipboard's entries from index on, keeping their order. With index 2 and entries A,
// empty, B, A goes to 2 and B to 3. A negative index is passed on unchanged for each entry.
void cArrayPropertyEditor::PasteAt(int32_t index)
{
    cObjectClipboard& clipboard = cObjectClipboard::Instance();
    int32_t inserted = 0;
    for (int32_t entry = 0; entry < clipboard.GetCount(); ++entry)
    {
        // The held object is checked before it is cloned, so a clone is made only for an entry
        // that fits. Each entry of a wrong class brings up its own message box, and the rest are
        // still pasted.
        if (clipboard.Get(entry) == nullptr || !CheckRequiredClass(m_Property, clipboard.Get(entry)))
            continue;
        cObject* copy = clipboard.GetCopy(entry);
        if (copy == nullptr || !m_Property->Insert(m_Object, copy, index))
        {
            // Covers both failures, as deleting null does nothing.
            delete copy;
            continue;
        }
        ++inserted;
        if (index >= 0)
            ++index;
    }
    if (inserted == 0)
        return;
    Rebuild();
    Tell(kPropertyMsgElementsInserted);
}

// The child rows go before the swap and return after it, so no element row stands in the grid
// while positions change. Callers make sure that both positions exist.
void cArrayPropertyEditor::SwapElements(int32_t first, int32_t second)
{
    m_Grid->RemoveChildRows(this);
    m_Property->Swap(m_Object, second, first);
    m_Grid->RebuildEditor(this);
    Tell(kPropertyMsgElementsSwapped, first, second);
}

cArrayElementPropertyEditor::cArrayElementPropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object,
                                                         cArrayPropertyEditor* list, int32_t index)
    : cPropertyEditor(grid, property, object, list), m_Index(index), m_List(list)
{
}

// Looks the element up by position on each call and gives null once the list has become too short.
// Null may also mean an empty element of the list.
cObject* cArrayElementPropertyEditor::GetElement() const
{
    if (m_Property == nullptr || m_Object == nullptr || m_Index >= m_Property->GetCount(m_Object))
        return nullptr;
    return m_Property->GetAt(m_Object, m_Index);
}

// The object of this row is the element; m_Object is the list's owner.
cObject* cArrayElementPropertyEditor::GetObject() const
{
    return GetElement();
}

// The row sits one level below the level passed in and the element's properties two below. For a
// list at level 0, which passes 1, that makes levels 2 and 3.
void cArrayElementPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    cObject* element = GetElement();
    m_Row = row;
    const int32_t index = m_Grid->AddRow(DescribeOwnedObject(element), level + 1, this, row);
    if (index < 0)
        return;
    m_Row = index;
    row = index + 1;
    m_Grid->AddObjectRows(element, level + 2, row, this);
}

void cArrayElementPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    cObject* element = GetElement();
    // A null element needs no test of its own here: the lookup gives null for it, and both cells
    // are skipped.
    if (const cProperty* summary = ObjectListNamedProperty(element, kClassDataPrincipalProperty))
    {
        // GetValueAsText gives an enumeration's label.
        control.SetText(row, kPropertyColumnValue, summary->GetValueAsText(element).GetText());
        m_Grid->SetRowEditable(row, 1);
    }
    const cProperty* check = ObjectListNamedProperty(element, kClassDataActiveProperty);
    if (check != nullptr && check->GetKind() == kPropertyBool)
        control.SetCell(Platform::GridCellSetting::Checked, row, kPropertyColumnValue,
                        Platform::Variant(int32_t(check->GetBool(element) ? kPropertyCheckOn : kPropertyCheckOff)));
    // An empty element has no object to take colours from, so the list's owner is used.
    ApplyRowColors(row, element != nullptr ? element : m_Object);
    UpdateCellButton(row);
}

// Counterpart of Refresh: reads the same cells back. Text and check box are both written on each
// commit, whichever of them the user changed.
void cArrayElementPropertyEditor::ApplyEdit(int32_t row, Platform::GridControl& control)
{
    cObject* element = GetElement();
    if (element == nullptr)
        return;
    // Straight into the element: no undo step.
    if (const cProperty* summary = ObjectListNamedProperty(element, kClassDataPrincipalProperty))
        summary->SetFromText(element, cString(control.GetText(row, kPropertyColumnValue).c_str()));
    const cProperty* check = ObjectListNamedProperty(element, kClassDataActiveProperty);
    if (check != nullptr && check->GetKind() == kPropertyBool)
    {
        int32_t state = 0;
        control.GetCell(Platform::GridCellSetting::Checked, row, kPropertyColumnValue).ToInt(state);
        // Any state other than kPropertyCheckOn is stored as false.
        check->SetBool(element, state == kPropertyCheckOn);
    }
}

std::unique_ptr<Platform::Menu> cArrayElementPropertyEditor::GetContextMenu()
{
    return MakePropertyMenu(kPropertyMenuElement, m_ReadOnly);
}

void cArrayElementPropertyEditor::OnCommand(uint32_t command)
{
    // The list's commands rebuild its rows, this one's included: nothing of this editor is read after
    // them, and the grid keeps it alive until the command returns.
    cArrayPropertyEditor& list = *m_List;
    const int32_t index = m_Index;
    const int32_t count = m_Property != nullptr && m_Object != nullptr ? m_Property->GetCount(m_Object) : 0;
    switch (command)
    {
    // Delete, cut and copy act on all the elements selected in the grid, not just on this one.
    case kPropertyCommandDelete: list.DeleteSelected(); break;
    case kPropertyCommandCut: list.CutSelected(); break;
    case kPropertyCommandCopy: list.CopySelected(); break;
    // Pastes behind this element: from position 2, the first object goes in at 3.
    case kPropertyCommandPaste: list.PasteAt(index + 1); break;
    case kPropertyCommandMoveUp:
        if (index > 0)
            list.SwapElements(index, index - 1);
        break;
    case kPropertyCommandMoveDown:
        // With three elements the last index is 2, and 2 < 2 fails, so the last one stays put, as
        // the first does when moved up.
        if (index < count - 1)
            list.SwapElements(index, index + 1);
        break;
    case kPropertyCommandSave:
        if (cObject* element = GetElement())
            SaveObjectToFile(element, cString());
        break;
    case kPropertyCommandBrowse:
    {
        cObject* element = GetElement();
        auto* window = dynamic_cast<cPropertyWindow*>(m_Grid->GetOwnerWindow());
        // The kind test is what makes the static_cast below valid; other elements cannot be shown
        // in the window.
        if (window != nullptr && element != nullptr &&
            element->GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor()))
            window->SetObject(static_cast<cReferencedObject*>(element));
        break;
    }
    default: break;
    }
}
