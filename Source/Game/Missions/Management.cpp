/*
 * Connects a unit template's management data to the property system and reads the two Inf files
 * behind the army screens. Properties write through the component's setters, and a picture travels
 * on to the owning template whichever comes first, the picture or the attachment. Textures are
 * loaded only on request and held until unloaded. Both file readers go through one helper that
 * swallows read errors, so their results start from defaults and stay usable without a file.
 */
#include "Source/Game/Missions/Management.h"

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
// Reads the file when it exists and can be read; false leaves the caller's defaults.
template <typename F>
void ReadInfIfThere(const cString& fileName, F&& read)
{
    if (!FileExists(fileName))
        return;
    try
    {
        cInfFile file(fileName);
        read(file.GetRoot());
    }
    catch (cException* error)
    {
        // The exception is thrown as a pointer, so the handler must free it; whatever the callback
        // stored before the throw stays.
        delete error;
    }
}

void CollectFirstValues(cInfSection* section, tArray<cString>& texts)
{
    // A missing section skips the loop and adds nothing; repeated entries each add a text, so
    // positions match the file's order.
    for (int32_t i = 0; section != nullptr && i < section->GetEntryCount(); ++i)
        texts.Add(section->GetEntry(i)->GetValue(0).Text);
}

// The number truncated toward zero; what is not finite reads 0.
float TruncatedMaxValue(cInfSection& root, const char* key)
{
    cInfEntry* entry = root.FindEntry(key);
    if (entry == nullptr || entry->GetValueCount() == 0)
        return 0.0f;
    // For example 250.9 gives 250, and 0.9 gives 0, which BarFraction then treats as no scale.
    const float value = std::trunc(entry->GetNumber(0));
    return std::isfinite(value) ? value : 0.0f;
}

void HoldTexture(tRefPtr<cTTexture>& held, const cString& path)
{
    // A held texture wins over a changed path: the new path is loaded only after UnloadImages has
    // cleared the reference.
    if (held.Get() == nullptr)
        held = cTTexture::FindOrLoad(TextureNameOf(path));
}
} // namespace

void cManagementBase::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cManagementBase;
    descriptor.AddProperty(cProperty::InitString<&M::GetPicture, &M::SetPicture>("Picture"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kManagementPictureFilter));
    descriptor.AddProperty(cProperty::InitString<&M::GetRendered, &M::SetRendered>("Rendered"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kManagementPictureFilter));
    descriptor.AddProperty(cProperty::InitInt<&M::GetValue, &M::SetValue>("Value"));
    descriptor.AddProperty(cProperty::InitInt<&M::GetType, &M::SetType>("Type"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{kManagementNormal, "Normal"},
                                                                        {kManagementAirStrike, "AirStrike"},
                                                                        {kManagementArtillery, "Artillery"},
                                                                        {kManagementRecon, "Recon"}}));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetManHP, &M::SetManHP>("ManHP"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetManSpeed, &M::SetManSpeed>("ManSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetManDetection, &M::SetManDetection>("ManDetection"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetManArmor, &M::SetManArmor>("ManArmor"));
    descriptor.AddProperty(
        cProperty::InitFloat<&M::GetManPrimaryAccuracy, &M::SetManPrimaryAccuracy>("ManPrimaryAccuracy"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetManPrimaryDamage, &M::SetManPrimaryDamage>("ManPrimaryDamage"));
    descriptor.AddProperty(
        cProperty::InitFloat<&M::GetManSecondaryAccuracy, &M::SetManSecondaryAccuracy>("ManSecondaryAccuracy"));
    descriptor.AddProperty(
        cProperty::InitFloat<&M::GetManSecondaryDamage, &M::SetManSecondaryDamage>("ManSecondaryDamage"));
}

QV_DEFINE_DESCRIPTOR(cManagementBase, cComponentBase, Creatable, &cManagementBase::DescribeClass)

cManagementBase::~cManagementBase() { UnloadImages(); }

void cManagementBase::SetEntityBase(cEntityBase* entityBase)
{
    // The base call comes first because HandPictureToTemplate asks GetEntityBase for the new
    // owner.
    cComponentBase::SetEntityBase(entityBase);
    HandPictureToTemplate();
}

void cManagementBase::SetPicture(cString picture)
{
    m_Picture = picture;
    HandPictureToTemplate();
}

void cManagementBase::HandPictureToTemplate()
{
    // An empty picture leaves the template's own picture as it is instead of clearing it.
    if (m_Picture.IsEmpty())
        return;
    // The cast gives null when unattached or when the owner is another kind of entity; the picture
    // then just stays stored here.
    if (auto* owner = dynamic_cast<cQVEntityBase*>(GetEntityBase()))
        owner->SetPicture(m_Picture);
}

void cManagementBase::LoadImages()
{
    HoldTexture(m_PictureTexture, m_Picture);
    HoldTexture(m_RenderedTexture, m_Rendered);
}

void cManagementBase::UnloadImages()
{
    m_PictureTexture = nullptr;
    m_RenderedTexture = nullptr;
}

QV_DEFINE_DESCRIPTOR(cManagement, cComponent, Creatable)

int32_t cManagement::GetManagementType() const
{
    const auto* base = dynamic_cast<const cManagementBase*>(GetBase());
    return base != nullptr ? base->GetType() : kManagementNormal;
}

cLevelTexts::cLevelTexts() : cLevelTexts(cString(kLevelTextsFile)) {}

cLevelTexts::cLevelTexts(const cString& fileName)
{
    ReadInfIfThere(fileName, [this](cInfSection& root) {
        CollectFirstValues(root.FindSection("WeaponLevels"), m_WeaponTexts);
        CollectFirstValues(root.FindSection("ArmorLevels"), m_ArmorTexts);
    });
}

cString cLevelTexts::TextAt(const tArray<cString>& texts, int32_t level)
{
    // This must come before the clamp: with no texts, last would be -1 and level 0 would index
    // with it.
    if (texts.GetCount() == 0)
        return cString();
    // With three texts last is 2: level -1 reads text 0, level 1 reads text 1 and level 7 reads
    // text 2.
    const int32_t last = texts.GetCount() - 1;
    return texts[level < 0 ? 0 : level > last ? last : level];
}

float cMaxValues::BarFraction(float value, float scale)
{
    if (scale == 0.0f || !std::isfinite(scale) || !std::isfinite(value))
        return 0.0f;
    // Not clamped: 50 against 200 gives 0.25, while 300 against 200 gives 1.5, so a caller must
    // expect more than 1.
    return value / scale;
}

void ReadMaxValues(cMaxValues& values, const cString& fileName)
{
    // Reset first, so a missing or unreadable file leaves zeros and not the values of an earlier
    // read.
    values = cMaxValues{};
    ReadInfIfThere(fileName, [&values](cInfSection& root) {
        values.SoldierHP = TruncatedMaxValue(root, "SoldierHP");
        values.VehicleHP = TruncatedMaxValue(root, "VehicleHP");
        values.BuildingHP = TruncatedMaxValue(root, "BuildingHP");
        values.Speed = TruncatedMaxValue(root, "Speed");
        values.Detection = TruncatedMaxValue(root, "Detection");
        values.Damage = TruncatedMaxValue(root, "Damage");
        values.Range = TruncatedMaxValue(root, "Range");
    });
}
