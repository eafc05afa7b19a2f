/*
 * Merges the variables an entity's template declares with those its script-variable component
 * sets, and carries edits made in the property window back into the component. The helpers and
 * DescribeClass methods publish each entry's name, value and default as properties; the
 * constructor builds the entries and then starts listening for the window's messages. The handlers
 * find the entry behind a message, write or create the component's variable through WriteBack or
 * MakeOwnVariable, and refresh what is shown. Entries point at runtime variables without owning
 * them, so the handlers check CanEdit before following those pointers.
 */
#include "Source/Editor/Frame/VariableEditor.h"

#include <cstdio>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Menu.h"

namespace
{
using cEditorVariable = cVariableEditor::cVariable;

void ReadOnly(cProperty* property)
{
    property->SetAttribute(kAttributeReadOnly, new cAttribute);
}

// DisplayNameOf reads this text back when a new entry needs a name, so it ends up in variable
// names as well: "Integer" leads to "Integer1".
void SetDisplayName(cClassDescriptor& descriptor, const char* name)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(name));
}

// PropertyKind is 0 for int, 1 for float and anything else for string. As a template argument it
// lets if constexpr drop the branches whose accessors do not fit T; a plain if would have to
// compile InitInt for a cString variable too.
template <typename T, int32_t PropertyKind>
void DescribeScalar(cClassDescriptor& descriptor, const char* displayName)
{
    SetDisplayName(descriptor, displayName);
    if constexpr (PropertyKind == 0)
    {
        // SetDefaultFrom overwrites the default at each refresh, and WriteValueTo passes on only
        // the value, so an edited default would not reach the component.
        ReadOnly(descriptor.AddProperty(cProperty::InitInt<&T::GetDefaultValue, &T::SetDefaultValue>("DefaultValue")));
        descriptor.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>("Value"));
    }
    else if constexpr (PropertyKind == 1)
    {
        ReadOnly(descriptor.AddProperty(cProperty::InitFloat<&T::GetDefaultValue, &T::SetDefaultValue>("DefaultValue")));
        descriptor.AddProperty(cProperty::InitFloat<&T::GetValue, &T::SetValue>("Value"));
    }
    else
    {
        ReadOnly(descriptor.AddProperty(cProperty::InitString<&T::GetDefaultValue, &T::SetDefaultValue>("DefaultValue")));
        descriptor.AddProperty(cProperty::InitString<&T::GetValue, &T::SetValue>("Value"));
    }
}

// elementClass must name the class whose pointers T's lists hold, such as "cInt" for
// cVariableIntArray. It is passed as text, so the compiler cannot catch a mismatch.
template <typename T>
void DescribeArray(cClassDescriptor& descriptor, const char* displayName, const char* elementClass)
{
    SetDisplayName(descriptor, displayName);
    cProperty* defaults = descriptor.AddProperty(
        cProperty::InitObjectPtrList<&T::GetDefaultCount, &T::GetDefaultAt, &T::InsertDefault, &T::RemoveDefaultAt,
                                     &T::SwapDefaults>("DefaultValue"));
    defaults->SetAttribute(kAttributeRequiredClass, new cClassAttribute(elementClass));
    ReadOnly(defaults);
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&T::GetValueCount, &T::GetValueAt, &T::InsertValue,
                                                  &T::RemoveValueAt, &T::SwapValues>("Value"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute(elementClass));
}

void DescribeInt(cClassDescriptor& descriptor)
{
    DescribeScalar<cVariableEditor::cVariableInt, 0>(descriptor, "Integer");
}
void DescribeFloat(cClassDescriptor& descriptor)
{
    DescribeScalar<cVariableEditor::cVariableFloat, 1>(descriptor, "Float");
}
void DescribeString(cClassDescriptor& descriptor)
{
    DescribeScalar<cVariableEditor::cVariableString, 2>(descriptor, "String");
}
void DescribeIntArray(cClassDescriptor& descriptor)
{
    DescribeArray<cVariableEditor::cVariableIntArray>(descriptor, "IntegerArray", "cInt");
}
void DescribeFloatArray(cClassDescriptor& descriptor)
{
    DescribeArray<cVariableEditor::cVariableFloatArray>(descriptor, "FloatArray", "cFloato");
}
void DescribeStringArray(cClassDescriptor& descriptor)
{
    DescribeArray<cVariableEditor::cVariableStringArray>(descriptor, "StringArray", "cStringo");
}

const tPropertyMessageRecord* RecordOf(const cRoutedMessage* message)
{
    return message != nullptr ? GetParameterValue<tPropertyMessageRecord>(message->GetParameter()) : nullptr;
}

