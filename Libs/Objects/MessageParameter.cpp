#include "Libs/Objects/MessageParameter.h"

#include "Libs/Objects/ClassDescriptor.h"

// Only a base: creating it by class name gives nothing.
QV_DEFINE_DESCRIPTOR(cMessageParameter, cObject, NotCreatable)
