#include "Source/Game/Movement/Actor.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cActor, cIdentifiedObject, Creatable)