// The listeners filter on the class id of cReferencedObject, which does not single out this
// editor. The handlers therefore compare the record's object with the editor and its entries
// themselves.
int32_t MessageClassId()
{
    return int32_t(cReferencedObject::GetClassDescriptor()->GetClassId());
}

// A class without this data, or with another type of attribute there, gives an empty string; a new
// entry would then be named by its number alone.
cString DisplayNameOf(const cObject& object)
{
    const auto* shown = dynamic_cast<const cNameAttribute*>(object.GetDescriptor()->GetClassData(kClassDataDisplayName));
    return shown != nullptr ? shown->GetText() : cString();
}
} // namespace

void cEditorVariable::DescribeClass(cClassDescriptor& descriptor)
{
    // The principal property is given by its text, so this must stay equal to the name of the
    // property added next.
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    // OnPropertyChanged compares against the literal texts "Name" and "InheritDefaultValue".
    // Changing one only here would send its edits to WriteBack as if they were values.
    descriptor.AddProperty(cProperty::InitString<&cEditorVariable::GetName, &cEditorVariable::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitBool<&cEditorVariable::GetInheritDefaultValue,
                                               &cEditorVariable::SetInheritDefaultValue>("InheritDefaultValue"));
    ReadOnly(descriptor.AddProperty(cProperty::InitString<&cEditorVariable::GetNote, &cEditorVariable::SetNote>("Note")));
}

// The insert and remove accessors change only the editor's list. The component follows when the
// grid's message reaches OnElementAdded or OnElementsRemoved.
void cVariableEditor::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cVariableEditor::GetVariableCount, &cVariableEditor::GetVariableAt,
                                                  &cVariableEditor::InsertVariable, &cVariableEditor::RemoveVariable,
                                                  &cVariableEditor::SwapVariables>("Variables"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cVariableEditor::cVariable"));
}

// The first two cannot be created by the descriptor: the editor needs constructor arguments and
// cVariable is abstract. The six kinds name cVariable as their parent, which gives them its name,
// note and inherit properties.
QV_DEFINE_DESCRIPTOR(cVariableEditor, cReferencedObject, NotCreatable, &cVariableEditor::DescribeClass)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariable, cObject, NotCreatable, &cVariableEditor::cVariable::DescribeClass)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariableInt, cVariableEditor::cVariable, Creatable, &DescribeInt)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariableFloat, cVariableEditor::cVariable, Creatable, &DescribeFloat)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariableString, cVariableEditor::cVariable, Creatable, &DescribeString)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariableIntArray, cVariableEditor::cVariable, Creatable, &DescribeIntArray)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariableFloatArray, cVariableEditor::cVariable, Creatable, &DescribeFloatArray)
QV_DEFINE_DESCRIPTOR(cVariableEditor::cVariableStringArray, cVariableEditor::cVariable, Creatable, &DescribeStringArray)

void cEditorVariable::SetTemplateVariable(cVariableBase* variable)
{
    // Also called with the pointer the entry already has, as a refresh that reloads note and
    // default.
    m_Template = variable;
    if (variable != nullptr)
    {
        // With a declared 10 and an own 12, the entry gets default 10 and keeps its value; without
        // an own variable the value becomes 10 too.
        m_Note = variable->GetNote();
        SetDefaultFrom(variable);
        if (m_Own == nullptr)
            SetValueFrom(variable);
        return;
    }
    // With no declaration the own variable supplies both sides, so an own 7 gives default 7 and
    // value 7. If that is null as well, both become the kind's empty value.
    m_Note = cString();
    SetDefaultFrom(m_Own);
    SetValueFrom(m_Own);
}

