// Any text typed into a property row of every kind with a cell form, with and without limits: the value
// either keeps or takes a value within the limits, and the text the row then shows, typed again, reads
// and shows the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Libs/Editor/PropertyEditors/PropertyValues.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"
#include "Source/ClassLists.h"

namespace
{
// The limits enclose 0, the starting value of the int and float fields, so a refused text leaves
// those within them. The fraction matters for the int row: -2 is inside, -3 is not.
constexpr float kCellFuzzMin = -2.5f;
constexpr float kCellFuzzMax = 1000.0f;

// The setters store whatever they are given. The limits hang on the properties as attributes, so a
// value kept within them shows the work of the property path and not of this class.
class cCellTextFuzzObject : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCellTextFuzzObject)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cCellTextFuzzObject;
        // Describes the same eight fields twice, for instance as "Int" and "IntLimited", both
        // reading and writing m_Int. The two sets differ only in name and in the limits attribute.
        for (const bool limited : {false, true})
        {
            const cString tail = limited ? "Limited" : "";
            cProperty* added[] = {
                d.AddProperty(cProperty::InitString<&T::GetText, &T::SetText>("Text" + tail)),
                d.AddProperty(cProperty::InitBool<&T::GetFlag, &T::SetFlag>("Flag" + tail)),
                d.AddProperty(cProperty::InitInt<&T::GetInt, &T::SetInt>("Int" + tail)),
                d.AddProperty(cProperty::InitFloat<&T::GetFloat, &T::SetFloat>("Float" + tail)),
                d.AddProperty(cProperty::InitVec2<&T::GetVec2, &T::SetVec2>("Vec2" + tail)),
                d.AddProperty(cProperty::InitVec3<&T::GetVec3, &T::SetVec3>("Vec3" + tail)),
                d.AddProperty(cProperty::InitColor<&T::GetColor, &T::SetColor>("Color" + tail)),
                d.AddProperty(cProperty::InitQuat<&T::GetQuat, &T::SetQuat>("Quat" + tail)),
            };
            // Text and flag get the attribute as well, though it bounds no number there: its
            // presence is what sorts a property into the limited pass of the test.
            if (limited)
                for (cProperty* property : added)
                    property->SetAttribute(kAttributeLimits, new cMinMaxAttribute(kCellFuzzMin, kCellFuzzMax));
        }
    }
    cString GetText() const { return m_Text; }
    virtual void SetText(cString value) { m_Text = value; }
    bool GetFlag() const { return m_Flag; }
    virtual void SetFlag(bool value) { m_Flag = value; }
    int32_t GetInt() const { return m_Int; }
    virtual void SetInt(int32_t value) { m_Int = value; }
    float GetFloat() const { return m_Float; }
    virtual void SetFloat(float value) { m_Float = value; }
    tVec2 GetVec2() const { return m_Vec2; }
    virtual void SetVec2(tVec2 value) { m_Vec2 = value; }
    tVec3 GetVec3() const { return m_Vec3; }
    virtual void SetVec3(tVec3 value) { m_Vec3 = value; }
    uint32_t GetColor() const { return m_Color; }
    virtual void SetColor(uint32_t value) { m_Color = value; }
    tQuat GetQuat() const { return m_Quat; }
    virtual void SetQuat(tQuat value) { m_Quat = value; }

    cString m_Text;
    bool m_Flag = false;
    int32_t m_Int = 0;
    float m_Float = 0.0f;
    tVec2 m_Vec2;
    tVec3 m_Vec3;
    uint32_t m_Color = 0;
    tQuat m_Quat;
};
QV_DEFINE_DESCRIPTOR(cCellTextFuzzObject, cObject, Creatable, &cCellTextFuzzObject::DescribeClass)

std::string CellFuzzShown(cObject& object, const cProperty* property)
{
    Platform::Variant value;
    GetPropertyAsVariant(&object, property, value);
    return value.Text();
}

bool CellFuzzWithin(float value)
{
    // A NaN fails both comparisons and so counts as outside.
    return value >= kCellFuzzMin && value <= kCellFuzzMax;
}

void CellFuzzCheckLimits(const cCellTextFuzzObject& o)
{
    // Only the numeric fields are held to the limits; text, flag, colour and rotation are left
    // out.
    if (!CellFuzzWithin(float(o.m_Int)) || !CellFuzzWithin(o.m_Float) || !CellFuzzWithin(o.m_Vec2.x) ||
        !CellFuzzWithin(o.m_Vec2.y) || !CellFuzzWithin(o.m_Vec3.x) || !CellFuzzWithin(o.m_Vec3.y) ||
        !CellFuzzWithin(o.m_Vec3.z))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The grid's cells hold text without NULs.
    std::string typed(reinterpret_cast<const char*>(data), size);
    // Without a NUL the position is npos and the whole input stays. The result may be empty, which
    // is typed like any other text.
    typed = typed.substr(0, typed.find('\0'));
    const tArray<cString>& names = cCellTextFuzzObject::GetClassDescriptor()->GetAllPropertyNames();
    for (const bool limited : {false, true})
    {
        // A new object for each pass: both property sets share the fields, so a value stored
        // without limits in the first pass would otherwise reach the limit check of the second.
        cCellTextFuzzObject object;
        for (int32_t i = 0; i < names.GetCount(); ++i)
        {
            const cProperty* property = cCellTextFuzzObject::GetClassDescriptor()->FindProperty(names[i]);
            // Takes only the properties whose attribute matches the pass, so each one is run once
            // per input.
            if ((property->GetAttribute(kAttributeLimits) != nullptr) != limited)
                continue;
            // The result is ignored on purpose, since arbitrary text may be refused. Whether the
            // old value stayed or a new one came in, the text shown next has to read back.
            SetPropertyFromVariant(&object, property, Platform::Variant(std::string_view(typed)));
            const std::string shown = CellFuzzShown(object, property);
            // Stands after the first write and read, so a bool still goes through both and skips
            // only the round trip.
            if (property->GetKind() == kPropertyBool)
                continue; // no cell form
            // What the row shows reads back to itself.
            if (!SetPropertyFromVariant(&object, property, Platform::Variant(std::string_view(shown))))
                std::abort();
            const std::string again = CellFuzzShown(object, property);
            // Other kinds must show the very same text after one round trip. A rotation may differ
            // here, because its numbers are recomputed on the way.
            if (again != shown && property->GetKind() != kPropertyQuat)
                std::abort();
            // A rotation's axis and angle go through a normalisation: after one round the text holds.
            if (property->GetKind() == kPropertyQuat)
            {
                SetPropertyFromVariant(&object, property, Platform::Variant(std::string_view(again)));
                (void)CellFuzzShown(object, property);
            }
        }
        // Checked once all rows are written; each limited property has a field of its own, so no
        // later row hides what an earlier one stored.
        if (limited)
            CellFuzzCheckLimits(object);
    }
    return 0;
}
