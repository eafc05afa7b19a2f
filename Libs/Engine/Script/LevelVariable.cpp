/*
 * Describes the level variables to the property system and keeps the list through which a template
 * or component owns them. The list holds each variable twice, by position and in a name index, and
 * the variable points back to its list; insertion, removal and renaming must keep all three in
 * step. Script lookups enter through cCpScriptVariable, which searches its own list and then its
 * template's.
 */
#include "Libs/Engine/Script/LevelVariable.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
void SetVariableDisplayName(cClassDescriptor& descriptor, const char* name)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(name));
}

// T supplies the five list operations, so edits made through the property go through the array's
// own methods and keep its ownership rules. The element class name is attached as the required
// class.
template <typename T>
void DescribeArray(cClassDescriptor& descriptor, const char* displayName, const char* elementClass)
{
    SetVariableDisplayName(descriptor, displayName);
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&T::GetElementCount, &T::GetElementAt, &T::InsertElement,
                                                  &T::RemoveElementAt, &T::SwapElements>("Array"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute(elementClass));
}

// Returns the property so that the caller can attach more to it: the template marks its list as
// not copied, the component leaves it as it is.
template <typename T>
cProperty* MakeVariablesProperty(cClassDescriptor& descriptor)
{
    return descriptor
        .AddProperty(cProperty::InitObjectPtrList<&T::GetVariableCount, &T::GetVariableAt, &T::InsertVariable,
                                                  &T::RemoveVariable, &T::SwapVariables>("Variables"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cVariableBase"));
}

void DescribeInt(cClassDescriptor& descriptor)
{
    SetVariableDisplayName(descriptor, "VariableInt");
    descriptor.AddProperty(cProperty::InitInt<&cVariableInt::GetValue, &cVariableInt::SetValue>("Value"));
}

void DescribeFloat(cClassDescriptor& descriptor)
{
    SetVariableDisplayName(descriptor, "VariableFloat");
    descriptor.AddProperty(cProperty::InitFloat<&cVariableFloat::GetValue, &cVariableFloat::SetValue>("Value"));
}

void DescribeString(cClassDescriptor& descriptor)
{
    SetVariableDisplayName(descriptor, "VariableString");
    descriptor.AddProperty(cProperty::InitString<&cVariableString::GetValue, &cVariableString::SetValue>("Value"));
}

void DescribeIntArray(cClassDescriptor& descriptor)
{
    DescribeArray<cVariableIntArray>(descriptor, "VariableIntArray", "cInt");
}

void DescribeFloatArray(cClassDescriptor& descriptor)
{
    DescribeArray<cVariableFloatArray>(descriptor, "VariableFloatArray", "cFloato");
}

void DescribeStringArray(cClassDescriptor& descriptor)
{
    DescribeArray<cVariableStringArray>(descriptor, "VariableStringArray", "cStringo");
}
} // namespace

void cVariableBase::DescribeClass(cClassDescriptor& descriptor)
{
    // The editor labels a variable by its name.
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.AddProperty(cProperty::InitString<&cVariableBase::GetNoteValue, &cVariableBase::SetNote>("Note"));
    // Writing goes through SetName, so a name set through the property system also reaches the
    // holder's index.
    descriptor.AddProperty(cProperty::InitString<&cVariableBase::GetNameValue, &cVariableBase::SetName>("Name"));
}

// The six value classes name cVariableBase as their parent here, although in C++ they derive from
// it through templates that have no descriptor.
QV_DEFINE_DESCRIPTOR(cVariableBase, cObject, NotCreatable, &cVariableBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cVariableInt, cVariableBase, Creatable, &DescribeInt)
QV_DEFINE_DESCRIPTOR(cVariableFloat, cVariableBase, Creatable, &DescribeFloat)
QV_DEFINE_DESCRIPTOR(cVariableString, cVariableBase, Creatable, &DescribeString)
QV_DEFINE_DESCRIPTOR(cVariableIntArray, cVariableBase, Creatable, &DescribeIntArray)
QV_DEFINE_DESCRIPTOR(cVariableFloatArray, cVariableBase, Creatable, &DescribeFloatArray)
QV_DEFINE_DESCRIPTOR(cVariableStringArray, cVariableBase, Creatable, &DescribeStringArray)

cVariableBase::~cVariableBase() = default;

// The old name is copied before it is overwritten, because the index can find the pair only under
// that name. Setting the same name again still moves the pair behind others of that name: with a
// and then b both called "hp", a.SetName("hp") makes Find("hp") return b.
void cVariableBase::SetName(cString name)
{
    const cString oldName = m_Name;
    m_Name = name;
    if (m_List != nullptr)
        m_List->Rename(this, oldName);
}

cVariableList::~cVariableList()
{
    // The index holds plain pointers to the variables, so it is emptied before any of them is
    // released.
    m_NameIndex.Clear();
    for (int32_t i = 0; i < m_Variables.GetCount(); ++i)
    {
        cVariableBase* variable = m_Variables[i];
        m_Variables[i] = nullptr;
        if (variable != nullptr)
        {
            // The link is cut before the release, so that nothing run by Delete can reach this
            // list while it is being destroyed.
            variable->m_List = nullptr;
            variable->Delete();
        }
    }
    m_Variables.Reserve(0);
}

// The position is applied after the variable has left its old list. With A, B, C in this list,
// inserting A at 1 first leaves B, C and then gives B, A, C. A null variable takes up a position
// but gets no index entry, which is why the other methods test for null.
void cVariableList::Insert(cVariableBase* variable, int32_t position)
{
    if (variable != nullptr)
    {
        // A variable has one owner: taken from the holder that has it (this one too), it is not
        // released twice.
        if (variable->m_List != nullptr)
            variable->m_List->TakeOut(variable);
        m_NameIndex.Insert(variable->GetName(), variable);
        variable->m_List = this;
    }
    m_Variables.Insert(variable, position);
}

// Needs a variable that is not null and is in this list. One slot at most can match, since Insert
// moves a variable rather than listing it twice.
void cVariableList::TakeOut(cVariableBase* variable)
{
    for (int32_t i = 0; i < m_Variables.GetCount(); ++i)
    {
        if (m_Variables[i] == variable)
        {
            m_Variables.RemoveAt(i);
            break;
        }
    }
    m_NameIndex.Remove(variable->GetName(), variable);
    variable->m_List = nullptr;
}

void cVariableList::RemoveAt(int32_t position)
{
    if (!m_Variables.IsValidIndex(position))
        return;
    cVariableBase* variable = m_Variables[position];
    m_Variables.RemoveAt(position);
    if (variable == nullptr)
        return;
    // The name must be read and the pair removed while the variable still exists, so Delete comes
    // last.
    m_NameIndex.Remove(variable->GetName(), variable);
    variable->m_List = nullptr;
    variable->Delete();
}

// Only positions change. The index keeps its order, so swapping two variables of the same name
// does not change which one Find returns.
void cVariableList::Swap(int32_t i, int32_t j)
{
    if (m_Variables.IsValidIndex(i) && m_Variables.IsValidIndex(j))
        m_Variables.Swap(i, j);
}

cVariableBase* cVariableList::Find(const cString& name) const
{
    return m_NameIndex.Find(name);
}

cVariableBase* cVariableList::GetAt(int32_t position) const
{
    return m_Variables.IsValidIndex(position) ? m_Variables[position] : nullptr;
}

void cVariableList::Rename(cVariableBase* variable, const cString& oldName)
{
    m_NameIndex.Remove(oldName, variable);
    m_NameIndex.Insert(variable->GetName(), variable);
}

void cCpScriptVariableBase::DescribeClass(cClassDescriptor& descriptor)
{
    // Components reach the template's variables through their template instead of a copy.
    MakeVariablesProperty<cCpScriptVariableBase>(descriptor)->SetAttribute(kAttributeNotCopied, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cCpScriptVariableBase, cComponentBase, Creatable, &cCpScriptVariableBase::DescribeClass)

void cCpScriptVariable::DescribeClass(cClassDescriptor& descriptor)
{
    MakeVariablesProperty<cCpScriptVariable>(descriptor);
}

QV_DEFINE_DESCRIPTOR(cCpScriptVariable, cComponent, Creatable, &cCpScriptVariable::DescribeClass)

cCpScriptVariableBase* cCpScriptVariable::GetVariableBase() const
{
    cComponentBase* base = GetBase();
    // The base may be of another component class, and this test is what makes the static_cast
    // below valid.
    if (base == nullptr || !base->GetDescriptor()->IsKindOf(cCpScriptVariableBase::GetClassDescriptor()))
        return nullptr;
    return static_cast<cCpScriptVariableBase*>(base);
}

cVariableBase* cCpScriptVariable::FindLevelVariable(const cString& name) const
{
    // A match by name alone ends the search, whatever its type: a text "speed" on the component
    // hides an integer "speed" on the template, and the script's GetVar then answers 0.
    if (cVariableBase* own = FindVariable(name))
        return own;
    const cCpScriptVariableBase* base = GetVariableBase();
    return base != nullptr ? base->FindVariable(name) : nullptr;
}