// Declarations are listed first so that the second loop can pair the component's variables with
// them. Listening starts last, once the list is complete.
cVariableEditor::cVariableEditor(cCpScriptVariable* component, cPropertyWindow* window) : m_Window(window)
{
    m_Component = component;
    cCpScriptVariableBase* declared = component != nullptr ? component->GetVariableBase() : nullptr;
    m_Template = declared;
    // A null m_Template alone cannot tell an entity that never had a template from one whose
    // template has gone. CanEdit needs this flag to keep the first editable and stop the second.
    m_HadTemplate = declared != nullptr;
    for (int32_t i = 0; declared != nullptr && i < declared->GetVariableCount(); ++i)
    {
        cVariableBase* variable = declared->GetVariableAt(i);
        if (cVariable* added = AddVariableFor(variable))
            added->SetTemplateVariable(variable);
    }
    for (int32_t i = 0; component != nullptr && i < component->GetVariableCount(); ++i)
    {
        cVariableBase* own = component->GetVariableAt(i);
        const int32_t kind = GetVariableKind(own);
        if (kind == kNoEditableKind)
            continue;
        // A pair needs the same kind and name, and an entry not yet taken. An own float "Speed"
        // does not join a declared integer "Speed", and a second own variable of the same name and
        // kind gets an entry of its own.
        cVariable* match = nullptr;
        for (cVariable* candidate : m_Variables)
            if (match == nullptr && candidate->GetOwnVariable() == nullptr && candidate->GetKind() == kind &&
                candidate->GetName() == own->GetName())
                match = candidate;
        if (match == nullptr)
            match = AddVariableFor(own);
        match->SetOwnVariable(own);
        // Being present in the component is what counts as an override, even if its value equals
        // the default.
        match->SetInheritDefaultValue(false);
        match->SetValueFrom(own);
        if (match->GetTemplateVariable() == nullptr)
            match->SetDefaultFrom(own);
    }
    cMessageRouter* router = GetMessageManager();
    router->AddListener(cMessageListener::Make<&cVariableEditor::OnPropertyChanged>(
        this, cMessageListener::kFilterType, nullptr, MessageClassId(), kPropertyMsgValueChanged));
    router->AddListener(cMessageListener::Make<&cVariableEditor::OnElementAdded>(
        this, cMessageListener::kFilterType, nullptr, MessageClassId(), kPropertyMsgElementsInserted));
    router->AddListener(cMessageListener::Make<&cVariableEditor::OnElementsRemoved>(
        this, cMessageListener::kFilterType, nullptr, MessageClassId(), kPropertyMsgElementsRemoved));
}

cVariableEditor::~cVariableEditor()
{
    // The listeners go first so that no message reaches a handler while entries are being deleted.
    // Only the entries are deleted; the runtime variables stay with the template and the
    // component.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cVariableEditor::OnPropertyChanged>());
    router->RemoveListeners(this, MessageCallback<&cVariableEditor::OnElementAdded>());
    router->RemoveListeners(this, MessageCallback<&cVariableEditor::OnElementsRemoved>());
    m_Component = nullptr;
    m_Template = nullptr;
    for (cVariable* variable : m_Variables)
        if (variable != nullptr)
            variable->Delete();
    m_Variables.clear();
}

int32_t cVariableEditor::GetVariableKind(const cVariableBase* variable)
{
    if (variable == nullptr)
        return kNoEditableKind;
    const cClassDescriptor* descriptor = variable->GetDescriptor();
    // The leading :: is needed because the plain names mean the nested editor classes here. The
    // position is the kind number and must agree with the switch in AddVariableFor and each
    // class's Kind argument, or the constructor would pair variables wrongly.
    const cClassDescriptor* kinds[] = {::cVariableInt::GetClassDescriptor(),        ::cVariableFloat::GetClassDescriptor(),
                                       ::cVariableString::GetClassDescriptor(),     ::cVariableIntArray::GetClassDescriptor(),
                                       ::cVariableFloatArray::GetClassDescriptor(), ::cVariableStringArray::GetClassDescriptor()};
    for (int32_t kind = 0; kind < kNoEditableKind; ++kind)
        if (descriptor->IsKindOf(kinds[kind]))
            return kind;
    return kNoEditableKind;
}

cVariableEditor::cVariable* cVariableEditor::AddVariableFor(const cVariableBase* variable)
{
    cVariable* added = nullptr;
    switch (GetVariableKind(variable))
    {
    case 0:
        added = new cVariableInt;
        break;
    case 1:
        added = new cVariableFloat;
        break;
    case 2:
        added = new cVariableString;
        break;
    case 3:
        added = new cVariableIntArray;
        break;
    case 4:
        added = new cVariableFloatArray;
        break;
    case 5:
        added = new cVariableStringArray;
        break;
    default:
        return nullptr;
    }
    // Only the name is taken over. Note, default and value stay empty until the caller fills them,
    // for example through SetTemplateVariable.
    added->SetName(variable->GetName());
    m_Variables.push_back(added);
    return added;
}

void cVariableEditor::MakeOwnVariable(cVariable& variable)
{
    cCpScriptVariable* component = m_Component.Get();
    if (component == nullptr)
        return;
    cVariableBase* own = nullptr;
    if (cVariableBase* declared = variable.GetTemplateVariable())
        own = dynamic_cast<cVariableBase*>(CloneObject(0, declared));
    // Reached for an entry without a declaration, and also when the copy is not a cVariableBase.
    if (own == nullptr)
    {
        own = variable.CreateRuntimeVariable();
        own->SetName(variable.GetName());
    }
    variable.SetOwnVariable(own);
    // A copy starts with the declaration's value, so the entry's value is written over it before
    // the component receives the variable.
    variable.WriteValueTo(*own);
    component->InsertVariable(own, -1);
}

