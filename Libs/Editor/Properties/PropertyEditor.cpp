/*
 * Turns an object's properties into grid rows and carries edits back to the object.
 * MakePropertyEditor picks an editor by property kind; AddRows then places its rows, Refresh
 * writes the value into the cell, and ApplyEdit reads it back and ends in Commit or a direct set.
 * BeforeEdit and OnLeaveRow install and clear the choice list that the grid's rows share. Button
 * and menu actions that change the object rebuild its rows and then dispatch a message on the
 * grid. Keyed values are edited in one key framer window shared by their rows.
 */
#include "Libs/Editor/Properties/PropertyEditor.h"

#include <memory>
#include <string>
#include <string_view>

#include "Libs/Editor/Controls/ClassSelectDialog.h"
#include "Libs/Editor/Controls/KeyFramer.h"
#include "Libs/Editor/Controls/ModalDialog.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/PropertyEditors/ObjectClipboard.h"
#include "Libs/Editor/PropertyEditors/ObjectFiles.h"
#include "Libs/Editor/PropertyEditors/PropertyChangeStep.h"
#include "Libs/Editor/PropertyEditors/PropertyValues.h"
#include "Libs/Engine/Entities/RowColorsAttribute.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/ModalHost.h"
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

cPropertyEditor::cPropertyEditor(cPropertyGrid* grid, cProperty* property, cObject* object, cPropertyEditor* parent)
    : m_Grid(grid), m_Property(property), m_Object(object), m_Parent(parent),
      m_ReadOnly(property != nullptr && property->GetAttribute(kAttributeReadOnly) != nullptr)
{
}

// On entry row is the wanted position, and on return the one after the new row, so consecutive
// calls stack downwards: a row placed at 5 leaves row at 6. When the grid answers a negative
// index, row stays as it was and the next editor uses the same position.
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

namespace
{
int32_t PropertyEditorMessageType()
{
    return int32_t(cReferencedObject::GetClassDescriptor()->GetClassId());
}

// The value an enumeration text gives a chosen entry: an item's label or the item itself; false when none
// matches.
bool PropertyEditorEnumValue(const cString& enumText, const cString& chosen, int32_t& value)
{
    // The loop runs until GetNextField leaves position negative. With "#1;Low|#2;High" and the
    // choice "High", the second item has its ';' at index 2, so the label is "High" and Mid(1, 1)
    // gives "2", which is converted to the number 2.
    int32_t position = 0;
    while (position >= 0)
    {
        const cString item = GetNextField(enumText, "|", position);
        const int32_t split = item.FindChar(';');
        // The empty test must come before item[0] is read. An item without a leading '#' or
        // without ';' is skipped, so it does not stop the search for later ones.
        if (item.IsEmpty() || item[0] != '#' || split < 0)
            continue;
        const cString label = item.Mid(split + 1, item.GetLength() - split - 1);
        // The first match decides: if its value does not convert to a number, the answer is false
        // and later items are not tried.
        if (label == chosen || item == chosen)
            return VariantToInt(Platform::Variant(item.Mid(1, split - 1).GetText()), value);
    }
    return false;
}

// A text row's list entry is "#value;text": the property takes the value, not the entry. Any other text
// (typed, or no entry of the list) is taken as it is.
cString PropertyEditorEnumText(const cProperty* property, cObject* object, const cString& chosen)
{
    auto* enumeration = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    if (enumeration == nullptr || chosen.IsEmpty() || chosen[0] != '#')
        return chosen;
    const cString enumText = enumeration->GetEnumText(object);
    int32_t position = 0;
    while (position >= 0)
    {
        const cString item = GetNextField(enumText, "|", position);
        const int32_t split = item.FindChar(';');
        // Only a match of the whole entry is replaced: "#low;Low quality" gives "low", and
        // "#;None" gives empty text. A typed text that merely starts with '#' matches no entry and
        // comes back unchanged.
        if (split > 0 && item == chosen)
            return item.Mid(1, split - 1);
    }
    return chosen;
}
} // namespace

cString DescribeOwnedObject(const cObject* object)
{
    if (object == nullptr)
        return "<NULL>";
    cClassDescriptor* descriptor = object->GetDescriptor();
    // A display name set on the class wins; otherwise the class name is shown in angle brackets,
    // so an object of a class cFoo reads "<cFoo>".
    if (const auto* name = dynamic_cast<const cNameAttribute*>(descriptor->GetClassData(kClassDataDisplayName)))
        return name->GetText();
    cString text;
    text.Format("<%s>", descriptor->GetName().GetText());
    return text;
}

void cPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    Platform::Variant value;
    GetPropertyAsVariant(m_Object, m_Property, value);
    control.SetText(row, kPropertyColumnValue, value.Text());
    ApplyRowColors(row, m_Object);
    UpdateCellButton(row);
}

void cPropertyEditor::ApplyRowColors(int32_t row, cObject* object)
{
    // Key 101 carries other editor information for some classes: only a colour attribute colours the row.
    const auto* colors = dynamic_cast<const cRowColorsAttribute*>(
        m_Property != nullptr ? m_Property->GetAttribute(kAttributeEditorInfo) : nullptr);
    if (colors == nullptr || m_Grid == nullptr)
        return;
    // The attribute's words are alpha, red, green, blue from the top; the grid takes red in the low byte.
    const auto reference = [](uint32_t argb) {
        // For example 0xFF204060 becomes 0xFF604020: alpha and green stay where they are, red and
        // blue change places.
        return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    };
    uint32_t fore = 0;
    uint32_t back = 0;
    colors->GetColors(object, m_Property, fore, back);
    // The grid takes the background first, the reverse of the order in which GetColors fills the
    // two.
    m_Grid->SetNameColors(row, reference(back), reference(fore));
}

void cPropertyEditor::ApplyEdit(int32_t row, Platform::GridControl& control)
{
    // Read-only is tested here as well as in BeforeEdit, so a text that reaches this method
    // without that call is still not written.
    if (m_Property == nullptr || m_Object == nullptr || m_ReadOnly)
        return;
    const std::string cell = control.GetText(row, kPropertyColumnValue);
    const cString text =
        PropertyEditorEnumText(m_Property, m_Object, cString(cell.c_str(), static_cast<int32_t>(cell.size())));
    Commit(Platform::Variant(std::string_view(text.GetText(), size_t(text.GetLength()))));
}

// The object and the property must not be null; the callers test them first. For a referenced
// object with an undo stack nothing is written here: the pushed step holds the object, the
// property's name and the new value, and the write is left to it. Other objects, and referenced
// ones while there is no stack, are written at once and leave no step behind.
void cPropertyEditor::Commit(const Platform::Variant& value)
{
    // Every commit of a referenced object is a step, an unchanged value too.
    if (m_Object->GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor()))
    {
        if (cUndoStack* history = GetPropertyUndoStack())
        {
            history->Push(std::make_unique<cPropertyChangeStep>(static_cast<cReferencedObject*>(m_Object),
                                                                m_Property->GetName(), value));
            return;
        }
    }
    SetPropertyFromVariant(m_Object, m_Property, value);
}

void cPropertyEditor::BeforeEdit(bool& cancel)
{
    // The flag is only raised here and never lowered, so a cancel already set by the caller
    // stands.
    if (m_ReadOnly)
        cancel = true;
    // A read-only row's choices are installed all the same, as the list is the grid's for the next edit.
    if (auto* enumeration = m_Property != nullptr
                                ? dynamic_cast<cEnumAttribute*>(m_Property->GetAttribute(kAttributeEnumeration))
                                : nullptr)
        m_Grid->SetEditList(MakeChoiceList(enumeration->GetEnumText(m_Object)));
}

bool cPropertyEditor::HasEnumList() const
{
    return m_Property != nullptr && m_Property->GetAttribute(kAttributeEnumeration) != nullptr;
}

void cPropertyEditor::OnCellButton()
{
    auto* action = m_Property != nullptr ? dynamic_cast<cEditorAttribute*>(m_Property->GetAttribute(kAttributeEditor))
                                         : nullptr;
    // Edit may run a modal dialog, and a second press could arrive while it is open. The busy mark
    // stops that press, and because it sits on the attribute it also stops other editors of the
    // same property.
    if (action == nullptr || action->IsBusy())
        return;
    // The attribute outlives the grid's rebuild (its property holds it); the editor's fields are read first.
    cObject* object = m_Object;
    cProperty* property = m_Property;
    cPropertyGrid* grid = m_Grid;
    action->SetBusy(true);
    action->Edit(object, property);
    // The child rows still show what the property held before the edit. They go first, so that the
    // rebuild does not leave old and new rows side by side.
    grid->RemoveChildRows(this);
    grid->RebuildEditor(this);
    action->SetBusy(false);
    // The message goes out after the rebuild and the busy reset, so a handler finds the new rows
    // in place and the action free to run again.
    tPropertyMessageRecord record;
    record.object = object;
    record.property = property;
    cPropertyMessage parameter(record);
    GetMessageManager()->Dispatch(grid, PropertyEditorMessageType(), kPropertyMsgValueChanged, cString(), &parameter);
}

