/*
 * Registers the shock wave template under its editor name and makes its live part, whose own class
 * cannot be created through its descriptor.
 */
#include "Libs/Effects/SEShockWave.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cSEBShockWave, cSubEffectBase, Creatable, [](cClassDescriptor& descriptor) {
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("ShockWave"));
})
QV_DEFINE_DESCRIPTOR(cSEShockWave, cSubEffect, NotCreatable)

cSubEffect* cSEBShockWave::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEShockWave(effect, this);
}