cVariableEditor::cVariable* cVariableEditor::GetVariableAt(int32_t i) const
{
    return i >= 0 && size_t(i) < m_Variables.size() ? m_Variables[size_t(i)] : nullptr;
}

void cVariableEditor::InsertVariable(cVariable* variable, int32_t i)
{
    // An index outside the list appends, so -1 and the current size both mean the end.
    const bool inside = i >= 0 && size_t(i) < m_Variables.size();
    m_Variables.insert(inside ? m_Variables.begin() + i : m_Variables.end(), variable);
}

void cVariableEditor::RemoveVariable(int32_t i)
{
    // The pointer is taken before the erase, which would lose it, and the entry is deleted only
    // once the list no longer holds it.
    cVariable* variable = GetVariableAt(i);
    if (i < 0 || size_t(i) >= m_Variables.size())
        return;
    m_Variables.erase(m_Variables.begin() + i);
    if (variable != nullptr)
        variable->Delete();
}

void cVariableEditor::SwapVariables(int32_t i, int32_t j)
{
    if (GetVariableAt(i) != nullptr && GetVariableAt(j) != nullptr)
        std::swap(m_Variables[size_t(i)], m_Variables[size_t(j)]);
}

cVariableEditor::cVariable* cVariableEditor::FindVariable(const cString& name) const
{
    for (cVariable* variable : m_Variables)
        if (variable != nullptr && variable->GetName() == name)
            return variable;
    return nullptr;
}

cVariableEditor::cVariable* cVariableEditor::OwnedVariable(const cObject* object) const
{
    // Compares addresses without reading the object, so whatever a message names can be passed;
    // null gives null.
    for (cVariable* variable : m_Variables)
        if (variable != nullptr && variable == object)
            return variable;
    return nullptr;
}

bool cVariableEditor::CanEdit() const
{
    // On false, the entries' plain pointers into the component and template must not be followed.
    return m_Component.Get() != nullptr && (!m_HadTemplate || m_Template.Get() != nullptr);
}

void cVariableEditor::ShowAgain()
{
    if (m_Window != nullptr)
        m_Window->SetObject(this);
}

void cVariableEditor::WriteBack(cVariable& variable)
{
    if (cVariableBase* own = variable.GetOwnVariable())
        variable.WriteValueTo(*own);
    else
        MakeOwnVariable(variable);
    // Without a declaration this also moves the default: after an edit from 5 to 7 both default
    // and value read 7. With one, the default stays the declared value.
    variable.SetTemplateVariable(variable.GetTemplateVariable());
}

void cVariableEditor::RemoveOwnVariable(const cVariableBase* variable)
{
    cCpScriptVariable* component = m_Component.Get();
    for (int32_t i = 0; component != nullptr && i < component->GetVariableCount(); ++i)
        if (component->GetVariableAt(i) == variable)
        {
            // The indexes shift after a removal, so the search ends here.
            component->RemoveVariable(i);
            return;
        }
}

void cVariableEditor::OnPropertyChanged(cRoutedMessage* message)
{
    const tPropertyMessageRecord* change = RecordOf(message);
    cVariable* variable = change != nullptr ? OwnedVariable(change->object) : nullptr;
    if (variable == nullptr || change->property == nullptr || !CanEdit())
        return;
    const cString name = change->property->GetName();
    if (name == "Name")
        OnRename(*variable);
    else if (name == "InheritDefaultValue")
        OnInheritChanged(*variable);
    else
        WriteBack(*variable);
    // Also needed when nothing was written: after a refused rename the grid has to show the
    // restored name.
    ShowAgain();
}