void cPropertyEditor::UpdateCellButton(int32_t row)
{
    if (m_Property != nullptr && m_Property->GetAttribute(kAttributeEditor) != nullptr)
        m_Grid->SetEditorCellPicture(row, kPropertyButtonPicture);
}

// Out of line: the menu's type is complete only here.
std::unique_ptr<Platform::Menu> cPropertyEditor::GetContextMenu()
{
    return nullptr;
}

cString cPropertyEditor::GetDescription() const
{
    // A missing property, a missing attribute and an attribute of another class all give an empty
    // description.
    const auto* description =
        m_Property != nullptr ? dynamic_cast<const cNameAttribute*>(m_Property->GetAttribute(kAttributeDescription))
                              : nullptr;
    return description != nullptr ? description->GetText() : cString();
}

void cPropertyEditor::PostEditorMessage(int32_t number)
{
    // The parameter is a local, so its address is good only during the dispatch; a handler must
    // not keep it.
    cPropertyEditorMessage parameter(this);
    GetMessageManager()->Dispatch(m_Grid, PropertyEditorMessageType(), number, cString(), &parameter);
}

void cPropertyEditor::OnEnterRow()
{
    PostEditorMessage(kPropertyMsgRowSelected);
}

void cPropertyEditor::OnLeaveRow()
{
    // The list belongs to the grid, and BeforeEdit replaces it only for enumerations. Left in
    // place, it would be offered on the next row even if that row has no choices.
    m_Grid->SetEditList(cString());
    PostEditorMessage(kPropertyMsgRowDeselected);
}

void cIntPropertyEditor::ApplyEdit(int32_t row, Platform::GridControl& control)
{
    auto* enumeration = m_Property != nullptr
                            ? dynamic_cast<cEnumAttribute*>(m_Property->GetAttribute(kAttributeEnumeration))
                            : nullptr;
    // The base method makes the same object and read-only tests, so those cases end there without
    // a write, and a plain number takes the normal path.
    if (enumeration == nullptr || m_Object == nullptr || m_ReadOnly)
    {
        cPropertyEditor::ApplyEdit(row, control);
        return;
    }
    // The chosen entry's text, read back to its value through the enumeration.
    const cString chosen = m_Grid->GetEditListText();
    int32_t value = 0;
    // Both "High" and "#2;High" commit the number 2 when the enumeration holds that entry. A text
    // that matches nothing is committed as text, and its conversion is left to the property.
    if (PropertyEditorEnumValue(enumeration->GetEnumText(m_Object), chosen, value))
        Commit(Platform::Variant(value));
    else
        Commit(Platform::Variant(chosen.GetText()));
}

namespace
{
// Both arguments must be non-null. An empty result means that the property has no enumeration,
// while "<unknown>" means that it has one without a label for the present value.
cString IntPropertyEnumLabel(const cProperty* property, cObject* object)
{
    auto* enumeration = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    if (enumeration == nullptr)
        return cString();
    const cString label = FindEnumLabel(enumeration->GetEnumText(object), property->GetInt(object));
    return label.IsEmpty() ? cString("<unknown>") : label;
}
} // namespace

void cIntPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    // The base writes the plain number and sets the colours and the button; for an enumeration the
    // label then replaces the number in the same cell.
    cPropertyEditor::Refresh(row, control);
    if (m_Property != nullptr && m_Object != nullptr && HasEnumList())
        control.SetText(row, kPropertyColumnValue, IntPropertyEnumLabel(m_Property, m_Object).GetText());
}

