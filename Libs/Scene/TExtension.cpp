#include "Libs/Scene/TExtension.h"

QV_DEFINE_DESCRIPTOR(cTExtension, cTObject, NotCreatable)

tRefPtr<cTObject> cTExtension::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTObject> clone = new cTExtension();
    InitClone(*clone);
    return clone;
}
