#include "Source/Game/Entities/QVEntity.h"

#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Game/GameTables.h"

namespace
{
constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*||";

// "#%s;%s|" for every nationality of the game's table, without the last "|".
class cNationalityEnumAttribute final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        cString text;
        const cNationalityTable& table = GetNationalityTable();
        for (int32_t i = 0; i < table.GetCount(); ++i) {
            const cString& name = table.GetItem(i).Name;
            text += cString("#") + name + ";" + name + "|";
        }
        if (!text.IsEmpty())
            text = text.Left(text.GetLength() - 1);
        return text;
    }
};

class cQVEntityMessageTypes final : public cValueEnumAttribute
{
public:
    cQVEntityMessageTypes()
        : cValueEnumAttribute({{1, "Selected"},
                               {2, "Deselected"},
                               {3, "Create"},
                               {4, "Activate"},
                               {5, "DeActive"},
                               {6, "Add to group"},
                               {7, "Remove from group"},
                               {8, "Change Team"}})
    {
    }
};
} // namespace

cValueEnumAttribute::cValueEnumAttribute(std::initializer_list<std::pair<int32_t, const char*>> items)
{
    for (const auto& [value, text] : items) {
        cString item;
        item.Format("#%d;%d - %s|", int(value), int(value), text);
        m_Text += item;
    }
}

void cQVEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cQVEntityBase;
    descriptor.OverrideProperty("ModelName")->SetAttribute(kAttributeEditor, new cFileNameAttribute(kAllFilesFilter));
    descriptor.AddProperty(cProperty::InitString<&B::GetNationalityValue, &B::SetNationality>("Nationality"))
        ->SetAttribute(kAttributeEnumeration, new cNationalityEnumAttribute);
    descriptor.AddProperty(cProperty::InitInt<&B::GetTeam, &B::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetLOFObstacle, &B::SetLOFObstacle>("LOFObstacle"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetObstacle, &B::SetObstacle>("Obstacle"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetCategory, &B::SetCategory>("Category"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Other"},
                                                                       {80, "Building"},
                                                                       {90, "Hero"},
                                                                       {30, "Spec. Infantry"},
                                                                       {40, "Infantry"},
                                                                       {50, "Transporter"},
                                                                       {10, "Artillery"},
                                                                       {20, "AT Gun"},
                                                                       {70, "Tank"},
                                                                       {60, "Recon"}}));
    descriptor.AddProperty(cProperty::InitBool<&B::GetSelectable, &B::SetSelectable>("Selectable"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetCastShadow, &B::SetCastShadow>("CastShadow"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetReceiveShadow, &B::SetReceiveShadow>("ReceiveShadow"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetZSortShift, &B::SetZSortShift>("ZSortShift"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetHideModel, &B::SetHideModel>("HideModel"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetTargetMaterialType, &B::SetTargetMaterialType>("TargetMaterialType"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Human"},
                                                                       {1, "Metal"},
                                                                       {2, "Building"},
                                                                       {3, "Plant"},
                                                                       {4, "Air"},
                                                                       {5, "Sand"},
                                                                       {6, "Stone"},
                                                                       {7, "Water"},
                                                                       {8, "Wood"}}));
    descriptor.AddProperty(cProperty::InitString<&B::GetGroupValue, &B::SetGroup>("Group"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetTransparentForPointer, &B::SetTransparentForPointer>("TransparentForPointer"));
}

QV_DEFINE_DESCRIPTOR(cQVEntityBase, cSectorizedEntityBase, Creatable, &cQVEntityBase::DescribeClass)

cQVEntityBase::cQVEntityBase()
{
    cEntityBase::SetName(cString("Unnamed"));
    m_ManagementOrder.Add(1000);
    m_ManagementOrder.Add(1000);
}

cQVEntityBase::~cQVEntityBase() = default;

void cThreeDIcon::DescribeClass(cClassDescriptor& descriptor)
{
    using I = cThreeDIcon;
    descriptor.AddProperty(cProperty::InitString<&I::GetIconName, &I::SetIconName>("IconName"));
    descriptor.AddProperty(cProperty::InitString<&I::GetEffectName, &I::SetEffectName>("EffectName"));
    descriptor.AddProperty(cProperty::InitFloat<&I::GetRotationSpeed, &I::SetRotationSpeed>("RotationSpeed"));
    descriptor.AddProperty(cProperty::InitBool<&I::GetFront, &I::SetFront>("Front"));
}

QV_DEFINE_DESCRIPTOR(cThreeDIcon, cObject, Creatable, &cThreeDIcon::DescribeClass)

void cQVEntity::DescribeClass(cClassDescriptor& descriptor)
{
    using E = cQVEntity;
    descriptor.OverrideProperty("ModelName")->SetAttribute(kAttributeEditor, new cFileNameAttribute(kAllFilesFilter));
    descriptor.AddProperty(cProperty::InitString<&E::GetNationalityValue, &E::SetNationality>("Nationality"))
        ->SetAttribute(kAttributeEnumeration, new cNationalityEnumAttribute);
    descriptor.AddProperty(cProperty::InitInt<&E::GetTeam, &E::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetLastTeam, &E::SetLastTeam>("LastTeam"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetLOFObstacle, &E::SetLOFObstacle>("LOFObstacle"))
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitBool<&E::GetSelectable, &E::SetSelectable>("Selectable"));
    descriptor.AddProperty(cProperty::InitString<&E::GetGroupValue, &E::SetGroup>("Group"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetMessageType, &E::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cQVEntityMessageTypes)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&E::GetRelativeZ, &E::SetRelativeZ>("RelativeZ"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetHideModel, &E::SetHideModel>("HideModel"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetDororizireMode, &E::SetDororizireMode>("DororizireMode"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Always"}, {1, "OnlyDororizire"}, {2, "OnlyNormal"}}));
    descriptor.AddProperty(cProperty::InitColor<&E::GetMaxColor, &E::SetMaxColor>("MaxColor"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetInvisible, &E::SetInvisible>("Invisible"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetSectorizedHeight, &E::SetSectorizedHeight>("SectorizedHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&E::GetDiedAt, &E::SetDiedAt>("DiedAt"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetTransparentForPointer, &E::SetTransparentForPointer>("TransparentForPointer"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetSurvivor, &E::SetSurvivor>("Survivor"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&E::GetThreeDIconCount, &E::GetThreeDIcon, &E::AddThreeDIcon, &E::RemoveThreeDIcon,
                                                  &E::SwapThreeDIcons>("ThreeDIconModels"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cThreeDIcon"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cQVEntity, cSectorizedEntity, &cQVEntity::DescribeClass)

cQVEntity::cQVEntity() = default;
cQVEntity::~cQVEntity() = default;

void cQVEntity::SetTeam(int32_t team)
{
    if (team == m_Team)
        return;
    m_LastTeam = m_Team;
    m_Team = team;
}

uint32_t cQVEntity::GetTintColor(int32_t index) const { return index >= 0 && index < 3 ? m_TintColors[index] : 0xFFFFFFFFu; }

void cQVEntity::SetTintColor(int32_t index, uint32_t colour)
{
    if (index >= 0 && index < 3)
        m_TintColors[index] = colour;
}

void cQVEntity::SetPosition(const tVec3& p)
{
    m_Position = p;
    m_World.m[12] = p.x;
    m_World.m[13] = p.y;
    m_World.m[14] = p.z;
    cSectorizedEntity::SetPos(p);
}

void cQVEntity::SetTransform(const tMatrix4& world)
{
    m_World = world;
    m_Position = {world.m[12], world.m[13], world.m[14]};
    cSectorizedEntity::SetPos(m_Position);
}

void cQVEntity::SetPos(tVec3 position) { SetPosition(position); }

void cQVEntity::WriteRotationRows()
{
    const tMatrix4 rotation = tMatrix4::FromQuat(GetRot());
    const tVec3& scale = GetScale();
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_World.m[row * 4 + column] = rotation.m[row * 4 + column] * factors[row];
}

void cQVEntity::SetRot(tQuat rotation)
{
    cSectorizedEntity::SetRot(rotation);
    WriteRotationRows();
}

void cQVEntity::SetScale(tVec3 scale)
{
    cSectorizedEntity::SetScale(scale);
    WriteRotationRows();
}

void cQVEntity::OnModelLoaded() { cSectorizedEntity::SetTransform(m_Position, GetRot()); }
