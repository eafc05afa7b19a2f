/*
 * Requests the descriptors of the three collision classes and discards the results.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/CollisionInfo.h"

void RegisterCollisionClasses()
{
    cCollisionInfoExt::GetClassDescriptor();
    cCollBoxes::GetClassDescriptor();
    cCollMesh::GetClassDescriptor();
}
