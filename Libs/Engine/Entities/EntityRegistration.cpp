/*
 * Calls GetClassDescriptor once on each of the listed entity classes and drops the results, so the
 * calls count only for what they do on the way.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/RowColorsAttribute.h"

void RegisterEntityClasses()
{
    cRowColorsAttribute::GetClassDescriptor();
    cComponentBase::GetClassDescriptor();
    cComponent::GetClassDescriptor();
    cEntityBase::GetClassDescriptor();
    cEntity::GetClassDescriptor();
    cBaseHolder::GetClassDescriptor();
}