void cVariableEditor::OnRename(cVariable& variable)
{
    cVariableBase* declared = variable.GetTemplateVariable();
    cVariableBase* own = variable.GetOwnVariable();
    // The entry already carries the new text by now, so the old name has to come from the runtime
    // variables.
    const cString source = declared != nullptr ? declared->GetName() : own != nullptr ? own->GetName() : cString();
    const cString wanted = variable.GetName();
    if (wanted == source)
        return;
    // A name already in the list is refused and the old one put back.
    for (const cVariable* other : m_Variables)
        if (other != &variable && other->GetName() == wanted)
        {
            variable.SetName(source);
            return;
        }
    // Renaming a declared variable splits it. If "Speed" becomes "Pace", a new entry "Speed" shows
    // the declaration again, while this entry and its own variable go on as "Pace".
    if (declared != nullptr)
        // The declaration stays in the list under its own name.
        if (cVariable* again = AddVariableFor(declared))
            again->SetTemplateVariable(declared);
    // Has to happen before the declaration is dropped below, since MakeOwnVariable copies from it.
    // That copy bears the declared name, which is why SetName follows.
    if (own == nullptr)
    {
        MakeOwnVariable(variable);
        own = variable.GetOwnVariable();
    }
    if (own != nullptr)
        own->SetName(wanted);
    variable.SetTemplateVariable(nullptr);
}

void cVariableEditor::OnInheritChanged(cVariable& variable)
{
    if (variable.GetInheritDefaultValue())
    {
        const cVariableBase* own = variable.GetOwnVariable();
        if (own == nullptr)
            return;
        // Detached before the removal, so the entry keeps no pointer to a variable the component
        // has dropped. An override of 12 over a declared 10 then shows 10 again.
        variable.SetOwnVariable(nullptr);
        RemoveOwnVariable(own);
        variable.SetDefaultFrom(variable.GetTemplateVariable());
        variable.SetValueFrom(variable.GetTemplateVariable());
        return;
    }
    // Clearing the flag creates the override at once, holding the value currently shown.
    if (variable.GetOwnVariable() == nullptr)
        MakeOwnVariable(variable);
    variable.SetTemplateVariable(variable.GetTemplateVariable());
}

void cVariableEditor::OnElementAdded(cRoutedMessage* message)
{
    const tPropertyMessageRecord* change = RecordOf(message);
    if (change == nullptr || !CanEdit())
        return;
    if (change->object == this)
    {
        // The message does not say which entry is new here; the code relies on it having been
        // appended.
        cVariable* added = m_Variables.empty() ? nullptr : m_Variables.back();
        if (added == nullptr)
            return;
        const cString kind = DisplayNameOf(*added);
        // Takes the first free number: with "Integer1" and "Integer3" in the list, a new integer
        // becomes "Integer2".
        for (int32_t n = 1;; ++n)
        {
            char name[128];
            std::snprintf(name, sizeof name, "%s%d", kind.GetText(), n);
            if (FindVariable(cString(name)) == nullptr)
            {
                added->SetName(cString(name));
                break;
            }
        }
        // The name must be set by now, because the new runtime variable takes it from the entry.
        MakeOwnVariable(*added);
        ShowAgain();
        return;
    }
    if (cVariable* variable = OwnedVariable(change->object))
    {
        WriteBack(*variable);
        ShowAgain();
    }
}

void cVariableEditor::OnElementsRemoved(cRoutedMessage* message)
{
    const tPropertyMessageRecord* change = RecordOf(message);
    if (change == nullptr || !CanEdit())
        return;
    // Removing an element from an array entry is an edit of its value, so the whole array is
    // written again.
    if (change->object != this)
    {
        if (cVariable* variable = OwnedVariable(change->object))
        {
            WriteBack(*variable);
            ShowAgain();
        }
        return;
    }
    // A declaration cannot be deleted: it comes back with its default.
    cCpScriptVariableBase* declared = m_Template.Get();
    for (int32_t i = 0; declared != nullptr && i < declared->GetVariableCount(); ++i)
    {
        cVariableBase* variable = declared->GetVariableAt(i);
        bool listed = false;
        // Matched by pointer, not by name, so an entry that merely has the same name does not
        // stand in for the declaration.
        for (const cVariable* entry : m_Variables)
            listed = listed || entry->GetTemplateVariable() == variable;
        if (listed)
            continue;
        if (cVariable* again = AddVariableFor(variable))
        {
            again->SetTemplateVariable(variable);
            ShowAgain();
        }
    }
    cCpScriptVariable* component = m_Component.Get();
    // Runs from the end so that a removal does not shift the indexes still to visit. A restored
    // declaration has no own variable yet, so its old override counts as unlisted: with 10
    // declared and 12 set, the entry returns with 10 and the 12 is removed here.
    for (int32_t i = component->GetVariableCount() - 1; i >= 0; --i)
    {
        const cVariableBase* own = component->GetVariableAt(i);
        // Variables the list never showed are not the person's to delete.
        bool listed = GetVariableKind(own) == kNoEditableKind;
        for (const cVariable* entry : m_Variables)
            listed = listed || entry->GetOwnVariable() == own;
        if (!listed)
            component->RemoveVariable(i);
    }
}
