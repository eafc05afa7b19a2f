#include "Libs/Editor/Properties/PropertyEditor.h"

#include <string>
#include <string_view>

#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Variant.h"

QV_DEFINE_DESCRIPTOR(cPropertyEditor, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cArrayPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cObjectPtrPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cIntPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cBoolPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cFloatPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cStringPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cVec2PropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cVec3PropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cArgbPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cQuatPropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cKeyedValuePropertyEditor, cPropertyEditor, NotCreatable)
QV_DEFINE_DESCRIPTOR(cMultiObject, cReferencedObject, NotCreatable)

cPropertyEditor::cPropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object, cPropertyEditor* parent)
    : m_Grid(grid), m_Property(property), m_Object(object), m_Parent(parent),
      m_ReadOnly(property != nullptr && property->GetAttribute(kAttributeReadOnly) != nullptr)
{
}

void cPropertyEditor::AddOwnRow(int32_t level, int32_t& row, bool editable)
{
    const cString name = m_Property != nullptr ? m_Property->GetName() : cString();
    const int32_t index = editable ? m_Grid->AddEditableRow(name, level, this, row) : m_Grid->AddRow(name, level, this, row);
    if (index >= 0)
        row = index + 1;
}

void cPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    AddOwnRow(level, row, true);
}

void cPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    control.SetText(row, kPropertyColumnValue, m_Property->GetValueAsText(m_Object).GetText());
}

void cPropertyEditor::ApplyEdit(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr || m_ReadOnly)
        return;
    // A number that does not read leaves the value (the property's own reading would take it as 0); the
    // refresh after the edit shows the value again.
    const std::string typed = control.GetText(row, kPropertyColumnValue);
    const Platform::Variant cell{std::string_view(typed)};
    int32_t number = 0;
    double real = 0.0;
    bool flag = false;
    switch (m_Property->GetKind())
    {
    case kPropertyInt:
        if (m_Property->GetAttribute(kAttributeEnumeration) == nullptr && !cell.ToInt(number))
            return;
        break;
    case kPropertyFloat:
        if (!cell.ToDouble(real))
            return;
        break;
    case kPropertyBool:
        if (!cell.ToBool(flag))
            return;
        m_Property->SetBool(m_Object, flag);
        return;
    default:
        break;
    }
    m_Property->SetFromText(m_Object, cString(typed.c_str()));
}

void cPropertyEditor::BeforeEdit(bool& cancel)
{
    if (m_ReadOnly)
        cancel = true;
}

void cPropertyEditor::DrawValue(Platform::Canvas&, const Platform::UiRect&, bool&)
{
}

void cBoolPropertyEditor::BeforeEdit(bool& cancel)
{
    cPropertyEditor::BeforeEdit(cancel);
    if (!cancel)
        m_Grid->SetEditList("false|true|");
}

void cArgbPropertyEditor::DrawValue(Platform::Canvas& canvas, const Platform::UiRect& rect, bool& done)
{
    if (m_Property == nullptr || m_Object == nullptr || rect.Height() < 6 || rect.Width() < 24)
        return;
    const uint32_t argb = m_Property->GetColor(m_Object);
    canvas.SetPen(Platform::MakeColourRef(0, 0, 0));
    canvas.SetBrush(Platform::MakeColourRef((argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu));
    canvas.Rectangle({rect.left + 3, rect.top + 3, rect.left + 17, rect.bottom - 3});
    // The text after the swatch, in the grid's text colour.
    Platform::ColourRef text = Platform::MakeColourRef(240, 240, 240);
    if (m_Grid->GetControl() != nullptr)
        m_Grid->GetControl()->GetColour("ForeColor", text);
    canvas.SetTextColour(text);
    canvas.TextOut(rect.left + 21, rect.top + 2, m_Property->GetValueAsText(m_Object).GetText());
    done = true;
}

void cObjectPtrPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    AddOwnRow(level, row, false);
    if (m_Property != nullptr && m_Object != nullptr)
        m_Grid->AddObjectRows(m_Property->GetObjectPtr(m_Object), level + 1, row, this);
}

void cArrayPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    AddOwnRow(level, row, false);
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    const int32_t count = m_Property->GetCount(m_Object);
    for (int32_t i = 0; i < count; ++i)
    {
        cPropertyEditor* element =
            m_Grid->Adopt(new cArrayElementPropertyEditor(m_Grid, m_Property, m_Object, this, i));
        element->AddRows(level + 1, row);
    }
}

void cArrayPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    cString text;
    text.Format("%d", m_Property->GetCount(m_Object));
    control.SetText(row, kPropertyColumnValue, text.GetText());
}

cArrayElementPropertyEditor::cArrayElementPropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object,
                                                         cPropertyEditor* parent, int32_t index)
    : cPropertyEditor(grid, property, object, parent), m_Index(index)
{
}

void cArrayElementPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    cString label;
    label.Format("[%d]", m_Index);
    const int32_t index = m_Grid->AddRow(label, level, this, row);
    if (index < 0)
        return;
    row = index + 1;
    if (m_Property != nullptr && m_Object != nullptr && m_Index < m_Property->GetCount(m_Object))
        m_Grid->AddObjectRows(m_Property->GetAt(m_Object, m_Index), level + 1, row, this);
}

void cArrayElementPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    cObject* element = nullptr;
    if (m_Property != nullptr && m_Object != nullptr && m_Index < m_Property->GetCount(m_Object))
        element = m_Property->GetAt(m_Object, m_Index);
    control.SetText(row, kPropertyColumnValue, element != nullptr ? element->Describe().GetText() : "NULL");
}

void cKeyedValuePropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    cString text;
    text.Format("%d keys", m_Property->GetKeyCount(m_Object));
    control.SetText(row, kPropertyColumnValue, text.GetText());
}

cPropertyEditor* MakePropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object, cPropertyEditor* parent)
{
    if (property == nullptr)
        return nullptr;
    switch (property->GetKind())
    {
    case kPropertyString: return new cStringPropertyEditor(grid, property, object, parent);
    case kPropertyBool: return new cBoolPropertyEditor(grid, property, object, parent);
    case kPropertyInt: return new cIntPropertyEditor(grid, property, object, parent);
    case kPropertyFloat: return new cFloatPropertyEditor(grid, property, object, parent);
    case kPropertyVec2: return new cVec2PropertyEditor(grid, property, object, parent);
    case kPropertyVec3: return new cVec3PropertyEditor(grid, property, object, parent);
    case kPropertyColor: return new cArgbPropertyEditor(grid, property, object, parent);
    case kPropertyObjectPtr: return new cObjectPtrPropertyEditor(grid, property, object, parent);
    case kPropertyObjectPtrList: return new cArrayPropertyEditor(grid, property, object, parent);
    case kPropertyQuat: return new cQuatPropertyEditor(grid, property, object, parent);
    case kPropertyKeyedArgb:
    case kPropertyKeyedArgbF:
    case kPropertyKeyedBool:
    case kPropertyKeyedFloat:
    case kPropertyKeyedInt:
    case kPropertyKeyedVec2:
    case kPropertyKeyedVec3: return new cKeyedValuePropertyEditor(grid, property, object, parent);
    default: return nullptr; // references and unknown kinds get no row
    }
}

bool cMultiObject::Build(const tPtrArray<cObject*>&)
{
    return false;
}
