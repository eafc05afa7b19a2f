/*
 * Makes the mode base class describable but not creatable; Enter defaults to nothing.
 */
#include "Libs/Engine/Shell/AppMode.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(IAppMode, cReferencedObject, NotCreatable)

void IAppMode::Enter(const cString&) {}
