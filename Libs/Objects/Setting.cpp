/*
 * Keeps a setting filed in the store under its current key. The two setters that can change the
 * key share one sequence: leave the table under the old key, change the text, then rebuild the key
 * and file again. The describe functions bind getters and setters to named properties, so a
 * setting filled through its properties runs the same filing code.
 */
#include "Libs/Objects/Setting.h"

#include <initializer_list>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/File.h"

namespace
{
// The value list of a level property, as the editor offers it: "#0;0 - "NOT_VISIBLE"|...".
class cSettingLevelAttribute final : public cEnumAttribute
{
public:
    // Numbers the names by position from 0, so their order must match the level constants:
    // {"LOCAL", "GLOBAL"} gives LOCAL 0 and GLOBAL 1.
    cSettingLevelAttribute(std::initializer_list<const char*> names)
    {
        int32_t value = 0;
        for (const char* name : names)
        {
            const cString quoted = cString("\"") + name + "\"";
            AppendEnumItem(m_Text, value++, quoted.GetText());
        }
    }
    cString GetEnumText(cObject*) override { return m_Text; }

private:
    cString m_Text;
};

cString Lowered(const cString& text)
{
    cString lower = text;
    lower.MakeLower();
    return lower;
}
} // namespace

void cSetting::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cSetting::GetEditorHierarchyPath, &cSetting::SetEditorHierarchyPath>(
            "EditorHierarchyPath"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&cSetting::GetViewState, &cSetting::SetViewState>("ViewState"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cSettingLevelAttribute{"NOT_VISIBLE", "DEVELOPER", "USER"});
    descriptor.AddProperty(cProperty::InitInt<&cSetting::GetLocalState, &cSetting::SetLocalState>("LocalState"))
        ->SetAttribute(kAttributeEnumeration, new cSettingLevelAttribute{"LOCAL", "GLOBAL"});
    descriptor.OverrideProperty("StringID")->SetAttribute(kAttributeReadOnly, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&cSetting::GetComment, &cSetting::SetComment>("Comment"));
}

void cStringSetting::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitString<&cStringSetting::GetValue, &cStringSetting::SetValue>("Value"));
}

void cStringSettingDir::DescribeClass(cClassDescriptor& descriptor)
{
    // "Value" is declared by cStringSetting; the override looks it up by name, so the two
    // spellings must agree.
    descriptor.OverrideProperty("Value")->SetAttribute(kAttributeEditor, new cDirNameAttribute);
}

void cStringSettingFile::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.OverrideProperty("Value")->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
}

void cNumberSetting::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cNumberSetting::GetValue, &cNumberSetting::SetValue>("Value"));
}

void cColorSetting::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitColor<&cColorSetting::GetValue, &cColorSetting::SetValue>("Value"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
}

QV_DEFINE_DESCRIPTOR(cSetting, cIdentifiedObject, Creatable, &cSetting::DescribeClass)
QV_DEFINE_DESCRIPTOR(cStringSetting, cSetting, Creatable, &cStringSetting::DescribeClass)
QV_DEFINE_DESCRIPTOR(cStringSettingDir, cStringSetting, Creatable, &cStringSettingDir::DescribeClass)
QV_DEFINE_DESCRIPTOR(cStringSettingFile, cStringSetting, Creatable, &cStringSettingFile::DescribeClass)
QV_DEFINE_DESCRIPTOR(cNumberSetting, cSetting, Creatable, &cNumberSetting::DescribeClass)
QV_DEFINE_DESCRIPTOR(cColorSetting, cSetting, Creatable, &cColorSetting::DescribeClass)

cSetting::cSetting() : cIdentifiedObject(tNoId{}) {}

cSetting::~cSetting()
{
    // Asks for the store without making one: a setting that dies after the store, or while it is
    // being destroyed, gets null and skips the call.
    if (cSettings* settings = cSettings::GetIfMade())
        settings->Forget(this);
}

cString cSetting::MakeStoreKey(const cString& section, const cString& key)
{
    return Lowered(NormalizeDirectory(section) + key);
}

// Must run before the id or path changes, while m_StoreKey is still the key the setting was filed
// under. An empty StringID means it was not filed.
void cSetting::RemoveFromStore()
{
    cSettings* settings = GetSettings();
    if (!GetStringID().IsEmpty())
        settings->m_Table.Remove(m_StoreKey, this);
}

void cSetting::FileInStore()
{
    // Must give the same text as MakeStoreKey, or lookups miss. Both parts are already lower case
    // and the path brings its own closing separator: "world\" + "useoptimized".
    m_StoreKey = m_EditorHierarchyPath + GetStringID();
    if (GetStringID().IsEmpty())
        return;
    cSettings* settings = GetSettings();
    settings->m_Table.Insert(m_StoreKey, this);
    // A retired setting that is filed again must leave the retired list, or the store would
    // destroy it twice when it goes.
    settings->Unretire(this);
}

void cSetting::SetStringID(const cString& id)
{
    // With an empty id this only withdraws the setting: it leaves the table and FileInStore
    // returns early.
    RemoveFromStore();
    cIdentifiedObject::SetStringID(Lowered(id));
    FileInStore();
}

void cSetting::SetEditorHierarchyPath(const cString& path)
{
    // While the StringID is still empty neither store step touches the table, so the section can
    // be set first and the setting is filed once, when its key arrives.
    RemoveFromStore();
    m_EditorHierarchyPath = NormalizeDirectory(path);
    FileInStore();
}

void cSetting::SetViewState(int32_t value)
{
    m_ViewState = value;
}

void cSetting::SetLocalState(int32_t value)
{
    m_LocalState = value;
}

void cSetting::SetComment(const cString& text)
{
    m_Comment = text;
}

// The store's GetString reads through this, so it gives an empty text for a color setting, which
// has no override.
cString cSetting::GetValueText() const
{
    return cString();
}

void cStringSetting::SetValue(const cString& value)
{
    m_Value = value;
}

void cNumberSetting::SetValue(float value)
{
    m_Value = value;
}

cString cNumberSetting::GetValueText() const
{
    cString text;
    // Rounds to a whole number: 2.7 reads as "3" and 0.4 as "0".
    text.Format("%.0f", double(m_Value));
    return text;
}

void cColorSetting::SetValue(uint32_t value)
{
    m_Value = value;
}
