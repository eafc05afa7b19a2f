#include "Source/Game/Entities/HQ.h"

#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"

void cHQBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitString<&cHQBase::GetFlagMiniMapIcon, &cHQBase::SetFlagMiniMapIcon>("FlagMiniMapIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("TGA Files (*.tga)|*.tga||"));
}

QV_DEFINE_DESCRIPTOR(cHQBase, cCircleAreaBase, Creatable, &cHQBase::DescribeClass)

void cHQ::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&cHQ::GetReinforcementCount, &cHQ::GetReinforcementAt, &cHQ::InsertReinforcement,
                                                  &cHQ::RemoveReinforcementAt, &cHQ::SwapReinforcements>("Reinforcements"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cReinforcement"));
    descriptor.AddProperty(cProperty::InitInt<&cHQ::GetNextReinforcementIndex, &cHQ::SetNextReinforcementIndex>("NextReinforcementIndex"));
    descriptor.AddProperty(cProperty::InitBool<&cHQ::GetVisibleOnMiniMap, &cHQ::SetVisibleOnMiniMap>("VisibleOnMiniMap"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cHQ, cCircleArea, &cHQ::DescribeClass)