void cIntPropertyEditor::DrawValue(Platform::Canvas& canvas, const Platform::UiRect& rect, bool& done)
{
    auto* enumeration = m_Property != nullptr && m_Object != nullptr
                            ? dynamic_cast<cEnumAttribute*>(m_Property->GetAttribute(kAttributeEnumeration))
                            : nullptr;
    // Leaving done untouched hands the cell back to the grid, which then draws the plain value
    // itself.
    if (enumeration == nullptr)
        return;
    const cString label = IntPropertyEnumLabel(m_Property, m_Object);
    // These two colours stand in when there is no grid control to ask for its own.
    Platform::ColourRef back = Platform::MakeColourRef(63, 63, 63);
    Platform::ColourRef text = Platform::MakeColourRef(240, 240, 240);
    if (m_Grid->GetControl() != nullptr)
    {
        m_Grid->GetControl()->GetColour("BackColor", back);
        m_Grid->GetControl()->GetColour("ForeColor", text);
    }
    // Pen and brush share the background colour, so the rectangle shows no outline and clears the
    // cell up to 2 pixels from its edges before the label is drawn.
    canvas.SetPen(back);
    canvas.SetBrush(back);
    canvas.Rectangle({rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2});
    canvas.SetTextColour(text);
    canvas.TextOut(rect.left + 2, rect.top + 2, label.GetText());
    done = true;
}

// Editors without their own drawing inherit this empty body; done stays as the caller set it.
void cPropertyEditor::DrawValue(Platform::Canvas&, const Platform::UiRect&, bool&)
{
}

void cBoolPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    // The value lives in the cell's check state and not in its text, and ApplyEdit reads it back
    // from the same place.
    control.SetCell(Platform::GridCellSetting::Checked, row, kPropertyColumnValue,
                    Platform::Variant(int32_t(m_Property->GetBool(m_Object) ? kPropertyCheckOn : kPropertyCheckOff)));
    UpdateCellButton(row);
}

void cBoolPropertyEditor::ApplyEdit(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr || m_ReadOnly)
        return;
    int32_t state = 0;
    control.GetCell(Platform::GridCellSetting::Checked, row, kPropertyColumnValue).ToInt(state);
    // Only kPropertyCheckOn counts as true; a cell in any other state stores false. The value goes
    // straight to the property and not through Commit, so no undo step is pushed here.
    m_Property->SetBool(m_Object, state == kPropertyCheckOn);
}

void cArgbPropertyEditor::DrawValue(Platform::Canvas& canvas, const Platform::UiRect& rect, bool& done)
{
    // The fill lies 2 pixels inside the frame on each side, so it needs more than 4 pixels both
    // ways: a height of 5 leaves one line of colour. In a smaller cell nothing is drawn and done
    // stays untouched.
    if (m_Property == nullptr || m_Object == nullptr || rect.Width() <= kPropertySwatchFreeRight + 4 || rect.Height() < 5)
        return;
    // Red, green and blue; alpha is left out, so a half-transparent colour shows whole.
    const uint32_t argb = m_Property->GetColor(m_Object);
    const Platform::ColourRef colour = Platform::MakeColourRef((argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu);
    const int32_t right = rect.right - kPropertySwatchFreeRight;
    // A black frame, and the colour inside it 2 pixels in; the cell's right end stays the grid's.
    canvas.SetPen(Platform::MakeColourRef(0, 0, 0));
    canvas.SetNoBrush();
    canvas.Rectangle({rect.left, rect.top, right, rect.bottom});
    canvas.FillRect({rect.left + 2, rect.top + 2, right - 2, rect.bottom - 2}, colour);
    done = true;
}

void cObjectPtrPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    // The own row is not editable, as the pointer is changed through the context menu. It moves
    // row on by one, so the pointed object's rows land directly below it, one level deeper.
    AddOwnRow(level, row, false);
    if (m_Property != nullptr && m_Object != nullptr)
        m_Grid->AddObjectRows(m_Property->GetObjectPtr(m_Object), level + 1, row, this);
}

void cObjectPtrPropertyEditor::Refresh(int32_t row, Platform::GridControl& control)
{
    if (m_Property == nullptr || m_Object == nullptr)
        return;
    control.SetText(row, kPropertyColumnValue, DescribeOwnedObject(m_Property->GetObjectPtr(m_Object)).GetText());
    UpdateCellButton(row);
}

namespace
{
std::unique_ptr<CPropertyKeyFramer>& PropertyKeyFramerSlot()
{
    static std::unique_ptr<CPropertyKeyFramer> framer;
    return framer;
}

void DestroyPropertyKeyFramer()
{
    PropertyKeyFramerSlot().reset();
}
} // namespace

// Null until a keyed row's button has made the window, and again after a reset. Asking for it does
// not create it, so the destructor below can test it without side effects.
CPropertyKeyFramer* GetPropertyKeyFramer()
{
    return PropertyKeyFramerSlot().get();
}

