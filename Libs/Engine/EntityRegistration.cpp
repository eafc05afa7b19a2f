/*
 * Requests the class descriptors of six basic entity and component classes and drops the results,
 * so the calls serve only for what requesting a descriptor sets up.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/BaseHolder.h"
#include "Libs/Engine/Component.h"
#include "Libs/Engine/Entity.h"
#include "Libs/Engine/EntityBase.h"
#include "Libs/Engine/PropertyColorAttribute.h"

void RegisterEntityClasses()
{
    cPropertyColorAttribute::GetClassDescriptor();
    cComponentBase::GetClassDescriptor();
    cComponent::GetClassDescriptor();
    cEntityBase::GetClassDescriptor();
    cEntity::GetClassDescriptor();
    cBaseHolder::GetClassDescriptor();
}
