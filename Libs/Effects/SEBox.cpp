/*
 * Registers the keyed box with its second "Color", and carries both colours through storage
 * although lookup by name finds just the first. DescribeClass keeps the pointer to the second
 * property in g_BoxColor; GetDeclaredProperty hands it out by position in the name list, and
 * Serialize uses it for writing and reading. The class must be described first, since without that
 * pointer Serialize falls back to the inherited path.
 */
#include "Libs/Effects/SEBox.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/KeyedValue.h"
#include "Libs/Objects/Property.h"

namespace
{
const char* const kColorName = "Color";
// The box's own "Color", which no lookup by name reaches.
const cProperty* g_BoxColor = nullptr;

bool IsColorSection(const cInfSection& section)
{
    // In "Color + x" the marker stands at 6 and the text before it trims to "Color", so the
    // section counts; a '+' in first place fails the test.
    const int32_t marker = section.Name.FindChar('+');
    return marker > 0 && TrimBlanks(section.Name.Left(marker)) == kColorName;
}
} // namespace

void cSEBBox::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBBox;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Box"));
    // The box's own centre, size and colour take the place of the part's transform and colour in the editor.
    for (const char* name : {"Position", "Scale", "Rotate", "Color"})
        if (cProperty* hidden = descriptor.OverrideProperty(cString(name)))
            hidden->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetPos>("Pos"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetSize>("Size"));
    g_BoxColor = descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetBoxColor>(kColorName));
}

QV_DEFINE_DESCRIPTOR(cSEBBox, cSubEffectBase, Creatable, &cSEBBox::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEBox, cSubEffect, NotCreatable)

cSEBBox::cSEBBox()
{
    using SubEffects::SetDefaultKey;
    SetDefaultKey(m_Pos, tVec3(0.0f, 0.0f, 0.0f), -1000000.0f, 1000000.0f, 1000000.0f);
    SetDefaultKey(m_Size, tVec3(50.0f, 50.0f, 50.0f), 0.0f, 1000000.0f, 1000000.0f);
    SetDefaultKey(m_BoxColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

cSubEffect* cSEBBox::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEBox(effect, this);
}

const cProperty* cSEBBox::GetDeclaredProperty(int32_t index)
{
    cClassDescriptor* descriptor = GetClassDescriptor();
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    if (!names.IsValidIndex(index))
        return nullptr;
    // The scan covers just the names before index. With names A, Color, Pos, Color, index 1 finds
    // no earlier one and resolves by name, while index 3 does and gives g_BoxColor.
    bool earlierColor = false;
    for (int32_t i = 0; i < index && !earlierColor; ++i)
        earlierColor = names[i] == kColorName;
    return earlierColor && names[index] == kColorName ? g_BoxColor : descriptor->FindProperty(names[index]);
}

void cSEBBox::Serialize(cInfArchiveContext& context)
{
    cClassDescriptor* descriptor = GetDescriptor();
    // The writing loop walks this class's own name list, so an object with another descriptor,
    // such as a derived class's, takes the inherited path; the loop would miss its further
    // properties.
    if (context.Archive == nullptr || context.Section == nullptr || g_BoxColor == nullptr ||
        descriptor != GetClassDescriptor())
    {
        cSubEffectBase::Serialize(context);
        return;
    }
    if (context.Direction == cInfArchiveContext::kWriting)
    {
        for (int32_t i = 0; i < descriptor->GetAllPropertyNames().GetCount(); ++i)
        {
            const cProperty* property = GetDeclaredProperty(i);
            if (property != nullptr && property->GetAttribute(kAttributeTransient) == nullptr)
                context.Archive->WriteProperty(context, *property, this);
        }
        return;
    }
    // The reader gives every "Color" section to the part's colour; with two, the second is the box's.
    cSubEffectBase::Serialize(context);
    cInfSection* sections[2] = {nullptr, nullptr};
    int32_t found = 0;
    for (int32_t i = 0; i < context.Section->GetSectionCount() && found < 2; ++i)
        if (cInfSection* child = context.Section->GetSection(i); IsColorSection(*child))
            sections[found++] = child;
    // With fewer than two "Color" sections the inherited reader has done all there is to do, and
    // the box's colour keeps its present keys.
    if (found < 2)
        return;
    // The part's colour is read again because the inherited reader has also put the second
    // section's keys into it.
    ReadKeyedProperty(*sections[0], *descriptor->FindProperty(cString(kColorName)), this);
    ReadKeyedProperty(*sections[1], *g_BoxColor, this);
}
