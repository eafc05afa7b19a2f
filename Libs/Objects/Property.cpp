/*
 * Reads, writes and describes one reflected property of an object given at each call. The property
 * holds no value, only a variant of accessors, m_Access, whose type fits its kind. Calls that
 * touch an object go through Access, which checks the kind, the object and its class and reports a
 * mismatch on the debugger output; the caller then gets zero, null or false. List operations check
 * their index as well, and the conversions to and from text are built on the typed getters and
 * setters. Attributes are reference counted and may be shared between properties.
 */
#include "Libs/Objects/Property.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/ValueConversion.h"
#include "Libs/Runtime/Tokenizer.h"
#include "Platform/System/DebugOutput.h"

using namespace PropertyDetail;

namespace
{
// Null, as the keyed getters return after a failed access, counts as no keys.
template <typename TKeyed>
int32_t KeyCountOf(const TKeyed* keyed)
{
    return keyed ? keyed->Keys.GetCount() : 0;
}

// The 18 names in their table order; the keyed kinds find theirs by their own word.
const char* const kKindNames[18] = {
    "Unknown", "String", "bool", "int",        "float",     "vec2",    "vec3",     "Color",     "cObjectPtr",
    "Multi cObjectPtr", "quat", "cObjectRef", "KeyedARGB", "KeyedBool", "KeyedFloat", "KeyedInt", "KeyedVec2", "KeyedVec3",
};

// The first range of codes is used directly as table indexes, so the numbering of those kinds has
// to follow the order of the names in kKindNames. A name inserted before "KeyedARGB" would shift
// the fixed indexes 12 to 17 below as well.
int32_t KindNameIndex(int32_t kind)
{
    if (kind >= kPropertyUnknown && kind <= kPropertyObjectRef)
        return kind;
    switch (kind)
    {
    case kPropertyKeyedArgb: return 12;
    case kPropertyKeyedBool: return 13;
    case kPropertyKeyedFloat: return 14;
    case kPropertyKeyedInt: return 15;
    case kPropertyKeyedVec2: return 16;
    case kPropertyKeyedVec3: return 17;
    default: return 0; // reference lists, float-colour keys and codes outside the table
    }
}
} // namespace

// A kind without a name of its own gives "Unknown", float-colour keys among them.
cString GetPropertyKindName(int32_t kind)
{
    return cString(kKindNames[KindNameIndex(kind)]);
}

cProperty::~cProperty()
{
    // Gives back the one reference per record that SetAttribute or Clone took.
    for (AttributeRecord& record : m_Attributes)
        record.attribute->Release();
}

// Writes one line, for example: Property "Size" (int): SetFloat: not an operation of this
// property's kind.
void cProperty::Report(const char* operation, const char* problem) const
{
    cString text;
    text.Format("Property \"%s\" (%s): %s: %s\n", m_Name.GetText(), GetPropertyKindName(m_Kind).GetText(), operation,
                problem);
    Platform::DebugOutput(text.GetText());
}

// The gate in front of the accessors: it returns the accessor of type A, or null after a report.
// The pointer leads into m_Access, so it is good only as long as this property exists.
template <typename A>
const A* cProperty::Access(const cObject* object, const char* operation) const
{
    // The stored accessor type decides, not m_Kind. Calling GetFloat on an int property ends here,
    // before the object is looked at.
    const A* access = std::get_if<A>(&m_Access);
    if (access == nullptr)
    {
        Report(operation, "not an operation of this property's kind");
        return nullptr;
    }
    // Has to come before the owner test, which dereferences the object.
    if (object == nullptr)
    {
        Report(operation, "no object");
        return nullptr;
    }
    // The accessors take a plain cObject, so an object of a foreign class must be stopped before
    // one of them runs on it.
    if (!m_IsOwner(*object))
    {
        cString problem = "the object is a " + object->GetDescriptor()->GetName();
        Report(operation, problem.GetText());
        return nullptr;
    }
    return access;
}

// With allowEnd, as for insertions, a list of 3 accepts 0 to 3 and also -1; without it, 0 to 2. An
// empty list therefore accepts only 0 and -1, and only for insertion.
bool cProperty::CheckIndex(cObject* object, int32_t index, bool allowEnd, const char* operation) const
{
    const int32_t count = GetCount(object);
    if (index >= 0 && (index < count || (allowEnd && index == count)))
        return true;
    // The -1 goes on to the list's own insert unchanged; it is not turned into the count here.
    if (allowEnd && index == -1)
        return true;
    cString problem;
    problem.Format("index %d outside a list of %d", index, count);
    Report(operation, problem.GetText());
    return false;
}

