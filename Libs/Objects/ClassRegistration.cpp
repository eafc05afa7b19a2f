#include "Libs/Objects/ClassRegistration.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/Sender.h"

void RegisterObjectsClasses()
{
    // The bases of the object model first, then the attributes, then everything else in the order
    // it was added.
    cObject::GetClassDescriptor();
    cReferencedObject::GetClassDescriptor();
    cIdentifiedObject::GetClassDescriptor();
    cAttribute::GetClassDescriptor();
    cClassAttribute::GetClassDescriptor();
    cEnumAttribute::GetClassDescriptor();
    cMinMaxAttribute::GetClassDescriptor();
    cSender::GetClassDescriptor();
    cSender1::GetClassDescriptor();
    cSender2::GetClassDescriptor();
}
