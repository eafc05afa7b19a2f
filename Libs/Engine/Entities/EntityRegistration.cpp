#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/PropertyColorAttribute.h"

void RegisterEntityClasses()
{
    cPropertyColorAttribute::GetClassDescriptor();
    cComponentBase::GetClassDescriptor();
    cComponent::GetClassDescriptor();
    cEntityBase::GetClassDescriptor();
    cEntity::GetClassDescriptor();
    cBaseHolder::GetClassDescriptor();
}
