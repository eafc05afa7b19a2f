/*
 * Registers the collision information, box and mesh classes by requesting their class descriptors.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Entities/CollisionInfo.h"

void RegisterCollisionClasses()
{
    cCollisionInfoExt::GetClassDescriptor();
    cCollBoxes::GetClassDescriptor();
    cCollMesh::GetClassDescriptor();
}