// Single values: the thunk of the kind, or a zero value and false.
#define QV_PROPERTY_VALUE(Name, Type, Parameter, Zero)                                \
    Type cProperty::Get##Name(cObject* object) const                                  \
    {                                                                                 \
        if (const auto* access = Access<tValueAccess<Type>>(object, "Get" #Name))     \
            return access->get(*object);                                              \
        return Zero;                                                                  \
    }                                                                                 \
    bool cProperty::Set##Name(cObject* object, Parameter value) const                 \
    {                                                                                 \
        const auto* access = Access<tValueAccess<Type>>(object, "Set" #Name);         \
        if (access == nullptr)                                                        \
            return false;                                                             \
        if (access->set(*object, value))                                              \
            return true;                                                              \
        Report("Set" #Name, "the setter does not take that object's class");          \
        return false;                                                                 \
    }

// Each line makes one getter and setter pair. Int and Color use int32_t and uint32_t, so the
// variant keeps them apart although both are 32 bits wide. A getter's zero may be a real value or
// a failed access, and only the report tells which. A false from SetObjectPtr means the object was
// not taken: CopyOwnedObject then destroys its clone.
QV_PROPERTY_VALUE(String, cString, const cString&, cString())
QV_PROPERTY_VALUE(Int, int32_t, int32_t, 0)
QV_PROPERTY_VALUE(Bool, bool, bool, false)
QV_PROPERTY_VALUE(Float, float, float, 0.0f)
QV_PROPERTY_VALUE(Vec2, tVec2, const tVec2&, tVec2())
QV_PROPERTY_VALUE(Vec3, tVec3, const tVec3&, tVec3())
QV_PROPERTY_VALUE(Color, uint32_t, const uint32_t&, 0u)
QV_PROPERTY_VALUE(ObjectPtr, cObject*, cObject*, nullptr)
QV_PROPERTY_VALUE(Quat, tQuat, const tQuat&, tQuat())
#undef QV_PROPERTY_VALUE

template <typename F>
bool cProperty::WithList(cObject* object, const char* operation, F&& call) const
{
    // Owned-object lists and reference lists have different accessor types, so the callable must
    // accept both. A property that is no list falls through to the second Access, which reports
    // it.
    if (std::holds_alternative<cRefListAccess>(m_Access))
    {
        const auto* access = Access<cRefListAccess>(object, operation);
        return access != nullptr && call(*access);
    }
    const auto* access = Access<cObjectListAccess>(object, operation);
    return access != nullptr && call(*access);
}

int32_t cProperty::GetCount(cObject* object) const
{
    // Stays 0 when the access fails, so a CheckIndex that relies on it turns down each index
    // except 0 and -1 for insertion.
    int32_t count = 0;
    WithList(object, "GetCount", [&](const auto& access) {
        count = access.count(*object);
        return true;
    });
    return count;
}

cObject* cProperty::GetAt(cObject* object, int32_t index) const
{
    const auto* access = Access<cObjectListAccess>(object, "GetAt");
    // Null can also be the element itself; a failure differs from it only by the report.
    if (access == nullptr || !CheckIndex(object, index, false, "GetAt"))
        return nullptr;
    return access->getAt(*object, index);
}

// True means the list has taken the element. On false it still belongs to the caller, and
// CopyOwnedList destroys its clone on that answer.
bool cProperty::Insert(cObject* object, cObject* element, int32_t index) const
{
    const auto* access = Access<cObjectListAccess>(object, "Insert");
    if (access == nullptr || !CheckIndex(object, index, true, "Insert"))
        return false;
    if (access->insert(*object, element, index))
        return true;
    Report("Insert", "the list does not take that object's class");
    return false;
}

tObjectRef<>* cProperty::GetRefAt(cObject* object, int32_t index) const
{
    const auto* access = Access<cRefListAccess>(object, "GetRefAt");
    if (access == nullptr || !CheckIndex(object, index, false, "GetRefAt"))
        return nullptr;
    return access->getAt(*object, index);
}

bool cProperty::InsertRef(cObject* object, const tObjectRef<>& reference, int32_t index) const
{
    const auto* access = Access<cRefListAccess>(object, "InsertRef");
    if (access == nullptr || !CheckIndex(object, index, true, "InsertRef"))
        return false;
    if (access->insert(*object, reference, index))
        return true;
    Report("InsertRef", "the list does not take that target's class");
    return false;
}

bool cProperty::RemoveAt(cObject* object, int32_t index) const
{
    return WithList(object, "RemoveAt", [&](const auto& access) {
        if (!CheckIndex(object, index, false, "RemoveAt"))
            return false;
        // The accessor's outcome is not examined: true says that the index was valid, not that the
        // list became shorter. A caller that empties a list has to compare counts.
        access.removeAt(*object, index);
        return true;
    });
}

bool cProperty::Swap(cObject* object, int32_t i, int32_t j) const
{
    return WithList(object, "Swap", [&](const auto& access) {
        // Both indexes are checked before anything changes, so a bad second index leaves the list
        // as it was.
        if (!CheckIndex(object, i, false, "Swap") || !CheckIndex(object, j, false, "Swap"))
            return false;
        access.swap(*object, i, j);
        return true;
    });
}

// Returns the object's reference itself, not its target. Null means the access gave no reference,
// while an unset reference is a valid pointer whose Get() is null; callers need both tests.
tObjectRef<>* cProperty::GetObjectRef(cObject* object) const
{
    const auto* access = Access<cRefAccess>(object, "GetObjectRef");
    return access != nullptr ? access->get(*object) : nullptr;
}

bool cProperty::SetObjectRef(cObject* object, const tObjectRef<>& reference) const
{
    const auto* access = Access<cRefAccess>(object, "SetObjectRef");
    if (access == nullptr)
        return false;
    if (access->set(*object, reference))
        return true;
    Report("SetObjectRef", "the setter does not take that target's class");
    return false;
}

// There is no setter for keyed values: the caller changes the keys through the returned pointer.
// Name is pasted into the class, the method and the report, so the class must be called c followed
// by that name.
#define QV_PROPERTY_KEYED(Name)                                                           \
    c##Name* cProperty::Get##Name(cObject* object) const                                  \
    {                                                                                     \
        const auto* access = Access<tKeyedAccess<c##Name>>(object, "Get" #Name);          \
        return access != nullptr ? access->get(*object) : nullptr;                        \
    }

QV_PROPERTY_KEYED(KeyedArgb)
QV_PROPERTY_KEYED(KeyedArgbF)
QV_PROPERTY_KEYED(KeyedBool)
QV_PROPERTY_KEYED(KeyedFloat)
QV_PROPERTY_KEYED(KeyedInt)
QV_PROPERTY_KEYED(KeyedVec2)
QV_PROPERTY_KEYED(KeyedVec3)
#undef QV_PROPERTY_KEYED

int32_t cProperty::GetKeyCount(cObject* object) const
{
    // Choosing by kind first lets a property without keys answer 0 without a report; a null object
    // on a keyed property is still reported by the getter.
    switch (GetKind())
    {
    case kPropertyKeyedArgb: return KeyCountOf(GetKeyedArgb(object));
    case kPropertyKeyedArgbF: return KeyCountOf(GetKeyedArgbF(object));
    case kPropertyKeyedBool: return KeyCountOf(GetKeyedBool(object));
    case kPropertyKeyedFloat: return KeyCountOf(GetKeyedFloat(object));
    case kPropertyKeyedInt: return KeyCountOf(GetKeyedInt(object));
    case kPropertyKeyedVec2: return KeyCountOf(GetKeyedVec2(object));
    case kPropertyKeyedVec3: return KeyCountOf(GetKeyedVec3(object));
    default: return 0;
    }
}

// The attribute is lent without a new reference, so a later SetAttribute of the same kind may
// release it. SetAttribute keeps at most one record per kind, which makes the first match the only
// one.
cAttribute* cProperty::GetAttribute(int32_t kind) const
{
    for (const AttributeRecord& record : m_Attributes)
    {
        if (record.kind == kind)
            return record.attribute;
    }
    return nullptr;
}

// Adds the attribute or replaces the one of the same kind, and returns this property so that calls
// can be chained. Null is ignored; it does not remove an attribute.
cProperty* cProperty::SetAttribute(int32_t kind, cAttribute* attribute)
{
    if (attribute == nullptr)
        return this;
    // The new attribute gains its reference before the old one loses its own: both may be the same.
    attribute->AddRef();
    // Setting an attribute again whose only reference is this record's takes its count from 1 to 2
    // and back to 1; released first, it would reach 0 while still needed.
    for (int32_t i = m_Attributes.GetCount() - 1; i >= 0; --i)
    {
        if (m_Attributes[i].kind == kind)
        {
            cAttribute* old = m_Attributes[i].attribute;
            // The record is changed before the old attribute is released, so the list does not
            // point at an object that may just have been destroyed.
            m_Attributes[i].attribute = attribute;
            old->Release();
            return this;
        }
    }
    m_Attributes.Add(AttributeRecord{kind, attribute});
    return this;
}

// Text for display, not a full record of the value: a float of 0.00004 reads "0.0000".
cString cProperty::GetValueAsText(cObject* object) const
{
    cString text;
    switch (GetKind())
    {
    case kPropertyString: return GetString(object);
    case kPropertyBool: return cString(GetBool(object) ? "true" : "false");
    case kPropertyInt:
    {
        const int32_t value = GetInt(object);
        // The object is passed along, so the set of labels may depend on it. An int without this
        // attribute is written as a plain number.
        if (auto* enumeration = dynamic_cast<cEnumAttribute*>(GetAttribute(kAttributeEnumeration)))
            return FindEnumLabel(enumeration->GetEnumText(object), value);
        text.Format("%d", value);
        return text;
    }
    case kPropertyFloat: text.Format("%.4f", double(GetFloat(object))); return text;
    case kPropertyVec2: return Vec2ToText(GetVec2(object));
    case kPropertyVec3: return Vec3ToText(GetVec3(object));
    case kPropertyQuat: return QuatToText(GetQuat(object));
    case kPropertyColor: return ColorToText(GetColor(object));
    case kPropertyObjectPtr:
    {
        const cObject* owned = GetObjectPtr(object);
        return owned != nullptr ? owned->Describe() : cString("NULL");
    }
    case kPropertyObjectRef:
    {
        // Held for the time the text is built, so a target dying meanwhile is seen as null.
        const tObjectRef<>* member = GetObjectRef(object);
        const tObjectRef<> target(member != nullptr ? member->Get() : nullptr);
        if (!target)
            return cString("NULL");
        text = target.Get()->GetDescriptor()->GetName();
        // Gives "Class : id" for a target that has a string id, and the class name alone
        // otherwise.
        if (const auto* identified = dynamic_cast<const cIdentifiedObject*>(target.Get()))
            text += " : " + identified->GetStringID();
        return text;
    }
    default: return text; // lists and keyed values have no text of their own
    }
}

bool cProperty::SetFromText(cObject* object, const cString& text) const
{
    switch (GetKind())
    {
    case kPropertyString: return SetString(object, text);
    case kPropertyBool:
        // "TRUE" and "1" set true; all other text, such as "yes", "10" or an empty string, sets
        // false and does not count as an error. The length is tested first, so text[0] is not read
        // from an empty string.
        return SetBool(object, text.CompareNoCase("true") == 0 || (text.GetLength() == 1 && text[0] == '1'));
    case kPropertyInt: return SetInt(object, TextToInt(text.GetText()));
    case kPropertyFloat: return SetFloat(object, float(TextToFloat(text.GetText())));
    case kPropertyVec2: return SetVec2(object, ParseVec2(text));
    case kPropertyVec3: return SetVec3(object, ParseVec3(text));
    case kPropertyColor: return SetColor(object, ParseColor(text));
    // Quaternions, owned objects, references, lists and keyed values are not set from text. The
    // false comes without a report, unlike that of a failed setter.
    default: return false;
    }
}

// The copy works through the same accessors and owner test and shares the attribute objects, but
// has its own records: SetAttribute on one property leaves the other's list alone. The caller owns
// the result.
cProperty* cProperty::Clone() const
{
    auto* copy = new cProperty(m_Name, m_Kind, m_Access, m_IsOwner);
    copy->m_Attributes.SetGrowMode(1);
    copy->m_Attributes.Reserve(m_Attributes.GetCount());
    for (const AttributeRecord& record : m_Attributes)
    {
        // Adding the record copies only the pointer. Without this reference, both destructors
        // would release the same one.
        record.attribute->AddRef();
        copy->m_Attributes.Add(record);
    }
    return copy;
}

cString GetEnumValueText(cObject* object, const cString& propertyName)
{
    const cString unknown("<unknown>");
    if (object == nullptr)
        return unknown;
    const cProperty* property = object->GetDescriptor()->FindProperty(propertyName);
    // The kind is tested first because GetInt on another kind would report and return 0, and the
    // label for 0 would then pass as the value.
    if (property == nullptr || property->GetKind() != kPropertyInt)
        return unknown;
    auto* enumeration = dynamic_cast<cEnumAttribute*>(property->GetAttribute(kAttributeEnumeration));
    if (enumeration == nullptr)
        return unknown;
    return FindEnumLabel(enumeration->GetEnumText(object), property->GetInt(object));
}
