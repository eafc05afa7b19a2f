#include "Source/UI/UIMode.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cUIMode, cReferencedObject, NotCreatable)
