// Attributes: small reference-counted objects attached to a property under an attribute kind (or to a
// class descriptor as class data under a key). They tell the generic walkers what the value kind does
// not: the class an object pointer requires, the enumeration texts of an integer, the editor's limits,
// and marks that keep a property out of saving, copying or the check sum. A bare cAttribute is a mark
// whose presence alone counts. An attribute is made with count 0; each holder adds a reference, and the
// last Release deletes it. Main thread only; the counts are plain integers.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"

// Attribute kinds: the key of a record in a property's attribute list. Any 32-bit number may be used.
constexpr int32_t kAttributeRequiredClass = 3;  // cClassAttribute: the class an object pointer or list requires
constexpr int32_t kAttributeEnumeration = 4;    // cEnumAttribute: the integer is an enumeration
constexpr int32_t kAttributeFillInPlace = 5;    // mark: the owned objects already exist; read and copy into them
constexpr int32_t kAttributeTransient = 6;      // mark: never saved, left out of messages and (on request) check sums
constexpr int32_t kAttributeReadOnly = 7;       // mark: the editor and scripts cannot set it
constexpr int32_t kAttributeSharedPointer = 8;  // mark: a copy shares the object instead of cloning it
constexpr int32_t kAttributeNotCopied = 9;      // mark: Clone and CopyPropertiesTo leave it alone
constexpr int32_t kAttributeLimits = 10;        // cMinMaxAttribute: the editor's limits of a number
constexpr int32_t kAttributeHidden = 11;        // mark: the property grid does not show it
constexpr int32_t kAttributeNoScriptRead = 14;  // mark: scripts cannot read it
constexpr int32_t kAttributeNoScriptWrite = 15; // mark: scripts cannot set it
constexpr int32_t kAttributeDescription = 17;   // cNameAttribute: the text the property window describes it by
constexpr int32_t kAttributeUnchecked = 18;     // mark: never part of the check sum
constexpr int32_t kAttributeEditor = 100;       // the editor's own value editor for the property
constexpr int32_t kAttributeEditorInfo = 101;   // further editor information

// Class data keys (cClassDescriptor::SetClassData), each holding a cNameAttribute.
constexpr int32_t kClassDataDisplayName = 2;       // the name the editors show, e.g. "Integer"
constexpr int32_t kClassDataSelectionName = 12;    // the name the class chooser shows
constexpr int32_t kClassDataPrincipalProperty = 13; // the class's principal property, e.g. "Value"
constexpr int32_t kClassDataActiveProperty = 16;    // the property that switches an instance on and off

class cClassDescriptor;

class cAttribute : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAttribute)

    cAttribute() = default;
    // A copy is a new attribute with no holders yet.
    cAttribute(const cAttribute& other) : cObject(other) {}
    cAttribute& operator=(const cAttribute&) = delete;

    void AddRef() { ++m_RefCount; }
    // Deletes the attribute when the last holder lets go.
    void Release();
    int32_t GetRefCount() const { return m_RefCount; }

private:
    int32_t m_RefCount = 0;
};

// The class that an object-pointer or object-list property requires.
class cClassAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cClassAttribute)

    explicit cClassAttribute(const cString& className) : m_ClassName(className) {}

    const cString& GetClassName() const { return m_ClassName; }
    // The descriptor registered under the class name, or null.
    cClassDescriptor* GetClass() const;

private:
    cString m_ClassName;
};

// An enumeration of an integer property: each enumeration derives from it and answers its text, a run
// of items "#<value>;<label>|" with the label "<value> - <name>" (see AppendEnumItem).
class cEnumAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cEnumAttribute)

    virtual cString GetEnumText(cObject* object) = 0;
};

// The editor's limits of a number.
class cMinMaxAttribute : public cAttribute
{
public:
    QV_DECLARE_DESCRIPTOR(cMinMaxAttribute)

    cMinMaxAttribute() = default;
    cMinMaxAttribute(float minimum, float maximum) : m_Min(minimum), m_Max(maximum) {}

    float GetMin() const { return m_Min; }
    float GetMax() const { return m_Max; }

private:
    float m_Min = 0.0f;
    float m_Max = 1.0f;
};

// Holds one name: the class data of descriptors. Not registered: it answers cAttribute's descriptor.
class cNameAttribute : public cAttribute
{
public:
    explicit cNameAttribute(const cString& text) : m_Text(text) {}

    const cString& GetText() const { return m_Text; }

private:
    cString m_Text;
};

// Appends the item of one value to an enumeration text: "#%d;%d - %s|".
void AppendEnumItem(cString& text, int32_t value, const char* name);
// The label that an enumeration text gives the value, or the empty string when it lists no such value.
cString FindEnumLabel(const cString& enumText, int32_t value);
