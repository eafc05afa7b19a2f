#include "Source/UI/UnitStateIcons.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cUnitStateIconManager, cReferencedObject, Creatable)
QV_DEFINE_DESCRIPTOR(cUnitStateIcons, cReferencedObject, Creatable)
