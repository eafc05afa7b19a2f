#include "Source/Game/Entities/EntitiesClassRegistration.h"

#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/GeneratorFence.h"
#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/RoadGenerator.h"

void RegisterEntitiesClasses()
{
    cQVEntityBase::GetClassDescriptor();
    cQVEntity::GetClassDescriptor();
    cAreaBase::GetClassDescriptor();
    cCircleAreaBase::GetClassDescriptor();
    cRectAreaBase::GetClassDescriptor();
    cArea::GetClassDescriptor();
    cCircleArea::GetClassDescriptor();
    cRectArea::GetClassDescriptor();
    cCompositeArea::GetClassDescriptor();
    cLinearGeneratorBase::GetClassDescriptor();
    cLinearGenerator::GetClassDescriptor();
    cGeneratorActionBase::GetClassDescriptor();
    cGeneratorAction::GetClassDescriptor();
    cGeneratorFenceBase::cEntityDescriptor::GetClassDescriptor();
    cGeneratorFenceBase::GetClassDescriptor();
    cGeneratorFence::GetClassDescriptor();
    cGeneratorRoadBase::GetClassDescriptor();
    cGeneratorRoad::GetClassDescriptor();
    cRoadMeshGenerator::GetClassDescriptor();
}
