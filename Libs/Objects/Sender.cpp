/*
 * Defines the descriptors of a base class and two derived ones.
 */
#include "Libs/Objects/Sender.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cSender, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cSender1, cSender, Creatable)
QV_DEFINE_DESCRIPTOR(cSender2, cSender, Creatable)