void ResetPropertyKeyFramer()
{
    DestroyPropertyKeyFramer();
}

cKeyedValuePropertyEditor::~cKeyedValuePropertyEditor()
{
    CPropertyKeyFramer* framer = GetPropertyKeyFramer();
    // The framer outlives the rows and would otherwise stay bound to an object whose row is gone.
    // The test is on the object and not on the property, so the end of any keyed row of that
    // object unbinds and hides the window.
    if (framer != nullptr && m_Object != nullptr && framer->GetObject() == m_Object)
    {
        framer->Unbind();
        framer->ShowWindow(Platform::kShowHide);
    }
}

void cKeyedValuePropertyEditor::Refresh(int32_t row, Platform::GridControl&)
{
    // Only the picture is brought up to date; the cell gets no value text, because the keys are
    // edited in the framer.
    UpdateCellButton(row);
}

void cKeyedValuePropertyEditor::UpdateCellButton(int32_t row)
{
    // A missing property or object counts as no keys. None or one key shows kPropertyKeyedPicture,
    // two or more show kPropertyKeysPicture.
    const int32_t keys = m_Property != nullptr && m_Object != nullptr ? m_Property->GetKeyCount(m_Object) : 0;
    m_Grid->SetEditorCellPicture(row, keys > 1 ? kPropertyKeysPicture : kPropertyKeyedPicture);
}

void cKeyedValuePropertyEditor::OnCellButton()
{
    std::unique_ptr<CPropertyKeyFramer>& framer = PropertyKeyFramerSlot();
    if (!framer)
    {
        // Modeless, without a parent; the exit list destroys it.
        auto made = std::make_unique<CPropertyKeyFramer>();
        if (!made->Create(Platform::kNoWindow))
            return;
        // The slot is filled only after Create has succeeded. A failed attempt drops the new
        // object and leaves the slot empty, so the next press tries again.
        framer = std::move(made);
        // The static's initializer runs once per program, so a framer made anew after
        // ResetPropertyKeyFramer does not register the exit function a second time.
        static const bool registered = [] {
            RegisterAtExit(&DestroyPropertyKeyFramer);
            return true;
        }();
        (void)registered;
    }
    // The window may still be bound to another row's property, so that binding is released before
    // the new one is made.
    framer->Unbind();
    framer->Bind(m_Object, m_Property, m_Grid);
    framer->ShowWindow(Platform::kShowNormal);
}

void cQuatPropertyEditor::AddRows(int32_t level, int32_t& row)
{
    // The own row carries just the name. The value is edited one level below, in a second editor
    // for the same property labelled "Axang"; it is handed to the grid through Adopt and is not
    // deleted here.
    AddOwnRow(level, row, false);
    cPropertyEditor* value =
        m_Grid->Adopt(new cLabeledValuePropertyEditor(m_Grid, m_Property, m_Object, m_Parent, "Axang"));
    value->AddRows(level + 1, row);
}

void cLabeledValuePropertyEditor::AddRows(int32_t level, int32_t& row)
{
    // Moves row on as AddOwnRow does, but shows the given label in place of the property's name.
    const int32_t index = m_Grid->AddEditableRow(m_Label, level, this, row);
    if (index >= 0)
        row = index + 1;
}

// Null stands for a cancel, for no chosen class and for a failed creation; only the last one shows
// an error box. A created instance is the caller's, to store in a property or to delete.
cObject* CreateChosenInstance(const cProperty* property)
{
    cClassSelectDialog dialog("Select a class", false);
    const auto* required = dynamic_cast<const cClassAttribute*>(property->GetAttribute(kAttributeRequiredClass));
    cClassDescriptor* root = required != nullptr ? required->GetClass() : nullptr;
    // Without a required class the choice is open to everything derived from cObject.
    dialog.SetRootClass(root != nullptr ? root : cObject::GetClassDescriptor());
    if (dialog.DoModal() != kDialogOk || dialog.GetResultClass() == nullptr)
        return nullptr;
    cObject* instance = dialog.GetResultClass()->CreateInstance();
    if (instance == nullptr)
        Platform::ShowMessageBox(Platform::kNoWindow, dialog.GetResultClass()->GetName().GetText(), "CLASS CREATION ERROR",
                                 Platform::kBoxIconError);
    return instance;
}

cObject* cObjectPtrPropertyEditor::GetObject() const
{
    return m_Property != nullptr && m_Object != nullptr ? m_Property->GetObjectPtr(m_Object) : nullptr;
}

std::unique_ptr<Platform::Menu> cObjectPtrPropertyEditor::GetContextMenu()
{
    // A pointer with the fill-in-place attribute gets no menu, and OnCommand makes the same test,
    // so neither way can replace or clear its object.
    if (m_Property == nullptr || m_Property->GetAttribute(kAttributeFillInPlace) != nullptr)
        return nullptr;
    return MakePropertyMenu(kPropertyMenuObject, false);
}

// Call this after the property has taken its new pointer, since the fresh rows are made from what
// it holds then. The old object's rows are removed first, and the message given tells the grid's
// listeners whether an object was set or cleared.
void cObjectPtrPropertyEditor::Rebuild(int32_t message)
{
    m_Grid->RemoveChildRows(this);
    m_Grid->RebuildEditor(this);
    tPropertyMessageRecord record;
    record.object = m_Object;
    record.property = m_Property;
    cPropertyMessage parameter(record);
    GetMessageManager()->Dispatch(m_Grid, PropertyEditorMessageType(), message, cString(), &parameter);
}

// Set, Paste and Load follow one ownership rule: an object that SetObjectPtr accepts is left to
// the property, and a refused one is still this method's and is deleted. Rebuild runs only after
// the pointer was written, so a cancel or a refusal changes no rows and sends no message.
void cObjectPtrPropertyEditor::OnCommand(uint32_t command)
{
    if (m_Property == nullptr || m_Object == nullptr || m_Property->GetAttribute(kAttributeFillInPlace) != nullptr)
        return;
    cObject* pointed = m_Property->GetObjectPtr(m_Object);
    switch (command)
    {
    case kPropertyCommandSet:
    {
        cObject* instance = CreateChosenInstance(m_Property);
        if (instance == nullptr)
            return;
        if (!m_Property->SetObjectPtr(m_Object, instance))
        {
            delete instance;
            return;
        }
        Rebuild(kPropertyMsgObjectSet);
        break;
    }
    case kPropertyCommandClear:
        m_Property->SetObjectPtr(m_Object, nullptr);
        Rebuild(kPropertyMsgObjectCleared);
        break;
    case kPropertyCommandCut:
        // An empty pointer is cleared all the same.
        if (pointed != nullptr)
            cObjectClipboard::Instance().SetObject(pointed);
        // The clipboard is given the object before this line, while the property still points to
        // it.
        m_Property->SetObjectPtr(m_Object, nullptr);
        Rebuild(kPropertyMsgObjectCleared);
        break;
    case kPropertyCommandCopy:
        if (pointed != nullptr)
            cObjectClipboard::Instance().SetObject(pointed);
        // Copying leaves the property as it was, so there is nothing to rebuild or to announce.
        break;
    case kPropertyCommandPaste:
    {
        cObjectClipboard& clipboard = cObjectClipboard::Instance();
        // The class is checked on the clipboard's own entry, so a mismatch ends the command before
        // a copy is made that would have to be deleted.
        if (clipboard.Get(0) == nullptr || !CheckRequiredClass(m_Property, clipboard.Get(0)))
            return;
        cObject* copy = clipboard.GetCopy(0);
        if (!m_Property->SetObjectPtr(m_Object, copy))
        {
            delete copy;
            return;
        }
        Rebuild(kPropertyMsgObjectSet);
        break;
    }
    case kPropertyCommandLoad:
    {
        cObject* loaded = LoadObjectFromFile(cString());
        if (loaded == nullptr)
            return;
        // The class is known only once the file has been read, so the check comes after loading. A
        // mismatch stops before SetObjectPtr, and both kinds of refusal share the delete below.
        if (!CheckRequiredClass(m_Property, loaded) || !m_Property->SetObjectPtr(m_Object, loaded))
        {
            delete loaded;
            return;
        }
        Rebuild(kPropertyMsgObjectSet);
        break;
    }
    case kPropertyCommandSave:
        if (pointed != nullptr)
            SaveObjectToFile(pointed, cString());
        break;
    default: break; // "&Browse" has no action on an owned object's row
    }
}

// The new editor is the caller's to keep. Null means that the property gets no row, so the result
// must be tested before use. The keyed kinds share one editor class, because their rows offer only
// a button and the framer does the editing.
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
